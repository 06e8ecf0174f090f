// The vehicles of the kept list by id, for the screens that open one by the id they hold.
import type { Id } from '$lib/api/types/record';
import type { Vehicle } from '$lib/api/types/vehicles';
import { followList } from '$lib/api/followList';

export const vehiclesById = followList<Vehicle, Map<Id, Vehicle>>(
  (vehicles) => new Map(vehicles.map((vehicle) => [vehicle.id, vehicle])),
  (byId, dropped, sent) => {
    for (const vehicle of dropped) if (byId.get(vehicle.id) === vehicle) byId.delete(vehicle.id);
    for (const vehicle of sent) byId.set(vehicle.id, vehicle);
    return byId;
  },
);

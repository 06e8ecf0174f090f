// The workshop dialogs other pages open, and the gauge the dashboard draws.
//   <InvoiceForm kind="sale" vehicleId={id} partyId={owner} onclose={…} />   mount to open; onclose once when done
//   <VehicleForm plate={typed} partyId={owner} onclose={(id?) => …} />        id of the saved vehicle, or nothing
//   <VehicleFile id={vehicleId} onclose={…} />
//   <VehiclePicker bind:value={vehicleId} partyId={owner} onpick={(id) => …} />
//   <ServiceGauge fraction={0.4} reading="12" unit="خودرو" variant="ring" size="md" />
export { default as InvoiceForm } from '$lib/invoice/InvoiceForm.svelte';
export { default as ServiceGauge } from './ServiceGauge.svelte';
export { default as VehicleFile } from './VehicleFile.svelte';
export { default as VehicleForm } from './VehicleForm.svelte';
export { default as VehiclePicker } from './VehiclePicker.svelte';
export { isDueNow, reminderReading } from './gauge';

#pragma once
// The command bodies of the workshop: vehicles, their files, open invoices and service reminders.
#include "app/command_entry.h"

namespace kilomark {

Reply list_vehicles(const Args& args, App& app);
Reply save_vehicle(const Args& args, App& app);
Reply delete_vehicle(const Args& args, App& app);
Reply get_vehicle_file(const Args& args, App& app);
// How many vehicles are active, and how many of them were last seen at or after `since`.
Reply get_vehicle_counts(const Args& args, App& app);

Reply list_invoice_drafts(const Args& args, App& app);
Reply get_invoice_draft(const Args& args, App& app);
Reply save_invoice_draft(const Args& args, App& app);
Reply delete_invoice_draft(const Args& args, App& app);

Reply list_service_dues(const Args& args, App& app);
// How many reminders are open and due before `until`, with the first `first` of the due ones.
Reply get_service_due_summary(const Args& args, App& app);
Reply close_service_reminder(const Args& args, App& app);

}  // namespace kilomark

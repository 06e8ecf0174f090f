// The reminders' commands: the whole list and its summary from the kept copy, and the closing of one.
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "commands/workshop/kept_service_dues.h"
#include "commands/workshop/workshop_commands.h"
#include "app/kept_list.h"
#include "base/reply.h"

namespace kilomark {

namespace {

// The most reminders one summary lists: more is what the whole list is for.
constexpr std::int64_t kMostInSummary = 100;

constexpr const char* kCloseReminder =
    "UPDATE invoice_items SET reminder_closed_at=?1"
    " WHERE id=?2 AND next_odometer IS NOT NULL AND reminder_closed_at IS NULL";

}  // namespace

Reply list_service_dues(const Args&, App& app) {
    const std::int64_t now = now_unix_seconds();
    const auto kept = kept_service_dues(app);
    // The shell makes the page's text of the kept records once and puts this call's estimates in it; the
    // reply's own whole text is written only for a reader that asks for it.
    std::vector<std::int64_t> estimates = kept->estimates_at(now);
    auto reply_text = [kept, estimates] { return kept->reply_with(estimates); };
    return Reply::kept_records(kept->records(), std::move(reply_text), "estimatedOdometer", std::move(estimates))
        .versioned_by(app.kept_answers().versions.service_dues);
}

Reply get_service_due_summary(const Args& args, App& app) {
    const std::int64_t until = args.integer("until");
    const std::int64_t first = args.integer("first");
    if (first < 0 || first > kMostInSummary) {
        throw CommandError("تعداد یادآوریها باید بین 0 و " + std::to_string(kMostInSummary) + " باشد");
    }
    return Reply::json_written(kept_service_dues(app)->summary_at(now_unix_seconds(), until, static_cast<std::size_t>(first)));
}

Reply close_service_reminder(const Args& args, App& app) {
    const std::int64_t item_id = args.integer("itemId");
    Connection conn = open_active_connection(app.database());
    const std::int64_t now = now_unix_seconds();
    const int changed = with_db_error("بستن یادآوری ناموفق بود", [&] {
        conn.run(kCloseReminder, now, item_id);
        return conn.changes();
    });
    if (changed == 0) throw CommandError("این یادآوری پیدا نشد یا قبلاً بسته شده است");
    return Reply::null();
}

}  // namespace kilomark

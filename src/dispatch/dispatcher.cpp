#include "dispatch/dispatcher.h"

#include <asio/post.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "app/process_memory.h"
#include "base/failure_kind.h"
#include "commands/backup/backup_commands.h"
#include "commands/backup/restore_gate.h"
#include "commands/backup/shop_changes.h"
#include "store/log_checkpoints.h"

namespace kilomark {

namespace {

// A command that changes records waits while a restore replaces the shop (restore_gate.h); the
// window's own thread is never held, so one running there is refused instead. The restore itself takes
// the gate's other side.
std::optional<RestoreGate::WriteTurn> turn_to_write(const CommandEntry& command) {
    if (command.changes == Changes::nothing || command.body == &restore_backup) return std::nullopt;
    return restore_gate().enter(command.runs != Runs::now);
}

// The daily backup's first pass of the next start backs up a shop that changed, whatever the clock says.
void mark_if_changing(const CommandEntry& command, App& app) {
    if (command.changes == Changes::nothing) return;
    try {
        const Database& db = app.database();
        if (!db.sample_active()) mark_shop_changed(db.data_folder);
    } catch (const CommandError&) {
        // Not published yet: the command itself answers that.
    }
}

void run_command(const CommandEntry& command, const std::string& args_json, ByteArgument& bytes, App& app,
                 const std::shared_ptr<ReplyChannel>& reply) {
    const CheckpointsAfterAnswer checkpoints;  // let go last: after the answer
    Reply made;
    answer_with(*reply, [&] {
        const auto turn = turn_to_write(command);
        // Marked once the command may write: a restore that ends meanwhile clears the mark.
        mark_if_changing(command, app);
        ParsedArguments parsed =
            parse_arguments(args_json.empty() ? std::string_view("{}") : std::string_view(args_json));
        if (!bytes.key.empty()) parsed.put_bytes(bytes.key, std::move(bytes.data));
        made = command.body(Args(command.name, parsed), app);
        if (!made.answer_later) reply->resolve(std::move(made));
    });
    if (made.answer_later) made.answer_later(reply);
}

}  // namespace

const CommandEntry* find_command(std::string_view name) {
    const NameLengths lengths = command_name_lengths();
    if (name.size() < lengths.shortest || name.size() > lengths.longest) return nullptr;
    for (const CommandEntry& entry : command_table()) {
        if (entry.name.size() == name.size() && entry.name == name) return &entry;
    }
    return nullptr;
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

bool dispatch_command(App& app, CommandCall call) {
    const CommandEntry* command = find_command(call.name);
    if (!command) return false;
    if (command->runs == Runs::now) {
        run_command(*command, call.args_json, call.bytes, app, call.reply);
        return true;
    }
    auto run = [command, args = std::move(call.args_json), bytes = std::move(call.bytes), reply = call.reply,
                &app]() mutable {
        const QuietTrim::Busy busy(commands_quiet_trim());
        run_command(*command, args, bytes, app, reply);
    };
    if (command->runs == Runs::as_task || command->runs == Runs::in_background) {
        // A list's first reading is what the first page waits on; the later ones follow changes.
        const bool background = command->runs == Runs::in_background && app.asked_before(command->name);
        asio::post(background ? app.background() : app.workers(), std::move(run));
        return true;
    }
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error&) {
        call.reply->reject("حافظه کافی نیست");
    }
    return true;
}

}  // namespace kilomark

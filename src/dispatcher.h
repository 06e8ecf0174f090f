#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "args.h"
#include "reply.h"

namespace kilomark {

enum class Runs { now, as_task, in_background, own_thread };

// Whether a command's success changes the shop's records, or only its stored settings. Either waits
// for a restore and marks the shop for the next backup; only a change of records raises the page's
// data-changed event.
enum class Changes { nothing, data, settings };

// How the page receives a command's success value: parsed JSON, or an ArrayBuffer of raw bytes (the
// bridge's script fetches those commands' replies; bridge_script.cpp reads which from this table).
enum class Replies { json, bytes };

using CommandBody = Reply (*)(const Args& args, App& app);

struct CommandEntry {
    std::string_view name;
    Runs runs;
    Changes changes;
    CommandBody body;
    Replies replies = Replies::json;
};

// The command table, in one place (command_table.cpp): the only list a new command joins.
std::span<const CommandEntry> command_table();

// The shortest and longest name in the table: a name outside them is refused before any comparison.
struct NameLengths {
    std::size_t shortest;
    std::size_t longest;
};
NameLengths command_name_lengths();

// Finds a command by its exact name: by length first, then by bytes; no allocation.
const CommandEntry* find_command(std::string_view name);

// One argument that came as raw bytes beside the JSON ones (a file, a picture): the command reads it
// under `key` exactly as if it had been sent as a JSON array of byte values.
struct ByteArgument {
    std::string key;  // empty: the call has no such argument
    std::vector<std::uint8_t> data;
};

struct CommandCall {
    std::string name;
    std::string args_json;  // the call's arguments as the page sent them
    std::shared_ptr<ReplyChannel> reply;
    ByteArgument bytes = {};
};

// Takes a call: false for an unknown name (nothing is answered; the shell answers "Command <name> not
// found"). A synchronous command has run and answered when this returns; an asynchronous one has been
// started on the worker pool or its own thread.
bool dispatch_command(App& app, CommandCall call);

// Runs `work`, which answers `reply`; what it throws is answered as the failure's sentence.
void answer_with(ReplyChannel& reply, const std::function<void()>& work);

// The shell's text for an unknown command.
std::string command_not_found(std::string_view name);

}  // namespace kilomark

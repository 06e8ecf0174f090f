#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_entry.h"

namespace kilomark {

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

// The shell's text for an unknown command.
std::string command_not_found(std::string_view name);

}  // namespace kilomark

#pragma once
// What a command is: its name, its body and how it runs. The command families declare their bodies
// against this; the dispatcher (dispatch/dispatcher.h) finds an entry in the table and runs it.
#include <string_view>

#include "app/app.h"
#include "args/args.h"
#include "base/reply.h"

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

}  // namespace kilomark

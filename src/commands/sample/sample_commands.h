/*
 * Declares the open, leave and status commands of the sample shop.
 */
#pragma once
#include "app/command_entry.h"

namespace kilomark {

Reply open_sample(const Args& args, App& app);
Reply leave_sample(const Args& args, App& app);
Reply get_sample_status(const Args& args, App& app);

}  // namespace kilomark

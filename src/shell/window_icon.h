#pragma once
// The windows' default icon: the program's drawing (packaging/com.kilomark.app.svg) rendered at 32 pixels
// as PNG when the program is built.
#include <span>

namespace kilomark::shell {

extern const std::span<const unsigned char> kWindowIconPng;

}  // namespace kilomark::shell

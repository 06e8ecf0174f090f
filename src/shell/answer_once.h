#pragma once
// Answering one call of the page exactly once, even when its reply's text cannot be made.
#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace kilomark::shell {

// Makes the reply's text first and sends it; when making it throws, sends the failure's text instead, so
// the page is never left waiting for a call marked answered. Does nothing once `answered` is set.
template <typename Make, typename Send, typename Fail>
void answer_once(std::atomic<bool>& answered, Make&& make, Send&& send, Fail&& fail) {
    if (answered.load()) return;
    decltype(make()) text;
    try {
        text = make();
    } catch (const std::exception& error) {
        if (!answered.exchange(true)) fail(std::string(error.what()));
        return;
    }
    if (!answered.exchange(true)) send(std::move(text));
}

}  // namespace kilomark::shell

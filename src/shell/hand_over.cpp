#include "hand_over.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace kilomark::shell {

namespace {

// A running copy answers a hand-over at once; one that has not within this bound will not.
constexpr auto kHandOverWait = std::chrono::seconds(10);

constexpr const char* kUnanswered =
    "کیلومارک در حال اجراست اما به این اجرا پاسخ نداد؛ برنامه در حال اجرا را ببندید و دوباره باز کنید";
constexpr const char* kAutomationRefused =
    "کیلومارک در این نشست در حال اجراست؛ اجرای خودکار به آن سپرده نمیشود";
constexpr const char* kNotRegistered = "کیلومارک نتوانست بررسی کند که برنامه در حال اجراست یا نه";

[[noreturn]] void end_with(const std::string& reason) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    std::fflush(stderr);
    _exit(1);
}

// The registration and the hand-over block the main thread inside GLib, so the bound is kept by a
// thread of its own.
struct Watch {
    std::mutex mutex;
    std::condition_variable answered_signal;
    bool answered = false;
};

Watch& watch() {
    static Watch instance;
    return instance;
}

void start_watch() {
    std::thread([] {
        std::unique_lock lock(watch().mutex);
        if (!watch().answered_signal.wait_for(lock, kHandOverWait, [] { return watch().answered; })) end_with(kUnanswered);
    }).detach();
}

}  // namespace

void register_watching_hand_over(GApplication* application, bool automation) {
    // Registering asks the running copy for its actions already, so the watch starts before it.
    start_watch();
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        end_with(std::string(kNotRegistered) + ": " + (error ? error->message : ""));
    }
    if (!g_application_get_is_remote(application)) {
        hand_over_answered();
        return;
    }
    if (automation) end_with(kAutomationRefused);
}

void hand_over_answered() {
    {
        const std::lock_guard lock(watch().mutex);
        watch().answered = true;
    }
    watch().answered_signal.notify_all();
}

}  // namespace kilomark::shell

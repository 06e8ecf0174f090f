#include "application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "app/process_memory.h"
#include "app/test_settings.h"
#include "app_context.h"
#include "bridge.h"
#include "close_guard.h"
#include "commands/export/export_progress.h"
#include "hand_over.h"
#include "start/startup.h"
#include "start_failure_dialog.h"
#include "updater/program_file.h"
#include "warm_up.h"
#include "web_context.h"
#include "windows.h"

namespace kilomark::shell {

namespace {

constexpr const char* kRunFailed = "خطا در اجرای برنامه کیلومارک";
constexpr const char* kAutomationFlag = "--automation";

// Everything the running program holds; it lives until the process ends.
struct Program {
    AppContext context;
    bool automation = false;
    bool started = false;
    bool serving = false;  // started, and past the start's own dialogs
    bool restart = false;
    GtkApplication* application = nullptr;
    SchemeServer server;
    std::unique_ptr<GtkShell> shell;
    std::unique_ptr<App> app;
    std::unique_ptr<Bridge> bridge;
};

[[noreturn]] void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Neither a running command nor the background threads are waited for.
    _exit(status);
}

// A test-only count from the environment; 0 when unset, not a number, or not under automation.
long test_count(const char* variable) {
    const char* value = test_setting(variable);
    return value ? std::strtol(value, nullptr, 10) : 0;
}

// The home page asks eight lists at once as it is shown; with one worker per core (four at least, eight
// at most) none of them waits for a thread.
std::size_t command_workers() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 8); }

// Lets go of what would outlive the process: an export still being written is stopped and its file
// aside removed, so an end leaves nothing behind. The process then ends without waiting for its threads.
void let_go_of_files(Program& program) {
    if (!program.app) return;
    export_progress().request_cancel();
    program.app->unfinished_files().remove_all();
    program.app->close_log_keeper();
}

// Ends the program as closing its window does.
void end_program(Program& program) {
    quit_after_restore(G_APPLICATION(program.application), [&program] { let_go_of_files(program); });
}

void start(Program& program) {
    program.server.assets = program.context.assets;
    WebKitWebContext* web_context = create_web_context(program.server, WebContextOptions{app_data_folder()});
    program.shell = std::make_unique<GtkShell>(program.context, web_context, program.automation);
    if (program.automation) {
        enable_automation(web_context, *program.shell, [&program] { end_program(program); });
    }
    program.app = std::make_unique<App>(*program.shell, command_workers());
    program.shell->set_restart([&program] {
        program.restart = true;
        g_application_quit(G_APPLICATION(program.application));
    });
    program.bridge = std::make_unique<Bridge>(*program.app);
    program.bridge->ignore_app_ready(test_count("KILOMARK_TEST_SUPPRESS_READY"));
    program.server.bridge = program.bridge.get();

    program.shell->create_windows(program.application, *program.bridge);
    for (bool started = false; !started;) {
        try {
            setup_app(*program.app, *program.shell);
            started = true;
        } catch (const std::system_error&) {
            std::fputs("failed to spawn thread\n", stderr);
            end_process(101);
        } catch (const StartupError& e) {
            std::fprintf(stderr, "Failed to setup app: %s\n", e.what());
            // The owner sees it too, and a restored backup lets the start go on.
            if (!offer_way_back(e, setup_data_folder({}))) end_process(1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Failed to setup app: %s\n", e.what());
            end_process(1);
        }
    }
    program.bridge->set_ready();
    program.serving = true;
    warm_up_kept_lists(*program.app);
}

// Under automation the program is its driver's child: a driver that ends, however it ends (one killed
// before its session started included), ends the program too, never leaving it running on its own.
// The end is the window's: at once, or after a running restore; a start still showing its failure
// dialog ends at once.
void end_with_the_driver(Program& program) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    g_unix_signal_add(
        SIGTERM,
        [](gpointer data) -> gboolean {
            auto& program = *static_cast<Program*>(data);
            if (!program.serving) end_process(128 + SIGTERM);
            end_program(program);
            return G_SOURCE_CONTINUE;
        },
        &program);
}

int on_command_line(GApplication*, GApplicationCommandLine*, gpointer data) {
    auto& program = *static_cast<Program*>(data);
    if (program.started) {
        // A later start handed its command line over and has ended.
        on_second_instance(*program.shell);
        return 0;
    }
    program.started = true;
    start(program);
    return 0;
}

}  // namespace

void run_application(int argc, char** argv) {
    set_up_memory_as_the_program();
    // Read before an update can replace the file, so a restart starts the new program.
    updater::program_file();
    auto* program = new Program;
    program->context = build_app_context_on_large_stack(embedded_assets());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kAutomationFlag) == 0) program->automation = true;
    }
    if (program->automation) allow_test_settings();
    program->application = gtk_application_new(program->context.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
    g_signal_connect(program->application, "command-line", G_CALLBACK(on_command_line), program);
    register_watching_hand_over(G_APPLICATION(program->application), program->automation);
    if (program->automation) end_with_the_driver(*program);
    const int status = g_application_run(G_APPLICATION(program->application), argc, argv);
    hand_over_answered();
    let_go_of_files(*program);
    if (program->restart) {
        // Leaving the single-instance name first, so the fresh copy becomes the running one.
        g_object_unref(program->application);
        std::fflush(stdout);
        std::fflush(stderr);
        updater::exec_program_file(argv);
        std::fprintf(stderr, "%s: %s\n", kRunFailed, std::strerror(errno));
        end_process(1);
    }
    end_process(status);
}

}  // namespace kilomark::shell

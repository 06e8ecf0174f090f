/*
 * Builds the fixed description the shell starts from: identity strings taken from package
 * constants, a splash window and a main window, and the embedded asset table. build_app_context
 * fills it directly. build_app_context_on_large_stack runs that same build on a thread with an 8
 * MiB stack: it passes a Job through the thread argument, joins, and moves the result out.
 */
#include "app_context.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "package_info.h"
#include "start/startup.h"

namespace kilomark::shell {

AppContext build_app_context(std::span<const AssetEntry> assets) {
    AppContext context;
    context.identifier = kApplicationId;
    context.product_name = kPackageName;
    context.version = kProgramVersion;
    context.description = kPackageDescription;
    // The splash window comes first and is shown at once, with no frame, a transparent background
    // and no taskbar entry. The main window starts hidden, with a minimum size of 1024 by 680.
    context.windows = {
        WindowSpec{.label = kSplashWindow,
                   .page = "splashscreen.html",
                   .width = 420,
                   .height = 300,
                   .resizable = false,
                   .decorated = false,
                   .transparent = true,
                   .skip_taskbar = true,
                   .visible = true,
                   .focus_on_map = false},
        WindowSpec{.label = kMainWindow,
                   .page = "index.html",
                   .width = 1280,
                   .height = 800,
                   .min_width = 1024,
                   .min_height = 680,
                   .visible = false},
    };
    // A span only points at the table, so the assets must outlive the returned context.
    context.assets = assets;
    return context;
}

AppContext build_app_context_on_large_stack(std::span<const AssetEntry> assets) {
    // Job is shared by this thread and the worker. The worker writes context, and this thread
    // reads it only after pthread_join, so the write is complete by then.
    struct Job {
        std::span<const AssetEntry> assets;
        std::optional<AppContext> context;
    } job{assets, std::nullopt};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The stack size has to be on the attributes before pthread_create. Once the thread exists,
    // destroying the attributes does not affect it.
    pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* arg) -> void* {
            auto* job = static_cast<Job*>(arg);
            job->context = build_app_context(job->assets);
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        std::exit(101);
    }
    pthread_join(thread, nullptr);
    // If the worker leaves context empty, the process ends with the same status as when the thread
    // cannot be created.
    if (!job.context) {
        std::fputs("the application context could not be built\n", stderr);
        std::exit(101);
    }
    return std::move(*job.context);
}

}  // namespace kilomark::shell

/*
 * Passes the page's shell commands on to the ShellPort. Each command reads its optional arguments,
 * filling in a default for any that are missing. It then makes one call on app.shell() and wraps
 * the result, or null, as a Reply.
 */
#include "commands/shell/shell_commands.h"

namespace kilomark {

namespace {

// A filter with no name gets an empty name, and one with no extensions gets an empty list.
FileFilter read_filter(SentValue value) {
    RecordReader r(value, "FileFilter");
    FileFilter filter;
    filter.name = r.text_or("name", "");
    filter.extensions = r.list_or_empty("extensions", ValueReader::text);
    return filter;
}

// The filters argument must be a JSON array, and each element is read as a FileFilter through a
// SentValue scoped to that element. Any other type throws a ValueError that names the type it got.
std::vector<FileFilter> read_filters(SentValue value) {
    const json& list = value.value();
    if (!list.is_array()) throw ValueError{"invalid type: " + ValueReader::describe(list) + ", expected a sequence"};
    std::vector<FileFilter> filters;
    for (const json& filter : list) filters.push_back(read_filter(value.inner(filter)));
    return filters;
}

}  // namespace

Reply shell_app_version(const Args&, App& app) { return Reply::of(json(app.shell().program_version())); }

Reply shell_open_dialog(const Args& args, App& app) {
    OpenDialogRequest request;
    request.title = args.optional_text("title").value_or("");
    request.directory = args.optional_boolean("directory").value_or(false);
    request.multiple = args.optional_boolean("multiple").value_or(false);
    request.default_path = args.optional_text("defaultPath").value_or("");
    request.filters = args.optional_record("filters", read_filters).value_or(std::vector<FileFilter>{});
    const std::vector<std::string> paths = app.shell().ask_open_paths(request);
    // An empty list means the dialog was cancelled, and that is answered as null whether or not
    // multiple was asked for.
    if (paths.empty()) return Reply::null();
    // When multiple is unset, only the first path is sent, as a string rather than an array.
    return request.multiple ? Reply::of(json(paths)) : Reply::of(json(paths.front()));
}

Reply shell_print(const Args&, App& app) {
    app.shell().print_main_page();
    return Reply::null();
}

Reply shell_restart(const Args&, App& app) {
    app.shell().restart();
    return Reply::null();
}

Reply shell_updater_check(const Args&, App& app) { return Reply::of(app.shell().check_for_update()); }

Reply shell_updater_download_and_install(const Args& args, App& app) {
    return Reply::of(app.shell().install_update(args.optional_text("version")));
}

}  // namespace kilomark

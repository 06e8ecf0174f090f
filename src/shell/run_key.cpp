#include "frame_seal.h"

#include <glib.h>

namespace kilomark::shell {

namespace {

constexpr const char* kKeyProperty = "mainFrame";

}  // namespace

FrameSeal::FrameSeal() {
    gchar* uuid = g_uuid_string_random();
    key_ = uuid;
    g_free(uuid);
}

std::string FrameSeal::script(const char* handler) const {
    // The stamp goes on the handlers' prototype: WebKit makes the handler objects afresh when it resets
    // them (a refused navigation does), while the frame's prototype stays. Each frame has a prototype of
    // its own, and the key stays in this closure, out of the page's reach.
    return std::string("(() => {\n") +
           "  const key = '" + key_ + "';\n"
           "  const prototype = Object.getPrototypeOf(window.webkit.messageHandlers['" + handler + "']);\n"
           "  const post = prototype.postMessage;\n"
           "  Object.defineProperty(prototype, 'postMessage', {\n"
           "    value: function (message) { return post.call(this, { ...message, " + kKeyProperty + ": key }); },\n"
           "  });\n"
           "})();\n";
}

bool FrameSeal::from_main_frame(JSCValue* message) const {
    if (!jsc_value_is_object(message)) return false;
    JSCValue* value = jsc_value_object_get_property(message, kKeyProperty);
    bool sealed = false;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        sealed = key_ == text;
        g_free(text);
    }
    g_object_unref(value);
    return sealed;
}

}  // namespace kilomark::shell

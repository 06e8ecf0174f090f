/*
 * Hooks a web view's decide-policy signal so that navigations stay under the program's own address
 * prefix and new windows are refused. Other decision types keep WebKit's default handling.
 */
#include "navigation_policy.h"

namespace kilomark::shell {

namespace {

constexpr std::string_view kOwnPages = "app://localhost/";

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            // A request without a URI is ignored, like any foreign address.
            if (uri && is_own_page(uri)) return FALSE;  // WebKit's own handling loads it
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            webkit_policy_decision_ignore(decision);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

bool is_own_page(std::string_view uri) { return uri.starts_with(kOwnPages); }

void keep_to_own_pages(WebKitWebView* view) { g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr); }

}  // namespace kilomark::shell

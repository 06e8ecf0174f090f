#include "close_question.h"

#include <memory>
#include <string>

namespace kilomark::shell {

namespace {

// How long the page has to say whether it asks: it answers at once unless its scripts are stuck.
constexpr guint kAnswerWithinMs = 5000;
constexpr const char* kQuestionKey = "kilomark-close-question";

// The page's side (ui/src/lib/frame/windowClose.ts): 'close', or 'asking' with the decision kept aside.
constexpr const char* kAskPage = "window.kilomarkCloseAsked ? window.kilomarkCloseAsked() : 'close'";
constexpr const char* kAwaitDecision = "return await window.kilomarkCloseAnswer;";

enum class Step { idle, waiting_for_page, page_asks, may_close };

struct CloseQuestion {
    Step step = Step::idle;
    unsigned round = 0;  // a late answer of an earlier close is ignored
    WebKitWebView* view = nullptr;
};

CloseQuestion& question_of(GtkWindow* window) {
    auto* question = static_cast<CloseQuestion*>(g_object_get_data(G_OBJECT(window), kQuestionKey));
    if (!question) {
        question = new CloseQuestion;
        g_object_set_data_full(G_OBJECT(window), kQuestionKey, question,
                               [](gpointer data) { delete static_cast<CloseQuestion*>(data); });
    }
    return *question;
}

// One wait of a round on the page; keeps the window alive until it ends.
struct Wait {
    GtkWindow* window;
    unsigned round;
    Wait(GtkWindow* w, unsigned r) : window(GTK_WINDOW(g_object_ref(w))), round(r) {}
    ~Wait() { g_object_unref(window); }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    // The question this wait belongs to, when it is still at `step` in the same round.
    CloseQuestion* still(Step step) const {
        CloseQuestion& question = question_of(window);
        return question.step == step && question.round == round ? &question : nullptr;
    }
};

void close_now(GtkWindow* window, CloseQuestion& question) {
    question.step = Step::may_close;
    gtk_window_close(window);
}

void on_decision(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Wait> wait(static_cast<Wait*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    // A page gone or failing while it asked has nothing left to keep.
    const bool leave = !value || !jsc_value_is_boolean(value) || jsc_value_to_boolean(value);
    if (value) g_object_unref(value);
    g_clear_error(&error);
    CloseQuestion* question = wait->still(Step::page_asks);
    if (!question) return;
    if (leave) {
        close_now(wait->window, *question);
    } else {
        question->step = Step::idle;
    }
}

void on_first_answer(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Wait> wait(static_cast<Wait*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    bool asks = false;
    if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        asks = std::string(text) == "asking";
        g_free(text);
    }
    if (value) g_object_unref(value);
    g_clear_error(&error);
    CloseQuestion* question = wait->still(Step::waiting_for_page);
    if (!question) return;
    if (!asks) {
        close_now(wait->window, *question);
        return;
    }
    question->step = Step::page_asks;
    webkit_web_view_call_async_javascript_function(question->view, kAwaitDecision, -1, nullptr, nullptr, nullptr,
                                                   nullptr, on_decision, wait.release());
}

gboolean on_no_answer(gpointer data) {
    const auto* wait = static_cast<const Wait*>(data);
    if (CloseQuestion* question = wait->still(Step::waiting_for_page)) close_now(wait->window, *question);
    return G_SOURCE_REMOVE;
}

}  // namespace

gboolean ask_page_before_closing(GtkWindow* window, WebKitWebView* view) {
    CloseQuestion& question = question_of(window);
    switch (question.step) {
        case Step::may_close:
            return FALSE;
        case Step::waiting_for_page:
            question.step = Step::may_close;  // asked twice, and the page has not answered the first
            return FALSE;
        case Step::page_asks:
            gtk_window_present(window);  // the question is on the page
            return TRUE;
        case Step::idle:
            break;
    }
    question.step = Step::waiting_for_page;
    question.view = view;
    ++question.round;
    webkit_web_view_evaluate_javascript(view, kAskPage, -1, nullptr, nullptr, nullptr, on_first_answer,
                                        new Wait(window, question.round));
    g_timeout_add_full(G_PRIORITY_DEFAULT, kAnswerWithinMs, on_no_answer, new Wait(window, question.round),
                       [](gpointer data) { delete static_cast<Wait*>(data); });
    return TRUE;
}

}  // namespace kilomark::shell

/*
 * Answers a windowless command-line request with its status, else runs the application.
 */
#include "shell/application.h"
#include "shell/command_line_answer.h"

int main(int argc, char** argv) {
    if (const auto status = kilomark::shell::answer_without_window(argc, argv)) return *status;
    kilomark::shell::run_application(argc, argv);
}

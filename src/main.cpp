#include "shell/application.h"

int main(int argc, char** argv) { kilomark::shell::run_application(argc, argv); }

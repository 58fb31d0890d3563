/*
 * Answers whether standard error is a terminal and sets up nothing.
 */
#include "cli/console.h"

#include <unistd.h>

void SetUpConsoleStreams() {}

bool StandardErrorIsConsole() {
    return isatty(STDERR_FILENO) != 0;
}

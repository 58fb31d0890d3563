#include "system/console.h"

#include <fcntl.h>
#include <unistd.h>

void SetUpConsoleStreams() {}

bool StandardOutputIsOpen() {
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

bool StandardErrorIsConsole() {
    return isatty(STDERR_FILENO) != 0;
}

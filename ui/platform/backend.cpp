#include "ui/platform/backend.h"

#include "ui/platform/display.h"
#include "ui/platform/wait_cursor.h"

// The calls the dialogs and the application make that only a backend can answer, passed on to the one the build
// compiled in.

namespace platform {

Icon LoadIconResource(int id) {
    return TheBackend().LoadIconResource(id);
}

int SystemIconWidth() {
    return TheBackend().SystemIconSize().width;
}

int SystemIconHeight() {
    return TheBackend().SystemIconSize().height;
}

bool HasDisplay(int argc, char** argv) {
    return TheBackend().HasDisplay(argc, argv);
}

WaitCursor::WaitCursor() {
    TheBackend().BeginWaitCursor();
}

WaitCursor::~WaitCursor() {
    TheBackend().EndWaitCursor();
}

}  // namespace platform

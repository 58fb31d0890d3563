#include "ui/platform/display.h"

namespace platform {

// A Windows session always has its desktop to show the window on.
bool HasDisplay(int, char**) {
    return true;
}

}  // namespace platform

#include "ui/platform/win32/win32_backend.h"

namespace platform {

// The window's thread handles no messages while the cursor waits, so nothing sets it back before the work is done.
void Win32Backend::BeginWaitCursor() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
    if (waitDepth_++ == 0) cursorBeforeWait_ = previous;
}

void Win32Backend::EndWaitCursor() {
    if (waitDepth_ > 0 && --waitDepth_ == 0) SetCursor(static_cast<HCURSOR>(cursorBeforeWait_));
}

}  // namespace platform

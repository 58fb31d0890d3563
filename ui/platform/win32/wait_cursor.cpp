#include "ui/platform/wait_cursor.h"

#include "ui/platform/win32/win32_api.h"

namespace platform {

// The window's thread handles no messages while the cursor waits, so nothing sets it back before the work is done.
WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)))) {}  // IDC_WAIT

WaitCursor::~WaitCursor() {
    SetCursor(static_cast<HCURSOR>(previous_));
}

}  // namespace platform

#pragma once

// For the Win32 backend's tests and benchmarks: a dialog's window handle, whether it has ended, and the seam that
// every message box passes through.
#include "ui/platform/dialog.h"
#include "ui/platform/win32/dialog_window.h"
#include "ui/platform/win32/win32_icon.h"
#include "ui/platform/win32/win32_message_box.h"
#include "ui/platform/win32/win32_text.h"

namespace platform {

// The dialog's window; nullptr before Create or DoModal.
inline Win32DialogWindow* Win32WindowOf(const Dialog& dialog) {
    return static_cast<Win32DialogWindow*>(dialog.Window());
}

}  // namespace platform

#pragma once

// For the Qt backend's tests and benchmarks: a dialog's window and icons as Qt sees them.
#include "ui/platform/dialog.h"
#include "ui/platform/qt/dialog_window.h"
#include "ui/platform/qt/qt_icon.h"

namespace platform {

// The dialog's window as a widget; nullptr before Create or DoModal.
inline QtDialogWindow* QtWindowOf(const Dialog& dialog) {
    return static_cast<QtDialogWindow*>(dialog.Window());
}

}  // namespace platform

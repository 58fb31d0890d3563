#pragma once

// For the Qt backend's tests and benchmarks: a dialog's window and icons as Qt sees them. Dialog::Window() converts
// to QWidget* once this is included.
#include "ui/platform/dialog.h"
#include "ui/platform/qt/dialog_window.h"
#include "ui/platform/qt/qt_icon.h"

#include "ui/platform/qt/qt_backend.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// Qt keeps a stack of override cursors, so pairs nest by themselves.
void QtBackend::BeginWaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBackend::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform

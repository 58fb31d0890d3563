#include "ui/platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

void QtBackend::PrepareUiThreadPosts() {}

bool QtBackend::PostToUiThread(std::function<void()> call) noexcept {
    try {
        // The application object lives on the UI thread: a queued call on it runs there, from whichever event loop
        // is running, a modal dialog's or a message box's included.
        QCoreApplication* application = QCoreApplication::instance();
        return application != nullptr &&
               QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
    } catch (...) {
        return false;
    }
}

}  // namespace platform

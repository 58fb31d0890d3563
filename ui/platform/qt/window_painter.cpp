/*
 * Gives a dialog the means to paint its window during a paint event. BeginWindowPaint wraps the
 * QPainter active at that moment and returns null when there is none.
 */
#include "ui/platform/qt/dialog_window.h"
#include "ui/platform/qt/qt_icon.h"

#include <QPainter>

namespace platform {
namespace {

// Paints with the painter the window's paint event holds while the dialog handles it.
class QtWindowPainter : public WindowPainter {
public:
    QtWindowPainter(QWidget& window, QPainter& painter) : window_(window), painter_(painter) {}

    void EraseIconBackground() override { painter_.fillRect(window_.rect(), window_.palette().window()); }
    void DrawIcon(int x, int y, const Icon& icon) override {
        // An empty icon becomes a null QIcon, which paints nothing.
        QIconOf(icon).paint(&painter_, x, y, SystemIconWidth(), SystemIconHeight());
    }
    int ClientWidth() const override { return window_.width(); }
    int ClientHeight() const override { return window_.height(); }

private:
    // Only references: the object must be gone before the paint event's painter is.
    QWidget& window_;
    QPainter& painter_;
};

}  // namespace

std::unique_ptr<WindowPainter> QtDialogWindow::BeginWindowPaint() {
    if (activePainter_ == nullptr) return nullptr;
    return std::make_unique<QtWindowPainter>(*this, *activePainter_);
}

}  // namespace platform

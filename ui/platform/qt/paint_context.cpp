/*
 * Lets a dialog paint through a PaintContext built while its window handles a paint event: the
 * constructor picks up the painter active at that moment. With no active painter the drawing calls
 * do nothing, while the client size is still the window's, or 0 when there is no window.
 */
#include "ui/platform/dialog.h"

#include "ui/platform/qt/dialog_window.h"
#include "ui/platform/qt/qt_icon.h"

#include <QPainter>

namespace platform {

// Paints with the painter the window's paint event holds while the dialog handles it.
struct PaintContext::Impl {
    // Both pointers are borrowed, so a context must not outlive the paint event.
    QtDialogWindow* window = nullptr;
    QPainter* painter = nullptr;
};

PaintContext::PaintContext(Dialog& dialog) : impl_(std::make_unique<Impl>()) {
    impl_->window = static_cast<QtDialogWindow*>(dialog.window_.get());
    impl_->painter = impl_->window ? impl_->window->ActivePainter() : nullptr;
}

PaintContext::~PaintContext() = default;

void PaintContext::EraseIconBackground() {
    if (impl_->painter) impl_->painter->fillRect(impl_->window->rect(), impl_->window->palette().window());
}

void PaintContext::DrawIcon(int x, int y, const Icon& icon) {
    if (impl_->painter && !icon.IsNull())
        icon.Get()->icon.paint(impl_->painter, x, y, SystemIconWidth(), SystemIconHeight());
}

int PaintContext::ClientWidth() const {
    return impl_->window ? impl_->window->width() : 0;
}
int PaintContext::ClientHeight() const {
    return impl_->window ? impl_->window->height() : 0;
}

int SystemIconWidth() {
    return 32;
}
int SystemIconHeight() {
    return 32;
}

}  // namespace platform

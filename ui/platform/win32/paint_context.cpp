/*
 * Gives a dialog's paint handler a device context for the length of one paint: the constructor
 * calls BeginPaint and the destructor EndPaint. Without a window there is no context, drawing does
 * nothing and the client size is 0 by 0.
 */
#include "ui/platform/dialog.h"

#include "ui/platform/win32/dialog_window.h"
#include "ui/platform/win32/win32_icon.h"

namespace platform {

// Paints on the device context of the window's WM_PAINT, between BeginPaint and EndPaint.
struct PaintContext::Impl {
    HWND hwnd = nullptr;
    PAINTSTRUCT paint{};
    HDC dc = nullptr;
};

PaintContext::PaintContext(Dialog& dialog) : impl_(std::make_unique<Impl>()) {
    impl_->hwnd = dialog.window_ ? static_cast<Win32DialogWindow*>(dialog.window_.get())->Handle() : nullptr;
    // BeginPaint also marks the window's area as painted; otherwise WM_PAINT would keep coming.
    if (impl_->hwnd != nullptr) impl_->dc = BeginPaint(impl_->hwnd, &impl_->paint);
}

PaintContext::~PaintContext() {
    if (impl_->dc != nullptr) EndPaint(impl_->hwnd, &impl_->paint);
}

void PaintContext::EraseIconBackground() {
    // Lets the window paint the background behind its minimised icon, so this comes before
    // DrawIcon.
    if (impl_->dc != nullptr) SendMessageW(impl_->hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(impl_->dc), 0);
}

void PaintContext::DrawIcon(int x, int y, const Icon& icon) {
    if (impl_->dc != nullptr && !icon.IsNull()) ::DrawIcon(impl_->dc, x, y, icon.Get()->big);
}

int PaintContext::ClientWidth() const {
    RECT rect{};
    if (impl_->hwnd != nullptr) GetClientRect(impl_->hwnd, &rect);
    return rect.right - rect.left;
}

int PaintContext::ClientHeight() const {
    RECT rect{};
    if (impl_->hwnd != nullptr) GetClientRect(impl_->hwnd, &rect);
    return rect.bottom - rect.top;
}

int SystemIconWidth() {
    return GetSystemMetrics(SM_CXICON);
}

int SystemIconHeight() {
    return GetSystemMetrics(SM_CYICON);
}

}  // namespace platform

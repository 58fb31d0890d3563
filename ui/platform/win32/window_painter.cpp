/*
 * Paints a window in answer to WM_PAINT. BeginWindowPaint opens the paint by making the painter,
 * and the painter's destruction closes it, so all drawing must happen while the returned object
 * lives. Without a device context both drawing calls do nothing.
 */
#include "ui/platform/win32/dialog_window.h"
#include "ui/platform/win32/win32_icon.h"

namespace platform {
namespace {

// Paints on the device context of the window's WM_PAINT, between BeginPaint and EndPaint.
class GdiWindowPainter : public WindowPainter {
public:
    explicit GdiWindowPainter(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~GdiWindowPainter() override {
        if (dc_ != nullptr) EndPaint(hwnd_, &paint_);
    }
    GdiWindowPainter(const GdiWindowPainter&) = delete;
    GdiWindowPainter& operator=(const GdiWindowPainter&) = delete;

    void EraseIconBackground() override {
        if (dc_ != nullptr) SendMessageW(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc_), 0);
    }
    void DrawIcon(int x, int y, const Icon& icon) override {
        if (dc_ != nullptr) ::DrawIcon(dc_, x, y, Win32IconOf(icon).big);
    }
    int ClientWidth() const override { return ClientRect().right; }
    int ClientHeight() const override { return ClientRect().bottom; }

private:
    RECT ClientRect() const {
        RECT rect{};
        GetClientRect(hwnd_, &rect);
        return rect;
    }

    HWND hwnd_;
    // Must stay declared before dc_, whose initializer has BeginPaint fill this; in the other
    // order the zeroing here would wipe what EndPaint needs.
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace

std::unique_ptr<WindowPainter> Win32DialogWindow::BeginWindowPaint() {
    if (hwnd_ == nullptr) return nullptr;
    return std::make_unique<GdiWindowPainter>(hwnd_);
}

}  // namespace platform

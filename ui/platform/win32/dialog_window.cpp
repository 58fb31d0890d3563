#include "ui/platform/win32/dialog_window.h"

#include "ui/platform/canvas.h"
#include "ui/platform/win32/dialog_template_builder.h"
#include "ui/platform/win32/win32_icon.h"
#include "ui/platform/win32/win32_text.h"

#include <algorithm>

namespace platform {
namespace {

constexpr auto kPaintInterval = std::chrono::milliseconds(33);

// Every dialog of this thread, for the key filter that lets a dialog see keys before the dialog manager does.
std::vector<DialogWindow*>& LiveWindows() {
    static std::vector<DialogWindow*> windows;
    return windows;
}
HHOOK keyFilterHook = nullptr;

int VirtualKeyOf(WPARAM key) {
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) return static_cast<int>(key);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<int>(key);
    return 0;
}

COLORREF ToColorRef(Color color) {
    return RGB(color.red, color.green, color.blue);
}

// The paint operations with GDI, on the device context the dialog manager hands an owner-drawn control.
class GdiCanvas : public Canvas {
public:
    GdiCanvas(HDC dc, const RECT& area, HFONT font)
        : dc_(dc), left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
        oldFont_ = font != nullptr ? SelectObject(dc_, font) : nullptr;
        SetBkMode(dc_, TRANSPARENT);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        textHeight_ = metrics.tmHeight;
    }
    ~GdiCanvas() override {
        if (oldFont_ != nullptr) SelectObject(dc_, oldFont_);
    }
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void FillRect(int x, int y, int width, int height, Color color) override {
        const RECT rect{left_ + x, top_ + y, left_ + x + width, top_ + y + height};
        HBRUSH brush = CreateSolidBrush(ToColorRef(color));
        ::FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }
    void FrameRect(int x, int y, int width, int height, Color color) override {
        const RECT rect{left_ + x, top_ + y, left_ + x + width, top_ + y + height};
        HBRUSH brush = CreateSolidBrush(ToColorRef(color));
        ::FrameRect(dc_, &rect, brush);
        DeleteObject(brush);
    }
    void DrawLine(int x1, int y1, int x2, int y2, Color color, int thickness) override {
        HPEN pen = CreatePen(PS_SOLID, thickness, ToColorRef(color));
        HGDIOBJ oldPen = SelectObject(dc_, pen);
        MoveToEx(dc_, left_ + x1, top_ + y1, nullptr);
        LineTo(dc_, left_ + x2, top_ + y2);
        // LineTo stops one pixel short of its end.
        if (thickness <= 1) SetPixelV(dc_, left_ + x2, top_ + y2, ToColorRef(color));
        SelectObject(dc_, oldPen);
        DeleteObject(pen);
    }
    void DrawString(int x, int y, std::string_view text, Color color, TextAlign align) override {
        const std::wstring wide = win32::Widen(text);
        const int width = Extent(wide);
        const int left = align == TextAlign::Left ? x : align == TextAlign::Center ? x - width / 2 : x - width;
        SetTextColor(dc_, ToColorRef(color));
        TextOutW(dc_, left_ + left, top_ + y, wide.c_str(), static_cast<int>(wide.size()));
    }
    int TextWidth(std::string_view text) const override { return Extent(win32::Widen(text)); }
    int TextHeight() const override { return textHeight_; }

private:
    int Extent(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    HDC dc_;
    int left_, top_, width_, height_;
    HGDIOBJ oldFont_ = nullptr;
    int textHeight_ = 0;
};

}  // namespace

DialogWindow::DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate)
    : owner_(owner), template_(dialogTemplate), templateWords_(win32::BuildDialogTemplate(dialogTemplate)) {
    controls_.resize(dialogTemplate.controls.size());
    int maxId = 0;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        controls_[i].definition = &dialogTemplate.controls[i];
        controls_[i].text = std::string(dialogTemplate.controls[i].caption);
        if (dialogTemplate.controls[i].kind == res::ControlKind::Edit ||
            dialogTemplate.controls[i].kind == res::ControlKind::Icon) {
            controls_[i].text.clear();
        }
        maxId = std::max(maxId, dialogTemplate.controls[i].id);
    }
    indexById_.assign(static_cast<std::size_t>(maxId) + 1, -1);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].definition->id >= 0)
            indexById_[static_cast<std::size_t>(controls_[i].definition->id)] = static_cast<int>(i);
    }
    if (LiveWindows().empty() && keyFilterHook == nullptr) {
        keyFilterHook = SetWindowsHookExW(WH_MSGFILTER, &DialogWindow::KeyFilter, nullptr, GetCurrentThreadId());
    }
    LiveWindows().push_back(this);
}

DialogWindow::~DialogWindow() {
    detached = true;
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (!modal_) DestroyWindow(hwnd_);
    }
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (windows.empty() && keyFilterHook != nullptr) {
        UnhookWindowsHookEx(keyFilterHook);
        keyFilterHook = nullptr;
    }
}

int DialogWindow::RunModal() {
    modal_ = true;
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateWords_.data()),
                                nullptr, &DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    hwnd_ = nullptr;
    return static_cast<int>(result);
}

void DialogWindow::CreateModeless() {
    modal_ = false;
    HWND hwnd =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateWords_.data()),
                                   nullptr, &DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
}

void DialogWindow::End(int result) {
    ended_ = true;
    result_ = result;
    if (hwnd_ == nullptr) return;
    if (modal_) {
        EndDialog(hwnd_, result);
    } else {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void DialogWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The children come in template order, also the unnumbered ones.
    HWND child = GetWindow(hwnd, GW_CHILD);
    for (Control& control : controls_) {
        if (child == nullptr) break;
        control.hwnd = child;
        child = GetWindow(child, GW_HWNDNEXT);
    }
}

INT_PTR CALLBACK DialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* window = reinterpret_cast<DialogWindow*>(lParam);
        window->Attach(hwnd);
        HandlerScope scope(*window);
        // True lets the dialog manager put the focus on the first control with a tab stop.
        return window->owner_.OnInitDialog() ? TRUE : FALSE;
    }
    auto* window = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr || window->detached) return FALSE;
    if (message == WM_NCDESTROY) {
        window->hwnd_ = nullptr;
        for (Control& control : window->controls_) control.hwnd = nullptr;
        return FALSE;
    }
    return window->Handle(message, wParam, lParam);
}

INT_PTR DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            // Clicks and the dialog manager's IDOK and IDCANCEL; edit notifications carry other codes.
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            owner_.DispatchCommand(LOWORD(wParam));
            return TRUE;
        }
        case WM_CLOSE:
            // A close that waited in the queue behind a run must not end the window under the notice the run shows;
            // the window is disabled behind a box, so the request is dropped as a click on it is.
            return openBoxes > 0 ? TRUE : FALSE;
        case WM_SYSCOMMAND: {
            if ((wParam & 0xFFF0) == SC_CLOSE && openBoxes > 0) return TRUE;
            Message sysCommand(MessageKind::SysCommand);
            sysCommand.command = static_cast<unsigned>(wParam);
            sysCommand.param = static_cast<std::intptr_t>(lParam);
            passToDefault_ = false;
            owner_.Dispatch(sysCommand);
            return passToDefault_ ? FALSE : TRUE;
        }
        case WM_PAINT: {
            passToDefault_ = false;
            Message paint(MessageKind::Paint);
            owner_.Dispatch(paint);
            return passToDefault_ ? FALSE : TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr || item->CtlType != ODT_STATIC) return FALSE;
            const auto font = reinterpret_cast<HFONT>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0));
            GdiCanvas canvas(item->hDC, item->rcItem, font);
            Message draw(MessageKind::DrawItem);
            draw.controlId = static_cast<int>(item->CtlID);
            draw.canvas = &canvas;
            owner_.Dispatch(draw);
            return TRUE;
        }
        case WM_QUERYDRAGICON: {
            // One of the few messages whose answer a dialog procedure returns directly.
            const Icon icon = owner_.QueryDragIcon();
            return icon.IsNull() ? FALSE : reinterpret_cast<INT_PTR>(icon.Get()->big);
        }
        default:
            return FALSE;
    }
}

LRESULT CALLBACK DialogWindow::KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
            for (DialogWindow* window : LiveWindows()) {
                if (window->detached || window->hwnd_ == nullptr) continue;
                if (msg->hwnd != window->hwnd_ && !IsChild(window->hwnd_, msg->hwnd)) continue;
                const KeyMessage key{msg->message, VirtualKeyOf(msg->wParam)};
                if (window->owner_.HandleKey(key, false)) return 1;
                break;
            }
        }
    }
    return CallNextHookEx(keyFilterHook, code, wParam, lParam);
}

DialogWindow::Control* DialogWindow::Find(int controlId) {
    if (controlId < 0 || static_cast<std::size_t>(controlId) >= indexById_.size()) return nullptr;
    const int index = indexById_[static_cast<std::size_t>(controlId)];
    return index < 0 ? nullptr : &controls_[static_cast<std::size_t>(index)];
}

const DialogWindow::Control* DialogWindow::Find(int controlId) const {
    return const_cast<DialogWindow*>(this)->Find(controlId);
}

void DialogWindow::SetText(Control& control, std::string_view text) {
    if (control.definition->kind == res::ControlKind::Edit) {
        if (control.hwnd != nullptr) SetWindowTextW(control.hwnd, win32::Widen(text).c_str());
        return;
    }
    control.source = nullptr;
    control.text.assign(text);
    TextChanged(control);
}

void DialogWindow::SetText(Control& control, const TextSource& source) {
    if (control.definition->kind == res::ControlKind::Edit) {
        std::string text;
        source.WriteText(text);
        SetText(control, text);
        return;
    }
    control.source = &source;
    TextChanged(control);
}

std::string DialogWindow::Text(const Control& control) const {
    if (control.definition->kind == res::ControlKind::Edit) {
        if (control.hwnd == nullptr) return {};
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control.hwnd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control.hwnd, text.data(), static_cast<int>(text.size()))));
        return win32::Narrow(text);
    }
    if (control.source != nullptr) {
        control.source->WriteText(control.text);
        control.source = nullptr;
    }
    return control.text;
}

void DialogWindow::TextChanged(Control& control) {
    if (handlerDepth_ == 0) {
        PushText(control);
        return;
    }
    control.dirty = true;
    anyDirty_ = true;
    // Reading the clock costs more than setting a text, so it is read once every 256 texts.
    if ((++writesSinceClockCheck_ & 0xFF) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPaint_ >= kPaintInterval) {
            lastPaint_ = now;
            FlushTexts(true);
        }
    }
}

void DialogWindow::PushText(Control& control) {
    control.dirty = false;
    const std::string text = Text(control);
    if (control.hwnd != nullptr) SetWindowTextW(control.hwnd, win32::Widen(text).c_str());
}

void DialogWindow::FlushTexts(bool paintNow) {
    if (!anyDirty_) return;
    anyDirty_ = false;
    for (Control& control : controls_) {
        if (!control.dirty) continue;
        PushText(control);
        // The control paints now, from inside the handler; no input is taken.
        if (paintNow && control.hwnd != nullptr) UpdateWindow(control.hwnd);
    }
}

SystemMenu* DialogWindow::Menu() {
    if (hwnd_ == nullptr) return nullptr;
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr) return nullptr;
    menu_ = Win32SystemMenu(menu);
    return &menu_;
}

}  // namespace platform

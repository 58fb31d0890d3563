/*
 * Runs dialogs from an in-memory template through the system's dialog manager and turns window
 * messages into calls on the portable dialog code. RunModal, Show and ShowOwned pass this object
 * as the creation parameter; DialogProc receives it at WM_INITDIALOG, Attach records the window
 * and its children, and later messages go through Handle. Keys take another path: the thread hook
 * KeyFilter offers them to page turning, then to the dialog, then to the dialog manager. Controls
 * are found by their index in the control table, and their handles are null while no window
 * exists.
 */
#include "ui/platform/win32/dialog_window.h"

#include "ui/platform/canvas.h"
#include "ui/platform/win32/accessible_control.h"
#include "ui/platform/win32/dialog_template_builder.h"
#include "ui/platform/win32/win32_backend.h"
#include "ui/platform/win32/win32_icon.h"
#include "ui/platform/win32/win32_message_box.h"
#include "ui/platform/win32/win32_text.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

namespace platform {
namespace {

// Every dialog of this thread, for the key filter that lets a dialog see keys before the dialog manager does.
std::vector<Win32DialogWindow*>& LiveWindows() {
    static std::vector<Win32DialogWindow*> windows;
    return windows;
}
// Shared by the live windows: the first constructor installs it and the last destructor removes
// it.
HHOOK keyFilterHook = nullptr;
// Set while a modeless dialog's key is with the dialog manager, which calls the key filter again.
bool insideModelessKey = false;

// Digits and capital letters have virtual-key codes equal to their characters ('A' is 65), so they
// pass unchanged. A key outside the set becomes 0, and the dialog is still asked about it.
int VirtualKeyOf(WPARAM key) {
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) return static_cast<int>(key);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<int>(key);
    return 0;
}

// RGB puts red in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
COLORREF ToColorRef(Color color) {
    return RGB(color.red, color.green, color.blue);
}

// The paint operations with GDI, on the device context the dialog manager hands an owner-drawn control.
class GdiCanvas : public Canvas {
public:
    // Callers draw from 0,0 at the control's own corner, so left_ and top_ are added to each
    // position. A null font keeps the one already selected. The height is read after the font is
    // selected, because the metrics describe the selected font.
    GdiCanvas(HDC dc, const RECT& area, HFONT font)
        : dc_(dc), left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
        oldFont_ = font != nullptr ? SelectObject(dc_, font) : nullptr;
        SetBkMode(dc_, TRANSPARENT);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        textHeight_ = metrics.tmHeight;
    }
    ~GdiCanvas() override {
        // The device context is only lent to the canvas and goes back with the font it came with.
        if (oldFont_ != nullptr) SelectObject(dc_, oldFont_);
    }
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void FillRect(int x, int y, int width, int height, Color color) override {
        // GDI leaves out the right and bottom edges: with left_ 10, x 2 and width 5 the rectangle
        // runs from 12 to 17 and fills pixels 12 to 16.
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
        // A thickness of 0 also gives a pen one pixel wide, which is why the end pixel below is
        // set for 0 as well as 1.
        HPEN pen = CreatePen(PS_SOLID, thickness, ToColorRef(color));
        HGDIOBJ oldPen = SelectObject(dc_, pen);
        MoveToEx(dc_, left_ + x1, top_ + y1, nullptr);
        LineTo(dc_, left_ + x2, top_ + y2);
        // LineTo stops one pixel short of its end.
        if (thickness <= 1) SetPixelV(dc_, left_ + x2, top_ + y2, ToColorRef(color));
        // A pen must not be deleted while it is selected, so the old one goes back first.
        SelectObject(dc_, oldPen);
        DeleteObject(pen);
    }
    void DrawTextAt(int left, int top, std::string_view text, Color color) override {
        const std::wstring wide = win32::Widen(text);
        SetTextColor(dc_, ToColorRef(color));
        TextOutW(dc_, left_ + left, top_ + top, wide.c_str(), static_cast<int>(wide.size()));
    }
    int TextWidth(std::string_view text) const override { return Extent(win32::Widen(text)); }
    int TextHeight() const override { return textHeight_; }

private:
    // Measures in the font the constructor selected. If the call fails, the zeroed size makes the
    // width 0.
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

std::unique_ptr<DialogWindow> Win32Backend::MakeDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate) {
    return std::make_unique<Win32DialogWindow>(owner, dialogTemplate);
}

// The template words stay in a member because each way of opening the window reads them. handles_
// gets one null slot per control at once, so HandleOf can be called before there is a window.
Win32DialogWindow::Win32DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate)
    : DialogWindow(owner, dialogTemplate),
      templateWords_(win32::BuildDialogTemplate(dialogTemplate)),
      handles_(Controls().size(), nullptr) {
    // The hook covers only the thread that constructs the window, so the dialog has to run on that
    // same thread for its keys to be filtered.
    if (LiveWindows().empty() && keyFilterHook == nullptr) {
        keyFilterHook = SetWindowsHookExW(WH_MSGFILTER, &Win32DialogWindow::KeyFilter, nullptr, GetCurrentThreadId());
    }
    LiveWindows().push_back(this);
    // The tab strip is a common control, whose class the program registers before its first dialog has one.
    for (const Control& control : Controls()) {
        if (control.definition->kind != res::ControlKind::Tab) continue;
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
        InitCommonControlsEx(&classes);
        break;
    }
}

Win32DialogWindow::~Win32DialogWindow() {
    // Set before DestroyWindow, which sends messages while it runs: DialogProc must not pass them
    // to an object that is being destroyed. Clearing the user data cuts the same path.
    detached = true;
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        // DestroyWindow is for modeless dialogs; a modal one is taken down by the dialog manager
        // after EndDialog.
        if (!modal_) DestroyWindow(hwnd_);
    }
    // WM_SETFONT does not hand over ownership, so the font is freed here, after the modeless
    // window that used it is gone.
    if (crispFont_ != nullptr) DeleteObject(crispFont_);
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (windows.empty() && keyFilterHook != nullptr) {
        UnhookWindowsHookEx(keyFilterHook);
        keyFilterHook = nullptr;
    }
}

// Blocks until End calls EndDialog, whose result comes back here. If the dialog manager fails to
// create the dialog, its -1 is returned like any other result.
int Win32DialogWindow::RunModal() {
    modal_ = true;
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateWords_.data()),
                                nullptr, &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    hwnd_ = nullptr;
    return static_cast<int>(result);
}

// Returns at once. With modal_ false, End only hides this window and the destructor destroys it.
void Win32DialogWindow::Show() {
    modal_ = false;
    HWND hwnd =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateWords_.data()),
                                   nullptr, &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
}

// Clears ended_ so that IsShown can be true again after an earlier End. A window that End hid is
// reused with its controls as they were, and the owner matters only when the window is created.
void Win32DialogWindow::ShowOwned(DialogWindow& owner) {
    modal_ = false;
    owned_ = true;
    ended_ = false;
    if (hwnd_ == nullptr) {
        const HWND ownerHandle = static_cast<Win32DialogWindow&>(owner).Handle();
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateWords_.data()),
                                   ownerHandle, &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
        // Attach sets hwnd_ while the create call is still running, so null here means that no
        // window came of it.
        if (hwnd_ == nullptr) return;
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
}

// The result is stored before the window is tested, so Ended and Result answer even without one.
// EndDialog makes RunModal return; a modeless window stays alive, hidden, for the next ShowOwned.
void Win32DialogWindow::End(int result) {
    ended_ = true;
    result_ = result;
    if (hwnd_ == nullptr) return;
    if (modal_) {
        EndDialog(hwnd_, result);
    } else {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

// Runs first in WM_INITDIALOG, so the dialog's own initialisation already finds its controls. The
// user data set here is what leads later messages back to this object.
void Win32DialogWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The children come in template order, also the unnumbered ones.
    HWND child = GetWindow(hwnd, GW_CHILD);
    // This walk has to finish before SetUpPages, which moves the tab strip to the end of the
    // sibling order and, through ShowPage, needs the handles of the other controls.
    for (HWND& handle : handles_) {
        if (child == nullptr) break;
        handle = child;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        if (Controls()[i].definition->kind == res::ControlKind::Tab && handles_[i] != nullptr) {
            SetUpPages(handles_[i], Controls()[i].definition->caption);
        }
        win32::AnswerAccessibleText(handles_[i], Controls()[i].accessible);
        // The gauge's empty stars are hairlines: smoothed, they fade to a faint grey.
        if (handles_[i] == nullptr || !(Controls()[i].definition->styles & res::kCrispText)) continue;
        // Made once, for the first control marked crisp, from the dialog's own font with only the
        // quality changed; the other marked controls share it.
        if (crispFont_ == nullptr) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
            font.lfQuality = NONANTIALIASED_QUALITY;
            crispFont_ = CreateFontIndirectW(&font);
        }
        SendMessageW(handles_[i], WM_SETFONT, reinterpret_cast<WPARAM>(crispFont_), FALSE);
    }
}

// The names are separated by line breaks: "One\nTwo" gives item 0 "One" and item 1 "Two". A break
// at the very end adds no empty item, because the loop stops when nothing is left.
void Win32DialogWindow::SetUpPages(HWND tabs, std::string_view names) {
    pages_ = tabs;
    int index = 0;
    while (!names.empty()) {
        const std::size_t end = names.find('\n');
        std::wstring name = win32::Widen(names.substr(0, end));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    // At the bottom of the order the strip lies behind the controls on its pages instead of
    // covering them.
    SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowPage(1);
}

// Controls with page 0 belong to no single page and keep their state. SW_SHOWNA shows the others
// without activating them.
void Win32DialogWindow::ShowPage(int page) {
    for (const Control& control : Controls()) {
        HWND handle = HandleOf(control);
        if (control.definition->page == 0 || handle == nullptr) continue;
        ShowWindow(handle, control.definition->page == page ? SW_SHOWNA : SW_HIDE);
    }
    // The focus does not stay on a control that went with its page.
    HWND focus = GetFocus();
    // Only a focus inside this dialog is moved, so turning a page does not take it from another
    // window.
    if (pages_ != nullptr && focus != nullptr && IsChild(hwnd_, focus) && !IsWindowVisible(focus)) SetFocus(pages_);
}

// GetKeyState is negative while a key is down, so a value of 0 or more means that Ctrl is up and
// the key is not for the pages.
bool Win32DialogWindow::TurnPage(const MSG& msg) {
    if (pages_ == nullptr || msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
    int step = 0;
    if (msg.wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (msg.wParam == VK_NEXT) step = 1;
    if (msg.wParam == VK_PRIOR) step = -1;
    if (step == 0) return false;
    const int count = static_cast<int>(SendMessageW(pages_, TCM_GETITEMCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessageW(pages_, TCM_GETCURSEL, 0, 0));
    // Adding count keeps the sum from going negative: with 3 pages, going back from item 0 gives
    // (0 - 1 + 3) % 3 = 2, the last one.
    const int next = (current + step + count) % count;
    SendMessageW(pages_, TCM_SETCURSEL, static_cast<WPARAM>(next), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so Handle will not show the page. Items count from 0
    // and pages from 1.
    ShowPage(next + 1);
    return true;
}

// FALSE leaves a message to the dialog manager's default handling. Messages that come before
// WM_INITDIALOG, such as WM_SETFONT, find no user data yet and take that way.
INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* window = reinterpret_cast<Win32DialogWindow*>(lParam);
        window->Attach(hwnd);
        HandlerScope scope(*window);
        // True lets the dialog manager put the focus on the first control with a tab stop.
        return window->InitDialog() ? TRUE : FALSE;
    }
    auto* window = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr || window->detached) return FALSE;
    // The last message a window gets. Clearing the handles here keeps later calls on the controls
    // from using windows that no longer exist.
    if (message == WM_NCDESTROY) {
        window->hwnd_ = nullptr;
        std::fill(window->handles_.begin(), window->handles_.end(), nullptr);
        return FALSE;
    }
    return window->Handle(message, wParam, lParam);
}

// TRUE means the message is dealt with, FALSE asks for the default. For system commands and
// painting the dialog decides: passToDefault_ is cleared before the call, and ToolkitSysCommand or
// DefaultPaint sets it when the default is wanted.
INT_PTR Win32DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // BN_CLICKED is 0, the same high word that the dialog manager's own IDOK and IDCANCEL
        // carry, so one test admits both.
        case WM_COMMAND: {
            // Clicks and the dialog manager's IDOK and IDCANCEL; edit notifications carry other codes.
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            DispatchCommand(LOWORD(wParam));
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Other controls send WM_NOTIFY too, so both the sender and the code are checked.
            if (header == nullptr || header->hwndFrom != pages_ || header->code != TCN_SELCHANGE) return FALSE;
            ShowPage(static_cast<int>(SendMessageW(pages_, TCM_GETCURSEL, 0, 0)) + 1);
            return TRUE;
        }
        // Returning TRUE keeps the default handling from turning the close into an IDCANCEL
        // command as well.
        case WM_CLOSE:
            // A close sent to the window itself, without the system command before it.
            SystemCommand(SC_CLOSE, 0);
            return TRUE;
        case WM_SYSCOMMAND: {
            passToDefault_ = false;
            SystemCommand(static_cast<unsigned>(wParam), static_cast<std::intptr_t>(lParam));
            return passToDefault_ ? FALSE : TRUE;
        }
        case WM_PAINT: {
            passToDefault_ = false;
            Message paint(MessageKind::Paint);
            Dispatch(paint);
            return passToDefault_ ? FALSE : TRUE;
        }
        // The canvas lives on the stack, so the draw message's pointer to it is good only until
        // Dispatch returns.
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr || item->CtlType != ODT_STATIC) return FALSE;
            const auto font = reinterpret_cast<HFONT>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0));
            GdiCanvas canvas(item->hDC, item->rcItem, font);
            Message draw(MessageKind::DrawItem);
            draw.controlId = static_cast<int>(item->CtlID);
            draw.canvas = &canvas;
            Dispatch(draw);
            return TRUE;
        }
        case WM_QUERYDRAGICON: {
            // One of the few messages whose answer a dialog procedure returns directly.
            const Icon icon = QueryDragIcon();
            return icon.IsNull() ? FALSE : reinterpret_cast<INT_PTR>(Win32IconOf(icon).big);
        }
        default:
            return FALSE;
    }
}

// The loop that runs is another dialog's (the main window's modal loop, or a message box's), which hands the dialog
// manager only its own dialog's keys; a modeless dialog's are handed to it here, so that Tab, Enter and Escape work
// there as in any dialog. The dialog manager calls this filter again from inside: that inner call passes.
bool Win32DialogWindow::ModelessKey(const MSG& msg) {
    if (hwnd_ == nullptr) return false;
    // IsDialogMessageW calls the message filter hooks itself; without the flag KeyFilter would
    // offer the same key to the dialog a second time.
    insideModelessKey = true;
    MSG copy = msg;
    const bool handled = IsDialogMessageW(hwnd_, &copy) != FALSE;
    insideModelessKey = false;
    return handled;
}

// A result of 1 tells the running loop that the key is used up, so it is not processed further.
// The key goes to the window that has it directly or in one of its children.
LRESULT CALLBACK Win32DialogWindow::KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && !insideModelessKey) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
            for (Win32DialogWindow* window : LiveWindows()) {
                if (window->detached || window->hwnd_ == nullptr) continue;
                if (msg->hwnd != window->hwnd_ && !IsChild(window->hwnd_, msg->hwnd)) continue;
                if (window->TurnPage(*msg)) return 1;
                const KeyMessage key{msg->message, VirtualKeyOf(msg->wParam)};
                // Escape, Enter, Tab and the rest are the dialog manager's once the dialog has let a key pass.
                if (window->PreTranslateKey(key)) return 1;
                // Only windows opened with ShowOwned need this. A modal dialog's own loop handles
                // its keys, and a dialog opened with Show is driven by its caller's loop.
                if (window->owned_ && window->ModelessKey(*msg)) return 1;
                // The key's window has been found and let it pass, so the remaining windows are
                // not asked.
                break;
            }
        }
    }
    return CallNextHookEx(keyFilterHook, code, wParam, lParam);
}

void Win32DialogWindow::EnableControl(const Control& control, bool enable) {
    if (HWND hwnd = HandleOf(control)) EnableWindow(hwnd, enable ? TRUE : FALSE);
}

// A control without a window counts as disabled.
bool Win32DialogWindow::IsControlEnabled(const Control& control) const {
    HWND hwnd = HandleOf(control);
    return hwnd != nullptr && IsWindowEnabled(hwnd);
}

void Win32DialogWindow::RedrawControl(const Control& control) {
    // Only marks the control for repainting, background included; the drawing follows with a later
    // paint message.
    if (HWND hwnd = HandleOf(control)) InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32DialogWindow::ShowAccessibleContent(const Control& control) {
    win32::AnswerAccessibleContent(HandleOf(control), control.content);
}

// Takes the siblings in window order. With A (marked), B, C and then a marked D, checking C walks
// back to A, then sets A and B off and C on and stops at D. BM_SETCHECK sends no click, so no
// command comes back to the dialog.
void Win32DialogWindow::CheckRadio(const Control& control) {
    HWND checked = HandleOf(control);
    if (checked == nullptr) return;
    // The group runs from the button with the group mark to the control before the next mark.
    HWND first = checked;
    while ((GetWindowLongW(first, GWL_STYLE) & WS_GROUP) == 0) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        // With no mark before it, the group starts at the first sibling.
        if (previous == nullptr) break;
        first = previous;
    }
    for (HWND button = first; button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        // The first button carries the mark itself, so it must not end the loop.
        if (button != first && (GetWindowLongW(button, GWL_STYLE) & WS_GROUP) != 0) break;
        SendMessageW(button, BM_SETCHECK, button == checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

bool Win32DialogWindow::IsChecked(const Control& control) const {
    HWND hwnd = HandleOf(control);
    return hwnd != nullptr && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32DialogWindow::FocusAndSelect(const Control& control) {
    HWND hwnd = HandleOf(control);
    if (hwnd == nullptr) return;
    // WM_NEXTDLGCTL rather than SetFocus lets the dialog manager keep its default button in step
    // with the focus. TRUE says that the other parameter is a window handle.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
    // From 0 to -1 selects the whole text, so typing replaces it.
    if (control.definition->kind == res::ControlKind::Edit) SendMessageW(hwnd, EM_SETSEL, 0, -1);
}

void Win32DialogWindow::SetIcon(const Icon& icon, bool bigIcon) {
    if (hwnd_ == nullptr) return;
    HICON handle = bigIcon ? Win32IconOf(icon).big : Win32IconOf(icon).smallIcon;
    // WM_SETICON does not take over the handle, so the icon has to live as long as the window
    // shows it.
    SendMessageW(hwnd_, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(handle));
}

bool Win32DialogWindow::IsMinimized() const {
    return hwnd_ != nullptr && ::IsIconic(hwnd_);
}

std::string Win32DialogWindow::EditText(const Control& control) const {
    HWND hwnd = HandleOf(control);
    if (hwnd == nullptr) return {};
    // One more than the length, for the terminating null: "abc" needs 4. The resize then cuts the
    // string to the characters actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return win32::Narrow(text);
}

void Win32DialogWindow::SetEditText(const Control& control, std::string_view text) {
    if (HWND hwnd = HandleOf(control)) SetWindowTextW(hwnd, win32::Widen(text).c_str());
}

void Win32DialogWindow::ShowText(const Control& control, bool paintNow) {
    HWND hwnd = HandleOf(control);
    if (hwnd == nullptr) return;
    SetWindowTextW(hwnd, win32::Widen(control.text).c_str());
    // The control paints now, from inside the handler; no input is taken.
    if (paintNow) UpdateWindow(hwnd);
}

// FALSE asks for the window's own copy of the system menu, which can be changed. The returned
// pointer is to a member that the next call overwrites, so it must not outlive this object.
SystemMenu* Win32DialogWindow::Menu() {
    if (hwnd_ == nullptr) return nullptr;
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr) return nullptr;
    menu_ = Win32SystemMenu(menu);
    return &menu_;
}

void Win32Backend::ShowMessageBox(DialogWindow* window, std::string_view title, std::string_view text,
                                  MessageBoxIcon icon) {
    // Without a window the box has no owner, so no dialog is disabled while it is open.
    HWND owner = window != nullptr ? static_cast<Win32DialogWindow*>(window)->Handle() : nullptr;
    const UINT type = MB_OK | (icon == MessageBoxIcon::Information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    win32::ShowMessageBox(owner, win32::Widen(text), win32::Widen(title), type);
}

std::optional<std::string> Win32Backend::ShowSaveFileDialog(DialogWindow* window, const SaveFileRequest& request) {
    // Pairs of a shown name and a pattern, each ended by a null, the list by one more.
    std::wstring filter = win32::Widen(request.typeName + " (*." + request.extension + ")");
    // For type name "Text" and extension "txt" the list is "Text (*.txt)", null, "*.txt", null;
    // the string's own terminator is the closing null.
    filter.push_back(L'\0');
    filter += win32::Widen("*." + request.extension);
    filter.push_back(L'\0');
    const std::wstring title = win32::Widen(request.title);
    const std::wstring extension = win32::Widen(request.extension);
    // Holds the suggested name going in and the chosen path coming out. Copying at most size - 1
    // characters into the zeroed buffer leaves room for the terminator.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring suggested = win32::Widen(request.suggestedName);
    std::copy_n(suggested.begin(), std::min(suggested.size(), file.size() - 1), file.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window != nullptr ? static_cast<Win32DialogWindow*>(window)->Handle() : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    // OFN_NOCHANGEDIR keeps the program's current directory as it was, so relative paths still
    // mean the same after the dialog.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Cancelling and a failed call both give false and are not told apart here.
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return win32::Narrow(file.data());
}

}  // namespace platform

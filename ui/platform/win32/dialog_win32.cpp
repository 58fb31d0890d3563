/*
 * Implements the platform-neutral Dialog and PaintContext on Win32, mostly by forwarding to the
 * DialogWindow in window_. DoModal and Create build that object on first use; before that, the
 * control methods do nothing or return an empty, false or zero result. Control methods look the
 * control up by id with Find, then act on its HWND or let the window handle its text. Messages
 * come in through Dispatch to HandleMessage, and DefaultSysCommand and DefaultPaint hand them back
 * to the system's handling. A PaintContext brackets one paint, from BeginPaint in its constructor
 * to EndPaint in its destructor.
 */
#include "ui/platform/dialog.h"

#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/platform/win32/dialog_window.h"
#include "ui/platform/win32/win32_icon.h"
#include "ui/platform/win32/win32_message_box.h"
#include "ui/platform/win32/win32_text.h"

#include <commdlg.h>

#include <algorithm>

#include <stdexcept>
#include <vector>

namespace platform {

// Only stores the id; an unknown one shows up as an exception from DoModal or Create.
Dialog::Dialog(int templateId) : templateId_(templateId) {}

// Defined here because destroying window_ needs the complete DialogWindow type.
Dialog::~Dialog() = default;

// Keeps an existing window object, so repeated calls are harmless. If the template is not found it
// throws with window_ still empty, and a later call looks it up again.
void Dialog::BuildWindow() {
    if (window_) return;
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr) throw std::invalid_argument("no dialog template " + std::to_string(templateId_));
    window_ = std::make_unique<DialogWindow>(*this, *dialogTemplate);
}

// window_ is not reset when the modal run returns, so another call reuses the same object.
int Dialog::DoModal() {
    BuildWindow();
    return window_->RunModal();
}

void Dialog::Create() {
    BuildWindow();
    window_->CreateModeless();
}

void Dialog::EndDialog(int result) {
    if (window_) window_->End(result);
}

void Dialog::SetDlgItemText(int controlId, std::string_view text) {
    // The conditional yields null without a window, so one test covers both a missing window and
    // an unknown id; either way the text is dropped.
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) window_->SetText(*control, text);
}

void Dialog::SetDlgItemText(int controlId, const TextSource& source) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->SetText(*control, source);
    }
}

// An empty result can mean an empty control, an unknown id or no window; the caller cannot tell
// them apart.
std::string Dialog::GetDlgItemText(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control ? window_->Text(*control) : std::string();
}

// Needs a live HWND as well as a known id; without one the request is dropped, not kept for later.
void Dialog::EnableDlgItem(int controlId, bool enable) {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control != nullptr && control->hwnd != nullptr) EnableWindow(control->hwnd, enable ? TRUE : FALSE);
}

bool Dialog::IsDlgItemEnabled(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control != nullptr && control->hwnd != nullptr && IsWindowEnabled(control->hwnd);
}

// Checks one radio button and clears the rest of its group. With A marked as group start, then B,
// C and a marked D, checking C walks back to A, clears A and B, checks C and stops at D.
// BM_SETCHECK raises no click notification.
void Dialog::CheckRadioButton(int controlId) {
    DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control == nullptr || control->hwnd == nullptr || control->definition->kind != res::ControlKind::Radio) return;
    // The group runs from the button with the group mark to the control before the next mark.
    HWND first = control->hwnd;
    // Sibling order follows the order of the controls in the template. If no mark is found, the
    // walk ends at the first sibling.
    while ((GetWindowLongW(first, GWL_STYLE) & WS_GROUP) == 0) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr) break;
        first = previous;
    }
    for (HWND button = first; button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        // The first button normally carries the mark itself, so it is exempt; otherwise the loop
        // would end before setting anything.
        if (button != first && (GetWindowLongW(button, GWL_STYLE) & WS_GROUP) != 0) break;
        SendMessageW(button, BM_SETCHECK, button == control->hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

int Dialog::IsDlgButtonChecked(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control == nullptr || control->hwnd == nullptr) return 0;
    return SendMessageW(control->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Dialog::ShowMessageBox(std::string_view text, MessageBoxIcon icon) {
    // What the handler has set so far is on screen before the box takes over.
    if (window_) window_->FlushTexts(true);
    const std::wstring caption = win32::Widen(res::LoadResourceString(res::IDS_APP_TITLE));
    const UINT type = MB_OK | (icon == MessageBoxIcon::Information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    // A count, not a flag: the box runs its own message loop, in which a handler may open another,
    // taking it from 1 to 2 and back.
    if (window_) ++window_->openBoxes;
    win32::ShowMessageBox(window_ ? window_->Handle() : nullptr, win32::Widen(text), caption, type);
    if (window_) --window_->openBoxes;
}

// Returns the chosen path, or nullopt both when the user cancels and when the system dialog fails.
std::optional<std::string> Dialog::ShowSaveFileDialog(const SaveFileRequest& request) {
    // Pairs of a shown name and a pattern, each ended by a null, the list by one more.
    std::wstring filter = win32::Widen(request.typeName + " (*." + request.extension + ")");
    filter.push_back(L'\0');
    // For the type name "Table" and extension "csv" the list reads Table (*.csv), null, *.csv,
    // null; the terminator behind c_str() supplies the last null.
    filter += win32::Widen("*." + request.extension);
    filter.push_back(L'\0');
    // These strings are named locals because the structure below holds bare pointers into them
    // until the call returns.
    const std::wstring title = win32::Widen(request.title);
    const std::wstring extension = win32::Widen(request.extension);
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring suggested = win32::Widen(request.suggestedName);
    // Copies at most 32767 characters, so the zero-filled buffer keeps its final null however long
    // the suggestion is.
    std::copy_n(suggested.begin(), std::min(suggested.size(), file.size() - 1), file.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_ ? window_->Handle() : nullptr;
    dialog.lpstrFilter = filter.c_str();
    // Used both ways: it holds the suggested name on entry and the full chosen path on success.
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    // The system asks before an existing file is accepted, and the process keeps its current
    // directory.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return win32::Narrow(file.data());
}

SystemMenu* Dialog::GetSystemMenu() {
    return window_ ? window_->Menu() : nullptr;
}

// Has an effect only once the window exists. WM_SETICON does not take ownership of the handle, so
// the icon must live as long as the window shows it.
void Dialog::SetIcon(const Icon& icon, bool bigIcon) {
    if (!window_ || window_->Handle() == nullptr || icon.IsNull()) return;
    HICON handle = bigIcon ? icon.Get()->big : icon.Get()->smallIcon;
    SendMessageW(window_->Handle(), WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(handle));
}

bool Dialog::IsIconic() const {
    // The leading :: selects the Win32 function; without it the name would find this method.
    return window_ && window_->Handle() != nullptr && ::IsIconic(window_->Handle());
}

void Dialog::DefaultSysCommand(unsigned, std::intptr_t) {
    // Minimise, move, close and the rest are the dialog manager's.
    if (window_) window_->PassToDefault();
}

void Dialog::DefaultPaint() {
    if (window_) window_->PassToDefault();
}

void Dialog::Dispatch(Message& message) {
    if (!window_ || window_->detached) return;
    // Must be set up before the handler runs; it covers the whole of HandleMessage and ends even
    // if that throws.
    DialogWindow::HandlerScope scope(*window_);
    HandleMessage(message);
}

bool Dialog::HandleKey(const KeyMessage& message, bool) {
    // Escape, Enter, Tab and the rest are the dialog manager's once the dialog has let a key pass.
    return PreTranslateMessage(message);
}

void Dialog::FocusAndSelect(int controlId) {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control == nullptr || control->hwnd == nullptr) return;
    // Unlike a bare SetFocus, this message lets the dialog manager move the default button border
    // too. TRUE says that wParam is a window handle, not a direction.
    SendMessageW(window_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->hwnd), TRUE);
    // From 0 to -1 selects the whole text.
    if (control->definition->kind == res::ControlKind::Edit) SendMessageW(control->hwnd, EM_SETSEL, 0, -1);
}

// A null dc means there is nothing to paint on; the drawing methods and the destructor test for
// it.
struct PaintContext::Impl {
    HWND hwnd = nullptr;
    PAINTSTRUCT paint{};
    HDC dc = nullptr;
};

PaintContext::PaintContext(Dialog& dialog) : impl_(std::make_unique<Impl>()) {
    impl_->hwnd = dialog.window_ ? dialog.window_->Handle() : nullptr;
    // BeginPaint also validates the update region, so a context belongs inside the handling of a
    // paint message.
    if (impl_->hwnd != nullptr) impl_->dc = BeginPaint(impl_->hwnd, &impl_->paint);
}

PaintContext::~PaintContext() {
    // Balances BeginPaint only if it returned a device context.
    if (impl_->dc != nullptr) EndPaint(impl_->hwnd, &impl_->paint);
}

void PaintContext::EraseIconBackground() {
    if (impl_->dc != nullptr) SendMessageW(impl_->hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(impl_->dc), 0);
}

void PaintContext::DrawIcon(int x, int y, const Icon& icon) {
    // Win32 draws at the system icon size, the one SystemIconWidth and SystemIconHeight report,
    // whatever the image's own size.
    if (impl_->dc != nullptr && !icon.IsNull()) ::DrawIcon(impl_->dc, x, y, icon.Get()->big);
}

int PaintContext::ClientWidth() const {
    // Starts at zero, so the width is 0 when there is no window.
    RECT rect{};
    if (impl_->hwnd != nullptr) GetClientRect(impl_->hwnd, &rect);
    return rect.right - rect.left;
}

int PaintContext::ClientHeight() const {
    RECT rect{};
    if (impl_->hwnd != nullptr) GetClientRect(impl_->hwnd, &rect);
    return rect.bottom - rect.top;
}

// With ClientWidth this gives a centred position: a 32-pixel icon in a client area 200 wide starts
// at (200 - 32) / 2 = 84.
int SystemIconWidth() {
    return GetSystemMetrics(SM_CXICON);
}

int SystemIconHeight() {
    return GetSystemMetrics(SM_CYICON);
}

}  // namespace platform

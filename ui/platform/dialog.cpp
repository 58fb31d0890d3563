/*
 * Carries a dialog's calls to its window and the window's messages back to the dialog's handlers.
 * The window is built on the first DoModal, Create or ShowModeless; before that, calls by control
 * number do nothing or return an empty value, as they do for a number the template lacks. Messages
 * arrive in Dispatch, which opens a handler scope and passes them to HandleMessage: OnMessage is
 * asked first, and the default for that kind of message runs only when it declines. The OK command
 * goes through UpdateData to EndDialog, so a failed check leaves the dialog open.
 */
#include "ui/platform/dialog.h"

#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/platform/backend.h"
#include "ui/platform/data_exchange.h"
#include "ui/platform/dialog_window.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

// Holds one answer for the whole process, shared by all dialogs and constructed on first use, so
// it can be set before any dialog exists.
SaveFileAnswer& SaveFileSeam() {
    static SaveFileAnswer answer;
    return answer;
}

}  // namespace

void SetSaveFileAnswer(SaveFileAnswer answer) {
    SaveFileSeam() = std::move(answer);
}

// The dialog over its window; what the window does with its toolkit lives in the backend's folder.

Dialog::Dialog(int templateId) : templateId_(templateId) {}

// The flag is set here because window_ is destroyed only after this body: an event raised during
// the window's teardown then stops in Dispatch instead of reaching handlers of a derived class
// that is already gone.
Dialog::~Dialog() {
    if (window_) window_->detached = true;
}

// Later calls return at once, so a second DoModal or ShowModeless reuses the window with its
// controls. An unknown template throws before window_ is set.
void Dialog::BuildWindow() {
    if (window_) return;
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr) throw std::invalid_argument("no dialog template " + std::to_string(templateId_));
    window_ = TheBackend().MakeDialogWindow(*this, *dialogTemplate);
    // Has to follow the assignment to window_: OnInitDialog loads the controls through this
    // dialog's own methods, which do nothing while window_ is null.
    window_->Initialize();
}

int Dialog::DoModal() {
    BuildWindow();
    return window_->RunModal();
}

void Dialog::Create() {
    BuildWindow();
    window_->Show();
}

void Dialog::ShowModeless(Dialog& owner) {
    BuildWindow();
    // The owner may not have been shown yet; building its window here keeps the dereference below
    // from meeting a null pointer.
    owner.BuildWindow();
    window_->ShowOwned(*owner.window_);
}

bool Dialog::IsShown() const {
    return window_ && window_->IsShown();
}

void Dialog::EndDialog(int result) {
    if (window_) window_->End(result);
}

void Dialog::SetDlgItemText(int controlId, std::string_view text) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) window_->SetText(*control, text);
}

void Dialog::SetDlgItemText(int controlId, const TextSource& source) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->SetText(*control, source);
    }
}

// Reads through the window's text cache, so a handler gets back what it has just set even before
// the flush puts it on screen.
std::string Dialog::GetDlgItemText(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control ? window_->Text(*control) : std::string();
}

void Dialog::EnableDlgItem(int controlId, bool enable) {
    if (const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->EnableControl(*control, enable);
    }
}

void Dialog::RedrawDlgItem(int controlId) {
    if (const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->RedrawControl(*control);
    }
}

void Dialog::SetDlgItemAccessible(int controlId, AccessibleContent content) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        // The content is replaced as a whole, never edited in place, so whoever still holds the
        // old pointer keeps reading a consistent description.
        control->content = std::make_shared<const AccessibleContent>(std::move(content));
        window_->ShowAccessibleContent(*control);
    }
}

bool Dialog::IsDlgItemEnabled(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control != nullptr && window_->IsControlEnabled(*control);
}

// Controls of another kind are ignored, so a wrong number cannot check a push button.
void Dialog::CheckRadioButton(int controlId) {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control != nullptr && control->definition->kind == res::ControlKind::Radio) window_->CheckRadio(*control);
}

int Dialog::IsDlgButtonChecked(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control != nullptr && window_->IsChecked(*control) ? 1 : 0;
}

void Dialog::ShowMessageBox(std::string_view text, MessageBoxIcon icon) {
    // What the handler has set so far is on screen before the box takes over.
    if (window_) window_->FlushTexts(true);
    // While the count is above zero, SystemCommand drops close requests. It is a count rather than
    // a flag because boxes can nest: with two open, closing the inner one leaves 1 and the window
    // still refuses to close.
    if (window_) ++window_->openBoxes;
    TheBackend().ShowMessageBox(window_.get(), res::LoadResourceString(res::IDS_APP_TITLE), text, icon);
    if (window_) --window_->openBoxes;
}

std::optional<std::string> Dialog::AskSaveFileName(const SaveFileRequest& request) {
    // A set answer returns before the box count is touched, since no dialog is opened over the
    // window.
    if (const SaveFileAnswer& answer = SaveFileSeam()) return answer(request);
    if (window_) ++window_->openBoxes;
    std::optional<std::string> path = TheBackend().ShowSaveFileDialog(window_.get(), request);
    if (window_) --window_->openBoxes;
    return path;
}

SystemMenu* Dialog::GetSystemMenu() {
    return window_ ? window_->Menu() : nullptr;
}

void Dialog::SetIcon(const Icon& icon, bool bigIcon) {
    if (window_ && !icon.IsNull()) window_->SetIcon(icon, bigIcon);
}

bool Dialog::IsIconic() const {
    return window_ && window_->IsMinimized();
}

void Dialog::DefaultSysCommand(unsigned command, std::intptr_t param) {
    if (window_) window_->DefaultSysCommand(command, param);
}

void Dialog::DefaultPaint() {
    if (window_) window_->DefaultPaint();
}

// The message goes by reference so that a handler can leave its answer in it, as QueryDragIcon
// relies on. Dispatches nest, for example when a close command sends IDCANCEL; the texts set by
// both handlers are flushed when the outer scope ends.
void Dialog::Dispatch(Message& message) {
    if (!window_ || window_->detached) return;
    DialogWindow::HandlerScope scope(*window_);
    HandleMessage(message);
}

void Dialog::FocusAndSelect(int controlId) {
    if (const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->FocusAndSelect(*control);
    }
}

void Dialog::ReportOutOfMemory() {
    ShowMessageBox("메모리가 부족합니다.", MessageBoxIcon::Exclamation);
}

// Finish comes last because only then is it known that no range check followed a number too large
// for its member. A Failure has already shown its message, so false is all the caller needs.
// Nothing here restores members that were written before the failing field.
bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange exchange(*this, saveAndValidate);
    try {
        DoDataExchange(exchange);
        exchange.Finish();
    } catch (const DataExchange::Failure&) {
        return false;
    }
    return true;
}

Icon Dialog::QueryDragIcon() {
    Message message(MessageKind::QueryDragIcon);
    Dispatch(message);
    return message.dragIcon;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::PreTranslateMessage(const KeyMessage&) {
    return false;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::OnMessage(Message&) {
    return false;
}

// A true result from OnMessage suppresses the default entirely, so a handler that still wants it
// has to call DefaultSysCommand or DefaultPaint itself. Commands other than IDOK and IDCANCEL have
// no default.
void Dialog::HandleMessage(Message& message) {
    if (OnMessage(message)) return;
    switch (message.kind) {
        case MessageKind::SysCommand:
            DefaultSysCommand(message.command, message.param);
            break;
        case MessageKind::Paint:
            DefaultPaint();
            break;
        case MessageKind::Command:
            if (message.controlId == IDOK) OnOK();
            if (message.controlId == IDCANCEL) OnCancel();
            break;
        case MessageKind::QueryDragIcon:
        case MessageKind::DrawItem:
            break;
    }
}

void Dialog::DispatchCommand(int controlId) {
    Message message(MessageKind::Command);
    message.controlId = controlId;
    Dispatch(message);
}

// The painter is null without a window or outside a paint. The drawing methods then do nothing and
// the client size reads 0 by 0, so a handler needs no check of its own.
PaintContext::PaintContext(Dialog& dialog) : painter_(dialog.window_ ? dialog.window_->BeginWindowPaint() : nullptr) {}

// Defined here because dialog.h only declares WindowPainter, and the unique_ptr needs the complete
// type to delete it.
PaintContext::~PaintContext() = default;

void PaintContext::EraseIconBackground() {
    if (painter_) painter_->EraseIconBackground();
}

void PaintContext::DrawIcon(int x, int y, const Icon& icon) {
    if (painter_ && !icon.IsNull()) painter_->DrawIcon(x, y, icon);
}

int PaintContext::ClientWidth() const {
    return painter_ ? painter_->ClientWidth() : 0;
}

int PaintContext::ClientHeight() const {
    return painter_ ? painter_->ClientHeight() : 0;
}

}  // namespace platform

/*
 * Gives a Dialog its Qt window, built from a resource template by the first DoModal or Create and
 * kept until the Dialog is destroyed. Before that the control setters do nothing and the getters
 * return an empty, false, zero or null result. Window messages come in through Dispatch and keys
 * through HandleKey; Escape, Enter and the close command are turned into IDCANCEL or IDOK
 * commands, so the dialog's handlers decide what they do. PaintContext draws with the painter the
 * window has active.
 */
#include "ui/platform/dialog.h"

#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/platform/qt/dialog_window.h"
#include "ui/platform/qt/qt_icon.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <stdexcept>

namespace platform {

Dialog::Dialog(int templateId) : templateId_(templateId) {}

Dialog::~Dialog() {
    // The window member is destroyed after this body, when the derived dialog is already gone. The
    // mark makes Dispatch drop messages that still arrive during that teardown.
    if (window_) window_->detached = true;
}

void Dialog::BuildWindow() {
    // A second DoModal or Create reuses the window, so OnInitDialog runs once and the controls
    // keep their contents.
    if (window_) return;
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr) throw std::invalid_argument("no dialog template " + std::to_string(templateId_));
    // The window is stored before OnInitDialog runs, because the item functions that handler may
    // call look controls up through window_. An unknown template throws earlier and leaves window_
    // empty.
    window_ = std::make_unique<DialogWindow>(*this, *dialogTemplate);
    DialogWindow::HandlerScope scope(*window_);
    // A false result means the focus is left alone, for a dialog that has placed it itself.
    if (OnInitDialog()) {
        if (DialogWindow::Control* first = window_->FirstTabStop()) first->widget->setFocus(Qt::TabFocusReason);
    }
}

int Dialog::DoModal() {
    BuildWindow();
    return window_->exec();
}

void Dialog::Create() {
    BuildWindow();
    window_->show();
}

void Dialog::EndDialog(int result) {
    // Ends the exec call in DoModal, which returns this result. The window object stays, so
    // control texts can still be read afterwards.
    if (window_) window_->done(result);
}

void Dialog::SetDlgItemText(int controlId, std::string_view text) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) window_->SetText(*control, text);
}

void Dialog::SetDlgItemText(int controlId, const TextSource& source) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        window_->SetText(*control, source);
    }
}

std::string Dialog::GetDlgItemText(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    // A missing control and an empty one both give an empty string.
    return control ? window_->Text(*control) : std::string();
}

void Dialog::EnableDlgItem(int controlId, bool enable) {
    if (DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr) {
        control->widget->setEnabled(enable);
    }
}

bool Dialog::IsDlgItemEnabled(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control != nullptr && control->widget->isEnabled();
}

void Dialog::CheckRadioButton(int controlId) {
    DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    // Controls that are not buttons have no button pointer and are ignored.
    if (control != nullptr && control->button != nullptr) control->button->setChecked(true);
}

int Dialog::IsDlgButtonChecked(int controlId) const {
    const DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    return control != nullptr && control->button != nullptr && control->button->isChecked() ? 1 : 0;
}

void Dialog::ShowMessageBox(std::string_view text, MessageBoxIcon icon) {
    // What the handler has set so far is on screen before the box takes over.
    if (window_) window_->FlushTexts(true);
    const std::string_view title = res::LoadResourceString(res::IDS_APP_TITLE);
    QMessageBox box(icon == MessageBoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                    QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok,
                    window_.get());
    // Otherwise Qt guesses the format, and text that looks like markup would be rendered instead
    // of shown as written.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("확인"));
    if (window_) box.setFont(window_->font());
    // A count rather than a flag, since exec runs its own event loop and another box may open
    // before this one closes.
    if (window_) ++window_->openBoxes;
    box.exec();
    if (window_) --window_->openBoxes;
}

std::optional<std::string> Dialog::ShowSaveFileDialog(const SaveFileRequest& request) {
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    // Qt takes the pattern from the parentheses: type name Text and extension txt give "Text
    // (*.txt)".
    const QString filter = q(request.typeName) + QStringLiteral(" (*.") + q(request.extension) + QStringLiteral(")");
    QFileDialog dialog(window_.get(), q(request.title), q(request.suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so report becomes report.txt.
    dialog.setDefaultSuffix(q(request.extension));
    if (window_) ++window_->openBoxes;
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (window_) --window_->openBoxes;
    if (!accepted) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

SystemMenu* Dialog::GetSystemMenu() {
    return window_ ? &window_->Menu() : nullptr;
}

// An empty icon leaves the window's present icon in place.
void Dialog::SetIcon(const Icon& icon, bool) {
    // One icon object carries every size, so the big and the small icon are the same call here.
    if (window_ && !icon.IsNull()) window_->setWindowIcon(icon.Get()->icon);
}

bool Dialog::IsIconic() const {
    return window_ && window_->isMinimized();
}

void Dialog::DefaultSysCommand(unsigned command, std::intptr_t) {
    // The low four bits of a system command are reserved for the system, so they are masked off
    // before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            if (window_) window_->showMinimized();
            break;
        case SC_CLOSE:
            // Closing does not end the window here; it is the same command as Escape, and the
            // dialog may refuse it.
            DispatchCommand(IDCANCEL);
            break;
        default:
            break;
    }
}

void Dialog::DefaultPaint() {}

void Dialog::Dispatch(Message& message) {
    if (!window_ || window_->detached) return;
    DialogWindow::HandlerScope scope(*window_);
    HandleMessage(message);
}

bool Dialog::HandleKey(const KeyMessage& message, bool pushButtonHasFocus) {
    // The dialog gets the key first and can keep Enter or Escape from its default meaning. True
    // means the key is used up, false that the caller should pass it on. The window must exist by
    // now, as the Enter branch uses it unchecked.
    if (PreTranslateMessage(message)) return true;
    if (message.virtualKey == VK_ESCAPE) {
        DispatchCommand(IDCANCEL);
        return true;
    }
    if (message.virtualKey == VK_RETURN) {
        // Enter presses the push button that has the focus; anywhere else it is the OK command.
        if (pushButtonHasFocus) {
            if (auto* button = qobject_cast<QPushButton*>(window_->focusWidget())) button->click();
        } else {
            DispatchCommand(IDOK);
        }
        return true;
    }
    return false;
}

void Dialog::FocusAndSelect(int controlId) {
    DialogWindow::Control* control = window_ ? window_->Find(controlId) : nullptr;
    if (control == nullptr) return;
    control->widget->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next typing replaces it.
    if (control->edit != nullptr) control->edit->selectAll();
}

// Both pointers are borrowed. Either may be null, and then drawing does nothing and the sizes are
// 0.
struct PaintContext::Impl {
    DialogWindow* window = nullptr;
    QPainter* painter = nullptr;
};

PaintContext::PaintContext(Dialog& dialog) : impl_(std::make_unique<Impl>()) {
    impl_->window = dialog.window_.get();
    // The painter is taken once, here, so a context must be made and used within a single paint.
    impl_->painter = impl_->window ? impl_->window->ActivePainter() : nullptr;
}

// Defined here because the unique_ptr can delete Impl only where that type is complete.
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

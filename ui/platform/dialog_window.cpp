/*
 * Keeps a dialog's control table and text cache and routes the toolkit's events to the owning
 * dialog. Text set on a control other than an edit goes into the cache; outside a handler it is
 * shown at once, inside one it is marked dirty and waits for FlushTexts, which runs when the
 * outermost handler scope ends and now and then during a long handler. Edits bypass the cache,
 * since the toolkit's control holds what the user types.
 */
#include "ui/platform/dialog_window.h"

#include <algorithm>

namespace platform {
namespace {

// Shortest time between two paints made from inside a running handler, about 30 a second.
constexpr auto kPaintInterval = std::chrono::milliseconds(33);

}  // namespace

// The table gets its full size up front and is not resized here, so pointers from Find and the
// positions IndexOf computes from them stay valid.
DialogWindow::DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate)
    : owner_(owner), template_(dialogTemplate), controls_(dialogTemplate.controls.size()) {
    int maxId = 0;
    std::vector<AccessibleText> accessibleTexts = AccessibleTexts(dialogTemplate);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        Control& control = controls_[i];
        control.definition = &dialogTemplate.controls[i];
        control.accessible = std::move(accessibleTexts[i]);
        // An edit keeps its text in its control; an icon's caption names its resource, a tab strip's its pages, and
        // an owner-drawn static shows no text.
        const bool captionIsText =
            control.definition->kind != res::ControlKind::Edit && control.definition->kind != res::ControlKind::Icon &&
            control.definition->kind != res::ControlKind::Tab &&
            !(control.definition->kind == res::ControlKind::Static && (control.definition->styles & res::kOwnerDraw));
        if (captionIsText) control.text = std::string(control.definition->caption);
        maxId = std::max(maxId, control.definition->id);
    }
    // A direct lookup table: with numbers -1, 1 and 1001 it has 1002 entries, of which only 1 and
    // 1001 hold an index. A control with a negative number cannot be found, and if a number occurs
    // twice the later control wins.
    indexById_.assign(static_cast<std::size_t>(maxId) + 1, -1);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].definition->id >= 0)
            indexById_[static_cast<std::size_t>(controls_[i].definition->id)] = static_cast<int>(i);
    }
}

DialogWindow::~DialogWindow() = default;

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
        SetEditText(control, text);
        return;
    }
    // Without this, a source set earlier would overwrite the new text at the next read or flush.
    control.source = nullptr;
    control.text.assign(text);
    TextChanged(control);
}

void DialogWindow::SetText(Control& control, const TextSource& source) {
    if (control.definition->kind == res::ControlKind::Edit) {
        // An edit has no cache to hold a source, so the text is written out now and the source is
        // not kept.
        std::string text;
        source.WriteText(text);
        SetEditText(control, text);
        return;
    }
    control.source = &source;
    TextChanged(control);
}

std::string DialogWindow::Text(const Control& control) const {
    if (control.definition->kind == res::ControlKind::Edit) return EditText(control);
    Materialize(control);
    return control.text;
}

// Clearing the source makes further reads free until SetText gives one again. The source receives
// the string with the previous text still in it, so it must replace that text, not append to it.
void DialogWindow::Materialize(const Control& control) {
    if (control.source == nullptr) return;
    control.source->WriteText(control.text);
    control.source = nullptr;
}

void DialogWindow::TextChanged(Control& control) {
    if (handlerDepth_ == 0) {
        PushText(control, false);
        return;
    }
    // Setting the same control a thousand times in a handler leaves one dirty mark, and a flush
    // shows only the latest text.
    control.dirty = true;
    anyDirty_ = true;
    // Reading the clock costs more than setting a text, so it is read once every 256 texts.
    if ((++writesSinceClockCheck_ & 0xFF) == 0) {
        // Reached on the 256th, 512th and so on write; if the interval has not passed yet, the
        // next look at the clock comes 256 texts later.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPaint_ >= kPaintInterval) {
            lastPaint_ = now;
            FlushTexts(true);
        }
    }
}

void DialogWindow::PushText(Control& control, bool paintNow) {
    control.dirty = false;
    Materialize(control);
    ShowText(control, paintNow);
}

void DialogWindow::FlushTexts(bool paintNow) {
    if (!anyDirty_) return;
    anyDirty_ = false;
    for (Control& control : controls_) {
        if (control.dirty) PushText(control, paintNow);
    }
}

bool DialogWindow::InitDialog() {
    return owner_.OnInitDialog();
}

void DialogWindow::Dispatch(Message& message) {
    owner_.Dispatch(message);
}

void DialogWindow::DispatchCommand(int controlId) {
    owner_.DispatchCommand(controlId);
}

bool DialogWindow::PreTranslateKey(const KeyMessage& key) {
    return owner_.PreTranslateMessage(key);
}

void DialogWindow::SystemCommand(unsigned command, std::intptr_t param) {
    // The mask ignores the low four bits of the command, so 0xF063 is compared as 0xF060. Commands
    // other than close pass even while a box is open.
    if (detached || ((command & 0xFFF0) == SC_CLOSE && openBoxes > 0)) return;
    Message message(MessageKind::SysCommand);
    message.command = command;
    message.param = param;
    Dispatch(message);
}

void DialogWindow::DefaultSysCommand(unsigned command, std::intptr_t param) {
    if ((command & 0xFFF0) == SC_CLOSE) {
        // Closing becomes a second dispatch, so the dialog's message map sees IDCANCEL and may
        // handle it before OnCancel ends the dialog.
        DispatchCommand(IDCANCEL);
        return;
    }
    ToolkitSysCommand(command, param);
}

Icon DialogWindow::QueryDragIcon() {
    return owner_.QueryDragIcon();
}

}  // namespace platform

#include "ui/platform/dialog.h"

#include "ui/platform/data_exchange.h"

namespace platform {
namespace {

SaveFileAnswer& SaveFileSeam() {
    static SaveFileAnswer answer;
    return answer;
}

}  // namespace

void SetSaveFileAnswer(SaveFileAnswer answer) {
    SaveFileSeam() = std::move(answer);
}

std::optional<std::string> Dialog::AskSaveFileName(const SaveFileRequest& request) {
    if (const SaveFileAnswer& answer = SaveFileSeam()) return answer(request);
    return ShowSaveFileDialog(request);
}

// What every backend's dialog does the same way; the window side lives in the backend's folder.

void Dialog::ReportOutOfMemory() {
    ShowMessageBox("메모리가 부족합니다.", MessageBoxIcon::Exclamation);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange exchange(*this, saveAndValidate);
    try {
        DoDataExchange(exchange);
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

}  // namespace platform

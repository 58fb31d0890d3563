#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// Watches for modal windows while a test drives the dialog: records each one (its text, icon and caption for a
// message box) and closes it with its OK button, as a user would. A hook may look at the dialog while the box is
// still open.
class ModalRecorder {
public:
    struct Shown {
        QString objectName;  // the dialog's template name, or empty for a message box
        QString title;
        QString text;  // message box text, or the dialog's labels joined by line feeds
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ModalRecorder();
    ~ModalRecorder();

    std::vector<Shown> shown;
    std::function<void(QWidget*)> whileOpen;

private:
    void Poll();
    QTimer timer_;
};

/*
 * Polls for an open modal window every 2 ms, notes what it shows and presses its button. A modal
 * window keeps the test's own code waiting inside a nested event loop, and the timer still fires
 * in that loop, which is how the window gets closed.
 */
#include "modal_recorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

ModalRecorder::ModalRecorder() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

ModalRecorder::~ModalRecorder() {
    timer_.stop();
}

void ModalRecorder::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    Shown record;
    record.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        record.text = box->text();
        record.icon = box->icon();
    } else {
        record.objectName = modal->objectName();
        QStringList lines;
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) lines << label->text();
        }
        record.text = lines.join('\n');
    }
    // The same box is seen once; it is closed right after the hook has looked.
    timer_.stop();
    shown.push_back(record);
    // The hook runs after the record is stored and before the click, so it finds the window open
    // and its own record last in the list.
    if (whileOpen) whileOpen(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->button(QMessageBox::Ok)->click();
    } else if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("IDOK"))) {
        ok->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
    timer_.start();
}

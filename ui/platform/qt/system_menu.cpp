/*
 * Appends separators and items to the QMenu it was given; an item carries its command number as
 * action data and in its object name, sysCommand7 for 7.
 */
#include "ui/platform/qt/qt_system_menu.h"

#include <QAction>
#include <QMenu>

namespace platform {

void QtSystemMenu::AppendSeparator() {
    menu_->addSeparator();
}

void QtSystemMenu::AppendItem(unsigned command, std::string_view caption) {
    QAction* action = menu_->addAction(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    action->setData(command);
    action->setObjectName(QStringLiteral("sysCommand%1").arg(command));
}

}  // namespace platform

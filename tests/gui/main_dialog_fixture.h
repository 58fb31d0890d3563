#pragma once

#include "find_named.h"
#include "modal_recorder.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "ui/main_dialog.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A fresh main dialog, shown offscreen, with helpers that act as a user would.
class MainDialogTest : public testing::Test {
protected:
    void SetUp() override {
        dialog = std::make_unique<CmelvoraDlg>();
        dialog->Create();
        window = platform::QtWindowOf(*dialog);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The object name of the main dialog's control of this number.
    static const char* Name(int controlId) {
        const res::ControlTemplate* control = res::FindControl(*res::FindDialogTemplate(res::IDD_MAIN), controlId);
        return control ? control->name.data() : "";
    }

    template <class T>
    T* Find(const char* name) const {
        return FindNamed<T>(window, name);
    }

    QString Text(const char* name) const {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
        if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) return button->text();
        ADD_FAILURE() << "no control " << name;
        return {};
    }

    bool Enabled(const char* name) const { return Find<QWidget>(name)->isEnabled(); }
    bool Checked(const char* name) const { return Find<QAbstractButton>(name)->isChecked(); }

    // Replaces the field's text by typing, as a user selecting it and typing over it.
    void Type(const char* name, const QString& text) {
        QLineEdit* edit = Find<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Clicks the control where its caption starts, which hits a radio button's circle too.
    void Click(const char* name) {
        QAbstractButton* button = Find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }

    std::unique_ptr<CmelvoraDlg> dialog;
    QWidget* window = nullptr;
};

inline QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

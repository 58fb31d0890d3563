#pragma once

// The budget field of the spread dialog and of the analysis dialog: typed as a user types, applied with the button,
// and held to the data exchange's messages.
#include "find_named.h"
#include "modal_recorder.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/spread_cases.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// Clears the field and types the text key by key; Hangul, which comes from an input method rather than as key
// presses, is inserted.
inline void TypeIntoField(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            edit->insert(QString(c));
        }
    }
}

// Types each of spread_cases::kBudgetCases into the field and presses the apply button: a good amount shows no box,
// a refused one the exchange's message with the focus back in the field and its text selected. Either way the dialog
// shows `shareFor` the last good amount, which starts at `budget`; `shown` reads what it shows.
inline void CheckBudgetCases(QWidget* window, const char* field, const char* apply, std::int64_t budget,
                             const std::function<QString()>& shown,
                             const std::function<QString(std::int64_t)>& shareFor) {
    QLineEdit* edit = FindNamed<QLineEdit>(window, field);
    for (const spread_cases::BudgetCase& c : spread_cases::kBudgetCases) {
        SCOPED_TRACE(c.typed);
        ModalRecorder recorder;
        TypeIntoField(edit, QString::fromUtf8(c.typed));
        QTest::mouseClick(FindNamed<QAbstractButton>(window, apply), Qt::LeftButton);
        if (c.message == nullptr) {
            EXPECT_TRUE(recorder.shown.empty());
            budget = *number_text::ParseWholeNumber64(c.typed);
        } else {
            ASSERT_EQ(recorder.shown.size(), 1u);
            EXPECT_EQ(recorder.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
            EXPECT_EQ(recorder.shown[0].title, QStringLiteral("멜보라 시뮬"));
            EXPECT_EQ(window->focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.typed));
        }
        // A refused amount leaves the share of the last good one.
        EXPECT_EQ(shown(), shareFor(budget));
    }
}

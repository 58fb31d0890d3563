/*
 * Checks how the main dialog moves its fields into the settings and what it says when one is
 * refused. Fields are taken in a fixed order and the first failure ends the exchange, so those
 * before it are stored and those after it keep their old values. The failing field itself differs:
 * a number out of range is stored, while text that is no number changes nothing.
 */
#include "main_dialog_fixture.h"
#include "tests/gui_cases/dialog_cases.h"

namespace {

// The cost table button runs the saving exchange without playing anything.
TEST_F(MainDialogTest, EveryExchangeMessageWithItsBoundsFocusAndSelection) {
    for (const dialog_cases::ExchangeCase& c : dialog_cases::kExchangeCases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh dialog per case
        for (const dialog_cases::TypedField& field : c.typed) {
            // An id of 0 marks an unused place in the case's list.
            if (field.controlId != 0) Type(Name(field.controlId), QString::fromUtf8(field.text));
        }
        ModalRecorder recorder;
        QString focusedWhileOpen;
        Click("IDC_COST_TABLE");
        // Only the first box is compared, so more may follow it.
        ASSERT_GE(recorder.shown.size(), 1u);
        const ModalRecorder::Shown& box = recorder.shown.front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.title, QStringLiteral("멜보라 시뮬"));
        QLineEdit* failing = Find<QLineEdit>(Name(c.failingField));
        EXPECT_EQ(window->focusWidget(), failing);
        // The whole text is selected, so that typing at once replaces the refused value.
        EXPECT_EQ(failing->selectedText(), failing->text());
    }
}

TEST_F(MainDialogTest, ExchangeStopsAtTheFirstFailure) {
    Type("IDC_SAMPLES", "0");
    Type("IDC_LEVEL", "abc");
    Type("IDC_TARGET_STAR", "3");
    ModalRecorder recorder;
    Click("IDC_COST_TABLE");
    ASSERT_EQ(recorder.shown.size(), 1u) << "one message, and the settings are then refused";
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("1에서 10000 사이의 정수를 입력하십시오."));
    // The value out of range is stored; the fields after it keep their earlier values.
    EXPECT_EQ(dialog->Settings().sampleCount, 0);
    // The "abc" in the level field brings no message of its own, because the exchange ended at the
    // samples.
    EXPECT_EQ(dialog->Settings().itemLevel, 150);
    EXPECT_EQ(dialog->Settings().targetStar, 10);
}

TEST_F(MainDialogTest, TextThatIsNoNumberLeavesTheMemberAsItWas) {
    Type("IDC_SAMPLES", "5");
    Type("IDC_STARCATCH", "lots");
    Type("IDC_START_STAR", "3");
    ModalRecorder recorder;
    Click("IDC_COST_TABLE");
    ASSERT_EQ(recorder.shown.size(), 1u) << "the message, and the command stops";
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("숫자를 입력하십시오."));
    // The samples come before the failing field and are stored as 5; the start star comes after
    // it, so the typed 3 is not taken and 0 remains.
    EXPECT_EQ(dialog->Settings().sampleCount, 5);
    EXPECT_EQ(dialog->Settings().starCatchBonus, 4.5);
    EXPECT_EQ(dialog->Settings().startStar, 0);
}

TEST_F(MainDialogTest, BlanksAroundANumberAreAccepted) {
    Type("IDC_SAMPLES", " 12 ");
    Type("IDC_STARCATCH", " 2.25");
    ModalRecorder recorder;
    Click("IDC_COST_TABLE");
    ASSERT_EQ(recorder.shown.size(), 1u);
    // An information box is the table itself, where a refused field would have brought a warning.
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialog->Settings().sampleCount, 12);
    EXPECT_EQ(dialog->Settings().starCatchBonus, 2.25);
}

}  // namespace

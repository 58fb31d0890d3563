#include "main_dialog_fixture.h"

namespace {

struct ExchangeCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* message;
    const char* failingField;
};

// The cost table button runs the saving exchange without playing anything.
TEST_F(MainDialogTest, EveryExchangeMessageWithItsBoundsFocusAndSelection) {
    const ExchangeCase cases[] = {
        {"samples not a number", {{"IDC_SAMPLES", "abc"}}, "정수를 입력하십시오.", "IDC_SAMPLES"},
        {"samples 0", {{"IDC_SAMPLES", "0"}}, "1에서 10000 사이의 정수를 입력하십시오.", "IDC_SAMPLES"},
        {"samples 10001", {{"IDC_SAMPLES", "10001"}}, "1에서 10000 사이의 정수를 입력하십시오.", "IDC_SAMPLES"},
        {"samples with text after", {{"IDC_SAMPLES", "12x"}}, "정수를 입력하십시오.", "IDC_SAMPLES"},
        {"level 0", {{"IDC_LEVEL", "0"}}, "1에서 200 사이의 정수를 입력하십시오.", "IDC_LEVEL"},
        {"level 201", {{"IDC_LEVEL", "201"}}, "1에서 200 사이의 정수를 입력하십시오.", "IDC_LEVEL"},
        {"bonus not a number", {{"IDC_STARCATCH", "4,5"}}, "숫자를 입력하십시오.", "IDC_STARCATCH"},
        {"bonus above 10", {{"IDC_STARCATCH", "10.5"}}, "0에서 10 사이의 숫자를 입력하십시오.", "IDC_STARCATCH"},
        {"bonus negative", {{"IDC_STARCATCH", "-0.5"}}, "0에서 10 사이의 숫자를 입력하십시오.", "IDC_STARCATCH"},
        {"start above the limit", {{"IDC_START_STAR", "26"}}, "0에서 25 사이의 정수를 입력하십시오.", "IDC_START_STAR"},
        {"target below start",
         {{"IDC_START_STAR", "12"}, {"IDC_TARGET_STAR", "11"}},
         "12에서 25 사이의 정수를 입력하십시오.",
         "IDC_TARGET_STAR"},
        {"level 97: only target 5",
         {{"IDC_LEVEL", "97"}, {"IDC_START_STAR", "5"}, {"IDC_TARGET_STAR", "6"}},
         "5에서 5 사이의 정수를 입력하십시오.",
         "IDC_TARGET_STAR"},
        {"level 98 allows 8",
         {{"IDC_LEVEL", "98"}, {"IDC_TARGET_STAR", "9"}},
         "0에서 8 사이의 정수를 입력하십시오.",
         "IDC_TARGET_STAR"},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh dialog per case
        for (const auto& [field, text] : c.typed) Type(field, QString::fromUtf8(text));
        ModalRecorder recorder;
        QString focusedWhileOpen;
        Click("IDC_COST_TABLE");
        ASSERT_GE(recorder.shown.size(), 1u);
        const ModalRecorder::Shown& box = recorder.shown.front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.title, QStringLiteral("멜보라 시뮬"));
        QLineEdit* failing = Find<QLineEdit>(c.failingField);
        EXPECT_EQ(window->focusWidget(), failing);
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
    EXPECT_EQ(dialog->Settings().itemLevel, 150);
    EXPECT_EQ(dialog->Settings().targetStar, 10);
}

TEST_F(MainDialogTest, TextThatIsNoNumberLeavesTheMemberAsItWas) {
    Type("IDC_SAMPLES", "5");
    Type("IDC_STARCATCH", "lots");
    Type("IDC_START_STAR", "3");
    ModalRecorder recorder;
    Click("IDC_COST_TABLE");
    ASSERT_EQ(recorder.shown.size(), 2u) << "the message, then the table for the settings as they stand";
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("숫자를 입력하십시오."));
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
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialog->Settings().sampleCount, 12);
    EXPECT_EQ(dialog->Settings().starCatchBonus, 2.25);
}

}  // namespace

/*
 * Opens the cost table from the main dialog and checks its text for several option sets, item
 * kinds and levels. Each test sets the fields first and then presses the button, whose box a
 * ModalRecorder notes. Pressing it also saves the fields, so a value out of range brings a message
 * instead of the table, and the last test finds the typed level in the settings.
 */
#include "main_dialog_fixture.h"
#include "tests/gui_cases/dialog_cases.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class CostTableDialogTest : public MainDialogTest {
protected:
    // Opens the table and returns what the box showed, with the box's fit on the screen checked while it is open.
    QString OpenTable() {
        ModalRecorder recorder;
        recorder.whileOpen = [](QWidget* box) {
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->sizeHint().height(), screen.height()) << "every row of the table fits on the screen";
        };
        Click("IDC_COST_TABLE");
        EXPECT_EQ(recorder.shown.size(), 1u);
        // An ASSERT cannot be used in a function that returns a value, so this guards the indexing
        // below; the caller then gets an empty text.
        if (recorder.shown.empty()) return {};
        EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Information);
        EXPECT_EQ(recorder.shown[0].title, QStringLiteral("멜보라 시뮬"));
        return recorder.shown[0].text;
    }
};

TEST_F(CostTableDialogTest, WorkedExampleForTheThreeOptionSets) {
    for (const dialog_cases::CostTableColumn& column : dialog_cases::kCostTableColumns) {
        SCOPED_TRACE(column.what);
        // The fixture has already been set up once for the test; setting it up again gives each
        // column a fresh dialog, so that clicks of the previous column do not carry over.
        SetUp();
        for (int radio : column.clicks) {
            // A 0 fills an unused place in the column's list of clicks, as a null does in its
            // rows.
            if (radio != 0) Click(Name(radio));
        }
        const QString table = OpenTable();
        EXPECT_TRUE(table.startsWith(QString::fromUtf8(dialog_cases::kNormalTableHeader)));
        for (const char* row : column.rows) {
            if (row != nullptr) {
                EXPECT_TRUE(table.contains(QString::fromUtf8(row))) << row;
            }
        }
        EXPECT_EQ(table.count('\n'), 1 + 25 + 2);
    }
}

TEST_F(CostTableDialogTest, SuperiorTableShowsBaseCostsOnly) {
    Click("IDC_KIND_SUPERIOR");
    Click("IDC_KIND_SUPERIOR");  // the switch may be repeated
    const QString table = OpenTable();
    EXPECT_TRUE(table.startsWith(QStringLiteral("<슈페리얼 아이템 150제 강화 비용>\n")));
    // The same cost stands in 15 rows, and without an arrow there is no second cost beside it.
    EXPECT_EQ(table.count(QStringLiteral("55,832,200 메소\n")), 15);
    EXPECT_FALSE(table.contains(QStringLiteral("->")));
}

TEST_F(CostTableDialogTest, Level90WithTargetTenShowsOnlyTheRangeMessage) {
    Type("IDC_LEVEL", "90");
    {
        // The block ends this recorder before OpenTable sets up its own.
        ModalRecorder recorder;
        Click("IDC_COST_TABLE");
        ASSERT_EQ(recorder.shown.size(), 1u);
        // The target is still 10, which is outside the 0 to 5 allowed at level 90, so no table
        // follows the message.
        EXPECT_EQ(recorder.shown[0].text, QStringLiteral("0에서 5 사이의 정수를 입력하십시오."));
    }

    Type("IDC_TARGET_STAR", "5");
    const QString table = OpenTable();
    // The whole text is compared: a heading and one row for each star up to the target of 5, with
    // both costs equal.
    EXPECT_EQ(table, QStringLiteral("<일반 아이템 90제 강화 비용 (기본 -> 입력조건)>\n"
                                    " 1성 강화시도 비용 : 30,200 메소 -> 30,200 메소\n"
                                    " 2성 강화시도 비용 : 59,300 메소 -> 59,300 메소\n"
                                    " 3성 강화시도 비용 : 88,500 메소 -> 88,500 메소\n"
                                    " 4성 강화시도 비용 : 117,600 메소 -> 117,600 메소\n"
                                    " 5성 강화시도 비용 : 146,800 메소 -> 146,800 메소\n"));
}

TEST_F(CostTableDialogTest, LeavesTheDisplayAsItWas) {
    const QString gauge = Text("IDC_GAUGE");
    Type("IDC_LEVEL", "120");
    OpenTable();
    EXPECT_EQ(Text("IDC_GAUGE"), gauge);
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 표본 0번째"));
    // The level was saved by opening the table, although the gauge and the progress text did not
    // move.
    EXPECT_EQ(dialog->Settings().itemLevel, 120);
    EXPECT_EQ(dialog->Settings().starLimit, 15);
}

}  // namespace

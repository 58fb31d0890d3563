/*
 * Checks the main dialog through the widgets a user sees and through the settings behind them. The
 * tests find widgets by object name, using control names such as IDC_SAMPLES, and reach the
 * dialog's own interface by numeric ID, so both naming schemes have to agree. They cover the
 * opening state, the match with the dialog template, the layout, keyboard order, radio groups and
 * the system menu. Each test gets a fresh fixture, so the clicks of one never reach the next.
 */
#include "main_dialog_fixture.h"
#include "res/dialog_template.h"
#include "ui/platform/qt/dialog_font.h"

#include <QMenu>
#include <QRadioButton>

namespace {

TEST_F(MainDialogTest, StartUpStateMatchesTheDefaults) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("멜보라 시뮬"));
    struct Field {
        const char* name;
        const char* text;
    };
    for (const Field& field : {Field{"IDC_SAMPLES", "1"}, Field{"IDC_LEVEL", "150"}, Field{"IDC_STARCATCH", "4.5"},
                               Field{"IDC_START_STAR", "0"}, Field{"IDC_TARGET_STAR", "10"}}) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(Text(field.name), QString::fromUtf8(field.text));
    }
    // One button is checked in each of the five radio groups. These 5 and the 9 in the next list
    // make up all 14 radio buttons.
    for (const char* name :
         {"IDC_KIND_NORMAL", "IDC_EVENT_NONE", "IDC_GUARD_NONE", "IDC_MVP_BRONZE", "IDC_PCROOM_OFF"}) {
        EXPECT_TRUE(Checked(name)) << name;
    }
    for (const char* name : {"IDC_KIND_SUPERIOR", "IDC_EVENT_SALE30", "IDC_EVENT_100", "IDC_GUARD_12", "IDC_GUARD_15",
                             "IDC_MVP_DIAMOND", "IDC_MVP_GOLD", "IDC_MVP_SILVER", "IDC_PCROOM_ON"}) {
        EXPECT_FALSE(Checked(name)) << name;
    }
    EXPECT_FALSE(Enabled("IDC_MESO_STDDEV"));
    EXPECT_FALSE(Enabled("IDC_MESO_STDDEV_LABEL"));
    EXPECT_TRUE(Enabled("IDC_MESO_MEAN"));
    // The gauge keeps the template's two-line text until something rebuilds it.
    EXPECT_EQ(Text("IDC_GAUGE"), QStringLiteral("☆☆☆☆☆  ☆☆☆☆☆  ☆☆☆☆☆\n☆☆☆☆☆  ☆☆☆☆☆"));
    // Three groups of five stars with two double spaces make 19 characters, the line break is 1,
    // and the second line has 12: 32 in all, with 25 stars to match starLimit below.
    EXPECT_EQ(Text("IDC_GAUGE").size(), 32);
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 표본 0번째"));
    EXPECT_EQ(Text("IDC_MESO_MEAN"), QStringLiteral("0 메소"));
    EXPECT_EQ(Text("IDC_DESTROY_MEAN"), QStringLiteral("0 회"));
    EXPECT_EQ(dialog->Settings().starLimit, 25);
    EXPECT_EQ(window->focusWidget(), Find<QWidget>("IDC_SAMPLES"));
}

TEST_F(MainDialogTest, EveryTemplateControlExistsWithItsCaptionAndName) {
    const res::DialogTemplate& main = *res::FindDialogTemplate(res::IDD_MAIN);
    // The total includes controls without a name, which the loop has to skip because they cannot
    // be looked up by object name.
    ASSERT_EQ(main.controls.size(), 48u);
    for (const res::ControlTemplate& control : main.controls) {
        if (control.name.empty()) continue;
        SCOPED_TRACE(std::string(control.name));
        // The length is passed along with the pointer, so the lookup does not depend on a
        // terminating zero after the name.
        QWidget* widget = window->findChild<QWidget*>(QString::fromUtf8(control.name.data(), control.name.size()));
        ASSERT_NE(widget, nullptr);
        // An edit holds a value such as "150" rather than a caption, so its text is left to the
        // start-up test.
        if (control.kind != res::ControlKind::Edit) {
            EXPECT_EQ(dialog->GetDlgItemText(control.id), std::string(control.caption));
        }
    }
    EXPECT_EQ(window->findChildren<QRadioButton*>().size(), 14);
}

TEST_F(MainDialogTest, WindowIsLaidOutInDialogUnitsAndCannotBeResized) {
    const platform::DialogBaseUnits units = platform::BaseUnitsOf(window->font());
    // With a base unit of zero the expected sizes below would collapse to zero and prove nothing.
    ASSERT_GT(units.x, 0);
    ASSERT_GT(units.y, 0);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Horizontal dialog units are quarters of the base width, vertical ones eighths of the base
    // height. The division is in floating point and then rounded: a base width of 7 gives 293 * 7
    // / 4 = 512.75, so 513 pixels, where integer division would give 512.
    EXPECT_EQ(window->width(), qRound(293 * units.x / 4.0));
    EXPECT_EQ(window->height(), qRound(306 * units.y / 8.0));
    const QRect gauge = Find<QWidget>("IDC_GAUGE")->geometry();
    EXPECT_EQ(gauge, QRect(qRound(7 * units.x / 4.0), qRound(197 * units.y / 8.0), qRound(279 * units.x / 4.0),
                           qRound(17 * units.y / 8.0)));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The dialog font covers Hangul, so Korean captions are drawn from it and never as boxes.
    EXPECT_TRUE(QFontMetrics(window->font()).inFont(QChar(0xAC15)));  // 강
}

TEST_F(MainDialogTest, TabOrderFollowsTheTemplate) {
    const char* order[] = {"IDC_SAMPLES", "IDC_LEVEL",      "IDC_STARCATCH", "IDC_START_STAR", "IDC_TARGET_STAR",
                           "IDC_START",   "IDC_COST_TABLE", "IDC_ABOUT",     "IDC_SPREAD",     "IDC_EXACT"};
    QWidget* widget = Find<QWidget>(order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Steps at least once, then passes over widgets that Tab does not stop at, such as labels.
        // A tab stop missing from the list therefore fails the comparison instead of being
        // skipped.
        do {
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(order[i]));
    }
}

TEST_F(MainDialogTest, RadioGroupsAreSeparateAndReportExactlyOne) {
    // Gold must clear bronze, the default of its own group, while the defaults of the other groups
    // stay checked.
    Click("IDC_MVP_GOLD");
    EXPECT_TRUE(Checked("IDC_MVP_GOLD"));
    EXPECT_FALSE(Checked("IDC_MVP_BRONZE"));
    EXPECT_TRUE(Checked("IDC_EVENT_NONE"));
    EXPECT_TRUE(Checked("IDC_PCROOM_OFF"));
    EXPECT_EQ(dialog->IsDlgButtonChecked(res::IDC_MVP_GOLD), 1);
    EXPECT_EQ(dialog->IsDlgButtonChecked(res::IDC_MVP_BRONZE), 0);
}

TEST_F(MainDialogTest, OptionRadiosSetTheirMembersAndNothingElse) {
    struct Case {
        const char* radio;
        int SimSettings::*member;
        int value;
    };
    // The rows run in order on one dialog. The discount is 30 before each event row that expects
    // 0, so a button that sets nothing would be noticed; likewise bronze follows silver's 3 and PC
    // room off follows on.
    const Case cases[] = {
        {"IDC_EVENT_SALE30", &SimSettings::eventDiscount, 30},   {"IDC_EVENT_100", &SimSettings::eventDiscount, 0},
        {"IDC_EVENT_SALE30", &SimSettings::eventDiscount, 30},   {"IDC_EVENT_NONE", &SimSettings::eventDiscount, 0},
        {"IDC_GUARD_12", &SimSettings::firstGuardedStar, 12},    {"IDC_GUARD_15", &SimSettings::firstGuardedStar, 15},
        {"IDC_GUARD_NONE", &SimSettings::firstGuardedStar, 100}, {"IDC_MVP_DIAMOND", &SimSettings::mvpDiscount, 10},
        {"IDC_MVP_GOLD", &SimSettings::mvpDiscount, 5},          {"IDC_MVP_SILVER", &SimSettings::mvpDiscount, 3},
        {"IDC_MVP_BRONZE", &SimSettings::mvpDiscount, 0},        {"IDC_PCROOM_ON", &SimSettings::pcRoomDiscount, 5},
        {"IDC_PCROOM_OFF", &SimSettings::pcRoomDiscount, 0},
    };
    // Typed before the clicks, so that a click which ran the field exchange would carry the 7 into
    // sampleCount.
    Type("IDC_SAMPLES", "7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Click(c.radio);
        EXPECT_EQ(dialog->Settings().*c.member, c.value);
    }
    // No exchange and no display refresh: the typed count stays unexchanged and the gauge untouched.
    EXPECT_EQ(dialog->Settings().sampleCount, 1);
    EXPECT_EQ(Text("IDC_GAUGE").size(), 32);
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItem) {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // The separator is read at size() - 2, which needs at least two entries.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text(), QStringLiteral("멜보라 시뮬 정보(&A)..."));
    EXPECT_EQ(actions.back()->data().toUInt(), 16u);
}

}  // namespace

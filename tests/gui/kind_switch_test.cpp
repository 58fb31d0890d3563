/*
 * Clicks the two item-kind radio buttons of a fresh main dialog and checks what each switch leaves
 * in the settings, the option controls and the texts. What matters is the gap between a typed
 * field and the settings behind it: a switch works from the settings, and the superior one also
 * writes them over the fields.
 */
#include "main_dialog_fixture.h"
#include "tests/gui_cases/dialog_cases.h"
#include "texts/result_texts.h"

namespace {

TEST_F(MainDialogTest, SuperiorForcesLevel150AndDisablesTheOptions) {
    Type("IDC_LEVEL", "120");
    Type("IDC_SAMPLES", "55");  // typed, never exchanged: the switch writes the members back
    Click("IDC_KIND_SUPERIOR");
    EXPECT_EQ(dialog->Settings().itemKind, ItemKind::Superior);
    EXPECT_EQ(dialog->Settings().itemLevel, 150);
    EXPECT_EQ(dialog->Settings().starLimit, 15);
    EXPECT_EQ(Text("IDC_LEVEL"), QStringLiteral("150"));
    EXPECT_EQ(Text("IDC_SAMPLES"), QStringLiteral("1"));
    for (int id : dialog_cases::kOptionControls) EXPECT_FALSE(Enabled(Name(id))) << Name(id);
    EXPECT_EQ(Text("IDC_LEVEL_HINT"), QString());
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(0, 15)));
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 표본 0번째"));
}

TEST_F(MainDialogTest, NormalAgainRestoresTheOptionsWithTheirChecksAndMembers) {
    Click("IDC_MVP_GOLD");
    Click("IDC_GUARD_12");
    Type("IDC_LEVEL", "120");
    Click("IDC_KIND_SUPERIOR");
    Click("IDC_KIND_NORMAL");
    EXPECT_EQ(dialog->Settings().itemKind, ItemKind::Normal);
    for (int id : dialog_cases::kOptionControls) EXPECT_TRUE(Enabled(Name(id))) << Name(id);
    // The typed 120 does not come back: the superior switch put 150 in the settings, and the
    // return to normal keeps it.
    EXPECT_EQ(Text("IDC_LEVEL"), QStringLiteral("150"));
    EXPECT_EQ(Text("IDC_LEVEL_HINT"), QStringLiteral("(레벨 제한 범위는 1제~200제)"));
    EXPECT_TRUE(Checked("IDC_MVP_GOLD"));
    EXPECT_TRUE(Checked("IDC_GUARD_12"));
    EXPECT_EQ(dialog->Settings().mvpDiscount, 5);
    EXPECT_EQ(dialog->Settings().firstGuardedStar, 12);
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(0, 25)));
}

TEST_F(MainDialogTest, NormalKindResetsWithTheExchangedLevelNotTheTypedOne) {
    Type("IDC_LEVEL", "100");  // not exchanged yet
    Click("IDC_KIND_NORMAL");
    EXPECT_EQ(dialog->Settings().starLimit, 25);
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(0, 25)));
    // The typed 100 survives, so clicking the kind already chosen does not write the settings over
    // the field.
    EXPECT_EQ(Text("IDC_LEVEL"), QStringLiteral("100"));
}

}  // namespace

/*
 * Checks the main window by itself, from its first state through options, field messages, keys and
 * system menu to the cost table, without starting a simulation. Radio clicks change the settings
 * at once, while typed text stays in its field until a command exchanges it, which is why many
 * tests press the cost table button. The exchange goes field by field and stops at the first
 * failure. BoxRecorder catches message boxes and ModalCloser ends modal dialogs, so either must be
 * in place before the action that opens one.
 */
#include "tests/gui_cases/dialog_cases.h"
#include "texts/result_texts.h"
#include "ui/about_dialog.h"
#include "win32_fixture.h"

namespace {

using namespace res;

TEST_F(Win32DialogTest, StartsWithTheDefaultsTheTemplateAndItsFont) {
    EXPECT_EQ(WindowText(Hwnd()), "멜보라 시뮬");
    const LONG style = GetWindowLongW(Hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the size is fixed";
    EXPECT_TRUE(GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);

    const struct {
        int id;
        const char* text;
    } edits[] = {
        {IDC_SAMPLES, "1"}, {IDC_LEVEL, "150"}, {IDC_STARCATCH, "4.5"}, {IDC_START_STAR, "0"}, {IDC_TARGET_STAR, "10"}};
    for (const auto& edit : edits) EXPECT_EQ(Text(edit.id), edit.text) << edit.id;
    for (int id : {IDC_KIND_NORMAL, IDC_EVENT_NONE, IDC_GUARD_NONE, IDC_MVP_BRONZE, IDC_PCROOM_OFF}) {
        EXPECT_TRUE(Checked(id)) << id;
    }
    for (int id : {IDC_KIND_SUPERIOR, IDC_EVENT_100, IDC_GUARD_12, IDC_MVP_DIAMOND, IDC_PCROOM_ON}) {
        EXPECT_FALSE(Checked(id)) << id;
    }
    EXPECT_FALSE(Enabled(IDC_MESO_STDDEV));
    EXPECT_FALSE(Enabled(IDC_MESO_STDDEV_LABEL));
    EXPECT_EQ(Text(IDC_GAUGE), "☆☆☆☆☆  ☆☆☆☆☆  ☆☆☆☆☆\n☆☆☆☆☆  ☆☆☆☆☆") << "the template's text, not a built gauge";
    EXPECT_EQ(Text(IDC_PROGRESS), "강화 0회, 표본 0번째");
    EXPECT_EQ(GetFocus(), Control(IDC_SAMPLES));

    // Every control of the template, with its caption, as a system control of its kind.
    const res::DialogTemplate& main = *res::FindDialogTemplate(IDD_MAIN);
    for (const res::ControlTemplate& control : main.controls) {
        // Left out are controls with the shared static id, which cannot be looked up one by one,
        // the gauge, whose text is checked above, and edits, which hold values and not captions.
        if (control.id == IDC_STATIC || control.id == IDC_GAUGE || control.kind == res::ControlKind::Edit) continue;
        EXPECT_EQ(Text(control.id), control.caption) << control.name;
    }
    wchar_t className[16] = {};
    GetClassNameW(Control(IDC_SAMPLES), className, 16);
    EXPECT_STREQ(className, L"Edit");
    GetClassNameW(Control(IDC_START), className, 16);
    EXPECT_STREQ(className, L"Button");
    // The low bits of a static control's style are one number and not separate flags, so they are
    // masked out and compared whole.
    EXPECT_EQ(GetWindowLongW(Control(IDC_PROGRESS), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);

    // The template's font, and its dialog units for the window's size.
    auto font = reinterpret_cast<HFONT>(SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    ASSERT_NE(GetObjectW(font, sizeof logFont, &logFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, L"맑은 고딕");
    // The size is in dialog units, which MapDialogRect turns into pixels by the dialog's font, so
    // the check holds at any scale. With base units of 8 by 16 pixels, 293 becomes 293 * 8 / 4 =
    // 586 and 306 becomes 306 * 16 / 8 = 612.
    RECT expected{0, 0, 293, 306};
    MapDialogRect(Hwnd(), &expected);
    RECT client{};
    // The template's size is that of the client area, so the frame and the title bar stay out of
    // the comparison.
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
}

TEST_F(Win32DialogTest, SuperiorForcesLevel150AndDisablesTheOptionsNormalRestoresThem) {
    // Chosen before the switch, to show below that disabling the options does not lose the choice.
    Click(IDC_MVP_GOLD);
    Type(IDC_LEVEL, "120");
    Type(IDC_SAMPLES, "55");  // typed, never exchanged: the switch writes the members back
    Click(IDC_KIND_SUPERIOR);
    EXPECT_TRUE(Checked(IDC_KIND_SUPERIOR));
    EXPECT_FALSE(Checked(IDC_KIND_NORMAL));
    EXPECT_EQ(dialog->Settings().itemKind, ItemKind::Superior);
    EXPECT_EQ(Text(IDC_LEVEL), "150");
    // The member was still 1, and writing the members back replaces the typed 55.
    EXPECT_EQ(Text(IDC_SAMPLES), "1");
    for (int id : dialog_cases::kOptionControls) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Text(IDC_LEVEL_HINT), "");
    // The gauge's limit follows the kind: 15 stars for superior, 25 for a normal item of level
    // 150.
    EXPECT_EQ(Text(IDC_GAUGE), StarGaugeText(0, 15));

    Click(IDC_KIND_NORMAL);
    for (int id : dialog_cases::kOptionControls) EXPECT_TRUE(Enabled(id)) << id;
    // The typed 120 does not return, because the switch to superior had replaced it with 150.
    EXPECT_EQ(Text(IDC_LEVEL), "150");
    EXPECT_EQ(Text(IDC_LEVEL_HINT), "(레벨 제한 범위는 1제~200제)");
    EXPECT_TRUE(Checked(IDC_MVP_GOLD));
    EXPECT_FALSE(Checked(IDC_MVP_BRONZE));
    EXPECT_EQ(dialog->Settings().mvpDiscount, 5);
    EXPECT_EQ(Text(IDC_GAUGE), StarGaugeText(0, 25));
}

// Each row names a radio, the settings member it writes and the value expected there, with no
// exchange needed. The rows share one dialog, so the second event click also shows the discount
// going from 30 back to 0.
TEST_F(Win32DialogTest, OptionRadiosSetTheirMembers) {
    const struct {
        int radio;
        int SimSettings::*member;
        int value;
    } clicks[] = {
        {IDC_EVENT_SALE30, &SimSettings::eventDiscount, 30}, {IDC_EVENT_100, &SimSettings::eventDiscount, 0},
        {IDC_GUARD_12, &SimSettings::firstGuardedStar, 12},  {IDC_GUARD_15, &SimSettings::firstGuardedStar, 15},
        {IDC_MVP_DIAMOND, &SimSettings::mvpDiscount, 10},    {IDC_MVP_SILVER, &SimSettings::mvpDiscount, 3},
        {IDC_PCROOM_ON, &SimSettings::pcRoomDiscount, 5},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.radio);
        Click(click.radio);
        EXPECT_TRUE(Checked(click.radio));
        EXPECT_EQ(dialog->Settings().*click.member, click.value);
    }
}

TEST_F(Win32DialogTest, EveryExchangeMessageWithItsBoundsFocusAndSelection) {
    for (const dialog_cases::ExchangeCase& c : dialog_cases::kExchangeCases) {
        SCOPED_TRACE(c.what);
        // Called by hand on top of the framework's own call, so that text typed for one case
        // cannot cause the message of the next.
        SetUp();  // a fresh dialog per case
        for (const dialog_cases::TypedField& field : c.typed) {
            if (field.controlId != 0) Type(field.controlId, field.text);
        }
        BoxRecorder recorder;
        Click(IDC_COST_TABLE);
        // At least one box, as only the first is judged here; another test counts them.
        ASSERT_GE(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].text, c.message);
        EXPECT_EQ(recorder.shown[0].caption, "멜보라 시뮬");
        EXPECT_EQ(recorder.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(GetFocus(), Control(c.failingField));
        DWORD start = 0, end = 0;
        // EM_GETSEL writes the two ends through the pointers. From 0 to the text's length is the
        // whole text, ready to be typed over.
        SendMessageW(Control(c.failingField), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(Control(c.failingField)))) << "the whole text selected";
    }
}

TEST_F(Win32DialogTest, EscapeAndEnterLeaveTheDialogOpen) {
    for (int id : {IDC_SAMPLES, IDC_STARCATCH}) {
        // With TRUE as the last argument the first one is a window handle. Unlike a plain
        // SetFocus, this message also lets the dialog manager keep its default button in step.
        SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
        PressKey(VK_ESCAPE);
        PressKey(VK_RETURN);
    }
    EXPECT_FALSE(platform::Win32WindowOf(*dialog)->Ended());
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
}

TEST_F(Win32DialogTest, EnterPressesTheFocusedPushButton) {
    SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(IDC_COST_TABLE)), TRUE);
    BoxRecorder recorder;
    PressKey(VK_RETURN);
    ASSERT_EQ(recorder.shown.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests how the text begins without
    // fixing the costs after it.
    EXPECT_EQ(recorder.shown[0].text.rfind("<일반 아이템 150제 강화 비용", 0), 0u);
    EXPECT_FALSE(platform::Win32WindowOf(*dialog)->Ended());
}

TEST_F(Win32DialogTest, CloseFromTheSystemMenuEndsTheDialogWithCancel) {
    SendMessageW(Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // Handles what the close left in the queue before the end, the result and the hidden window
    // are checked.
    Pump();
    EXPECT_TRUE(platform::Win32WindowOf(*dialog)->Ended());
    EXPECT_EQ(platform::Win32WindowOf(*dialog)->Result(), IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(Hwnd()));
}

TEST_F(Win32DialogTest, SystemMenuEndsWithTheAboutItem) {
    HMENU menu = GetSystemMenu(Hwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    // Items are taken by position from the end, separator and then about item, so the number of
    // system items before them does not matter.
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
              static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t caption[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), caption, 64, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"멜보라 시뮬 정보(&A)...");
}

TEST_F(Win32DialogTest, AboutBoxFromTheMenuItemWithFlagsTheButtonAndItsKeys) {
    // Windows uses the low four bits of a WM_SYSCOMMAND parameter itself, so the handler must
    // ignore them: the item's id with 0x7 added has to open the same box.
    const struct {
        const char* what;
        std::function<void()> open;
    } ways[] = {
        {"system menu", [&] { SendMessageW(Hwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }},
        {"system menu, low bits set", [&] { SendMessageW(Hwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX | 0x7, 0); }},
        {"about button", [&] { Click(IDC_ABOUT); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Must exist before the box opens, as opening does not return until the box has been
        // closed.
        ModalCloser closer(Hwnd());
        way.open();
        ASSERT_EQ(closer.seen.size(), 1u);
        EXPECT_EQ(closer.seen[0].caption, "멜보라 시뮬 정보");
        ASSERT_EQ(closer.seen[0].texts.size(), 2u);
        EXPECT_EQ(closer.seen[0].texts[0].rfind("멜보라 시뮬, ", 0), 0u) << closer.seen[0].texts[0];
        EXPECT_EQ(closer.seen[0].texts[1].rfind("버전 ", 0), 0u) << closer.seen[0].texts[1];
        EXPECT_FALSE(platform::Win32WindowOf(*dialog)->Ended());
    }
    // Enter and Escape both end the about box.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        CAboutDlg about;
        ModalCloser closer(Hwnd());
        // The key is posted to the focused control, so it comes through the modal loop, where the
        // dialog manager turns Enter into OK and Escape into Cancel. Sent directly, it would
        // bypass that loop.
        closer.act = [key](HWND box) { PostMessageW(GetFocus() != nullptr ? GetFocus() : box, WM_KEYDOWN, key, 1); };
        EXPECT_EQ(about.DoModal(), key == VK_RETURN ? IDOK : IDCANCEL);
        EXPECT_EQ(closer.seen.size(), 1u);
    }
}

TEST_F(Win32DialogTest, DragIconIsTheApplicationIcon) {
    const auto dragged = reinterpret_cast<HICON>(SendMessageW(Hwnd(), WM_QUERYDRAGICON, 0, 0));
    EXPECT_NE(dragged, nullptr);
    // The same handle, not merely a similar picture, must come back for dragging and for the big
    // icon.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(Hwnd(), WM_GETICON, ICON_BIG, 0)), dragged);
    EXPECT_NE(SendMessageW(Hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Win32DialogTest, ExchangeStopsAtTheFirstFailureAndKeepsTheLaterFields) {
    Type(IDC_SAMPLES, "0");
    Type(IDC_LEVEL, "abc");
    Type(IDC_TARGET_STAR, "3");
    BoxRecorder recorder;
    Click(IDC_COST_TABLE);
    ASSERT_EQ(recorder.shown.size(), 1u) << "one message, and the settings are then refused";
    EXPECT_EQ(recorder.shown[0].text, "1에서 10000 사이의 정수를 입력하십시오.");
    // The value is stored before its range is checked, so the refused 0 is in the settings. Level
    // and target star come later and keep 150 and 10, although other text is in their fields.
    EXPECT_EQ(dialog->Settings().sampleCount, 0);
    EXPECT_EQ(dialog->Settings().itemLevel, 150);
    EXPECT_EQ(dialog->Settings().targetStar, 10);
}

TEST_F(Win32DialogTest, TextThatIsNoNumberLeavesTheMemberAndBlanksAreAccepted) {
    Type(IDC_SAMPLES, " 12 ");
    Type(IDC_STARCATCH, "lots");
    Type(IDC_START_STAR, "3");
    BoxRecorder recorder;
    Click(IDC_COST_TABLE);
    ASSERT_EQ(recorder.shown.size(), 1u) << "the message, and the command stops";
    EXPECT_EQ(recorder.shown[0].text, "숫자를 입력하십시오.");
    // The sample count comes first and is stored as 12, its blanks ignored. The star catch text
    // then fails and leaves 4.5, and the start star is not reached, so it stays 0 and not 3.
    EXPECT_EQ(dialog->Settings().sampleCount, 12);
    EXPECT_EQ(dialog->Settings().starCatchBonus, 4.5);
    EXPECT_EQ(dialog->Settings().startStar, 0);
}

TEST_F(Win32DialogTest, CostTableForLevel90AndTheDisplayLeftAsItWas) {
    Type(IDC_LEVEL, "90");
    {
        // In its own block, so that this recorder is gone before the second is made. The target
        // star is still 10, above the limit of 5 for level 90, so the message comes in place of
        // the table.
        BoxRecorder recorder;
        Click(IDC_COST_TABLE);
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].text, "0에서 5 사이의 정수를 입력하십시오.");
    }
    const std::string gauge = Text(IDC_GAUGE);
    Type(IDC_TARGET_STAR, "5");
    BoxRecorder recorder;
    Click(IDC_COST_TABLE);
    ASSERT_EQ(recorder.shown.size(), 1u);
    // Both sides of each arrow are equal because no discount has been chosen.
    EXPECT_EQ(recorder.shown[0].text,
              "<일반 아이템 90제 강화 비용 (기본 -> 입력조건)>\n"
              " 1성 강화시도 비용 : 30,200 메소 -> 30,200 메소\n"
              " 2성 강화시도 비용 : 59,300 메소 -> 59,300 메소\n"
              " 3성 강화시도 비용 : 88,500 메소 -> 88,500 메소\n"
              " 4성 강화시도 비용 : 117,600 메소 -> 117,600 메소\n"
              " 5성 강화시도 비용 : 146,800 메소 -> 146,800 메소\n");
    // Showing the table leaves the gauge as it was after the refused exchange, although the target
    // star is now 5.
    EXPECT_EQ(Text(IDC_GAUGE), gauge);
    EXPECT_EQ(Text(IDC_PROGRESS), "강화 0회, 표본 0번째");
}

TEST_F(Win32DialogTest, SystemMenuMinimises) {
    SendMessageW(Hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(IsIconic(Hwnd()));
    // The system's view of the window and the dialog's own must agree, and minimising must not
    // count as ending.
    EXPECT_TRUE(dialog->IsIconic());
    EXPECT_FALSE(platform::Win32WindowOf(*dialog)->Ended());
}

}  // namespace

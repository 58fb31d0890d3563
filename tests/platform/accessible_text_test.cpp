/*
 * Checks the names, descriptions and label links given to a dialog's controls as accessible text.
 * AccessibleTexts turns a dialog template into one entry per control, in template order, and each
 * entry is then asked for its name with the text the control shows. The first test holds general
 * rules against the program's own templates, the second compares exact answers for a small dialog
 * made up here, and the last tries LabelName by itself.
 */
#include "ui/platform/accessible_text.h"
#include "res/dialog_template.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

namespace {

using platform::AccessibleText;
using K = res::ControlKind;

// Every dialog the program has, whatever its number.
std::vector<const res::DialogTemplate*> AllDialogs() {
    std::vector<const res::DialogTemplate*> dialogs;
    // Tries each number that fits in 16 bits, so a dialog added later is checked without being
    // listed here. A number without a dialog gives null and is skipped.
    for (int id = 0; id <= 0xFFFF; ++id) {
        if (const res::DialogTemplate* dialog = res::FindDialogTemplate(id)) dialogs.push_back(dialog);
    }
    return dialogs;
}

TEST(AccessibleText, EveryEditRadioAndPushButtonOfEveryDialogHasANameOfItsOwn) {
    const std::vector<const res::DialogTemplate*> dialogs = AllDialogs();
    // Keeps the test from passing on nothing: with no dialogs found, the loop below would not run
    // at all.
    ASSERT_GE(dialogs.size(), 3u);
    for (const res::DialogTemplate* dialog : dialogs) {
        SCOPED_TRACE(dialog->name);
        const std::vector<AccessibleText> texts = platform::AccessibleTexts(*dialog);
        // Has to stop the test on a mismatch, because texts[i] and controls[i] are read side by
        // side below.
        ASSERT_EQ(texts.size(), dialog->controls.size());
        // Starts empty for each dialog, so two dialogs may share a name but two controls of one
        // dialog may not.
        std::set<std::string> names;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const res::ControlTemplate& control = dialog->controls[i];
            if (control.kind == K::Static || control.kind == K::Icon) continue;
            SCOPED_TRACE(control.name);
            if (control.kind == K::Tab) {
                // A tab strip is read page by page, each by its name: one per line of the caption, none empty.
                std::set<std::string_view> pages;
                std::string_view rest = control.caption;
                while (true) {
                    const std::size_t end = rest.find('\n');
                    const std::string_view page = rest.substr(0, end);
                    EXPECT_FALSE(page.empty());
                    EXPECT_TRUE(pages.insert(page).second) << "two pages read as " << page;
                    // Must come before remove_prefix: npos + 1 wraps to 0, so nothing would be
                    // removed and the loop would not end. A caption ending in a line break leaves
                    // one more page, an empty one, which fails the check above.
                    if (end == std::string_view::npos) break;
                    rest.remove_prefix(end + 1);
                }
                EXPECT_GE(pages.size(), 2u);
                continue;
            }
            const std::string name = texts[i].Name(control.caption);
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(names.insert(name).second) << "two controls read as " << name;
            // An edit and a radio button have a label; a radio button's name also says which one it is.
            if (control.kind == K::Edit || control.kind == K::Radio) {
                EXPECT_GE(texts[i].LabelIndex(), 0);
            }
            if (control.kind == K::Radio) {
                EXPECT_TRUE(name.ends_with(": " + std::string(control.caption))) << name;
            }
        }
    }
}

// clang-format off
constexpr std::array kControls = std::to_array<res::ControlTemplate>({
    {10, "EDIT",     K::Edit,       "",                 60, 10, 40, 12, res::kTabStop},
    {11, "HINT",     K::Static,     "(1~9)",           105, 12, 40,  8, res::kGroup},
    {12, "FIRST",    K::Radio,      "가",               60, 30, 20, 10, res::kGroup},
    {13, "SECOND",   K::Radio,      "나",               90, 30, 20, 10, res::kNoStyle},
    {14, "VALUE",    K::Static,     "3 회",             60, 50, 40,  8, res::kGroup},
    {15, "NOLABEL",  K::Edit,       "",                 60, 70, 40, 12, res::kTabStop},
    {16, "GAUGE",    K::Static,     "☆☆☆",             10, 90, 90, 17, res::kGroup | res::kCentered},
    {17, "BUTTON",   K::PushButton, "시작",            110, 90, 40, 14, res::kTabStop},
    {-1, "",         K::Static,     "1. 개수 :",        10, 12, 45,  8, res::kGroup},
    {-1, "",         K::Static,     "2. 종류:",         10, 30, 45,  8, res::kGroup},
    {-1, "",         K::Static,     "3-1. 횟수(평균)  :", 10, 50, 45,  8, res::kGroup},
    {-1, "",         K::Static,     "4. 제목",          10, 70, 45,  8, res::kGroup},
});
// clang-format on
constexpr res::DialogTemplate kDialog{1, "TEST", "시험", "맑은 고딕", 9, 200, 120, false, false, kControls};

TEST(AccessibleText, NamesComeFromTheLabelLeftOnTheSameRow) {
    const std::vector<AccessibleText> texts = platform::AccessibleTexts(kDialog);
    // Both index and label are positions in kControls, not control numbers: label 8 is "1. 개수 :".
    // The labels stand last in that table, so they have to be found by where they lie. Their tops
    // need not match: the first edit spans 10 to 22 and its label 12 to 20.
    const struct {
        std::size_t index;
        std::string shown;
        std::string name;
        std::string description;
        int label;
    } cases[] = {
        {0, "5", "1. 개수", "", 8},
        {1, "(1~9)", "", "", -1},  // right of the edit, not of the label: its own text
        {2, "가", "2. 종류: 가", "", 9},
        {3, "나", "2. 종류: 나", "", 9},  // the group's label, though the first button stands between
        {4, "12 회", "3-1. 횟수(평균)", "12 회", 10},
        {5, "", "", "", -1},  // "4. 제목" has no colon: a heading, not a label
        {6, "★★☆", "2성 / 3성", "", -1},
        {6, "★★★★★  ★★★★★  ★★★★★\n  ★☆☆☆☆  ☆☆☆☆☆  ", "16성 / 25성", "", -1},
        {6, "", "0성 / 0성", "", -1},
        {7, "시작", "시작", "", -1},
        {8, "1. 개수 :", "", "", -1},  // a label reads as itself
    };
    // The gauge is named by counting stars in the text passed in, not in its caption: 15 + 1
    // filled and 4 + 5 empty give 16 of 25, with blanks and the line break left out.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.shown + " at " + std::to_string(entry.index));
        EXPECT_EQ(texts[entry.index].Name(entry.shown), entry.name);
        EXPECT_EQ(texts[entry.index].Description(entry.shown), entry.description);
        EXPECT_EQ(texts[entry.index].LabelIndex(), entry.label);
    }
}

TEST(AccessibleText, LabelNameDropsTheColonAndTheBlanksBeforeIt) {
    EXPECT_EQ(platform::LabelName("2. 표본 개수 :"), "2. 표본 개수");
    EXPECT_EQ(platform::LabelName("11-1. 소비 메소(평균)  :"), "11-1. 소비 메소(평균)");
    EXPECT_EQ(platform::LabelName("예산(메소) :"), "예산(메소)");
    EXPECT_EQ(platform::LabelName("4. 스타캐치 확률(%p) :"), "4. 스타캐치 확률(%p)");
    // Without a colon at the end the text comes back unchanged.
    EXPECT_EQ(platform::LabelName("11. 결과"), "11. 결과");
}

}  // namespace

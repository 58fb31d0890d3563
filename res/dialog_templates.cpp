/*
 * Holds the program's four dialogs as constant tables and looks up a dialog, or a control within
 * one, by number. Each control array lists its controls with positions in dialog units, and
 * kDialogs joins each array to the title, font and size of its dialog through a span, so no
 * separate count has to be kept in step. A caller goes from FindDialogTemplate to FindControl with
 * the dialog it got. The order of rows matters: a radio group runs from a row marked kGroup to the
 * next such mark, so a row put in between or moved can split or join groups. Nothing here changes
 * at run time.
 */
#include "res/dialog_template.h"

#include "res/resource.h"
#include "res/version.h"

#include <array>

namespace res {
namespace {

using K = ControlKind;

// clang-format off
constexpr std::array kMainControls = std::to_array<ControlTemplate>({
    {IDC_SAMPLES,           "IDC_SAMPLES",           K::Edit,       "",                        106,  33,  40, 12, kTabStop},
    {IDC_LEVEL,             "IDC_LEVEL",             K::Edit,       "",                        106,  49,  40, 12, kTabStop},
    {IDC_STARCATCH,         "IDC_STARCATCH",         K::Edit,       "",                        106,  65,  40, 12, kTabStop},
    {IDC_START_STAR,        "IDC_START_STAR",        K::Edit,       "",                        106,  81,  40, 12, kTabStop},
    {IDC_TARGET_STAR,       "IDC_TARGET_STAR",       K::Edit,       "",                        106,  97,  40, 12, kTabStop},
    {IDC_START,             "IDC_START",             K::PushButton, "강화 시작",               220,  97,  50, 14, kTabStop},
    {IDC_COST_TABLE,        "IDC_COST_TABLE",        K::PushButton, "강화 비용 표",            220, 163,  50, 14, kTabStop},
    {IDC_ABOUT,             "IDC_ABOUT",             K::PushButton, "프로그램 정보",           220, 272,  50, 14, kTabStop},
    {IDC_KIND_NORMAL,       "IDC_KIND_NORMAL",       K::Radio,      "일반템",                   92,  19,  36, 10, kGroup},
    {IDC_KIND_SUPERIOR,     "IDC_KIND_SUPERIOR",     K::Radio,      "타일런트",                153,  19,  43, 10, kNoStyle},
    {IDC_EVENT_SALE30,      "IDC_EVENT_SALE30",      K::Radio,      "비용 30% 세일",            92, 115,  55, 10, kGroup},
    {IDC_EVENT_100,         "IDC_EVENT_100",         K::Radio,      "100% 이벤(5, 10, 15)",    153, 115,  77, 10, kNoStyle},
    {IDC_EVENT_NONE,        "IDC_EVENT_NONE",        K::Radio,      "미적용",                  233, 115,  36, 10, kNoStyle},
    {IDC_GUARD_12,          "IDC_GUARD_12",          K::Radio,      "12성~17성",                92, 131,  47, 10, kGroup},
    {IDC_GUARD_15,          "IDC_GUARD_15",          K::Radio,      "15성~17성",               153, 131,  51, 10, kNoStyle},
    {IDC_GUARD_NONE,        "IDC_GUARD_NONE",        K::Radio,      "미적용",                  233, 131,  36, 10, kNoStyle},
    {IDC_MVP_DIAMOND,       "IDC_MVP_DIAMOND",       K::Radio,      "다이아",                   92, 147,  31, 10, kGroup},
    {IDC_MVP_GOLD,          "IDC_MVP_GOLD",          K::Radio,      "골드",                    153, 147,  38, 10, kNoStyle},
    {IDC_MVP_SILVER,        "IDC_MVP_SILVER",        K::Radio,      "실버",                    194, 147,  29, 10, kNoStyle},
    {IDC_MVP_BRONZE,        "IDC_MVP_BRONZE",        K::Radio,      "브론즈",                  233, 147,  33, 10, kNoStyle},
    {IDC_PCROOM_ON,         "IDC_PCROOM_ON",         K::Radio,      "적용",                     92, 163,  45, 10, kGroup},
    {IDC_PCROOM_OFF,        "IDC_PCROOM_OFF",        K::Radio,      "미적용",                  153, 163,  36, 10, kNoStyle},
    {IDC_STATIC,            "",                      K::Static,     "1. 아이템 종류 :",         33,  19,  54,  8, kGroup},
    {IDC_STATIC,            "",                      K::Static,     "2. 표본 개수 :",           33,  35,  50,  8, kGroup},
    {IDC_STATIC,            "",                      K::Static,     "3. 아이템 레벨 제한 :",    33,  51,  67,  8, kGroup},
    {IDC_STATIC,            "",                      K::Static,     "4. 스타캐치 확률(%p) :",   33,  67,  71,  8, kGroup},
    {IDC_STATIC,            "",                      K::Static,     "5. 시작 강화 수치 :",      33,  83,  63,  8, kGroup},
    {IDC_STATIC,            "",                      K::Static,     "6. 목표 강화 수치 :",      33,  99,  62,  8, kGroup},
    {IDC_EVENT_LABEL,       "IDC_EVENT_LABEL",       K::Static,     "7. 이벤트 종류 :",         33, 115,  54,  8, kGroup},
    {IDC_GUARD_LABEL,       "IDC_GUARD_LABEL",       K::Static,     "8. 파괴 방지 :",           33, 131,  54,  8, kGroup},
    {IDC_PROGRESS,          "IDC_PROGRESS",          K::Static,     "강화 0회, 표본 0번째",      7, 184, 279,  8, kGroup | kCentered},
    {IDC_GAUGE,             "IDC_GAUGE",             K::Static,     "☆☆☆☆☆  ☆☆☆☆☆  ☆☆☆☆☆\n☆☆☆☆☆  ☆☆☆☆☆",
                                                                                                 7, 197, 279, 17, kGroup | kCentered | kCrispText},
    {IDC_STATIC,            "",                      K::Static,     "11. 결과",                 33, 220,  35,  8, kGroup},
    {IDC_MESO_MEAN_LABEL,   "IDC_MESO_MEAN_LABEL",   K::Static,     "11-1. 소비 메소(평균)  :",  44, 230,  78,  8, kGroup},
    {IDC_MESO_STDDEV_LABEL, "IDC_MESO_STDDEV_LABEL", K::Static,     "11-2. 소비 메소(표준편차)  :", 44, 241, 92,  8, kGroup},
    {IDC_CHANCE_LABEL,      "IDC_CHANCE_LABEL",      K::Static,     "11-3. 찬스 타임(평균)  :",  44, 252,  83,  8, kGroup},
    {IDC_FAIL_LABEL,        "IDC_FAIL_LABEL",        K::Static,     "11-4. 실패 횟수(평균)  :",  44, 263,  83,  8, kGroup},
    {IDC_DESTROY_LABEL,     "IDC_DESTROY_LABEL",     K::Static,     "11-5. 파괴 횟수(평균)  :",  44, 275,  83,  8, kGroup},
    {IDC_MESO_MEAN,         "IDC_MESO_MEAN",         K::Static,     "0 메소",                  139, 230, 147,  8, kGroup},
    {IDC_MESO_STDDEV,       "IDC_MESO_STDDEV",       K::Static,     "0 메소",                  139, 241, 147,  8, kGroup},
    {IDC_CHANCE_MEAN,       "IDC_CHANCE_MEAN",       K::Static,     "0 회",                    139, 252, 147,  8, kGroup},
    {IDC_FAIL_MEAN,         "IDC_FAIL_MEAN",         K::Static,     "0 회",                    139, 263,  79,  8, kGroup},
    {IDC_DESTROY_MEAN,      "IDC_DESTROY_MEAN",      K::Static,     "0 회",                    139, 275,  79,  8, kGroup},
    {IDC_LEVEL_HINT,        "IDC_LEVEL_HINT",        K::Static,     "(레벨 제한 범위는 1제~200제)", 153, 51, 103,  8, kGroup},
    {IDC_MVP_LABEL,         "IDC_MVP_LABEL",         K::Static,     "9. mvp 등급 :",            33, 147,  54,  8, kGroup},
    {IDC_PCROOM_LABEL,      "IDC_PCROOM_LABEL",      K::Static,     "10. PC방 할인 :",          33, 163,  54,  8, kGroup},
    {IDC_SPREAD,            "IDC_SPREAD",            K::PushButton, "분포 보기",               220, 215,  50, 14, kTabStop},
    {IDC_EXACT,             "IDC_EXACT",             K::PushButton, "정확 계산",               220,  79,  50, 14, kTabStop},
});

// The icon, title and version rows have names of their own but share the number IDC_STATIC, so
// FindControl can find only the IDOK button here. The icon's caption is a resource number written
// as text, not words to show. The version macro has to be a string literal, because it is joined
// to the text before it at compile time. kNoPrefix on the title means that an ampersand put into
// it would show as typed. The button ends at 163 across and 55 down, which leaves 7 units to the
// right and bottom edges of the 170 by 62 dialog; a wider title or another row means changing that
// size in kDialogs too.
constexpr std::array kAboutControls = std::to_array<ControlTemplate>({
    {IDC_STATIC, "IDC_ABOUT_ICON",    K::Icon,              "128",                               14, 14,  14, 13, kNoStyle},
    {IDC_STATIC, "IDC_ABOUT_TITLE",   K::Static,            "멜보라 시뮬, 멜보라 시뮬 개발팀",     42, 14, 114,  8, kNoPrefix},
    {IDC_STATIC, "IDC_ABOUT_VERSION", K::Static,            "버전 " MELVORA_VERSION_STRING,      42, 26, 114,  8, kNoStyle},
    {IDOK,       "IDOK",              K::DefaultPushButton, "확인",                             113, 41,  50, 14, kGroup | kTabStop},
});
// Below the chart stand two columns of label and value pairs, 11 units a row from y 174: seven
// pairs on the left, five on the right. Left values end at 217 and right labels begin at 224;
// right values end at 473, in line with the chart and 7 units inside the 480 wide dialog. A
// further pair on the left would land on the interval's row at 251, so all below it, and the
// height in kDialogs, would have to move. The budget row is centred on y 305: label 301 + 4, field
// 299 + 6, button 298 + 7. Values have empty captions here.
constexpr std::array kSpreadControls = std::to_array<ControlTemplate>({
    {IDC_SPREAD_CHART,          "IDC_SPREAD_CHART",          K::Static,    "",                                    7,   7, 466, 160, kGroup | kOwnerDraw},
    {IDC_SPREAD_MEAN_LABEL,     "IDC_SPREAD_MEAN_LABEL",     K::Static,    "소비 메소(평균)  :",                        7, 174, 108,   8, kGroup},
    {IDC_SPREAD_MEAN,           "IDC_SPREAD_MEAN",           K::Static,    "",                                  117, 174, 100,   8, kGroup},
    {IDC_SPREAD_MEDIAN_LABEL,   "IDC_SPREAD_MEDIAN_LABEL",   K::Static,    "소비 메소(중앙값)  :",                       7, 185, 108,   8, kGroup},
    {IDC_SPREAD_MEDIAN,         "IDC_SPREAD_MEDIAN",         K::Static,    "",                                  117, 185, 100,   8, kGroup},
    {IDC_SPREAD_P75_LABEL,      "IDC_SPREAD_P75_LABEL",      K::Static,    "소비 메소(상위 25% 경계)  :",                 7, 196, 108,   8, kGroup},
    {IDC_SPREAD_P75,            "IDC_SPREAD_P75",            K::Static,    "",                                  117, 196, 100,   8, kGroup},
    {IDC_SPREAD_P90_LABEL,      "IDC_SPREAD_P90_LABEL",      K::Static,    "소비 메소(상위 10% 경계)  :",                 7, 207, 108,   8, kGroup},
    {IDC_SPREAD_P90,            "IDC_SPREAD_P90",            K::Static,    "",                                  117, 207, 100,   8, kGroup},
    {IDC_SPREAD_P95_LABEL,      "IDC_SPREAD_P95_LABEL",      K::Static,    "소비 메소(상위 5% 경계)  :",                  7, 218, 108,   8, kGroup},
    {IDC_SPREAD_P95,            "IDC_SPREAD_P95",            K::Static,    "",                                  117, 218, 100,   8, kGroup},
    {IDC_SPREAD_P99_LABEL,      "IDC_SPREAD_P99_LABEL",      K::Static,    "소비 메소(상위 1% 경계)  :",                  7, 229, 108,   8, kGroup},
    {IDC_SPREAD_P99,            "IDC_SPREAD_P99",            K::Static,    "",                                  117, 229, 100,   8, kGroup},
    {IDC_SPREAD_MAX_LABEL,      "IDC_SPREAD_MAX_LABEL",      K::Static,    "소비 메소(최대)  :",                        7, 240, 108,   8, kGroup},
    {IDC_SPREAD_MAX,            "IDC_SPREAD_MAX",            K::Static,    "",                                  117, 240, 100,   8, kGroup},
    {IDC_SPREAD_DESTROY0_LABEL, "IDC_SPREAD_DESTROY0_LABEL", K::Static,    "파괴 없이 완료한 표본  :",                   224, 174, 120,   8, kGroup},
    {IDC_SPREAD_DESTROY0,       "IDC_SPREAD_DESTROY0",       K::Static,    "",                                  346, 174, 127,   8, kGroup},
    {IDC_SPREAD_DESTROY1_LABEL, "IDC_SPREAD_DESTROY1_LABEL", K::Static,    "파괴 1회로 완료한 표본  :",                  224, 185, 120,   8, kGroup},
    {IDC_SPREAD_DESTROY1,       "IDC_SPREAD_DESTROY1",       K::Static,    "",                                  346, 185, 127,   8, kGroup},
    {IDC_SPREAD_DESTROY2_LABEL, "IDC_SPREAD_DESTROY2_LABEL", K::Static,    "파괴 2회로 완료한 표본  :",                  224, 196, 120,   8, kGroup},
    {IDC_SPREAD_DESTROY2,       "IDC_SPREAD_DESTROY2",       K::Static,    "",                                  346, 196, 127,   8, kGroup},
    {IDC_SPREAD_DESTROY3_LABEL, "IDC_SPREAD_DESTROY3_LABEL", K::Static,    "파괴 3회 이상으로 완료한 표본  :",              224, 207, 120,   8, kGroup},
    {IDC_SPREAD_DESTROY3,       "IDC_SPREAD_DESTROY3",       K::Static,    "",                                  346, 207, 127,   8, kGroup},
    {IDC_SPREAD_DISTINCT_LABEL, "IDC_SPREAD_DISTINCT_LABEL", K::Static,    "서로 다른 표본  :",                       224, 218, 120,   8, kGroup},
    {IDC_SPREAD_DISTINCT,       "IDC_SPREAD_DISTINCT",       K::Static,    "",                                  346, 218, 127,   8, kGroup},
    // The interval runs to two long amounts, and the note to two lines: they take the width of the dialog. The right
    // column holds a share with its counts grouped at the most samples a run of the window may have, "100.00% (10,000
    // / 10,000)".
    {IDC_SPREAD_INTERVAL_LABEL, "IDC_SPREAD_INTERVAL_LABEL", K::Static,    "소비 메소(평균의 95% 신뢰구간)  :",              7, 251, 124,   8, kGroup},
    {IDC_SPREAD_INTERVAL,       "IDC_SPREAD_INTERVAL",       K::Static,    "",                                  133, 251, 340,   8, kGroup},
    {IDC_SPREAD_EXACT_CHECK,    "IDC_SPREAD_EXACT_CHECK",    K::Static,    "",                                    7, 263, 466,   8, kGroup},
    {IDC_SPREAD_NOTE,           "IDC_SPREAD_NOTE",           K::Static,    "",                                    7, 274, 466,  17, kGroup},
    {IDC_STATIC,                "",                          K::Static,    "예산(메소) :",                            7, 301,  44,   8, kGroup},
    {IDC_BUDGET,                "IDC_BUDGET",                K::Edit,      "",                                   53, 299,  90,  12, kTabStop},
    {IDC_BUDGET_APPLY,          "IDC_BUDGET_APPLY",          K::PushButton, "계산",                                147, 298,  40,  14, kTabStop},
    {IDC_BUDGET_SHARE_LABEL,    "IDC_BUDGET_SHARE_LABEL",    K::Static,    "예산 안에 목표에 닿은 표본  :",                224, 301, 120,   8, kGroup},
    {IDC_BUDGET_SHARE,          "IDC_BUDGET_SHARE",          K::Static,    "",                                  346, 301, 127,   8, kGroup},
    {IDC_SAVE_CSV,              "IDC_SAVE_CSV",              K::PushButton, "CSV로 저장",                             7, 321,  60,  14, kTabStop},
    {IDCANCEL,                  "IDCANCEL",                  K::PushButton, "닫기",                                423, 321,  50,  14, kTabStop},
});
// The last number in a row is its page, matching the lines of the Tab caption counted from 1; the
// Tab itself and the close button leave it out and so get 0, shown on every page. Controls of
// different pages may overlap, since only one page shows at a time. Sixteen figures take
// consecutive numbers from two bases, so each base needs sixteen free numbers. Figure i stands at
// y 27 + 10 * i and its name counts from 1: offset 11 is IDC_ANALYSIS_LABEL_12 at y 137. The stars
// end at 27 + 256 = 283, within the Tab's bottom edge at 288.
constexpr std::array kAnalysisControls = std::to_array<ControlTemplate>({
    // Three pages: the curve with the figures and the budget, where the money goes star by star, and the choices side
    // by side. The tallest page, the stars of a goal from 0 to 25, sets the dialog's height; the captions of the
    // figures' labels are the texts the dialog shows, so a screen reader names each figure by its label.
    {IDC_ANALYSIS_PAGES, "IDC_ANALYSIS_PAGES", K::Tab, "분포\n별마다 비용\n선택 비교", 7, 7, 606, 281, kGroup | kTabStop},
    {IDC_ANALYSIS_CHART, "IDC_ANALYSIS_CHART", K::Static, "", 14, 27, 290, 204, kGroup | kOwnerDraw, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  0, "IDC_ANALYSIS_LABEL_1", K::Static, "11-1. 소비 메소(평균)  :", 312, 27, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  0, "IDC_ANALYSIS_VALUE_1", K::Static, "", 432, 27, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  1, "IDC_ANALYSIS_LABEL_2", K::Static, "11-2. 소비 메소(표준편차)  :", 312, 37, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  1, "IDC_ANALYSIS_VALUE_2", K::Static, "", 432, 37, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  2, "IDC_ANALYSIS_LABEL_3", K::Static, "11-3. 찬스 타임(평균)  :", 312, 47, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  2, "IDC_ANALYSIS_VALUE_3", K::Static, "", 432, 47, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  3, "IDC_ANALYSIS_LABEL_4", K::Static, "11-4. 실패 횟수(평균)  :", 312, 57, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  3, "IDC_ANALYSIS_VALUE_4", K::Static, "", 432, 57, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  4, "IDC_ANALYSIS_LABEL_5", K::Static, "11-5. 파괴 횟수(평균)  :", 312, 67, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  4, "IDC_ANALYSIS_VALUE_5", K::Static, "", 432, 67, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  5, "IDC_ANALYSIS_LABEL_6", K::Static, "소비 메소(평균)  :", 312, 77, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  5, "IDC_ANALYSIS_VALUE_6", K::Static, "", 432, 77, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  6, "IDC_ANALYSIS_LABEL_7", K::Static, "소비 메소(중앙값)  :", 312, 87, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  6, "IDC_ANALYSIS_VALUE_7", K::Static, "", 432, 87, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  7, "IDC_ANALYSIS_LABEL_8", K::Static, "소비 메소(상위 25% 경계)  :", 312, 97, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  7, "IDC_ANALYSIS_VALUE_8", K::Static, "", 432, 97, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  8, "IDC_ANALYSIS_LABEL_9", K::Static, "소비 메소(상위 10% 경계)  :", 312, 107, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  8, "IDC_ANALYSIS_VALUE_9", K::Static, "", 432, 107, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL +  9, "IDC_ANALYSIS_LABEL_10", K::Static, "소비 메소(상위 5% 경계)  :", 312, 117, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE +  9, "IDC_ANALYSIS_VALUE_10", K::Static, "", 432, 117, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 10, "IDC_ANALYSIS_LABEL_11", K::Static, "소비 메소(상위 1% 경계)  :", 312, 127, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 10, "IDC_ANALYSIS_VALUE_11", K::Static, "", 432, 127, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 11, "IDC_ANALYSIS_LABEL_12", K::Static, "소비 메소(상위 0.1% 경계)  :", 312, 137, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 11, "IDC_ANALYSIS_VALUE_12", K::Static, "", 432, 137, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 12, "IDC_ANALYSIS_LABEL_13", K::Static, "파괴 없이 완료한 표본  :", 312, 147, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 12, "IDC_ANALYSIS_VALUE_13", K::Static, "", 432, 147, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 13, "IDC_ANALYSIS_LABEL_14", K::Static, "파괴 1회로 완료한 표본  :", 312, 157, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 13, "IDC_ANALYSIS_VALUE_14", K::Static, "", 432, 157, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 14, "IDC_ANALYSIS_LABEL_15", K::Static, "파괴 2회로 완료한 표본  :", 312, 167, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 14, "IDC_ANALYSIS_VALUE_15", K::Static, "", 432, 167, 174, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_LABEL + 15, "IDC_ANALYSIS_LABEL_16", K::Static, "파괴 3회 이상으로 완료한 표본  :", 312, 177, 118, 8, kGroup, 1},
    {IDC_ANALYSIS_FIRST_VALUE + 15, "IDC_ANALYSIS_VALUE_16", K::Static, "", 432, 177, 174, 8, kGroup, 1},
    // Said only when a bracket stays wider than the goal: two lines.
    {IDC_ANALYSIS_NOTE, "IDC_ANALYSIS_NOTE", K::Static, "", 312, 189, 294, 17, kGroup, 1},
    {IDC_STATIC, "", K::Static, "예산(메소) :", 14, 241, 44, 8, kGroup, 1},
    {IDC_ANALYSIS_BUDGET, "IDC_ANALYSIS_BUDGET", K::Edit, "", 60, 239, 90, 12, kTabStop, 1},
    {IDC_ANALYSIS_BUDGET_APPLY, "IDC_ANALYSIS_BUDGET_APPLY", K::PushButton, "계산", 154, 238, 40, 14, kTabStop, 1},
    {IDC_ANALYSIS_BUDGET_SHARE_LABEL, "IDC_ANALYSIS_BUDGET_SHARE_LABEL", K::Static, "예산 안에 목표에 닿은 표본  :", 14, 258, 230, 8, kGroup, 1},
    {IDC_ANALYSIS_BUDGET_SHARE, "IDC_ANALYSIS_BUDGET_SHARE", K::Static, "", 246, 258, 120, 8, kGroup, 1},
    {IDC_ANALYSIS_STARS, "IDC_ANALYSIS_STARS", K::Static, "", 14, 27, 320, 256, kGroup | kOwnerDraw, 2},
    {IDC_ANALYSIS_CHOICES, "IDC_ANALYSIS_CHOICES", K::Static, "", 14, 27, 592, 140, kGroup | kOwnerDraw, 3},
    {IDC_ANALYSIS_CHOICE_SUMMARY, "IDC_ANALYSIS_CHOICE_SUMMARY", K::Static, "", 14, 173, 592, 17, kGroup, 3},
    {IDCANCEL, "IDCANCEL", K::PushButton, "닫기", 563, 294, 50, 14, kTabStop},
});
// clang-format on

constexpr std::array kDialogs = std::to_array<DialogTemplate>({
    {IDD_MAIN, "IDD_MAIN", "멜보라 시뮬", "맑은 고딕", 9, 293, 306, true, true, kMainControls},
    {IDD_ABOUTBOX, "IDD_ABOUTBOX", "멜보라 시뮬 정보", "맑은 고딕", 9, 170, 62, false, false, kAboutControls},
    {IDD_SPREAD, "IDD_SPREAD", "소비 메소 분포", "맑은 고딕", 9, 480, 342, false, false, kSpreadControls},
    {IDD_ANALYSIS, "IDD_ANALYSIS", "소비 메소 정확 계산", "맑은 고딕", 9, 620, 315, false, false, kAnalysisControls},
});

}  // namespace

// Goes through kDialogs from the top and returns the first row with this number, so of two rows
// with the same number the later one could never be reached. The pointer leads into a constant
// table that lives as long as the program: callers may keep it, must not free it, and get the same
// address for the same number each time. The control span inside points at arrays of the same
// lifetime. A new dialog can be found only once it has a row in kDialogs, and its control array
// must be declared above that table.
const DialogTemplate* FindDialogTemplate(int id) {
    // Has to be a reference: with a copy, the address returned below would be that of a loop
    // variable that is gone once the function returns.
    for (const DialogTemplate& dialog : kDialogs) {
        // Only the number is compared; the name and caption play no part in the search.
        if (dialog.id == id) return &dialog;
    }
    // An unknown number is an ordinary answer and not an error, so a caller has to test the
    // pointer before passing the dialog on to FindControl, which takes a reference.
    return nullptr;
}

// Control numbers need to be unique only within one dialog, which is why the dialog is passed
// along: IDCANCEL is the close button of both the spread and the analysis dialog, at different
// positions. The search pays no heed to pages, so a control of the analysis dialog is found
// whichever page it belongs to, and a caller that cares must read its page field. The pointer
// leads into the array behind the dialog's span and lives as long as that array, which for the
// dialogs of this table is the whole run.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int controlId) {
    // Many rows share IDC_STATIC, so the number does not tell them apart. Without this test the
    // loop would return whichever comes first: the icon in the about box, the label of the item
    // kind in the main dialog, the budget label in the spread dialog. It also keeps back rows that
    // have a name but no number of their own, such as IDC_ABOUT_TITLE. A label that code needs to
    // reach must get its own number, as IDC_EVENT_LABEL has.
    if (controlId == IDC_STATIC) return nullptr;
    // Runs in table order, so if two controls of a dialog had the same number the upper one would
    // be returned. That matters most for the analysis figures, whose numbers are sums: if the
    // label and value ranges overlapped, some values would be hidden behind labels. An empty span
    // skips the loop and ends in nullptr.
    for (const ControlTemplate& control : dialog.controls) {
        // The loop variable refers to the array element itself, so this address stays good after
        // the return, even if the DialogTemplate passed in was a temporary copy.
        if (control.id == controlId) return &control;
    }
    // Reached when the control is not part of this dialog, even if another dialog has it: IDCANCEL
    // looked up in the about box ends here, since that box has only IDOK.
    return nullptr;
}

}  // namespace res

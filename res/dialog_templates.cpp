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
                                                                                                 7, 197, 279, 17, kGroup | kCentered},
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
});

constexpr std::array kAboutControls = std::to_array<ControlTemplate>({
    {IDC_STATIC, "IDC_ABOUT_ICON",    K::Icon,              "128",                               14, 14,  14, 13, kNoStyle},
    {IDC_STATIC, "IDC_ABOUT_TITLE",   K::Static,            "멜보라 시뮬, 멜보라 시뮬 개발팀",     42, 14, 114,  8, kNoPrefix},
    {IDC_STATIC, "IDC_ABOUT_VERSION", K::Static,            "버전 " MELVORA_VERSION_STRING,      42, 26, 114,  8, kNoStyle},
    {IDOK,       "IDOK",              K::DefaultPushButton, "확인",                             113, 41,  50, 14, kGroup | kTabStop},
});
// clang-format on

constexpr std::array kDialogs = std::to_array<DialogTemplate>({
    {IDD_MAIN, "IDD_MAIN", "멜보라 시뮬", "맑은 고딕", 9, 293, 306, true, true, kMainControls},
    {IDD_ABOUTBOX, "IDD_ABOUTBOX", "멜보라 시뮬 정보", "맑은 고딕", 9, 170, 62, false, false, kAboutControls},
});

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate& dialog : kDialogs) {
        if (dialog.id == id) return &dialog;
    }
    return nullptr;
}

const ControlTemplate* FindControl(const DialogTemplate& dialog, int controlId) {
    if (controlId == IDC_STATIC) return nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.id == controlId) return &control;
    }
    return nullptr;
}

}  // namespace res

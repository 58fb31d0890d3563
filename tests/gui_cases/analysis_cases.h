#pragma once

// Cases of the button "정확 계산" and its analysis dialog that every window backend's tests play, by control number.
// No toolkit here.
#include "res/resource.h"

#include <array>

namespace analysis_cases {

struct Typed {
    int controlId = 0;  // 0 ends the list
    const char* text = "";
};

// Goals typed and clicked in the main window: the analysis dialog must show the runner's --exact lines for them.
struct Goal {
    const char* what;
    std::array<Typed, 3> typed;
    std::array<int, 3> clicks;  // 0 ends the list
};
inline constexpr Goal kGoals[] = {
    {"10 to 15", {{{res::IDC_START_STAR, "10"}, {res::IDC_TARGET_STAR, "15"}}}, {}},
    {"12 to 17 guarded, sale, diamond",
     {{{res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "17"}}},
     {res::IDC_GUARD_12, res::IDC_EVENT_SALE30, res::IDC_MVP_DIAMOND}},
    {"100% event, no star catch, 0 to 16",
     {{{res::IDC_STARCATCH, "0"}, {res::IDC_TARGET_STAR, "16"}}},
     {res::IDC_EVENT_100}},
    {"superior 0 to 12", {{{res::IDC_START_STAR, "0"}, {res::IDC_TARGET_STAR, "12"}}}, {res::IDC_KIND_SUPERIOR}},
    {"start equal to target", {{{res::IDC_START_STAR, "7"}, {res::IDC_TARGET_STAR, "7"}}}, {}},
};

// The button takes the cost table's exchange and check: the exchange's message for a bad field, then the dialog
// only for settings that pass the check. Played in order: a field refused keeps the members after it as they were.
struct ButtonCase {
    const char* what;
    std::array<Typed, 3> typed;
    const char* message;  // nullptr for none
    bool opens;
};
inline constexpr ButtonCase kButtonCases[] = {
    {"good settings", {{{res::IDC_TARGET_STAR, "12"}}}, nullptr, true},
    // A field the exchange rejects stops the command after its message, whichever field it is: nothing opens.
    {"samples above their bound", {{{res::IDC_SAMPLES, "20000"}}}, "1에서 10000 사이의 정수를 입력하십시오.", false},
    {"samples 0", {{{res::IDC_SAMPLES, "0"}}}, "1에서 10000 사이의 정수를 입력하십시오.", false},
    {"bonus not a number", {{{res::IDC_STARCATCH, "4,5"}}}, "숫자를 입력하십시오.", false},
    {"target below start",
     {{{res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "11"}}},
     "12에서 25 사이의 정수를 입력하십시오.",
     false},
};

// A goal that never ends, as the analysis reports it; the windows admit none (no star the window lets a goal cross
// has no chance of success), so the tests hand this to the dialog's opener.
inline constexpr int kStuckStar = 15;
inline constexpr int kStuckTarget = 16;
inline constexpr const char* kNeverEndingMessage =
    "이 조건에서는 15성에서 목표인 16성에 도달할 수 없어 강화가 끝나지 않습니다.";

// The deep goal whose curve and choices take seconds: level 150, 0 to 23.
inline constexpr Goal kDeepGoal = {
    "level 150, 0 to 23", {{{res::IDC_LEVEL, "150"}, {res::IDC_START_STAR, "0"}, {res::IDC_TARGET_STAR, "23"}}}, {}};

}  // namespace analysis_cases

#pragma once

// Cases of the spread dialog that every window backend's tests play, by control number. No toolkit here.
#include "res/resource.h"

#include <array>

namespace spread_cases {

// The label and value controls of the figures, in the order the runner's --stats prints them.
struct FigureRow {
    int label;
    int value;
};
inline constexpr FigureRow kFigureRows[] = {
    {res::IDC_SPREAD_MEAN_LABEL, res::IDC_SPREAD_MEAN},
    {res::IDC_SPREAD_MEDIAN_LABEL, res::IDC_SPREAD_MEDIAN},
    {res::IDC_SPREAD_P75_LABEL, res::IDC_SPREAD_P75},
    {res::IDC_SPREAD_P90_LABEL, res::IDC_SPREAD_P90},
    {res::IDC_SPREAD_P95_LABEL, res::IDC_SPREAD_P95},
    {res::IDC_SPREAD_P99_LABEL, res::IDC_SPREAD_P99},
    {res::IDC_SPREAD_MAX_LABEL, res::IDC_SPREAD_MAX},
    {res::IDC_SPREAD_DESTROY0_LABEL, res::IDC_SPREAD_DESTROY0},
    {res::IDC_SPREAD_DESTROY1_LABEL, res::IDC_SPREAD_DESTROY1},
    {res::IDC_SPREAD_DESTROY2_LABEL, res::IDC_SPREAD_DESTROY2},
    {res::IDC_SPREAD_DESTROY3_LABEL, res::IDC_SPREAD_DESTROY3},
    {res::IDC_SPREAD_DISTINCT_LABEL, res::IDC_SPREAD_DISTINCT},
    {res::IDC_SPREAD_INTERVAL_LABEL, res::IDC_SPREAD_INTERVAL},
};

// What the user does in the main window before looking at the button "분포 보기".
enum class Act { Nothing, Type, Click, Start };
struct Action {
    Act act = Act::Nothing;
    int controlId = 0;
    const char* text = "";
};
struct ButtonStep {
    const char* what;
    std::array<Action, 3> actions;
    bool enabled;  // the button afterwards
    int boxes;     // message boxes the step shows
};

// The button is there for the run whose results are on show: whatever resets the display takes it away.
inline constexpr ButtonStep kButtonSteps[] = {
    {"at start-up", {}, false, 0},
    {"settings typed, nothing run", {{{Act::Type, res::IDC_SAMPLES, "20"}}}, false, 0},
    {"a run completes", {{{Act::Start}}}, true, 1},
    {"an option clicked", {{{Act::Click, res::IDC_MVP_GOLD}}}, true, 0},
    {"a field typed", {{{Act::Type, res::IDC_TARGET_STAR, "12"}}}, true, 0},
    {"the cost table", {{{Act::Click, res::IDC_COST_TABLE}}}, true, 1},
    {"switched to superior", {{{Act::Click, res::IDC_KIND_SUPERIOR}}}, false, 0},
    {"a superior run", {{{Act::Start}}}, true, 1},
    {"back to normal", {{{Act::Click, res::IDC_KIND_NORMAL}}}, false, 0},
    {"another run", {{{Act::Start}}}, true, 1},
    // A field the exchange rejects stops the start command after its message, before it resets the display: the
    // run's results stay on show, and the button with them.
    {"target below start",
     {{{Act::Type, res::IDC_START_STAR, "12"}, {Act::Type, res::IDC_TARGET_STAR, "11"}, {Act::Start}}},
     true,
     1},
    {"a good run again", {{{Act::Type, res::IDC_TARGET_STAR, "13"}, {Act::Start}}}, true, 1},
    {"no samples", {{{Act::Type, res::IDC_SAMPLES, "0"}, {Act::Start}}}, true, 1},
    {"switched to superior again", {{{Act::Click, res::IDC_KIND_SUPERIOR}}}, false, 0},
};

// Amounts typed into the budget field: the exchange's message for what is no amount, nullptr for a good one.
struct BudgetCase {
    const char* typed;
    const char* message;
};
inline constexpr BudgetCase kBudgetCases[] = {
    {"abc", "정수를 입력하십시오."},
    {"1,000,000", "정수를 입력하십시오."},
    {"12억", "정수를 입력하십시오."},
    {"1.5e9", "정수를 입력하십시오."},
    // Whole numbers past what a budget holds get the range's message, not the one for text that is no number.
    {"9223372036854775808", "0에서 9223372036854775807 사이의 정수를 입력하십시오."},
    {"99999999999999999999", "0에서 9223372036854775807 사이의 정수를 입력하십시오."},
    {"-1", "0에서 9223372036854775807 사이의 정수를 입력하십시오."},
    {"0", nullptr},
    {" 9223372036854775807 ", nullptr},
    {"1200000000", nullptr},
};

// Runs whose exact mean falls inside and outside the run's 95% interval, and a run with no interval: what the
// line under the interval says of it.
struct ExactCheckCase {
    const char* what;
    const char* samples;
    const char* startStar;
    const char* targetStar;
    unsigned seed;
    const char* says;  // the words the line holds
};
inline constexpr ExactCheckCase kExactCheckCases[] = {
    {"inside", "100", "12", "17", 1, "신뢰구간 안에 있습니다."},
    // One run in twenty misses: this seed's 100 samples spent less than the goal's exact mean.
    {"outside", "100", "12", "17", 6, "신뢰구간 밖에 있습니다."},
    {"one sample", "1", "10", "15", 11, "신뢰구간과 비교할 수 없습니다."},
};

}  // namespace spread_cases

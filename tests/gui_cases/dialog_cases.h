#pragma once

// Cases that every window backend's tests play, by control number and with the texts the window must show. No
// toolkit here: the Qt tests and the Win32 tests under wine read the same tables.
#include "res/resource.h"

#include <array>

namespace dialog_cases {

struct TypedField {
    int controlId = 0;  // 0 ends the list
    const char* text = "";
};

// Fields typed, then the cost table pressed: the exchange's first message, and the field it stops at.
struct ExchangeCase {
    const char* what;
    std::array<TypedField, 3> typed;
    const char* message;
    int failingField;
};

inline constexpr ExchangeCase kExchangeCases[] = {
    {"samples not a number", {{{res::IDC_SAMPLES, "abc"}}}, "정수를 입력하십시오.", res::IDC_SAMPLES},
    {"samples 0", {{{res::IDC_SAMPLES, "0"}}}, "1에서 10000 사이의 정수를 입력하십시오.", res::IDC_SAMPLES},
    {"samples 10001", {{{res::IDC_SAMPLES, "10001"}}}, "1에서 10000 사이의 정수를 입력하십시오.", res::IDC_SAMPLES},
    {"samples with text after", {{{res::IDC_SAMPLES, "12x"}}}, "정수를 입력하십시오.", res::IDC_SAMPLES},
    {"samples past 32 bits",
     {{{res::IDC_SAMPLES, "99999999999"}}},
     "1에서 10000 사이의 정수를 입력하십시오.",
     res::IDC_SAMPLES},
    {"level 0", {{{res::IDC_LEVEL, "0"}}}, "1에서 200 사이의 정수를 입력하십시오.", res::IDC_LEVEL},
    {"level 201", {{{res::IDC_LEVEL, "201"}}}, "1에서 200 사이의 정수를 입력하십시오.", res::IDC_LEVEL},
    {"bonus not a number", {{{res::IDC_STARCATCH, "4,5"}}}, "숫자를 입력하십시오.", res::IDC_STARCATCH},
    {"bonus above 10", {{{res::IDC_STARCATCH, "10.5"}}}, "0에서 10 사이의 숫자를 입력하십시오.", res::IDC_STARCATCH},
    {"bonus negative", {{{res::IDC_STARCATCH, "-0.5"}}}, "0에서 10 사이의 숫자를 입력하십시오.", res::IDC_STARCATCH},
    {"start above the limit",
     {{{res::IDC_START_STAR, "26"}}},
     "0에서 25 사이의 정수를 입력하십시오.",
     res::IDC_START_STAR},
    {"target below start",
     {{{res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "11"}}},
     "12에서 25 사이의 정수를 입력하십시오.",
     res::IDC_TARGET_STAR},
    {"level 97: only target 5",
     {{{res::IDC_LEVEL, "97"}, {res::IDC_START_STAR, "5"}, {res::IDC_TARGET_STAR, "6"}}},
     "5에서 5 사이의 정수를 입력하십시오.",
     res::IDC_TARGET_STAR},
    {"level 98 allows 8",
     {{{res::IDC_LEVEL, "98"}, {res::IDC_TARGET_STAR, "9"}}},
     "0에서 8 사이의 정수를 입력하십시오.",
     res::IDC_TARGET_STAR},
};

// A command pressed while a field holds what the exchange rejects: the exchange's message is all the command shows,
// the focus is on that field, and none of the command's own steps follow. The results of the run before it stay on
// show, nothing is played or drawn from the generator, and no table or analysis dialog opens for a goal that is not
// on screen.
struct RejectedCommandCase {
    const char* what;
    int command;  // IDC_START, IDC_COST_TABLE or IDC_EXACT
    std::array<TypedField, 3> typed;
    const char* message;
    int failingField;
};

inline constexpr RejectedCommandCase kRejectedCommandCases[] = {
    {"start, 20000 samples for 12 to 17",
     res::IDC_START,
     {{{res::IDC_SAMPLES, "20000"}, {res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "17"}}},
     "1에서 10000 사이의 정수를 입력하십시오.",
     res::IDC_SAMPLES},
    {"start, 2,000,000,000 samples",
     res::IDC_START,
     {{{res::IDC_SAMPLES, "2000000000"}}},
     "1에서 10000 사이의 정수를 입력하십시오.",
     res::IDC_SAMPLES},
    {"start, no samples",
     res::IDC_START,
     {{{res::IDC_SAMPLES, "0"}}},
     "1에서 10000 사이의 정수를 입력하십시오.",
     res::IDC_SAMPLES},
    {"start, target below the start",
     res::IDC_START,
     {{{res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "11"}}},
     "12에서 25 사이의 정수를 입력하십시오.",
     res::IDC_TARGET_STAR},
    {"cost table, level 91 is fine but the star catch is no number",
     res::IDC_COST_TABLE,
     {{{res::IDC_LEVEL, "91"}, {res::IDC_STARCATCH, "lots"}}},
     "숫자를 입력하십시오.",
     res::IDC_STARCATCH},
    {"cost table, level 0",
     res::IDC_COST_TABLE,
     {{{res::IDC_LEVEL, "0"}}},
     "1에서 200 사이의 정수를 입력하십시오.",
     res::IDC_LEVEL},
    {"exact, 20000 samples for 12 to 17",
     res::IDC_EXACT,
     {{{res::IDC_SAMPLES, "20000"}, {res::IDC_START_STAR, "12"}, {res::IDC_TARGET_STAR, "17"}}},
     "1에서 10000 사이의 정수를 입력하십시오.",
     res::IDC_SAMPLES},
    {"exact, target no number",
     res::IDC_EXACT,
     {{{res::IDC_START_STAR, "5"}, {res::IDC_TARGET_STAR, "x"}}},
     "정수를 입력하십시오.",
     res::IDC_TARGET_STAR},
};

// The worked example of the cost table: radio buttons clicked, and rows the table must hold.
struct CostTableColumn {
    const char* what;
    std::array<int, 4> clicks;  // 0 ends the list
    std::array<const char*, 4> rows;
};

inline constexpr CostTableColumn kCostTableColumns[] = {
    {"no options",
     {},
     {" 1성 강화시도 비용 : 136,000 메소 -> 136,000 메소\n", "13성 강화시도 비용 : 8,588,400 메소 -> 8,588,400 메소\n",
      "25성 강화시도 비용 : 100,389,000 메소 -> 100,389,000 메소\n", nullptr}},
    {"sale, guard from 12, diamond, PC room",
     {res::IDC_EVENT_SALE30, res::IDC_GUARD_12, res::IDC_MVP_DIAMOND, res::IDC_PCROOM_ON},
     {" 6성 강화시도 비용 : 811,000 메소 -> 446,050 메소\n", "13성 강화시도 비용 : 8,588,400 메소 -> 13,312,020 메소\n",
      "17성 강화시도 비용 : 35,437,900 메소 -> 54,928,745 메소\n",
      "18성 강화시도 비용 : 41,351,400 메소 -> 28,945,980 메소\n"}},
    {"100% event, guard from 12, diamond, PC room",
     {res::IDC_EVENT_100, res::IDC_GUARD_12, res::IDC_MVP_DIAMOND, res::IDC_PCROOM_ON},
     {"11성 강화시도 비용 : 5,470,800 메소 -> 4,650,180 메소\n\n",
      "16성 강화시도 비용 : 30,087,200 메소 -> 25,574,120 메소\n\n",
      "17성 강화시도 비용 : 35,437,900 메소 -> 65,560,115 메소\n",
      "21성 강화시도 비용 : 62,696,400 메소 -> 62,696,400 메소\n"}},
};
inline constexpr const char* kNormalTableHeader = "<일반 아이템 150제 강화 비용 (기본 -> 입력조건)>\n 1성";

// The controls that only mean something for a normal item.
inline constexpr int kOptionControls[] = {
    res::IDC_LEVEL,        res::IDC_EVENT_LABEL, res::IDC_GUARD_LABEL, res::IDC_MVP_LABEL,  res::IDC_PCROOM_LABEL,
    res::IDC_EVENT_SALE30, res::IDC_EVENT_100,   res::IDC_EVENT_NONE,  res::IDC_GUARD_12,   res::IDC_GUARD_15,
    res::IDC_GUARD_NONE,   res::IDC_MVP_DIAMOND, res::IDC_MVP_GOLD,    res::IDC_MVP_SILVER, res::IDC_MVP_BRONZE,
    res::IDC_PCROOM_ON,    res::IDC_PCROOM_OFF,
};

// Runs whose figures are checked against the engine replaying the same seed.
struct RunCase {
    const char* what;
    const char* samples;
    const char* startStar;
    const char* targetStar;
    int radio;  // clicked before the run, or 0
    unsigned seed;
};

inline constexpr RunCase kRunCases[] = {
    {"one sample, 10 to 12", "1", "10", "12", 0, 31337},
    {"40 samples, 12 to 17 guarded", "40", "12", "17", res::IDC_GUARD_12, 2024},
    {"start equal to target", "3", "10", "10", 0, 1},
    {"sale and diamond, 0 to 15", "25", "0", "15", res::IDC_MVP_DIAMOND, 777},
};

// One run with a fixed seed and the texts the window shows after it, character for character, on every system.
struct FixedRun {
    std::array<TypedField, 3> typed;
    std::array<int, 2> clicks;
    unsigned seed;
    const char* mesoMean;
    const char* mesoStdDev;
    const char* chanceMean;
    const char* failMean;
    const char* destroyMean;
    const char* progress;
};

inline constexpr FixedRun kFixedRun = {
    {{{res::IDC_SAMPLES, "100"}, {res::IDC_START_STAR, "15"}, {res::IDC_TARGET_STAR, "20"}}},
    {res::IDC_EVENT_SALE30, res::IDC_MVP_DIAMOND},
    20261216,
    "2,900,426,402 메소",
    "2,985,683,074 메소",
    "24.670000 회",
    "128.700000 회",
    "2.400000 회",
    "강화 428회, 20성까지 강화완료, 표본 100번째 완료",
};

}  // namespace dialog_cases

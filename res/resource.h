/*
 * Defines plain int constants, usable as case labels and array bounds; inline lets several source
 * files include them without clashing definitions. The control numbers run in blocks: the first
 * from 1000, the spread dialog's from 1200 and the analysis dialog's from 1300. Within these
 * blocks no two controls share a number, so a new one needs a free number in its own block. Since
 * the constants are all int, the compiler cannot tell a dialog's number from a control's:
 * IDD_SPREAD is 130, IDC_SPREAD is 1124.
 */
#pragma once

// Resource numbers of the dialogs, controls, strings, icons and commands.
namespace res {

inline constexpr int IDD_MAIN = 9;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_SPREAD = 130;
inline constexpr int IDD_ANALYSIS = 131;
inline constexpr int IDS_APP_TITLE = 57344;
// The low four bits are zero. Windows keeps those bits of a WM_SYSCOMMAND parameter for itself, so
// a command placed in a system menu needs such a number.
inline constexpr int IDM_ABOUTBOX = 16;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;

inline constexpr int IDC_KIND_NORMAL = 1000;
inline constexpr int IDC_KIND_SUPERIOR = 1001;
inline constexpr int IDC_SAMPLES = 1002;
inline constexpr int IDC_LEVEL = 1003;
inline constexpr int IDC_STARCATCH = 1004;
inline constexpr int IDC_START_STAR = 1005;
inline constexpr int IDC_TARGET_STAR = 1006;
inline constexpr int IDC_EVENT_SALE30 = 1007;
inline constexpr int IDC_EVENT_100 = 1008;
inline constexpr int IDC_EVENT_NONE = 1009;
inline constexpr int IDC_GUARD_12 = 1010;
inline constexpr int IDC_GUARD_15 = 1011;
inline constexpr int IDC_GUARD_NONE = 1012;
inline constexpr int IDC_START = 1013;
inline constexpr int IDC_ABOUT = 1014;
inline constexpr int IDC_PROGRESS = 1015;
inline constexpr int IDC_GAUGE = 1016;
inline constexpr int IDC_MVP_DIAMOND = 1017;
inline constexpr int IDC_MVP_GOLD = 1018;
inline constexpr int IDC_MVP_SILVER = 1019;
inline constexpr int IDC_MVP_BRONZE = 1020;
inline constexpr int IDC_PCROOM_ON = 1021;
inline constexpr int IDC_PCROOM_OFF = 1022;
// The five figures here have their labels five numbers higher, in the same order: 1108 goes with
// 1113, 1112 with 1117.
inline constexpr int IDC_MESO_MEAN = 1108;
inline constexpr int IDC_MESO_STDDEV = 1109;
inline constexpr int IDC_CHANCE_MEAN = 1110;
inline constexpr int IDC_FAIL_MEAN = 1111;
inline constexpr int IDC_DESTROY_MEAN = 1112;
inline constexpr int IDC_MESO_MEAN_LABEL = 1113;
inline constexpr int IDC_MESO_STDDEV_LABEL = 1114;
inline constexpr int IDC_CHANCE_LABEL = 1115;
inline constexpr int IDC_FAIL_LABEL = 1116;
inline constexpr int IDC_DESTROY_LABEL = 1117;
inline constexpr int IDC_EVENT_LABEL = 1118;
inline constexpr int IDC_GUARD_LABEL = 1119;
inline constexpr int IDC_MVP_LABEL = 1120;
inline constexpr int IDC_PCROOM_LABEL = 1121;
inline constexpr int IDC_LEVEL_HINT = 1122;
inline constexpr int IDC_COST_TABLE = 1123;
inline constexpr int IDC_SPREAD = 1124;
inline constexpr int IDC_EXACT = 1125;

// The spread dialog: the chart, one label and one value per figure, the budget and the CSV command.
inline constexpr int IDC_SPREAD_CHART = 1200;
// Label and value are 20 apart for each figure of this dialog: 1201 goes with 1221, 1213 with
// 1233. A new figure keeps the pairing if it takes 1214 and 1234.
inline constexpr int IDC_SPREAD_MEAN_LABEL = 1201;
inline constexpr int IDC_SPREAD_MEDIAN_LABEL = 1202;
inline constexpr int IDC_SPREAD_P75_LABEL = 1203;
inline constexpr int IDC_SPREAD_P90_LABEL = 1204;
inline constexpr int IDC_SPREAD_P95_LABEL = 1205;
inline constexpr int IDC_SPREAD_P99_LABEL = 1206;
inline constexpr int IDC_SPREAD_MAX_LABEL = 1207;
inline constexpr int IDC_SPREAD_DESTROY0_LABEL = 1208;
inline constexpr int IDC_SPREAD_DESTROY1_LABEL = 1209;
inline constexpr int IDC_SPREAD_DESTROY2_LABEL = 1210;
inline constexpr int IDC_SPREAD_DESTROY3_LABEL = 1211;
inline constexpr int IDC_SPREAD_INTERVAL_LABEL = 1212;
inline constexpr int IDC_SPREAD_DISTINCT_LABEL = 1213;
inline constexpr int IDC_SPREAD_MEAN = 1221;
inline constexpr int IDC_SPREAD_MEDIAN = 1222;
inline constexpr int IDC_SPREAD_P75 = 1223;
inline constexpr int IDC_SPREAD_P90 = 1224;
inline constexpr int IDC_SPREAD_P95 = 1225;
inline constexpr int IDC_SPREAD_P99 = 1226;
inline constexpr int IDC_SPREAD_MAX = 1227;
inline constexpr int IDC_SPREAD_DESTROY0 = 1228;
inline constexpr int IDC_SPREAD_DESTROY1 = 1229;
inline constexpr int IDC_SPREAD_DESTROY2 = 1230;
inline constexpr int IDC_SPREAD_DESTROY3 = 1231;
inline constexpr int IDC_SPREAD_INTERVAL = 1232;
inline constexpr int IDC_SPREAD_DISTINCT = 1233;
inline constexpr int IDC_SPREAD_NOTE = 1240;
inline constexpr int IDC_BUDGET = 1241;
inline constexpr int IDC_BUDGET_APPLY = 1242;
inline constexpr int IDC_BUDGET_SHARE_LABEL = 1243;
inline constexpr int IDC_BUDGET_SHARE = 1244;
inline constexpr int IDC_SAVE_CSV = 1245;
inline constexpr int IDC_SPREAD_EXACT_CHECK = 1246;

// The analysis dialog: the chart, one label and one value per figure in the order the runner's --exact prints them,
// the budget, the table of stars and the table of choices.
inline constexpr int IDC_ANALYSIS_CHART = 1300;
inline constexpr int IDC_ANALYSIS_FIRST_LABEL = 1301;  // 1301 to 1316: the labels of the figures
inline constexpr int IDC_ANALYSIS_FIRST_VALUE = 1321;  // 1321 to 1336: their values
// A count, not a control number. Figure i, from 0, has its label at 1301 + i and its value at 1321
// + i, so the last pair is 1316 and 1336. There is room for 19 figures: a twentieth value would
// land on 1340, the note.
inline constexpr int IDC_ANALYSIS_FIGURE_COUNT = 16;
inline constexpr int IDC_ANALYSIS_NOTE = 1340;
inline constexpr int IDC_ANALYSIS_BUDGET = 1341;
inline constexpr int IDC_ANALYSIS_BUDGET_APPLY = 1342;
inline constexpr int IDC_ANALYSIS_BUDGET_SHARE_LABEL = 1343;
inline constexpr int IDC_ANALYSIS_BUDGET_SHARE = 1344;
inline constexpr int IDC_ANALYSIS_STARS = 1345;
inline constexpr int IDC_ANALYSIS_CHOICES = 1346;
inline constexpr int IDC_ANALYSIS_CHOICE_SUMMARY = 1347;
inline constexpr int IDC_ANALYSIS_PAGES = 1348;

}  // namespace res

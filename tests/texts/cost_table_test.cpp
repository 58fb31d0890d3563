/*
 * Checks the printed table of enhancement costs line by line: the header, the padded labels, the
 * base cost, the cost under the given settings and the blank lines between groups. The helpers
 * split the table into lines and find a row by its position, and each test changes a few fields of
 * the same level 150 settings. Amounts are compared as text, so digit grouping counts too.
 */
#include "texts/cost_table.h"

#include "engine/rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Blank lines inside the text stay as empty strings, which the line counts below rely on; the
// newline at the end adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The row labelled `label`, skipping the header and blank lines.
std::string Row(const std::string& text, int label) {
    // Counts rows from 1 instead of reading the printed label, so a wrong label shows up as a
    // mismatch. A row that is not there gives an empty string.
    int seen = 0;
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == '<') continue;
        if (++seen == label) return line;
    }
    return {};
}

SimSettings Normal150() {
    SimSettings s;
    s.itemLevel = 150;
    s.starLimit = 25;
    return s;
}

TEST(CostTableText, WorkedExampleAllThreeColumns) {
    // Label n is the attempt made at star n - 1, so guarding from star 12 first shows in row 13.
    // Discounts add up and guarding adds one full base cost: in table B row 1 costs 55% of base
    // (30 + 10 + 5 off), and row 13 costs 155%, 8,588,400 becoming 13,312,020.
    SimSettings a = Normal150();
    SimSettings b = Normal150();
    b.eventDiscount = 30;
    b.firstGuardedStar = 12;
    b.mvpDiscount = 10;
    b.pcRoomDiscount = 5;
    SimSettings c = b;
    c.eventDiscount = 0;
    c.event100 = true;

    struct Case {
        int label;
        const char* base;
        const char* chargeA;
        const char* chargeB;
        const char* chargeC;
    };
    // Row 16 of table C has no guarding charge because event100 is set: 85% of 30,087,200 is
    // 25,574,120. From row 18 on, guarding and the MVP and PC room discounts no longer apply, so B
    // pays 70% and C the base cost.
    const Case cases[] = {
        {1, "136,000", "136,000", "74,800", "115,600"},
        {6, "811,000", "811,000", "446,050", "689,350"},
        {10, "1,351,000", "1,351,000", "743,050", "1,148,350"},
        {11, "5,470,800", "5,470,800", "3,008,940", "4,650,180"},
        {12, "6,919,400", "6,919,400", "3,805,670", "5,881,490"},
        {13, "8,588,400", "8,588,400", "13,312,020", "15,888,540"},
        {15, "12,638,500", "12,638,500", "19,589,675", "23,381,225"},
        {16, "30,087,200", "30,087,200", "46,635,160", "25,574,120"},
        {17, "35,437,900", "35,437,900", "54,928,745", "65,560,115"},
        {18, "41,351,400", "41,351,400", "28,945,980", "41,351,400"},
        {21, "62,696,400", "62,696,400", "43,887,480", "62,696,400"},
        {25, "100,389,000", "100,389,000", "70,272,300", "100,389,000"},
    };
    const std::string tableA = CostTableText(a), tableB = CostTableText(b), tableC = CostTableText(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        char label[8];
        std::snprintf(label, sizeof label, "%2d", k.label);
        const std::string prefix = std::string(label) + "성 강화시도 비용 : " + k.base + " 메소 -> ";
        EXPECT_EQ(Row(tableA, k.label), prefix + k.chargeA + " 메소");
        EXPECT_EQ(Row(tableB, k.label), prefix + k.chargeB + " 메소");
        EXPECT_EQ(Row(tableC, k.label), prefix + k.chargeC + " 메소");
    }
    // Written out in full, so the space before a one-digit label is checked without the formatting
    // used above.
    EXPECT_EQ(Row(tableA, 1), " 1성 강화시도 비용 : 136,000 메소 -> 136,000 메소");
}

TEST(CostTableText, HeaderAndBlankLinesOfTheNormalTable) {
    const std::string table = CostTableText(Normal150());
    const std::vector<std::string> lines = Lines(table);
    // Header, 25 rows and two blank lines. Row k is at index k up to 11; the blank line at 12
    // moves the later ones down, so row 16 is at 17.
    ASSERT_EQ(lines.size(), 1u + 25u + 2u);
    EXPECT_EQ(lines[0], "<일반 아이템 150제 강화 비용 (기본 -> 입력조건)>");
    EXPECT_EQ(lines[12], "");  // after the row labelled 11
    EXPECT_EQ(lines[18], "");  // after the row labelled 16
    EXPECT_EQ(lines[11].substr(0, 2), "11");
    EXPECT_EQ(lines[17].substr(0, 2), "16");
    EXPECT_EQ(table.back(), '\n');
}

TEST(CostTableText, SuperiorShowsTheBaseCostAlone) {
    SimSettings s = Normal150();
    s.itemKind = ItemKind::Superior;
    // The discount is set to show that it leaves this table unchanged. It also stops at 15 rows
    // despite a star limit of 25, and has no blank lines.
    s.eventDiscount = 30;
    std::string expected = "<슈페리얼 아이템 150제 강화 비용>\n";
    for (int label = 1; label <= 15; ++label) {
        char prefix[12];  // room for any int, so the compiler need not prove the label short
        std::snprintf(prefix, sizeof prefix, "%2d", label);
        expected += std::string(prefix) + "성 강화시도 비용 : 55,832,200 메소\n";
    }
    EXPECT_EQ(CostTableText(s), expected);
}

TEST(CostTableText, RowCountFollowsTheLevelBands) {
    struct Case {
        int level, rows, blanks;
    };
    // Levels come in pairs on either side of a band edge. A blank line appears only when rows
    // follow it: 10 rows need none, 15 have the one after row 11, and 20 also have the one after
    // row 16.
    const Case cases[] = {{1, 5, 0},    {97, 5, 0},   {98, 8, 0},   {108, 10, 0}, {117, 10, 0},
                          {118, 15, 1}, {127, 15, 1}, {128, 20, 2}, {137, 20, 2}, {138, 25, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SimSettings s = Normal150();
        s.itemLevel = c.level;
        const std::vector<std::string> lines = Lines(CostTableText(s));
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(1 + c.rows + c.blanks));
    }
}

TEST(CostTableText, Level90FiveRows) {
    SimSettings s = Normal150();
    s.itemLevel = 90;
    const std::vector<std::string> lines = Lines(CostTableText(s));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "<일반 아이템 90제 강화 비용 (기본 -> 입력조건)>");
    // No discount is set, so both amounts in a row are the same.
    const char* costs[] = {"30,200", "59,300", "88,500", "117,600", "146,800"};
    for (int i = 0; i < 5; ++i) {
        char row[128];
        std::snprintf(row, sizeof row, " %d성 강화시도 비용 : %s 메소 -> %s 메소", i + 1, costs[i], costs[i]);
        EXPECT_EQ(lines[i + 1], row);
    }
}

}  // namespace

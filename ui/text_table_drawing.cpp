/*
 * Draws a table by measuring first and painting second. Layout turns each cell into lines,
 * ColumnWidths takes the widest line of each column, and TotalWidth decides whether ranges must be
 * broken and both steps repeated. Spare width then widens the gaps, and rows are painted downwards
 * until one no longer fits.
 */
#include "ui/text_table_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::Color;
using platform::TextAlign;

namespace {

constexpr Color kBackground{255, 255, 255};
constexpr Color kFrame{64, 64, 64};
constexpr Color kHeader{230, 234, 240};
constexpr Color kMarked{255, 244, 200};
constexpr Color kText{0, 0, 0};
constexpr int kMargin = 6;
constexpr int kMinGap = 6;

// A table's cells as the lines each is drawn in.
using Lines = std::vector<std::vector<std::vector<std::string>>>;

// Every cell on one line, or a range ("low ~ high") broken after its "~" when one line each is too wide.
Lines Layout(const TextTable& table, bool breakRanges) {
    Lines lines;
    for (const auto& row : table) {
        auto& cells = lines.emplace_back();
        for (const std::string& cell : row) {
            const std::size_t at = breakRanges ? cell.find(" ~ ") : std::string::npos;
            if (at == std::string::npos) {
                cells.push_back({cell});
            } else {
                // The blank after the tilde is dropped: in "10 ~ 20" the match is at 2, which
                // gives "10 ~" and "20".
                cells.push_back({cell.substr(0, at + 2), cell.substr(at + 3)});
            }
        }
    }
    return lines;
}

std::vector<int> ColumnWidths(const platform::Canvas& canvas, const Lines& lines) {
    std::vector<int> columns;
    for (const auto& row : lines) {
        // Rows may differ in length; the list only grows, so every cell has a column width to
        // index when it is drawn.
        columns.resize(std::max(columns.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c) {
            for (const std::string& line : row[c]) columns[c] = std::max(columns[c], canvas.TextWidth(line));
        }
    }
    return columns;
}

int TotalWidth(const std::vector<int>& columns) {
    int total = 2 * kMargin + kMinGap * std::max(0, static_cast<int>(columns.size()) - 1);
    for (const int w : columns) total += w;
    return total;
}

}  // namespace

void DrawTextTable(platform::Canvas& canvas, const TextTable& table, int markedRow) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    canvas.FillRect(0, 0, width, height, kBackground);
    canvas.FrameRect(0, 0, width, height, kFrame);
    if (table.empty()) return;

    Lines lines = Layout(table, false);
    std::vector<int> columns = ColumnWidths(canvas, lines);
    if (TotalWidth(columns) > width) {
        lines = Layout(table, true);
        columns = ColumnWidths(canvas, lines);
    }
    // What is left of the width goes between the columns.
    const int gaps = static_cast<int>(columns.size()) - 1;
    // The total already counts the smallest gaps, so only the rest is shared out: width 300, total
    // 280 and two gaps give 6 + 20 / 2 = 16. A table still too wide after breaking keeps gaps of 6
    // and may run past the right edge.
    const int gap = gaps > 0 ? std::clamp(kMinGap + (width - TotalWidth(columns)) / gaps, kMinGap, 24) : 0;

    const int lineHeight = canvas.TextHeight();
    int top = 2;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        std::size_t rowLines = 1;
        for (const auto& cell : lines[r]) rowLines = std::max(rowLines, cell.size());
        const int rowHeight = static_cast<int>(rowLines) * lineHeight + 3;
        // A row is drawn whole or not at all, and the first that does not fit ends the table.
        if (top + rowHeight > height) break;
        if (r == 0) canvas.FillRect(1, top - 1, width - 2, rowHeight, kHeader);
        // Row 0 is the header, so a markedRow of 0 shades lines[1].
        if (r > 0 && static_cast<int>(r) - 1 == markedRow) canvas.FillRect(1, top - 1, width - 2, rowHeight, kMarked);
        int x = kMargin;
        for (std::size_t c = 0; c < lines[r].size(); ++c) {
            for (std::size_t l = 0; l < lines[r][c].size(); ++l) {
                const int y = top + static_cast<int>(l) * lineHeight;
                if (c == 0) {
                    canvas.DrawString(x, y, lines[r][c][l], kText, TextAlign::Left);
                } else {
                    canvas.DrawString(x + columns[c], y, lines[r][c][l], kText, TextAlign::Right);
                }
            }
            x += columns[c] + gap;
        }
        top += rowHeight;
    }
}

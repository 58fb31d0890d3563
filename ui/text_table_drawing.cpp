#include "ui/text_table_drawing.h"

#include <algorithm>
#include <vector>

using platform::Color;
using platform::TextAlign;

namespace {

constexpr Color kBackground{255, 255, 255};
constexpr Color kFrame{64, 64, 64};
constexpr Color kHeader{230, 234, 240};
constexpr Color kMarked{255, 244, 200};
constexpr Color kText{0, 0, 0};

}  // namespace

void DrawTextTable(platform::Canvas& canvas, const TextTable& table, int markedRow) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    canvas.FillRect(0, 0, width, height, kBackground);
    canvas.FrameRect(0, 0, width, height, kFrame);
    if (table.empty()) return;

    std::vector<int> columns;
    for (const auto& row : table) {
        columns.resize(std::max(columns.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c) columns[c] = std::max(columns[c], canvas.TextWidth(row[c]));
    }
    // What is left of the width goes between the columns, at least a few pixels each.
    int used = 0;
    for (const int w : columns) used += w;
    const int margin = 6;
    const int gaps = static_cast<int>(columns.size()) - 1;
    const int gap = gaps > 0 ? std::clamp((width - 2 * margin - used) / gaps, 6, 24) : 0;

    const int rowHeight = canvas.TextHeight() + 3;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const int top = 2 + static_cast<int>(r) * rowHeight;
        if (top + rowHeight > height) break;
        if (r == 0) canvas.FillRect(1, top - 1, width - 2, rowHeight, kHeader);
        if (r > 0 && static_cast<int>(r) - 1 == markedRow) canvas.FillRect(1, top - 1, width - 2, rowHeight, kMarked);
        int x = margin;
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            if (c == 0) {
                canvas.DrawString(x, top, table[r][c], kText, TextAlign::Left);
            } else {
                canvas.DrawString(x + columns[c], top, table[r][c], kText, TextAlign::Right);
            }
            x += columns[c] + gap;
        }
    }
}

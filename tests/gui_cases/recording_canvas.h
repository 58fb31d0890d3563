#pragma once

// A canvas that records what a dialog draws, for every backend's tests: no toolkit here.
#include "ui/platform/canvas.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

struct RecordingCanvas : platform::Canvas {
    struct Shape {
        char kind;  // 'F'ill, 'R'ect frame, 'L'ine, 'T'ext
        int x, y, width, height;
        platform::Color color;
        std::string text;
    };
    RecordingCanvas(int width = 600, int height = 300) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void FillRect(int x, int y, int w, int h, platform::Color c) override {
        shapes.push_back({'F', x, y, w, h, c, {}});
    }
    void FrameRect(int x, int y, int w, int h, platform::Color c) override {
        shapes.push_back({'R', x, y, w, h, c, {}});
    }
    void DrawLine(int x1, int y1, int x2, int y2, platform::Color c, int) override {
        shapes.push_back({'L', x1, y1, x2 - x1, y2 - y1, c, {}});
    }
    void DrawTextAt(int left, int top, std::string_view text, platform::Color c) override {
        shapes.push_back({'T', left, top, TextWidth(text), TextHeight(), c, std::string(text)});
    }
    int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()) * 6; }
    int TextHeight() const override { return 12; }

    bool Drew(std::string_view text) const {
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const Shape& s) { return s.kind == 'T' && s.text == text; });
    }
    // The lines of one colour, in the order drawn; a line's second end is at x + width, y + height.
    std::vector<Shape> LinesOf(platform::Color c) const {
        std::vector<Shape> lines;
        for (const Shape& s : shapes) {
            if (s.kind == 'L' && s.color.red == c.red && s.color.green == c.green && s.color.blue == c.blue) {
                lines.push_back(s);
            }
        }
        return lines;
    }
    // Whether every line, rectangle and fill stays on the canvas.
    bool AllOnCanvas() const {
        for (const Shape& s : shapes) {
            if (s.kind == 'L') {
                for (const auto& [x, y] : {std::pair{s.x, s.y}, std::pair{s.x + s.width, s.y + s.height}}) {
                    if (x < 0 || x >= width_ || y < 0 || y >= height_) return false;
                }
            } else if (s.kind != 'T') {
                if (s.x < 0 || s.y < 0 || s.x + s.width > width_ || s.y + s.height > height_) return false;
            }
        }
        return true;
    }

    std::vector<Shape> shapes;

private:
    int width_;
    int height_;
};

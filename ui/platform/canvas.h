#pragma once

#include "ui/platform/icon.h"

#include <cstdint>
#include <string_view>

namespace platform {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

enum class TextAlign { Left, Center, Right };

// Drawing into a control that its dialog draws itself, in the control's pixels with 0, 0 at its top left. Every
// backend draws the same shapes: a dialog's picture is the same on each.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void FillRect(int x, int y, int width, int height, Color color) = 0;
    // The outline just inside the rectangle, one pixel wide.
    virtual void FrameRect(int x, int y, int width, int height, Color color) = 0;
    // From the first point up to and including the second.
    virtual void DrawLine(int x1, int y1, int x2, int y2, Color color, int thickness) = 0;
    // One line of text in the dialog's font with its top at y; x is its left edge, centre or right edge.
    void DrawString(int x, int y, std::string_view text, Color color, TextAlign align) {
        const int width = align == TextAlign::Left ? 0 : TextWidth(text);
        DrawTextAt(align == TextAlign::Center ? x - width / 2 : x - width, y, text, color);
    }
    // One line of text in the dialog's font with its top left corner at left, top.
    virtual void DrawTextAt(int left, int top, std::string_view text, Color color) = 0;
    virtual int TextWidth(std::string_view text) const = 0;
    virtual int TextHeight() const = 0;
};

// Drawing on a dialog's window itself while it paints, in the window's client pixels.
class WindowPainter {
public:
    virtual ~WindowPainter() = default;

    // Clears the area behind an icon, as a minimised window does before drawing it.
    virtual void EraseIconBackground() = 0;
    // The icon at the system's icon size (SystemIconWidth and SystemIconHeight).
    virtual void DrawIcon(int x, int y, const Icon& icon) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
};

}  // namespace platform

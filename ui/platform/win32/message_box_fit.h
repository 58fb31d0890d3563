#pragma once

// A message box as wide as its longest line. Some systems (wine among them) lay the box out for a narrower text
// than its font draws and wrap long lines, even inside a word ("메소" over two lines in the cost table); the
// program's texts are laid out line by line, so the box is widened to them instead, within the screen.
#include "ui/platform/win32/win32_api.h"

namespace platform::win32 {

// Shows MessageBoxW with the box fitted to its lines once it is laid out; returns its answer.
int MessageBoxFittedToLines(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// Widens the box's text to its longest line, moving the buttons and growing the box to match; for tests too.
void FitMessageBoxToLines(HWND box);

}  // namespace platform::win32

#include "system/progress_line.h"

#include "system/win32/windows_api.h"

#include <iostream>

namespace {

// What the interrupt handler may read; it runs on a thread of its own that the system starts for Ctrl-C.
HANDLE gConsole = nullptr;
volatile LONG gLineShown = 0;
bool gHandlerInstalled = false;

// Back to the start of the line and blank to its end, on the console itself: this works whether or not the console
// reads escape sequences, and needs none of the standard error stream that the run's thread may be writing.
void ClearConsoleLine(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    const COORD start{0, info.dwCursorPosition.Y};
    DWORD written = 0;
    FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X), start, &written);
    SetConsoleCursorPosition(console, start);
}

BOOL WINAPI ClearLineOnInterrupt(DWORD event) {
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && gLineShown != 0) ClearConsoleLine(gConsole);
    return FALSE;  // on to the system's handler, which ends the program as interrupted
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd) {
    gConsole = GetStdHandle(STD_ERROR_HANDLE);
    gLineShown = 0;
    if (!gHandlerInstalled && SetConsoleCtrlHandler(ClearLineOnInterrupt, TRUE)) gHandlerInstalled = true;
}

ProgressLine::~ProgressLine() {
    Clear();
    if (gHandlerInstalled) {
        SetConsoleCtrlHandler(ClearLineOnInterrupt, FALSE);
        gHandlerInstalled = false;
    }
}

void ProgressLine::Show(std::string_view text) {
    // Marked before it is written: an interrupt that comes while it is written, or just after, must clear it.
    shown_ = true;
    gLineShown = 1;
    // Through standard error, which hands the text to the console as UTF-16 and erases the rest of the line even
    // where the console reads no escape sequences (SetUpConsoleStreams).
    std::cerr << '\r' << Fit(text, Columns()) << "\033[K" << std::flush;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::cerr.flush();
    ClearConsoleLine(gConsole);
    shown_ = false;
    gLineShown = 0;
}

int ProgressLine::Columns() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(gConsole, &info) && info.srWindow.Right > info.srWindow.Left) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return 80;
}

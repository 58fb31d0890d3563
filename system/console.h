#pragma once

#include "system/output_failure.h"

#include <cstddef>
#include <string_view>

// The runner's standard output and error on the system's console. One interface; posix/console.cpp and
// win32/console.cpp implement it and the build compiles the one for the target system.

// Call once at the start of main, before anything is written. On Windows, what std::cout and std::cerr write to a
// console window goes through WriteConsoleW as UTF-16: UTF-8 bytes would be read in the console's code page (949,
// 437, ...) and come out garbled. Redirected to a file, a pipe or NUL they stay UTF-8 bytes. The erase-to-end-of-line
// sequence of the progress line works on every console: where it has no virtual-terminal processing, the buffer
// erases with spaces itself. On every system the first failure writing standard output is kept for
// StandardOutputFailure.
void SetUpConsoleStreams();

// How writing standard output has failed so far, in the system's words; nothing failed before SetUpConsoleStreams.
OutputFailure StandardOutputFailure();

// Whether standard output can be written at all. Closed (`>&-`), its descriptor would go to the next file the
// program opens; the runner says so before anything is opened or played.
bool StandardOutputIsOpen();

// Whether standard error is an interactive console, the only place for a progress line: a terminal on POSIX, a
// console window on Windows (where isatty() also holds for NUL).
bool StandardErrorIsConsole();

// What the console writer needs from text, kept apart from the console so both systems test it.
namespace console_text {

// The erase-to-end-of-line sequence the progress line uses.
inline constexpr std::string_view kEraseLine = "\033[K";

// The length of the longest prefix of `text` that ends on a whole UTF-8 character, so a character split across two
// writes is converted whole. Bytes that can never become a character (a stray continuation byte, a bad lead) count
// as whole: they are passed on, not held back for ever.
std::size_t CompleteUtf8Prefix(std::string_view text);

}  // namespace console_text

#include "system/console.h"

#include "system/win32/windows_api.h"

#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

// A console window, not a file, a pipe or NUL: NUL is a character device too, but has no console mode.
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != 0;
}

// Collects UTF-8 text and hands it to the console as UTF-16, whole characters at a time.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {
        DWORD mode = 0;
        if (GetConsoleMode(console, &mode)) {
            // Windows 10 and later understand escape sequences once asked to; older consoles refuse.
            virtualTerminal_ = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                               SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        }
    }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_.push_back(traits_type::to_char_type(c));
            if (pending_.size() >= kFlushSize) Flush();
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.size() >= kFlushSize) Flush();
        return count;
    }

    int sync() override { return Flush() ? 0 : -1; }

private:
    static constexpr std::size_t kFlushSize = 4096;

    bool Flush() {
        std::size_t ready = console_text::CompleteUtf8Prefix(pending_);
        std::string_view text(pending_.data(), ready);
        bool ok = true;
        if (virtualTerminal_) {
            ok = WriteText(text);
        } else {
            // Hold back a part of the erase sequence split from its rest.
            for (std::size_t part = console_text::kEraseLine.size() - 1; part > 0; --part) {
                if (text.size() >= part && text.ends_with(console_text::kEraseLine.substr(0, part))) {
                    text.remove_suffix(part);
                    ready -= part;
                    break;
                }
            }
            for (std::size_t erase; (erase = text.find(console_text::kEraseLine)) != std::string_view::npos;) {
                ok = WriteText(text.substr(0, erase)) && ok;
                EraseToEndOfLine();
                text.remove_prefix(erase + console_text::kEraseLine.size());
            }
            ok = WriteText(text) && ok;
        }
        pending_.erase(0, ready);
        return ok;
    }

    bool WriteText(std::string_view text) {
        if (text.empty()) return true;
        const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (length <= 0) return false;
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
        const wchar_t* rest = wide.data();
        DWORD left = static_cast<DWORD>(wide.size());
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(console_, rest, left, &written, nullptr) || written == 0) return false;
            rest += written;
            left -= written;
        }
        return true;
    }

    // What "\033[K" does on a console that reads no escape sequences: blanks from the cursor to the end of the line,
    // leaving the cursor where it is.
    void EraseToEndOfLine() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(console_, &info) || info.dwSize.X <= info.dwCursorPosition.X) return;
        const auto count = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
        DWORD written = 0;
        FillConsoleOutputCharacterW(console_, L' ', count, info.dwCursorPosition, &written);
        FillConsoleOutputAttribute(console_, info.wAttributes, count, info.dwCursorPosition, &written);
    }

    HANDLE console_;
    bool virtualTerminal_ = false;
    std::string pending_;
};

FailureRecordingBuffer* standardOutput = nullptr;

// A write through the C runtime (a file, a pipe, NUL) sets errno and the Windows error beside it; a console write
// sets the Windows error alone. A pipe whose reader has gone fails with ERROR_NO_DATA or ERROR_BROKEN_PIPE.
OutputFailure DescribeWindowsError() {
    const DWORD last = GetLastError();
    const int error = errno;
    const unsigned long system = error != 0 ? _doserrno : last;
    // The C runtime maps these to EINVAL; the Windows error of the write that failed says what it was. Wine reports
    // a Unix pipe whose reader has gone (`| head -1`) as ERROR_PIPE_NOT_CONNECTED.
    const auto gone = [](unsigned long code) {
        return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
    };
    OutputFailure failure;
    failure.readerGone = error == EPIPE || gone(system) || gone(last);
    // The C runtime's words where it has them, the same as on other systems.
    if (error != 0) {
        failure.reason = std::generic_category().message(error);
    } else if (system != 0) {
        failure.reason = std::system_category().message(static_cast<int>(system));
    }
    return failure;
}

void UseConsoleFor(std::ostream& stream, DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    // Never deleted: the standard streams are flushed at exit, after every object of this program is gone.
    if (IsConsole(handle)) stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void SetUpConsoleStreams() {
    // libstdc++ gives the standard streams new buffers when synchronisation is first turned off; turned off here,
    // before the console's buffers go in, a later call changes nothing.
    std::ios::sync_with_stdio(false);
    UseConsoleFor(std::cout, STD_OUTPUT_HANDLE);
    UseConsoleFor(std::cerr, STD_ERROR_HANDLE);
    UseConsoleFor(std::clog, STD_ERROR_HANDLE);
    standardOutput = &RecordFailuresOf(std::cout, DescribeWindowsError);
}

OutputFailure StandardOutputFailure() {
    return standardOutput != nullptr ? standardOutput->Failure() : OutputFailure{};
}

bool StandardOutputIsOpen() {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || _get_osfhandle(1) == -1) return false;
    // A handle can stand for nothing (a descriptor closed with `>&-` before wine started the program): writing
    // nothing to it tells, without writing anything anywhere else.
    DWORD written = 0;
    return WriteFile(handle, "", 0, &written, nullptr) != 0 || GetLastError() != ERROR_INVALID_HANDLE;
}

bool StandardErrorIsConsole() {
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

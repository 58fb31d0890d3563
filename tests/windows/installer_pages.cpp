// Walks the installer's pages as a user would, clicking the forward button on each, and checks that every text on a
// page that holds Hangul is drawn in a font that has it: a font without Hangul shows the product name as boxes.
// Prints each page's texts, installs, and ends when the installer does.
//   installer_pages.exe INSTALLER.exe FOLDER
// Exit status 0 when every page was readable and the installer finished, 1 otherwise.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kForwardButton = 1;  // "Next", "I Agree", "Install" and "Finish" in turn
constexpr auto kPatience = std::chrono::seconds(90);

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

bool HasHangul(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c >= 0xAC00 && c <= 0xD7A3) return true;
    }
    return false;
}

// The control's pixels as they are on the screen now.
std::vector<COLORREF> Pixels(HWND control) {
    RECT box{};
    GetWindowRect(control, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    std::vector<COLORREF> pixels;
    // From the screen: another process's window cannot be asked to paint into a device context of this one.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(memory, x, y));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The control's pixels once they hold still: wine copies a window's drawing to the screen on its own time, later
// under load, so a capture right after a change may still show what was there before.
std::vector<COLORREF> SettledPixels(HWND control, const std::vector<COLORREF>& before,
                                    std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::vector<COLORREF> now = Pixels(control);
    while (std::chrono::steady_clock::now() < deadline) {
        if (now != before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::vector<COLORREF> again = Pixels(control);
            if (again == now) return now;
            now = std::move(again);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = Pixels(control);
    }
    return now;
}

// Shows `text` in the control (a static of the installer's, another process's) and takes its pixels once they differ
// from `before` and hold still, or when the patience runs out (they may not differ at all). The area is repainted
// from the parent, since the installer's statics may draw on a transparent background.
std::vector<COLORREF> PixelsShowing(HWND control, const std::wstring& text, const std::vector<COLORREF>& before,
                                    std::chrono::milliseconds patience) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    RECT box{};
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&box), 2);
    RedrawWindow(GetParent(control), &box, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return SettledPixels(control, before, patience);
}

// Whether the control's font draws Hangul. The handle of another process's font cannot be read here, so the control
// is shown Hangul and then characters no font has (which draw as the font's box for a missing glyph): a font without
// Hangul draws both alike. The Hangul differs from the control's own text in any font (it is shorter), so its
// pixels are waited for until they change; those of the missing characters are waited for a while, and stay the
// same only when the font has no Hangul. Its own text is put back afterwards.
bool DrawsHangul(HWND control) {
    using std::chrono::milliseconds;
    const std::wstring original = TextOf(control);
    const std::vector<COLORREF> shown = SettledPixels(control, {}, milliseconds(2000));
    const std::vector<COLORREF> hangul =
        PixelsShowing(control, L"\uBA5C\uBCF4\uB77C \uC2DC\uBBAC", shown, milliseconds(10000));
    const std::vector<COLORREF> missing =
        PixelsShowing(control, L"\uE000\uE001\uE002 \uE003\uE004", hangul, milliseconds(3000));
    PixelsShowing(control, original, missing, milliseconds(2000));
    return hangul != missing;
}

struct Search {
    DWORD process;
    HWND found = nullptr;
};

// The installer's main window: the visible dialog of its process that holds the forward button.
HWND FindInstaller(DWORD process) {
    Search search{process};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->process && IsWindowVisible(window) && GetDlgItem(window, kForwardButton) != nullptr &&
                GetDlgItem(window, IDCANCEL) != nullptr) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The page shown inside the main window: its child dialog.
HWND PageOf(HWND installer) {
    for (HWND child = GetWindow(installer, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == L"#32770" && IsWindowVisible(child)) return child;
    }
    return nullptr;
}

struct PageCheck {
    int page;
    std::vector<std::string> problems;
};

// Prints the page's texts and notes every one whose Hangul its font cannot draw.
void CheckPage(HWND installer, PageCheck& check) {
    std::printf("page %d:\n", check.page);
    EnumChildWindows(
        installer,
        [](HWND control, LPARAM data) -> BOOL {
            auto* check = reinterpret_cast<PageCheck*>(data);
            if (!IsWindowVisible(control)) return TRUE;
            const std::wstring text = TextOf(control);
            if (text.empty()) return TRUE;
            std::printf("  %s: %s\n", Narrow(ClassOf(control)).c_str(), Narrow(text).c_str());
            if (!HasHangul(text) || ClassOf(control) != L"Static") return TRUE;
            if (!DrawsHangul(control)) {
                check->problems.push_back("page " + std::to_string(check->page) + ": \"" + Narrow(text) +
                                          "\" is drawn in a font without Hangul");
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&check));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_pages.exe INSTALLER.exe FOLDER\n");
        return 2;
    }
    // /D= comes last and unquoted, as the installer reads it.
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" /D=" + argv[2];
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "installer_pages: could not start the installer (error %lu)\n", GetLastError());
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::vector<std::string> problems;
    HWND shownPage = nullptr;
    int pages = 0;
    bool finished = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            finished = true;
            break;
        }
        HWND installer = FindInstaller(process.dwProcessId);
        HWND page = installer != nullptr ? PageOf(installer) : nullptr;
        HWND forward = installer != nullptr ? GetDlgItem(installer, kForwardButton) : nullptr;
        // A page is read once it is up and the forward button takes a click (not while the files are copied).
        if (page == nullptr || page == shownPage || !IsWindowEnabled(forward)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        shownPage = page;
        PageCheck check{++pages, {}};
        CheckPage(installer, check);
        problems.insert(problems.end(), check.problems.begin(), check.problems.end());
        PostMessageW(installer, WM_COMMAND, MAKEWPARAM(kForwardButton, BN_CLICKED), reinterpret_cast<LPARAM>(forward));
    }
    if (!finished) {
        problems.push_back("the installer did not finish within " + std::to_string(kPatience.count()) +
                           " seconds, after " + std::to_string(pages) + " pages");
        TerminateProcess(process.hProcess, 1);
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (finished && status != 0) problems.push_back("the installer ended with status " + std::to_string(status));
    if (pages < 5) problems.push_back("only " + std::to_string(pages) + " pages were shown");
    for (const std::string& problem : problems) std::fprintf(stderr, "installer_pages: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

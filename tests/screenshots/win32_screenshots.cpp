// Makes the README's pictures of the Windows window: the real main dialog under wine (or Windows), driven by control
// number as a user would, every picture copied from the screen with the window's frame and written as a bitmap in
// the current folder. tools/make-screenshots runs it and turns the bitmaps into PNG.
#include "engine/random.h"
#include "res/resource.h"
#include "ui/analysis_dialog.h"
#include "ui/main_dialog.h"
#include "ui/platform/win32/win32_window.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Pump(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - start < milliseconds);
}

// The screen under these windows, frames and all, as a 24-bit bottom-up bitmap file.
void Save(const char* name, std::initializer_list<HWND> windows) {
    RECT area{};
    for (HWND window : windows) {
        RECT rect{};
        GetWindowRect(window, &rect);
        UnionRect(&area, &area, &rect);
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), imageBytes);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!out) {
        std::fprintf(stderr, "win32_screenshots: could not write %s\n", name);
        ++failures;
        return;
    }
    std::printf("%s: %dx%d\n", name, width, height);
}

// The modal window (a dialog or a message box) that the next click opens: acted on once it is on screen, from a
// timer of the modal loop that the click waits in.
std::function<void(HWND)> onModal;
HWND mainWindow = nullptr;

void CALLBACK FindModal(HWND, UINT, UINT_PTR timer, DWORD) {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t className[16] = {};
            GetClassNameW(hwnd, className, 16);
            if (hwnd != mainWindow && IsWindowVisible(hwnd) && std::wstring(className) == L"#32770") {
                reinterpret_cast<Search*>(param)->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr || !onModal) return;
    KillTimer(nullptr, timer);
    Pump(500);
    auto act = std::move(onModal);
    onModal = nullptr;
    act(search.found);
}

void ClickWithModal(int controlId, std::function<void(HWND)> act) {
    onModal = std::move(act);
    SetTimer(nullptr, 0, 50, &FindModal);
    SendMessageW(GetDlgItem(mainWindow, controlId), BM_CLICK, 0, 0);
}

void Close(HWND modal) {
    PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void Type(int controlId, const wchar_t* text) {
    SetWindowTextW(GetDlgItem(mainWindow, controlId), text);
}

}  // namespace

int main() {
    CmelvoraDlg dialog;
    dialog.Create();
    mainWindow = platform::Win32WindowOf(dialog)->Handle();
    SetWindowPos(mainWindow, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(1000);
    Save("windows.bmp", {mainWindow});

    Type(res::IDC_SAMPLES, L"10000");
    Type(res::IDC_TARGET_STAR, L"24");
    SeedRandom(20240601);
    ClickWithModal(res::IDC_START, [](HWND notice) {
        Save("windows-run-complete.bmp", {mainWindow, notice});
        Close(notice);
    });
    Pump(500);
    Save("windows-results.bmp", {mainWindow});

    ClickWithModal(res::IDC_COST_TABLE, [](HWND table) {
        Save("windows-cost-table.bmp", {mainWindow, table});
        Close(table);
    });
    ClickWithModal(res::IDC_SPREAD, [](HWND spread) {
        Save("spread-windows.bmp", {spread});
        Close(spread);
    });
    // The exact answer, for a goal whose curve it draws in full: while it computes, and when its curve and choices
    // have come.
    Type(res::IDC_TARGET_STAR, L"22");
    SendMessageW(GetDlgItem(mainWindow, res::IDC_EXACT), BM_CLICK, 0, 0);
    CAnalysisDlg* analysis = dialog.AnalysisDialog();
    HWND analysisWindow = analysis != nullptr ? platform::Win32WindowOf(*analysis)->Handle() : nullptr;
    if (analysisWindow == nullptr) {
        std::fprintf(stderr, "win32_screenshots: the analysis dialog did not open\n");
        return 1;
    }
    Pump(300);
    if (analysis->Computing()) Save("analysis-computing-windows.bmp", {analysisWindow});
    for (int waited = 0; !analysis->Ready() && waited < 120000; waited += 100) Pump(100);
    Pump(300);
    Save("analysis-windows.bmp", {analysisWindow});
    analysis->Close();
    Pump(200);
    return failures == 0 ? 0 : 1;
}

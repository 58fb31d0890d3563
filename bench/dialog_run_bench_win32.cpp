// The window-run benchmark with the Win32 window. Google Benchmark is not built for Windows, so this is a plain
// program.
#include "bench/dialog_run_bench.h"
#include "ui/platform/win32/win32_window.h"

#include <cstring>
#include <string>

namespace {

// Acts on the controls as the dialog manager delivers a user's input; every message box passes through the seam,
// which answers the completion notice at once.
class Win32Driver {
public:
    Win32Driver() {
        platform::win32::SetMessageBoxHook([this](HWND, const std::wstring&, const std::wstring&, UINT) {
            noticeAt_ = bench::Clock::now();
            return IDOK;
        });
    }

    void Type(CmelvoraDlg& dialog, int controlId, const char* text) {
        SetDlgItemTextW(Hwnd(dialog), controlId, std::wstring(text, text + std::strlen(text)).c_str());  // ASCII
    }
    void Click(CmelvoraDlg& dialog, int controlId) {
        SendMessageW(GetDlgItem(Hwnd(dialog), controlId), BM_CLICK, 0, 0);
    }
    bench::Clock::time_point NoticeAt() const { return noticeAt_; }

private:
    static HWND Hwnd(CmelvoraDlg& dialog) { return platform::Win32WindowOf(dialog)->Handle(); }

    bench::Clock::time_point noticeAt_{};
};

}  // namespace

int main() {
    Win32Driver driver;
    bench::RunDialogBench(driver);
    return 0;
}

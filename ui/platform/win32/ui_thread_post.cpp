#include "ui/platform/win32/win32_backend.h"

#include "ui/platform/win32/win32_api.h"

#include <atomic>
#include <memory>
#include <new>

namespace platform {
namespace {

constexpr UINT kRunPostedCall = WM_APP + 0x4D;

// A message-only window of the UI thread. A message posted to the thread itself would be lost while a modal loop
// (a dialog's, a message box's) runs, since such loops dispatch only messages with a window; this window's are
// dispatched by every loop.
std::atomic<HWND> postWindow{nullptr};

LRESULT CALLBACK PostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunPostedCall) {
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void Win32Backend::PrepareUiThreadPosts() {
    if (postWindow.load() != nullptr) return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PostWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MelvoraUiThreadPosts";
    RegisterClassW(&windowClass);
    postWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
}

bool Win32Backend::PostToUiThread(std::function<void()> call) noexcept {
    const HWND window = postWindow.load();
    if (window == nullptr) return false;
    std::function<void()>* posted = new (std::nothrow) std::function<void()>(std::move(call));
    if (posted == nullptr) return false;
    if (PostMessageW(window, kRunPostedCall, 0, reinterpret_cast<LPARAM>(posted))) return true;
    delete posted;
    return false;
}

}  // namespace platform

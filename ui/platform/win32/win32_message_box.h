#pragma once

// Every message box of the program passes through here, so that tests can watch them.
#include "ui/platform/win32/win32_api.h"

#include <functional>
#include <string>

namespace platform::win32 {

// A box captioned and iconed as the caller asks; returns when it is closed.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// Replaces MessageBoxW while set: the hook gets what the box would show and returns its answer (IDOK).
using MessageBoxHook = std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform::win32

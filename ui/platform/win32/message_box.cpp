/*
 * Shows message boxes fitted to their lines, unless a hook has been set, which then gets the call
 * and supplies the answer; an empty hook restores the real box.
 */
#include "ui/platform/win32/win32_message_box.h"

#include "ui/platform/win32/message_box_fit.h"

namespace platform::win32 {
namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    if (Hook()) return Hook()(owner, text, caption, type);
    return MessageBoxFittedToLines(owner, text.c_str(), caption.c_str(), type);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

}  // namespace platform::win32

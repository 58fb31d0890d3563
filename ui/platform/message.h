#pragma once

#include "ui/platform/icon.h"

#include <cstdint>

namespace platform {

// Window messages as the dialogs see them.
enum class MessageKind {
    SysCommand,     // a system-menu command: command and param
    Paint,          // the window needs painting
    QueryDragIcon,  // the icon to show while the minimised window is dragged: answered in dragIcon
    Command,        // a button click or a dialog command: controlId
    DrawItem,       // a control the dialog draws itself needs drawing: controlId, canvas
};

class Canvas;

struct Message {
    explicit Message(MessageKind messageKind) : kind(messageKind) {}

    MessageKind kind;
    int controlId = 0;
    unsigned command = 0;
    std::intptr_t param = 0;
    Icon dragIcon;
    Canvas* canvas = nullptr;
};

// System-menu commands every window has.
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_CLOSE = 0xF060;

// Key messages, with the virtual-key codes the dialogs look at.
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;

struct KeyMessage {
    unsigned message;  // WM_KEYDOWN or WM_KEYUP
    int virtualKey;    // a VK_ code, or 0 for any key the dialogs do not name
};

}  // namespace platform

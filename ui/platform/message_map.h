/*
 * Routes a message to a dialog's member function through a table searched from front to back. The
 * On...Entry functions build the entries, each setting the one handler pointer that fits its kind,
 * and DispatchMessage calls that pointer without testing it, so an entry must carry the handler of
 * its kind. An answer, such as the drag icon, goes back in the message itself.
 */
#pragma once

#include "ui/platform/message.h"

#include <span>

namespace platform {

// One entry of a dialog's message map: a message, for commands the control number, and the handler.
template <class D>
struct MessageMapEntry {
    MessageKind kind;
    int controlId = 0;
    // The builders below fill these fields by position. This pointer and onPaint have the same
    // type, so swapping the two would still compile and would send clicks and paints to the wrong
    // slot.
    void (D::*onCommand)() = nullptr;
    void (D::*onSysCommand)(unsigned, std::intptr_t) = nullptr;
    void (D::*onPaint)() = nullptr;
    Icon (D::*onQueryDragIcon)() = nullptr;
    void (D::*onDrawItem)(Canvas&) = nullptr;
};

template <class D>
constexpr MessageMapEntry<D> OnSysCommandEntry(void (D::*handler)(unsigned, std::intptr_t)) {
    return {MessageKind::SysCommand, 0, nullptr, handler, nullptr, nullptr};
}

template <class D>
constexpr MessageMapEntry<D> OnPaintEntry(void (D::*handler)()) {
    return {MessageKind::Paint, 0, nullptr, nullptr, handler, nullptr};
}

template <class D>
constexpr MessageMapEntry<D> OnQueryDragIconEntry(Icon (D::*handler)()) {
    return {MessageKind::QueryDragIcon, 0, nullptr, nullptr, nullptr, handler};
}

template <class D>
constexpr MessageMapEntry<D> OnClickedEntry(int controlId, void (D::*handler)()) {
    return {MessageKind::Command, controlId, handler, nullptr, nullptr, nullptr};
}

template <class D>
constexpr MessageMapEntry<D> OnDrawItemEntry(int controlId, void (D::*handler)(Canvas&)) {
    return {MessageKind::DrawItem, controlId, nullptr, nullptr, nullptr, nullptr, handler};
}

// Calls the handler of the first entry that matches; false when none does.
template <class D>
bool DispatchMessage(std::span<const MessageMapEntry<D>> map, D& dialog, Message& message) {
    for (const MessageMapEntry<D>& entry : map) {
        if (entry.kind != message.kind) continue;
        switch (message.kind) {
            case MessageKind::Command:
                // Here continue goes on with the loop, not the switch: for control 7, an entry for
                // control 5 is passed over and the search goes on.
                if (entry.controlId != message.controlId) continue;
                (dialog.*entry.onCommand)();
                return true;
            case MessageKind::SysCommand:
                (dialog.*entry.onSysCommand)(message.command, message.param);
                return true;
            case MessageKind::Paint:
                (dialog.*entry.onPaint)();
                return true;
            case MessageKind::QueryDragIcon:
                message.dragIcon = (dialog.*entry.onQueryDragIcon)();
                return true;
            case MessageKind::DrawItem:
                // Without a canvas there is nothing to bind the handler's reference to, so the
                // message counts as unmatched.
                if (entry.controlId != message.controlId || message.canvas == nullptr) continue;
                (dialog.*entry.onDrawItem)(*message.canvas);
                return true;
        }
    }
    return false;
}

}  // namespace platform

#pragma once

#include <span>
#include <string_view>

namespace res {

// A Tab control is a strip of page names (its caption, one name a line) over the area its pages share: the controls
// of a page show only while its name is chosen.
enum class ControlKind { Edit, PushButton, DefaultPushButton, Radio, Static, Icon, Tab };

// Style marks of a control, combined as bits.
enum ControlStyle : unsigned {
    kNoStyle = 0,
    kGroup = 1u << 0,     // starts a group: radio buttons up to the next mark belong together
    kTabStop = 1u << 1,   // reached with the Tab key
    kCentered = 1u << 2,  // static text centred in its box
    kNoPrefix = 1u << 3,  // ampersands shown as typed
    kOwnerDraw = 1u << 4,  // a static that the dialog draws itself
    // Thin symbols, drawn unsmoothed where smoothing would fade their outlines.
    kCrispText = 1u << 5,
};

// One control of a dialog template; position and size are in dialog units. For an icon control the caption names
// the icon resource by number.
struct ControlTemplate {
    int id;
    std::string_view name;  // resource name, empty for unnumbered labels
    ControlKind kind;
    std::string_view caption;
    int x, y, width, height;
    unsigned styles;
    // The page of the dialog's Tab control the control belongs to, from 1; 0 for a control shown on every page.
    int page = 0;
};

struct DialogTemplate {
    int id;
    std::string_view name;
    std::string_view caption;
    std::string_view fontFace;
    int fontPointSize;
    int width, height;  // dialog units
    bool minimizeBox;
    bool appWindow;  // its own task-bar entry
    std::span<const ControlTemplate> controls;
};

// The dialog template of this number, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

// The control of this number in the template, or nullptr (unnumbered labels are never found).
const ControlTemplate* FindControl(const DialogTemplate& dialog, int controlId);

}  // namespace res

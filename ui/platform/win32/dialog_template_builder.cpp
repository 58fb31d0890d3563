/*
 * Flattens a dialog description from the resources into the 16-bit words that the Windows dialog
 * manager reads as an extended template. BuildDialogTemplate writes the header with caption and
 * font, then one item per control in template order, through a single Writer that appends words
 * and pads. The format carries no field names or offsets, so the order and width of the writes are
 * the format itself: one field missing or too wide shifts what follows. ControlStyle supplies the
 * style bits of each item, and ClassOf the number of its predefined window class.
 */
#include "ui/platform/win32/dialog_template_builder.h"

#include "ui/platform/win32/win32_text.h"

#include <charconv>

namespace platform::win32 {
namespace {

// Numbers the system predefines for its built-in classes; behind a 0xFFFF word they take the place
// of a class name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr BYTE kHangulCharset = 129;
constexpr WORD kNormalWeight = 400;

class Writer {
public:
    void Word(WORD value) { words_.push_back(value); }
    // Low word first, as a little-endian DWORD lies in memory: 0x00010002 becomes 0x0002, 0x0001.
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    // Writes one word per UTF-16 unit and a closing zero, so an empty text is a single zero word.
    void Text(std::string_view text) {
        for (wchar_t c : Widen(text)) Word(static_cast<WORD>(c));
        Word(0);
    }
    // The 0xFFFF tells the reader that a number follows where a string could stand.
    void Ordinal(WORD value) {
        Word(0xFFFF);
        Word(value);
    }
    // Counts from the start of the buffer: 33 words get one zero and become 34, while 34 stay as
    // they are.
    void AlignDword() {
        if (words_.size() % 2 != 0) Word(0);
    }
    std::vector<WORD> Take() { return std::move(words_); }

private:
    std::vector<WORD> words_;
};

WORD ClassOf(res::ControlKind kind) {
    switch (kind) {
        case res::ControlKind::Edit:
            return kEditClass;
        case res::ControlKind::PushButton:
        case res::ControlKind::DefaultPushButton:
        case res::ControlKind::Radio:
            return kButtonClass;
        case res::ControlKind::Static:
        case res::ControlKind::Icon:
        case res::ControlKind::Tab:  // named by its class name instead
            return kStaticClass;
    }
    // Reached only for a kind that has no case above.
    return kStaticClass;
}

}  // namespace

DWORD ControlStyle(const res::ControlTemplate& control) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.styles & res::kGroup) style |= WS_GROUP;
    if (control.styles & res::kTabStop) style |= WS_TABSTOP;
    // The low style bits mean different things to each window class, so they are chosen by kind.
    // The value 1, for example, is BS_DEFPUSHBUTTON on a button but SS_CENTER on a static.
    switch (control.kind) {
        case res::ControlKind::Edit:
            style |= WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
            break;
        case res::ControlKind::PushButton:
            style |= BS_PUSHBUTTON;
            break;
        case res::ControlKind::DefaultPushButton:
            style |= BS_DEFPUSHBUTTON;
            break;
        case res::ControlKind::Radio:
            style |= BS_AUTORADIOBUTTON;
            break;
        case res::ControlKind::Static:
            // Owner drawing is a static type of its own in the same bits as the alignments, so the
            // centring and prefix marks are ignored here.
            if (control.styles & res::kOwnerDraw) {
                style |= SS_OWNERDRAW;
                break;
            }
            style |= (control.styles & res::kCentered) ? SS_CENTER : SS_LEFT;
            if (control.styles & res::kNoPrefix) style |= SS_NOPREFIX;
            break;
        case res::ControlKind::Icon:
            style |= SS_ICON;
            break;
        case res::ControlKind::Tab:
            // It lies under its pages' controls and must not paint over them.
            style |= WS_CLIPSIBLINGS;
            break;
    }
    return style;
}

std::vector<WORD> BuildDialogTemplate(const res::DialogTemplate& dialogTemplate) {
    Writer out;
    // DS_SETFONT announces the font fields after the caption; without it the dialog manager would
    // read them as the first item.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    if (dialogTemplate.minimizeBox) style |= WS_MINIMIZEBOX;
    // The main window shows itself; other dialogs are shown by the dialog manager once initialised.
    if (dialogTemplate.appWindow) style |= WS_VISIBLE;
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature of the extended template
    out.Dword(0);      // helpID
    out.Dword(dialogTemplate.appWindow ? WS_EX_APPWINDOW : 0);
    out.Dword(style);
    // Must equal the number of items written below, since the dialog manager reads exactly as many
    // as it is told.
    out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    out.Word(0);  // x
    out.Word(0);  // y
    out.Word(static_cast<WORD>(dialogTemplate.width));
    out.Word(static_cast<WORD>(dialogTemplate.height));
    out.Word(0);  // no menu
    out.Word(0);  // the dialog manager's own window class
    out.Text(dialogTemplate.caption);
    out.Word(static_cast<WORD>(dialogTemplate.fontPointSize));
    out.Word(kNormalWeight);
    out.Word(MAKEWORD(FALSE, kHangulCharset));  // italic, then charset
    out.Text(dialogTemplate.fontFace);

    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        // Items must start on a DWORD boundary, and the texts before them can end on an odd word.
        out.AlignDword();
        out.Dword(0);  // helpID
        out.Dword(0);  // exStyle
        out.Dword(ControlStyle(control));
        out.Word(static_cast<WORD>(control.x));
        out.Word(static_cast<WORD>(control.y));
        out.Word(static_cast<WORD>(control.width));
        out.Word(static_cast<WORD>(control.height));
        out.Dword(static_cast<DWORD>(control.id));
        if (control.kind == res::ControlKind::Tab) {
            // This class has no predefined number, and it must be registered through the common
            // controls before the dialog is created.
            out.Text("SysTabControl32");
        } else {
            out.Ordinal(ClassOf(control.kind));
        }
        if (control.kind == res::ControlKind::Tab) {
            out.Text("");  // its page names are added as items once it exists
        } else if (control.kind == res::ControlKind::Icon) {
            // The caption names the icon resource by number.
            int iconId = 0;
            // A caption of "101" ends up as the words 0xFFFF, 101. Without leading digits iconId
            // keeps its 0.
            std::from_chars(control.caption.data(), control.caption.data() + control.caption.size(), iconId);
            out.Ordinal(static_cast<WORD>(iconId));
        } else {
            out.Text(control.caption);
        }
        out.Word(0);  // no creation data
    }
    return out.Take();
}

}  // namespace platform::win32

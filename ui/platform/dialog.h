#pragma once

#include "ui/platform/accessible_content.h"
#include "ui/platform/icon.h"
#include "ui/platform/message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DataExchange;
class DialogWindow;
class SystemMenu;
class WindowPainter;

// A control text that is written out on demand.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual void WriteText(std::string& text) const = 0;
};

enum class MessageBoxIcon { Information, Exclamation };

// What the save-file dialog asks: its title, the name it suggests and the one kind of file it offers.
struct SaveFileRequest {
    std::string title;
    std::string suggestedName;
    std::string typeName;   // "CSV 파일"
    std::string extension;  // "csv": added to a name typed without one
};
// Answers the save-file dialog in place of the user: the chosen path (UTF-8), or nullopt for a cancel.
using SaveFileAnswer = std::function<std::optional<std::string>(const SaveFileRequest&)>;
// Makes every save-file dialog ask this instead of the platform's dialog, as tests need; an empty one restores the
// platform's dialog.
void SetSaveFileAnswer(SaveFileAnswer answer);

// Result of a modal dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A dialog built from one of the templates in res/: its window, controls, data exchange, message boxes and system
// menu. Dialog classes derive from it and speak in control numbers and texts; none of them touches a widget.
class Dialog {
public:
    explicit Dialog(int templateId);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Builds the window, initialises it and runs it modally; returns the result that ended it.
    int DoModal();
    // Builds the window, initialises it and shows it without waiting, as tests and embedders need.
    void Create();
    // Shows the dialog without waiting, over its owner: a modeless dialog that stays above the owner, takes input
    // while the owner does too (also while the owner runs modally), and goes when the owner goes. The window is
    // built and initialised the first time; after EndDialog has hidden it, this shows the same window again.
    void ShowModeless(Dialog& owner);
    // Whether the window is on screen: shown and not ended since.
    bool IsShown() const;
    void EndDialog(int result);

    void SetDlgItemText(int controlId, std::string_view text);
    // Makes the control's text whatever the source writes. The source is asked only when the text is read or
    // painted, so a text that changes very often costs nothing in between; the caller keeps the source alive and
    // calls this again whenever what it would write changes.
    void SetDlgItemText(int controlId, const TextSource& source);
    // The control's latest text, also while a handler is still running and the screen lags behind.
    std::string GetDlgItemText(int controlId) const;
    void EnableDlgItem(int controlId, bool enable);
    bool IsDlgItemEnabled(int controlId) const;
    // Draws a control the dialog draws itself again, with what its handler draws now.
    void RedrawDlgItem(int controlId);
    // What a screen reader reads of a control the dialog draws itself; screen readers are told it changed.
    void SetDlgItemAccessible(int controlId, AccessibleContent content);
    // Checks a radio button; the others of its group lose their check.
    void CheckRadioButton(int controlId);
    // Exactly 1 for a checked button, else 0.
    int IsDlgButtonChecked(int controlId) const;

    // A modal box with one OK button, captioned with the application title; returns when it is closed.
    void ShowMessageBox(std::string_view text, MessageBoxIcon icon);

    // The platform's save-file dialog over this one; the chosen path in UTF-8, or nullopt when the user cancels.
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request);

    // The platform's report of an allocation that could not be made.
    void ReportOutOfMemory();

    // Runs the data exchange: from the controls into the members (saving, with checks) or the other way.
    bool UpdateData(bool saveAndValidate);

    // The window's system menu, or nullptr before the window exists.
    SystemMenu* GetSystemMenu();
    void SetIcon(const Icon& icon, bool bigIcon);
    bool IsIconic() const;
    // What the message map answers for the drag icon of the minimised window.
    Icon QueryDragIcon();

    // The backend's window, for the backend's own tests; nullptr before Create or DoModal.
    DialogWindow* Window() const { return window_.get(); }

protected:
    // Called once the controls exist; the base loads the members into the controls. Returning true puts the focus
    // on the first control with a tab stop.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange);
    // Sees every key message before the dialog does; true swallows it.
    virtual bool PreTranslateMessage(const KeyMessage& message);
    // The OK command (the Enter key): the base saves the data and ends the dialog when that succeeds.
    virtual void OnOK();
    // The cancel command (Escape, the close button): the base ends the dialog with IDCANCEL.
    virtual void OnCancel();
    // The dialog's message map; false when it has no entry for the message.
    virtual bool OnMessage(Message& message);

    // What the window does for a system command or a paint that the message map passes on.
    void DefaultSysCommand(unsigned command, std::intptr_t param);
    void DefaultPaint();

private:
    friend class DataExchange;
    friend class DialogWindow;
    friend class PaintContext;

    void BuildWindow();
    // Delivers a message to the message map, else to what the window does by default.
    void Dispatch(Message& message);
    void HandleMessage(Message& message);
    void DispatchCommand(int controlId);
    void FocusAndSelect(int controlId);

    int templateId_;
    std::unique_ptr<DialogWindow> window_;
};

// Draws into the dialog's window while it paints (the paint message's handler); does nothing outside a paint.
class PaintContext {
public:
    explicit PaintContext(Dialog& dialog);
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    // Clears the area behind an icon, as a minimised window does before drawing it.
    void EraseIconBackground();
    void DrawIcon(int x, int y, const Icon& icon);
    int ClientWidth() const;
    int ClientHeight() const;

private:
    std::unique_ptr<WindowPainter> painter_;
};

// The system's icon size in pixels.
int SystemIconWidth();
int SystemIconHeight();

}  // namespace platform

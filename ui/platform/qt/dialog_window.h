#pragma once

// The widget side of a Dialog: private to the platform layer.
#include "res/dialog_template.h"
#include "ui/platform/dialog.h"
#include "ui/platform/qt/qt_system_menu.h"

#include <QDialog>

#include <chrono>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QStyle;

namespace platform {

class DialogWindow : public QDialog {
public:
    DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate);
    ~DialogWindow() override;

    struct Control {
        const res::ControlTemplate* definition = nullptr;
        QWidget* widget = nullptr;
        QLineEdit* edit = nullptr;
        QAbstractButton* button = nullptr;
        QLabel* label = nullptr;
        // The latest text of a label or button, or the source that writes it; edits keep theirs in the widget.
        mutable std::string text;
        mutable const TextSource* source = nullptr;
        bool dirty = false;
    };

    Control* Find(int controlId);
    const Control* Find(int controlId) const;
    Control* FirstTabStop();

    void SetText(Control& control, std::string_view text);
    void SetText(Control& control, const TextSource& source);
    std::string Text(const Control& control) const;
    // Puts every text set since the last flush into its widget; paintNow repaints them at once.
    void FlushTexts(bool paintNow);

    SystemMenu& Menu() { return systemMenuApi_; }
    QMenu* MenuWidget() { return systemMenu_; }
    void OpenSystemMenu(const QPoint& globalPos);
    QPainter* ActivePainter() const { return activePainter_; }
    // Has the dialog draw one of its owner-drawn controls.
    void DrawItem(int controlId, Canvas& canvas);

    // Handlers run inside a scope: texts they set reach the screen when the outermost scope ends, and in between at
    // a steady rate, so a long synchronous handler still visibly moves.
    class HandlerScope {
    public:
        explicit HandlerScope(DialogWindow& window) : window_(window) { ++window_.handlerDepth_; }
        ~HandlerScope() {
            if (--window_.handlerDepth_ == 0) window_.FlushTexts(false);
        }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        DialogWindow& window_;
    };

    bool detached = false;  // set when the owning Dialog is going away
    int openBoxes = 0;      // message boxes shown over the window and not yet closed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build(const res::DialogTemplate& dialogTemplate);
    QWidget* MakeControl(Control& control, QButtonGroup*& currentGroup);
    int PixelsX(int dialogUnits) const;
    int PixelsY(int dialogUnits) const;
    void PushText(Control& control);
    bool HandleKey(const QKeyEvent& key);
    // Writes out a text that was given as a source.
    static void Materialize(const Control& control);
    // A label's text has changed: shows it now outside a handler, else marks it for the next paint.
    void TextChanged(Control& control);

    Dialog& owner_;
    std::vector<Control> controls_;
    std::vector<int> indexById_;  // control number -> index into controls_, -1 for none
    QMenu* systemMenu_ = nullptr;
    QtSystemMenu systemMenuApi_;
    int baseUnitX_ = 0;
    int baseUnitY_ = 0;
    QPainter* activePainter_ = nullptr;
    QStyle* radioStyle_ = nullptr;

    int handlerDepth_ = 0;
    unsigned writesSinceClockCheck_ = 0;
    bool anyDirty_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace platform

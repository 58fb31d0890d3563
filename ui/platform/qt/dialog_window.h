#pragma once

// The Qt side of a Dialog's window: its controls as widgets. Private to the backend and its tests.
#include "res/dialog_template.h"
#include "ui/platform/dialog_window.h"
#include "ui/platform/qt/qt_system_menu.h"

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QStyle;
class QTabWidget;

namespace platform {

class QtDialogWindow : public QDialog, public DialogWindow {
public:
    QtDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate);
    ~QtDialogWindow() override;

    void Initialize() override;
    int RunModal() override;
    void Show() override;
    void ShowOwned(DialogWindow& owner) override;
    bool IsShown() const override { return isVisible(); }
    void End(int result) override;
    void EnableControl(const Control& control, bool enable) override;
    bool IsControlEnabled(const Control& control) const override;
    void RedrawControl(const Control& control) override;
    void ShowAccessibleContent(const Control& control) override;
    void CheckRadio(const Control& control) override;
    bool IsChecked(const Control& control) const override;
    void FocusAndSelect(const Control& control) override;
    SystemMenu* Menu() override { return &systemMenuApi_; }
    void SetIcon(const Icon& icon, bool bigIcon) override;
    bool IsMinimized() const override;
    void ToolkitSysCommand(unsigned command, std::intptr_t param) override;
    void DefaultPaint() override {}
    std::unique_ptr<WindowPainter> BeginWindowPaint() override;

    QMenu* MenuWidget() { return systemMenu_; }
    void OpenSystemMenu(const QPoint& globalPos);
    QPainter* ActivePainter() const { return activePainter_; }
    // Has the dialog draw one of its owner-drawn controls.
    void DrawItem(int controlId, Canvas& canvas);

protected:
    std::string EditText(const Control& control) const override;
    void SetEditText(const Control& control, std::string_view text) override;
    void ShowText(const Control& control, bool paintNow) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The widgets of one control, at its index in the control table.
    struct Widgets {
        QWidget* widget = nullptr;
        QLineEdit* edit = nullptr;
        QAbstractButton* button = nullptr;
        QLabel* label = nullptr;
        QTabWidget* tabs = nullptr;
    };

    void Build();
    QWidget* MakeControl(const Control& control, Widgets& widgets, QButtonGroup*& currentGroup);
    const Widgets& WidgetsOf(const Control& control) const { return widgets_[IndexOf(control)]; }
    // Gives the control's widget the name and description a screen reader reads for what it shows now.
    void ShowAccessibleText(const Control& control);
    int PixelsX(int dialogUnits) const;
    int PixelsY(int dialogUnits) const;
    bool HandleKey(const QKeyEvent& key);
    // Shows the controls of one page of the tab strip (from 1) and hides the other pages'.
    void ShowPage(int page);
    // Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+Page Down and Up) turn the pages, wherever the focus is.
    bool TurnPage(const QKeyEvent& key);

    std::vector<Widgets> widgets_;
    QMenu* systemMenu_ = nullptr;
    QtSystemMenu systemMenuApi_;
    int baseUnitX_ = 0;
    int baseUnitY_ = 0;
    QPainter* activePainter_ = nullptr;
    QStyle* radioStyle_ = nullptr;
    QTabWidget* pages_ = nullptr;
};

}  // namespace platform

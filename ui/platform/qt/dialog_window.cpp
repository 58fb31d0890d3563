#include "ui/platform/qt/dialog_window.h"

#include "ui/platform/canvas.h"
#include "ui/platform/qt/dialog_font.h"
#include "ui/platform/qt/owner_draw_area.h"
#include "ui/platform/qt/qt_backend.h"
#include "ui/platform/qt/qt_icon.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace platform {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int VirtualKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        default:
            break;
    }
    if ((event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) ||
        (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)) {
        return event.key();  // the same codes as the virtual keys of digits and letters
    }
    return 0;
}

QColor ToQColor(Color color) {
    return QColor(color.red, color.green, color.blue);
}

// The paint operations on a QPainter over one control.
class QtCanvas : public Canvas {
public:
    QtCanvas(QPainter& painter, const QWidget& widget) : painter_(painter), widget_(widget), metrics_(widget.font()) {}

    int Width() const override { return widget_.width(); }
    int Height() const override { return widget_.height(); }

    void FillRect(int x, int y, int width, int height, Color color) override {
        painter_.fillRect(x, y, width, height, ToQColor(color));
    }
    void FrameRect(int x, int y, int width, int height, Color color) override {
        if (width <= 0 || height <= 0) return;
        painter_.setPen(QPen(ToQColor(color), 1));
        painter_.setBrush(Qt::NoBrush);
        // A cosmetic pen outlines from the top-left pixel to one short of the far edge, as GDI's frame does.
        painter_.drawRect(x, y, width - 1, height - 1);
    }
    void DrawLine(int x1, int y1, int x2, int y2, Color color, int thickness) override {
        painter_.setPen(QPen(ToQColor(color), thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter_.drawLine(x1, y1, x2, y2);
    }
    void DrawTextAt(int left, int top, std::string_view text, Color color) override {
        painter_.setPen(ToQColor(color));
        painter_.drawText(left, top + metrics_.ascent(), ToQString(text));
    }
    int TextWidth(std::string_view text) const override { return metrics_.horizontalAdvance(ToQString(text)); }
    int TextHeight() const override { return metrics_.height(); }

private:
    QPainter& painter_;
    const QWidget& widget_;
    QFontMetrics metrics_;
};

// The classic radio button sets its caption close to the circle; the layouts are drawn for that spacing.
class RadioStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

std::unique_ptr<DialogWindow> QtBackend::MakeDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate) {
    return std::make_unique<QtDialogWindow>(owner, dialogTemplate);
}

QtDialogWindow::QtDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate)
    : QDialog(nullptr), DialogWindow(owner, dialogTemplate), systemMenuApi_(nullptr) {
    Build();
}

QtDialogWindow::~QtDialogWindow() {
    // A dialog this one owns belongs to its own Dialog, which deletes it; Qt must not delete it with its owner.
    for (QtDialogWindow* owned : findChildren<QtDialogWindow*>(Qt::FindDirectChildrenOnly)) {
        owned->hide();
        owned->setParent(nullptr, owned->windowFlags());
    }
}

void QtDialogWindow::Initialize() {
    HandlerScope scope(*this);
    if (!InitDialog()) return;
    // The focus goes to the first control with a tab stop.
    for (const Control& control : Controls()) {
        QWidget* widget = WidgetsOf(control).widget;
        if ((control.definition->styles & res::kTabStop) && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int QtDialogWindow::RunModal() {
    return exec();
}

void QtDialogWindow::Show() {
    show();
}

void QtDialogWindow::ShowOwned(DialogWindow& owner) {
    // A child window of the owner: above it, and not blocked while the owner runs modally.
    auto* ownerWidget = static_cast<QtDialogWindow*>(&owner);
    if (parentWidget() != ownerWidget) setParent(ownerWidget, windowFlags());
    show();
    raise();
    activateWindow();
}

void QtDialogWindow::End(int result) {
    done(result);
}

int QtDialogWindow::PixelsX(int dialogUnits) const {
    return static_cast<int>(std::lround(dialogUnits * baseUnitX_ / 4.0));
}

int QtDialogWindow::PixelsY(int dialogUnits) const {
    return static_cast<int>(std::lround(dialogUnits * baseUnitY_ / 8.0));
}

void QtDialogWindow::Build() {
    const res::DialogTemplate& dialogTemplate = Template();
    setObjectName(ToQString(dialogTemplate.name));
    setWindowTitle(ToQString(dialogTemplate.caption));
    const QFont font = DialogFont(ToQString(dialogTemplate.fontFace), dialogTemplate.fontPointSize);
    setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);
    baseUnitX_ = units.x;
    baseUnitY_ = units.y;

    // A fixed frame with a caption, system menu and close button; the main window also minimises and, having no
    // owner, gets its own task-bar entry.
    Qt::WindowFlags flags = (dialogTemplate.appWindow ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);
    setFixedSize(PixelsX(dialogTemplate.width), PixelsY(dialogTemplate.height));

    widgets_.resize(Controls().size());
    QButtonGroup* group = nullptr;
    QWidget* previousTabStop = nullptr;
    for (std::size_t i = 0; i < Controls().size(); ++i) {
        const Control& control = Controls()[i];
        Widgets& widgets = widgets_[i];
        QWidget* widget = MakeControl(control, widgets, group);
        widgets.widget = widget;
        if (widgets.button != nullptr) {
            // Every click, also on a radio button that is already checked, is the control's command.
            const int id = control.definition->id;
            connect(widgets.button, &QAbstractButton::clicked, this, [this, id] { DispatchCommand(id); });
        }
        widget->setObjectName(control.definition->name.empty() ? QStringLiteral("static%1").arg(i + 1)
                                                               : ToQString(control.definition->name));
        int width = PixelsX(control.definition->width);
        // Captions in this font run a little wider than the layout allows; a radio button keeps its whole caption.
        if (control.definition->kind == res::ControlKind::Radio) width = std::max(width, widget->sizeHint().width());
        widget->setGeometry(PixelsX(control.definition->x), PixelsY(control.definition->y), width,
                            PixelsY(control.definition->height));
        widget->installEventFilter(this);
        if (control.definition->styles & res::kTabStop) {
            if (previousTabStop != nullptr) setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
    }
    for (const Control& control : Controls()) {
        ShowAccessibleText(control);
        // A label that names an edit is its buddy, so a screen reader finds the pair either way.
        const int labelIndex = control.accessible.LabelIndex();
        if (WidgetsOf(control).edit != nullptr && labelIndex >= 0) {
            if (QLabel* label = widgets_[static_cast<std::size_t>(labelIndex)].label)
                label->setBuddy(WidgetsOf(control).edit);
        }
    }
    if (pages_ != nullptr) ShowPage(1);
    systemMenu_ = new QMenu(this);
    systemMenu_->setObjectName(QStringLiteral("systemMenu"));
    systemMenuApi_ = QtSystemMenu(systemMenu_);
    if (dialogTemplate.minimizeBox) systemMenuApi_.AppendItem(SC_MINIMIZE, "최소화(&N)");
    systemMenuApi_.AppendItem(SC_CLOSE, "닫기(&C)\tAlt+F4");
    connect(systemMenu_, &QMenu::triggered, this,
            [this](QAction* action) { SystemCommand(action->data().toUInt(), 0); });
}

QWidget* QtDialogWindow::MakeControl(const Control& control, Widgets& widgets, QButtonGroup*& currentGroup) {
    const res::ControlTemplate& definition = *control.definition;
    const QString caption = ToQString(definition.caption);
    switch (definition.kind) {
        case res::ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setFrame(true);
            edit->setFocusPolicy(Qt::StrongFocus);
            widgets.edit = edit;
            return edit;
        }
        case res::ControlKind::PushButton:
        case res::ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(caption, this);
            // Enter is the dialog's to handle, not Qt's default-button logic.
            button->setAutoDefault(false);
            button->setDefault(definition.kind == res::ControlKind::DefaultPushButton);
            button->setFocusPolicy(definition.styles & res::kTabStop ? Qt::StrongFocus : Qt::ClickFocus);
            widgets.button = button;
            return button;
        }
        case res::ControlKind::Radio: {
            auto* radio = new QRadioButton(caption, this);
            if (radioStyle_ == nullptr) {
                radioStyle_ = new RadioStyle();
                radioStyle_->setParent(this);
            }
            radio->setStyle(radioStyle_);
            // Radio buttons without a tab stop are reached with the mouse; the group mark starts a new group.
            radio->setFocusPolicy(definition.styles & res::kTabStop ? Qt::StrongFocus : Qt::ClickFocus);
            if ((definition.styles & res::kGroup) || currentGroup == nullptr) {
                currentGroup = new QButtonGroup(this);
                currentGroup->setExclusive(true);
            }
            currentGroup->addButton(radio);
            widgets.button = radio;
            return radio;
        }
        case res::ControlKind::Static: {
            if (definition.styles & res::kOwnerDraw) {
                if (definition.styles & res::kGroup) currentGroup = nullptr;
                // Each paint becomes the dialog's draw-item message.
                return new OwnerDrawArea(this, [this, id = definition.id](QPainter& painter, const QWidget& area) {
                    QtCanvas canvas(painter, area);
                    DrawItem(id, canvas);
                });
            }
            auto* label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((definition.styles & res::kCentered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            label->setFocusPolicy(Qt::NoFocus);
            // A static of two lines or more breaks its text between words, as the system's static does.
            label->setWordWrap(definition.height >= 16 && !(definition.styles & res::kCentered));
            widgets.label = label;
            if (definition.styles & res::kGroup) currentGroup = nullptr;
            return label;
        }
        case res::ControlKind::Tab: {
            // The strip and the frame of the area the pages share; the pages' controls are the dialog's own, stacked
            // over it, and shown or hidden with their page.
            auto* tabs = new QTabWidget(this);
            for (const QString& name : caption.split(QLatin1Char('\n'))) tabs->addTab(new QWidget(), name);
            tabs->setFocusPolicy(definition.styles & res::kTabStop ? Qt::StrongFocus : Qt::ClickFocus);
            connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { ShowPage(index + 1); });
            widgets.tabs = tabs;
            pages_ = tabs;
            return tabs;
        }
        case res::ControlKind::Icon: {
            auto* label = new QLabel(this);
            const Icon icon = LoadIconResource(caption.toInt());
            if (!icon.IsNull()) label->setPixmap(QIconOf(icon).pixmap(SystemIconWidth(), SystemIconHeight()));
            label->setFocusPolicy(Qt::NoFocus);
            return label;
        }
    }
    return new QWidget(this);
}

void QtDialogWindow::EnableControl(const Control& control, bool enable) {
    WidgetsOf(control).widget->setEnabled(enable);
}

bool QtDialogWindow::IsControlEnabled(const Control& control) const {
    return WidgetsOf(control).widget->isEnabled();
}

void QtDialogWindow::RedrawControl(const Control& control) {
    WidgetsOf(control).widget->update();
}

void QtDialogWindow::ShowAccessibleContent(const Control& control) {
    if (auto* area = dynamic_cast<OwnerDrawArea*>(WidgetsOf(control).widget)) area->SetContent(control.content);
}

void QtDialogWindow::CheckRadio(const Control& control) {
    // The button group takes the check from the others.
    if (QAbstractButton* button = WidgetsOf(control).button) button->setChecked(true);
}

bool QtDialogWindow::IsChecked(const Control& control) const {
    const QAbstractButton* button = WidgetsOf(control).button;
    return button != nullptr && button->isChecked();
}

void QtDialogWindow::FocusAndSelect(const Control& control) {
    const Widgets& widgets = WidgetsOf(control);
    widgets.widget->setFocus(Qt::OtherFocusReason);
    if (widgets.edit != nullptr) widgets.edit->selectAll();
}

void QtDialogWindow::SetIcon(const Icon& icon, bool) {
    // One icon object carries every size, so the big and the small icon are the same call here.
    setWindowIcon(QIconOf(icon));
}

bool QtDialogWindow::IsMinimized() const {
    return isMinimized();
}

void QtDialogWindow::ToolkitSysCommand(unsigned command, std::intptr_t) {
    if ((command & 0xFFF0) == SC_MINIMIZE) showMinimized();
}

std::string QtDialogWindow::EditText(const Control& control) const {
    return WidgetsOf(control).edit->text().toStdString();
}

void QtDialogWindow::SetEditText(const Control& control, std::string_view text) {
    WidgetsOf(control).edit->setText(ToQString(text));
}

void QtDialogWindow::ShowText(const Control& control, bool paintNow) {
    const Widgets& widgets = WidgetsOf(control);
    const QString text = ToQString(control.text);
    if (widgets.label != nullptr) {
        widgets.label->setText(text);
    } else if (widgets.button != nullptr) {
        widgets.button->setText(text);
    }
    if (control.accessible.FollowsText()) ShowAccessibleText(control);
    // A synchronous paint of just this control; no event is processed.
    if (paintNow) widgets.widget->repaint();
}

void QtDialogWindow::ShowAccessibleText(const Control& control) {
    if (control.accessible.kind() == AccessibleText::Kind::Own) return;
    QWidget* widget = WidgetsOf(control).widget;
    widget->setAccessibleName(ToQString(control.accessible.Name(control.text)));
    widget->setAccessibleDescription(ToQString(control.accessible.Description(control.text)));
}

void QtDialogWindow::OpenSystemMenu(const QPoint& globalPos) {
    systemMenu_->exec(globalPos);
}

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // The dialog sees a key before the control that has the focus; a key the control then leaves alone reaches the
    // window's own keyPressEvent.
    if (event->type() != QEvent::KeyPress || detached || watched != focusWidget()) {
        return QDialog::eventFilter(watched, event);
    }
    return HandleKey(*static_cast<QKeyEvent*>(event));
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handling of Escape and Enter is replaced by the dialog's.
    if (!detached && HandleKey(*event)) return;
    QWidget::keyPressEvent(event);
}

void QtDialogWindow::ShowPage(int page) {
    for (const Control& control : Controls()) {
        if (control.definition->page != 0) WidgetsOf(control).widget->setVisible(control.definition->page == page);
    }
    // The focus does not stay on a control that went with its page.
    QWidget* focus = focusWidget();
    if (pages_ != nullptr && (focus == nullptr || !focus->isVisibleTo(this))) pages_->setFocus(Qt::OtherFocusReason);
}

bool QtDialogWindow::TurnPage(const QKeyEvent& key) {
    if (pages_ == nullptr || !(key.modifiers() & Qt::ControlModifier)) return false;
    int step = 0;
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_PageDown) step = 1;
    if (key.key() == Qt::Key_Backtab || key.key() == Qt::Key_PageUp) step = -1;
    if (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier)) step = -1;
    if (step == 0) return false;
    const int count = pages_->count();
    pages_->setCurrentIndex((pages_->currentIndex() + step + count) % count);
    return true;
}

bool QtDialogWindow::HandleKey(const QKeyEvent& key) {
    if (TurnPage(key)) return true;
    if (key.key() == Qt::Key_Space && (key.modifiers() & Qt::AltModifier)) {
        OpenSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    const bool pushButtonHasFocus = qobject_cast<QPushButton*>(focusWidget()) != nullptr;
    const KeyMessage message{WM_KEYDOWN, VirtualKeyOf(key)};
    if (PreTranslateKey(message)) return true;
    // The dialog manager's keys: Escape cancels; Enter presses the push button that has the focus, and anywhere
    // else it is the OK command.
    if (message.virtualKey == VK_ESCAPE) {
        DispatchCommand(IDCANCEL);
        return true;
    }
    if (message.virtualKey == VK_RETURN) {
        if (!pushButtonHasFocus) {
            DispatchCommand(IDOK);
        } else if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        }
        return true;
    }
    return false;
}

void QtDialogWindow::closeEvent(QCloseEvent* event) {
    // The close button is the system menu's close command; the window ends only if the dialog then ends it.
    event->ignore();
    SystemCommand(SC_CLOSE, 0);
}

void QtDialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    // A right click on the background (a label counts) opens the system menu; buttons and edits are not background.
    QWidget* child = childAt(event->pos());
    if (qobject_cast<QAbstractButton*>(child) != nullptr || qobject_cast<QLineEdit*>(child) != nullptr) return;
    OpenSystemMenu(event->globalPos());
}

void QtDialogWindow::DrawItem(int controlId, Canvas& canvas) {
    if (detached) return;
    Message message(MessageKind::DrawItem);
    message.controlId = controlId;
    message.canvas = &canvas;
    Dispatch(message);
}

void QtDialogWindow::paintEvent(QPaintEvent* event) {
    if (detached) return QDialog::paintEvent(event);
    QPainter painter(this);
    activePainter_ = &painter;
    Message message(MessageKind::Paint);
    Dispatch(message);
    activePainter_ = nullptr;
}

void QtBackend::ShowMessageBox(DialogWindow* window, std::string_view title, std::string_view text,
                               MessageBoxIcon icon) {
    auto* parent = static_cast<QtDialogWindow*>(window);
    QMessageBox box(icon == MessageBoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                    ToQString(title), ToQString(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("확인"));
    if (parent != nullptr) box.setFont(parent->font());
    box.exec();
}

std::optional<std::string> QtBackend::ShowSaveFileDialog(DialogWindow* window, const SaveFileRequest& request) {
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    const QString filter = q(request.typeName) + QStringLiteral(" (*.") + q(request.extension) + QStringLiteral(")");
    QFileDialog dialog(static_cast<QtDialogWindow*>(window), q(request.title), q(request.suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(q(request.extension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace platform

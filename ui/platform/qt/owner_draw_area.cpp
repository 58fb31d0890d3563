/*
 * Leaves the drawing to the callback given at construction and answers Qt's accessibility layer
 * from the content last passed to SetContent. The first area built installs a factory that wraps
 * such widgets in a DrawnAccessible, which makes a RowAccessible when a row is first asked for and
 * keeps its id. Rows look up the area's current content by index instead of holding text, so new
 * content has to drop the old rows before the change is announced.
 */
#include "ui/platform/qt/owner_draw_area.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPointer>

#include <utility>
#include <vector>

namespace platform {
namespace {

// One row of a drawn table: a list item named by its line, with no object of its own.
class RowAccessible final : public QAccessibleInterface {
public:
    RowAccessible(OwnerDrawArea* area, int row) : area_(area), row_(row) {}

    // The row count is read from the content at each call, so a row past the end of a shorter new
    // table turns invalid by itself.
    bool isValid() const override { return area_ != nullptr && row_ < Rows(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Parent() ? Parent()->window() : nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return Parent(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text what) const override {
        if (what != QAccessible::Name || !isValid()) return {};
        return QString::fromStdString(area_->Content()->rows[static_cast<std::size_t>(row_)]);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The table's rows share its height evenly, below the header line.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect whole(area_->mapToGlobal(QPoint(0, 0)), area_->size());
        // With 4 rows and a height of 103 each line gets 103 / 5 = 20 pixels: row 0 starts 20
        // below the top, row 3 at 80, and the last 3 pixels belong to no row.
        const int height = whole.height() / (Rows() + 1);
        return QRect(whole.left(), whole.top() + (row_ + 1) * height, whole.width(), height);
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (area_ == nullptr || !area_->isVisible()) state.invisible = true;
        return state;
    }

private:
    int Rows() const {
        const AccessibleContent* content = area_ ? area_->Content() : nullptr;
        return content ? static_cast<int>(content->rows.size()) : 0;
    }
    QAccessibleInterface* Parent() const { return area_ ? QAccessible::queryAccessibleInterface(area_) : nullptr; }

    // Turns null when the widget is destroyed; the null tests above depend on that.
    QPointer<OwnerDrawArea> area_;
    int row_;
};

// The drawn control: a chart with its name and description, or a list of the table's rows.
class DrawnAccessible final : public QAccessibleWidget {
public:
    explicit DrawnAccessible(OwnerDrawArea* area) : QAccessibleWidget(area, QAccessible::Chart), area_(area) {}
    ~DrawnAccessible() override { ForgetRows(); }

    QAccessible::Role role() const override {
        const AccessibleContent* content = area_->Content();
        return content && content->kind == AccessibleContent::Kind::Table ? QAccessible::List : QAccessible::Chart;
    }
    QString text(QAccessible::Text what) const override {
        const AccessibleContent* content = area_->Content();
        if (content == nullptr) return QAccessibleWidget::text(what);
        if (what == QAccessible::Name) return QString::fromStdString(content->name);
        if (what == QAccessible::Description) return QString::fromStdString(content->description);
        return QAccessibleWidget::text(what);
    }
    int childCount() const override {
        const AccessibleContent* content = area_->Content();
        return content ? static_cast<int>(content->rows.size()) : 0;
    }
    // Rows are made on demand, with id 0 for one not asked for yet. Registering hands the row to
    // Qt's cache, which keeps it until ForgetRows deletes it by id; a row has no QObject whose end
    // could do that.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (rows_.size() < static_cast<std::size_t>(childCount()))
            rows_.resize(static_cast<std::size_t>(childCount()), 0);
        QAccessible::Id& id = rows_[static_cast<std::size_t>(index)];
        if (id == 0) id = QAccessible::registerAccessibleInterface(new RowAccessible(area_, index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // A row that was not made yet cannot be the child asked about, so ids of 0 are passed
            // over.
            if (rows_[i] != 0 && QAccessible::accessibleInterface(rows_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The rows of the last content go; the next question makes new ones.
    void ForgetRows() {
        for (const QAccessible::Id id : rows_) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
        rows_.clear();
    }

private:
    OwnerDrawArea* area_;
    // Mutable because child() is const in Qt's interface yet fills it on demand.
    mutable std::vector<QAccessible::Id> rows_;
};

QAccessibleInterface* MakeDrawnAccessible(const QString&, QObject* object) {
    // OwnerDrawArea declares no Q_OBJECT, so the class name Qt passes cannot tell it from a plain
    // QWidget; the cast does. Null leaves the object to Qt's other factories.
    auto* area = dynamic_cast<OwnerDrawArea*>(object);
    return area != nullptr ? new DrawnAccessible(area) : nullptr;
}

}  // namespace

OwnerDrawArea::OwnerDrawArea(QWidget* parent, Paint paint) : QWidget(parent), paint_(std::move(paint)) {
    // The static's initialiser runs once, so further areas do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&MakeDrawnAccessible);
        return true;
    }();
    (void)factoryInstalled;
}

void OwnerDrawArea::SetContent(std::shared_ptr<const AccessibleContent> content) {
    content_ = std::move(content);
    // Comes before the events below, so that a screen reader reacting to them gets rows made for
    // the new content.
    if (auto* accessible = dynamic_cast<DrawnAccessible*>(QAccessible::queryAccessibleInterface(this))) {
        accessible->ForgetRows();
    }
    // With no assistive client active the events are skipped; the content is already stored for
    // later questions.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void OwnerDrawArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_(painter, *this);
}

}  // namespace platform

#pragma once

// A control its dialog draws itself (a chart, a table), and what a screen reader reads of it: a chart as a named
// chart with a description, a table as a list of its rows, one line each.
#include "ui/platform/accessible_content.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace platform {

class OwnerDrawArea : public QWidget {
public:
    using Paint = std::function<void(QPainter& painter, const QWidget& area)>;

    OwnerDrawArea(QWidget* parent, Paint paint);

    // nullptr until the dialog gives it.
    const AccessibleContent* Content() const { return content_.get(); }
    // Takes the new content and tells screen readers that the name, the description and the rows changed.
    void SetContent(std::shared_ptr<const AccessibleContent> content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
    std::shared_ptr<const AccessibleContent> content_;
};

}  // namespace platform

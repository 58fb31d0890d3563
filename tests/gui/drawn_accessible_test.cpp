// The charts and tables as a screen reader gets them from Qt: the accessible interfaces of the drawn controls,
// queried in-process as an assistive technology's bridge would.
#include "find_named.h"
#include "res/dialog_template.h"
#include "tests/gui_cases/drawn_accessible_cases.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QTest>

namespace {

using drawn_accessible_cases::Read;

// Control ids are looked up in the template of the dialog at hand, told by its object name; any
// dialog other than IDD_SPREAD is taken for the analysis dialog. The id must be in that template,
// since the result of the lookup is used unchecked.
const char* NameOf(const platform::Dialog& dialog, int controlId) {
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(
        platform::QtWindowOf(dialog)->objectName() == QLatin1String("IDD_SPREAD") ? res::IDD_SPREAD
                                                                                  : res::IDD_ANALYSIS);
    return res::FindControl(*dialogTemplate, controlId)->name.data();
}

// Turns Qt's accessible interface into the plain Read that the shared cases compare. A control
// without an interface fails the test and gives a Read with its initial values.
Read ReadControl(const platform::Dialog& dialog, int controlId) {
    Read read;
    QWidget* widget = FindNamed<QWidget>(platform::QtWindowOf(dialog), NameOf(dialog, controlId));
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    EXPECT_NE(accessible, nullptr) << controlId;
    if (accessible == nullptr) return read;
    // A role that is neither Chart nor List leaves the initial value in place.
    if (accessible->role() == QAccessible::Chart) read.role = Read::Role::Chart;
    if (accessible->role() == QAccessible::List) read.role = Read::Role::List;
    read.name = accessible->text(QAccessible::Name).toStdString();
    read.description = accessible->text(QAccessible::Description).toStdString();
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* row = accessible->child(i);
        EXPECT_NE(row, nullptr) << i;
        // A missing row is left out, so the rows can be fewer than childCount().
        if (row == nullptr) continue;
        read.rows.push_back(row->text(QAccessible::Name).toStdString());
        // One bad row makes this false for good. A row is good when it is a list item, names this
        // control as its parent and is found again at the index it was fetched from, so that
        // moving up and down the tree agrees.
        read.rowsAreListItems = read.rowsAreListItems && row->role() == QAccessible::ListItem &&
                                row->parent() == accessible && accessible->indexOfChild(row) == i;
    }
    return read;
}

// Works on both dialogs, whose field and button have different names. A failed ASSERT leaves only
// this function; the case that called it goes on.
void TypeBudget(platform::Dialog& dialog, const std::string& amount) {
    QWidget* window = platform::QtWindowOf(dialog);
    const bool spread = window->objectName() == QLatin1String("IDD_SPREAD");
    auto* edit = FindNamed<QLineEdit>(window, spread ? "IDC_BUDGET" : "IDC_ANALYSIS_BUDGET");
    ASSERT_NE(edit, nullptr);
    // Selecting everything and pressing Backspace empties the field, so the amount replaces the
    // old text instead of joining it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(amount));
    auto* apply = FindNamed<QAbstractButton>(window, spread ? "IDC_BUDGET_APPLY" : "IDC_ANALYSIS_BUDGET_APPLY");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
}

bool WaitFor(const std::function<bool()>& condition) {
    // Waits up to 60 seconds while events are handled, then gives false.
    return QTest::qWaitFor(condition, 60'000);
}

TEST(DrawnControlsAccessible, AnalysisChartAndTables) {
    drawn_accessible_cases::AnalysisDialog(ReadControl, TypeBudget, WaitFor);
}

TEST(DrawnControlsAccessible, SpreadChart) {
    drawn_accessible_cases::SpreadDialog(ReadControl, TypeBudget, WaitFor);
}

}  // namespace

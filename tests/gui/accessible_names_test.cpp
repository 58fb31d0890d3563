/*
 * Checks the accessible names and descriptions that Qt reports for dialog controls, first as the
 * templates give them, then after the dialog changes its texts. Each test opens real dialogs
 * through the fixture, finds a control's widget by the name its template gives it, and queries the
 * widget's accessible interface. The last test ties each edit field to the one label that names
 * it.
 */
#include "res/dialog_template.h"
#include "res/resource.h"
#include "tests/gui_cases/accessible_cases.h"
#include "ui/platform/dialog.h"
#include "ui/platform/qt/qt_window.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Both lookups are dereferenced unchecked, so the dialog and the control must exist in the
// templates. The view's length is passed along because a string_view need not end in a zero.
QString ObjectName(int dialogId, int controlId) {
    const std::string_view name = res::FindControl(*res::FindDialogTemplate(dialogId), controlId)->name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What a screen reader gets from Qt for the control.
QString Read(QWidget* window, int dialogId, int controlId, QAccessible::Text what) {
    QWidget* widget = window->findChild<QWidget*>(ObjectName(dialogId, controlId));
    // ASSERT cannot be used in a function that returns a value, so a missing widget is recorded
    // here and the code below falls through to an empty string.
    EXPECT_NE(widget, nullptr) << controlId;
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    EXPECT_NE(accessible, nullptr) << controlId;
    return accessible ? accessible->text(what) : QString();
}

// Each dialog as its template opens it: the names come from the template alone.
class AccessibleNames : public testing::Test {
protected:
    // A dialog is created on the first request for its id and reused afterwards, so texts set on
    // it last until the test ends. The fixture owns it; callers must not delete the returned
    // window.
    QWidget* Open(int dialogId) {
        auto& dialog = dialogs_[dialogId];
        if (!dialog) {
            dialog = std::make_unique<platform::Dialog>(dialogId);
            dialog->Create();
        }
        return platform::QtWindowOf(*dialog);
    }
    std::map<int, std::unique_ptr<platform::Dialog>> dialogs_;
};

TEST_F(AccessibleNames, EveryCaseReadsItsNameAndDescription) {
    for (const accessible_cases::NameCase& entry : accessible_cases::kNameCases) {
        SCOPED_TRACE(entry.name);
        QWidget* window = Open(entry.dialogId);
        EXPECT_EQ(Read(window, entry.dialogId, entry.controlId, QAccessible::Name), QString::fromUtf8(entry.name));
        // A null description in the table means that Qt must report an empty one.
        EXPECT_EQ(Read(window, entry.dialogId, entry.controlId, QAccessible::Description),
                  QString::fromUtf8(entry.description ? entry.description : ""));
    }
}

TEST_F(AccessibleNames, FollowTheTextsTheDialogSets) {
    // Open has to come first: it fills the map entry that the loop dereferences.
    QWidget* window = Open(res::IDD_MAIN);
    for (const accessible_cases::FollowCase& entry : accessible_cases::kFollowCases) {
        SCOPED_TRACE(entry.text);
        dialogs_[res::IDD_MAIN]->SetDlgItemText(entry.controlId, entry.text);
        EXPECT_EQ(Read(window, res::IDD_MAIN, entry.controlId, QAccessible::Name), QString::fromUtf8(entry.name));
        EXPECT_EQ(Read(window, res::IDD_MAIN, entry.controlId, QAccessible::Description),
                  QString::fromUtf8(entry.description ? entry.description : ""));
    }
}

TEST_F(AccessibleNames, EachEditIsTheBuddyOfItsLabel) {
    for (int dialogId : {res::IDD_MAIN, res::IDD_SPREAD}) {
        QWidget* window = Open(dialogId);
        for (const res::ControlTemplate& control : res::FindDialogTemplate(dialogId)->controls) {
            if (control.kind != res::ControlKind::Edit) continue;
            SCOPED_TRACE(control.name);
            auto* edit = window->findChild<QLineEdit*>(ObjectName(dialogId, control.id));
            QStringList labels;
            // Searches from the labels' side, because a label knows its buddy but the edit does
            // not know its label.
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->buddy() == edit) labels.append(label->text());
            }
            // Exactly one label may name the edit; none would leave it unnamed, and this also
            // guards the index below.
            ASSERT_EQ(labels.size(), 1);
            // The label still shows its caption, colon and all.
            EXPECT_TRUE(labels[0].endsWith(QStringLiteral(" :"))) << labels[0].toStdString();
            // Dropping the two characters of " :" leaves the caption, which must equal the name
            // read for the edit itself.
            EXPECT_EQ(labels[0].chopped(2), Read(window, dialogId, control.id, QAccessible::Name));
        }
    }
}

}  // namespace

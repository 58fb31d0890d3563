// The charts and tables as a screen reader gets them on Windows: the client objects of the drawn controls, asked
// in-process through the system (WM_GETOBJECT), their rows through AccessibleChildren as a screen reader walks them.
#include "tests/gui_cases/drawn_accessible_cases.h"
#include "win32_fixture.h"

#include <ole2.h>
#include <oleacc.h>

#include <functional>
#include <vector>

namespace {

using drawn_accessible_cases::Read;
using platform::win32::Narrow;

// Takes over the string and frees it, so the caller must not use it again. Null gives an empty
// text, and SysFreeString accepts null.
std::string TextOf(BSTR text) {
    std::string narrow = text != nullptr ? Narrow(text) : std::string();
    SysFreeString(text);
    return narrow;
}

// Asks the control's client object for its role, name and description, then for the same of its
// rows. If there is no object, the test is marked failed and a default Read comes back.
Read ReadControl(const platform::Dialog& dialog, int controlId) {
    Read read;
    HWND control = GetDlgItem(platform::Win32WindowOf(dialog)->Handle(), controlId);
    IAccessible* accessible = nullptr;
    AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    EXPECT_NE(accessible, nullptr) << controlId;
    if (accessible == nullptr) return read;
    VARIANT self{};
    self.vt = VT_I4;
    // CHILDID_SELF asks about the control itself; a row's own id in the same argument asks about
    // that row.
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
        if (role.lVal == ROLE_SYSTEM_CHART) read.role = Read::Role::Chart;
        if (role.lVal == ROLE_SYSTEM_LIST) read.role = Read::Role::List;
    }
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK) read.name = TextOf(text);
    // TextOf has freed the old string, so the pointer is cleared before it is used again.
    text = nullptr;
    if (accessible->get_accDescription(self, &text) == S_OK) read.description = TextOf(text);
    long count = 0;
    accessible->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long obtained = 0;
    if (count > 0) AccessibleChildren(accessible, 0, count, children.data(), &obtained);
    // Also holds for an empty control, where both numbers are 0 and AccessibleChildren is not
    // called.
    EXPECT_EQ(obtained, count);
    for (long i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        // A simple element has no object of its own, so its name and role are asked of the parent
        // by its id.
        EXPECT_EQ(child.vt, VT_I4) << "a row is a simple element";
        text = nullptr;
        if (child.vt == VT_I4 && accessible->get_accName(child, &text) == S_OK) read.rows.push_back(TextOf(text));
        VARIANT childRole{};
        // Joined with the earlier result, so one row of another role keeps the answer false
        // whatever follows.
        read.rowsAreListItems = read.rowsAreListItems && child.vt == VT_I4 &&
                                accessible->get_accRole(child, &childRole) == S_OK &&
                                childRole.lVal == ROLE_SYSTEM_LISTITEM;
        // Releases the reference if the child came as an object after all.
        VariantClear(&child);
    }
    accessible->Release();
    return read;
}

// Serves both dialogs and tells them apart by the spread chart, which decides the field and the
// button.
void TypeBudget(platform::Dialog& dialog, const std::string& amount) {
    HWND window = platform::Win32WindowOf(dialog)->Handle();
    const bool spread = GetDlgItem(window, res::IDC_SPREAD_CHART) != nullptr;
    HWND edit = GetDlgItem(window, spread ? res::IDC_BUDGET : res::IDC_ANALYSIS_BUDGET);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    // Sent character by character, so the edit control handles the amount as typing.
    for (const char c : amount) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    SendMessageW(GetDlgItem(window, spread ? res::IDC_BUDGET_APPLY : res::IDC_ANALYSIS_BUDGET_APPLY), BM_CLICK, 0, 0);
}

// Handles the thread's messages until the condition holds; false after a minute without.
bool PumpUntil(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + 60000;
    for (;;) {
        MSG msg;
        // Empties the queue before the condition is tried, so a result delivered by message counts
        // in the same round.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        // Wakes for input or after 50 milliseconds, so a condition that changes without a message
        // is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

class Win32DrawnControlsAccessible : public testing::Test {
protected:
    // The accessibility calls need COM on this thread; each start is paired with the
    // CoUninitialize in TearDown.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Win32DrawnControlsAccessible, AnalysisChartAndTables) {
    // The shared cases do the checking and reach Windows only through these three functions.
    drawn_accessible_cases::AnalysisDialog(ReadControl, TypeBudget, PumpUntil);
}

TEST_F(Win32DrawnControlsAccessible, SpreadChart) {
    drawn_accessible_cases::SpreadDialog(ReadControl, TypeBudget, PumpUntil);
}

}  // namespace

/*
 * Opens real Win32 dialogs and reads their controls through the system's accessibility interface,
 * comparing what comes back with the shared name, description and role expectations. Each test
 * gets window handles from the fixture, which creates a dialog on first request and keeps it for
 * the rest of that test. The handles go to one reader function that asks for the control's client
 * object and copies its texts out. COM has to be initialised before the first read and outlive the
 * dialogs.
 */
#include "res/dialog_template.h"
#include "tests/gui_cases/accessible_cases.h"
#include "ui/platform/dialog.h"
#include "win32_fixture.h"

#include <ole2.h>
#include <oleacc.h>

#include <map>
#include <memory>

namespace {

using platform::win32::Narrow;

// What a screen reader gets for the control: its client object, as the system hands it out.
struct Read {
    std::string name;
    std::string description;
    // Stays 0, which is no system role, when the control gives none as a number.
    long role = 0;
};

// A failed lookup is recorded as a test failure and yields an empty Read, so the caller's own
// comparisons still run.
Read ReadAccessible(HWND control) {
    Read read;
    IAccessible* accessible = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    EXPECT_TRUE(SUCCEEDED(found) && accessible != nullptr) << std::hex << found;
    if (accessible == nullptr) return read;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK && text != nullptr) read.name = Narrow(text);
    SysFreeString(text);
    // The first string is already freed; without the reset, a description call that leaves the
    // pointer alone would have it freed twice.
    text = nullptr;
    if (accessible->get_accDescription(self, &text) == S_OK && text != nullptr) read.description = Narrow(text);
    SysFreeString(text);
    VARIANT role{};
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) read.role = role.lVal;
    accessible->Release();
    return read;
}

class Win32AccessibleNames : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        // The dialogs go while COM is still initialised on this thread.
        dialogs_.clear();
        CoUninitialize();
    }

    // The handle belongs to the dialog kept in the map, so callers must not destroy it, and it is
    // good only until TearDown.
    HWND Open(int dialogId) {
        auto& dialog = dialogs_[dialogId];
        if (!dialog) {
            dialog = std::make_unique<platform::Dialog>(dialogId);
            dialog->Create();
        }
        return platform::Win32WindowOf(*dialog)->Handle();
    }

    std::map<int, std::unique_ptr<platform::Dialog>> dialogs_;
};

TEST_F(Win32AccessibleNames, EveryCaseReadsItsNameAndDescription) {
    for (const accessible_cases::NameCase& entry : accessible_cases::kNameCases) {
        SCOPED_TRACE(entry.name);
        HWND control = GetDlgItem(Open(entry.dialogId), entry.controlId);
        ASSERT_NE(control, nullptr);
        const Read read = ReadAccessible(control);
        EXPECT_EQ(read.name, entry.name);
        EXPECT_EQ(read.description, entry.description ? entry.description : "");
    }
}

TEST_F(Win32AccessibleNames, KeepTheSystemsRolesAndFollowTheTextsTheDialogSets) {
    HWND main = Open(res::IDD_MAIN);
    // Roles and the rest stay the system's own.
    for (int controlId : {res::IDC_SAMPLES, res::IDC_GUARD_NONE, res::IDC_START, res::IDC_MESO_MEAN}) {
        HWND control = GetDlgItem(main, controlId);
        IAccessible* standard = nullptr;
        // Builds the system's stock object for the same window, as the reference for the role that
        // AccessibleObjectFromWindow reports.
        ASSERT_EQ(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&standard)),
                  S_OK);
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        ASSERT_EQ(standard->get_accRole(self, &role), S_OK);
        standard->Release();
        EXPECT_EQ(ReadAccessible(control).role, role.lVal) << controlId;
    }
    EXPECT_EQ(ReadAccessible(GetDlgItem(main, res::IDC_SAMPLES)).role, ROLE_SYSTEM_TEXT);
    for (const accessible_cases::FollowCase& entry : accessible_cases::kFollowCases) {
        SCOPED_TRACE(entry.text);
        // Open has already filled this map entry; indexing an id not yet opened would insert a
        // null pointer.
        dialogs_[res::IDD_MAIN]->SetDlgItemText(entry.controlId, entry.text);
        const Read read = ReadAccessible(GetDlgItem(main, entry.controlId));
        EXPECT_EQ(read.name, entry.name);
        EXPECT_EQ(read.description, entry.description ? entry.description : "");
    }
    // The captions stay what the template gives.
    EXPECT_EQ(WindowText(GetDlgItem(main, res::IDC_GUARD_NONE)), "미적용");
    EXPECT_EQ(WindowText(GetDlgItem(main, res::IDC_MESO_MEAN_LABEL)), "11-1. 소비 메소(평균)  :");
}

}  // namespace

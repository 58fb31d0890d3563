#pragma once

// The Win32 backend as a whole (backend.h says what each part does). Private to the backend and its tests.
#include "ui/platform/backend.h"
#include "ui/platform/win32/win32_api.h"

namespace platform {

class Win32Backend : public Backend {
public:
    // application.cpp
    int RunApplication(int argc, char** argv, const std::string& noWindowSystemText,
                       const std::function<bool()>& startUp) override;
    void InitApplication(const std::string& name) override;
    // The program keeps no settings, so no registry key is ever opened.
    void SetOrganization(std::string_view) override {}
    // Each window takes its icons from WM_SETICON and the executable's first icon group.
    void SetApplicationIcon(const Icon&) override {}
    // A Windows session always has its desktop to show the window on.
    bool HasDisplay(int, char**) override { return true; }
    // dialog_window.cpp
    std::unique_ptr<DialogWindow> MakeDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate) override;
    void ShowMessageBox(DialogWindow* window, std::string_view title, std::string_view text,
                        MessageBoxIcon icon) override;
    std::optional<std::string> ShowSaveFileDialog(DialogWindow* window, const SaveFileRequest& request) override;
    // icon.cpp
    Icon LoadIconResource(int id) override;
    IconSize SystemIconSize() override;
    // wait_cursor.cpp
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // ui_thread_post.cpp
    void PrepareUiThreadPosts() override;
    bool PostToUiThread(std::function<void()> call) noexcept override;

private:
    int waitDepth_ = 0;
    void* cursorBeforeWait_ = nullptr;
};

}  // namespace platform

#pragma once

// The Qt backend as a whole (backend.h says what each part does). Private to the backend and its tests.
#include "ui/platform/backend.h"

namespace platform {

class QtBackend : public Backend {
public:
    // application.cpp
    int RunApplication(int argc, char** argv, const std::string& noWindowSystemText,
                       const std::function<bool()>& startUp) override;
    void InitApplication(const std::string& name) override;
    void SetOrganization(std::string_view name) override;
    void SetApplicationIcon(const Icon& icon) override;
    // display.cpp
    bool HasDisplay(int argc, char** argv) override;
    // dialog_window.cpp
    std::unique_ptr<DialogWindow> MakeDialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate) override;
    void ShowMessageBox(DialogWindow* window, std::string_view title, std::string_view text,
                        MessageBoxIcon icon) override;
    std::optional<std::string> ShowSaveFileDialog(DialogWindow* window, const SaveFileRequest& request) override;
    // icon.cpp
    Icon LoadIconResource(int id) override;
    IconSize SystemIconSize() override { return {32, 32}; }
    // wait_cursor.cpp
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // ui_thread_post.cpp
    void PrepareUiThreadPosts() override;
    bool PostToUiThread(std::function<void()> call) noexcept override;
};

}  // namespace platform

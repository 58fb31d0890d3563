#pragma once

#include "ui/platform/icon.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Dialog;

// The application object: owns the platform's application for the program's life and runs the start-up that a
// derived class defines. Exactly one exists.
class Application {
public:
    // With no name the application takes its name from the application-title string resource.
    explicit Application(std::string_view name = {});
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Starts the platform, then the derived start-up; returns the program's exit status.
    int Run(int argc, char** argv);

    // What the program prints on standard error before it ends with status 1 when the window system cannot be
    // opened after all (a display named but not there, a toolkit plugin missing), where the toolkit would abort.
    void SetNoWindowSystemText(std::string text) { noWindowSystemText_ = std::move(text); }

    void SetMainWindow(Dialog* dialog) { mainWindow_ = dialog; }
    Dialog* MainWindow() const { return mainWindow_; }

protected:
    // The program's start-up. Returning false ends the program when it returns, with no event loop of its own.
    virtual bool StartApplication() = 0;

    // The base start-up: application name, style and icon.
    bool InitBase();
    // The organisation under which the platform would keep settings; the program itself keeps none.
    void SetRegistryKey(std::string_view key);
    void SetApplicationIcon(const Icon& icon);

private:
    std::string name_;
    std::string noWindowSystemText_;
    Dialog* mainWindow_ = nullptr;
};

}  // namespace platform

#pragma once

#include "ui/platform/application.h"

// The simulator as a whole: starts the platform, runs the main window until it is closed, and ends.
class CmelvoraApp : public platform::Application {
public:
    CmelvoraApp();

protected:
    bool StartApplication() override;
};

#pragma once

#include "ui/platform/dialog.h"

// The about box: the program's icon, title and maker, and its version.
class CAboutDlg : public platform::Dialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
};

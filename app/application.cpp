#include "app/application.h"

#include "res/resource.h"
#include "ui/main_dialog.h"

CmelvoraApp::CmelvoraApp() = default;

bool CmelvoraApp::StartApplication() {
    InitBase();
    SetRegistryKey("로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");
    const platform::Icon icon = platform::LoadIconResource(res::IDR_MAINFRAME);
    SetApplicationIcon(icon);

    CmelvoraDlg dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // The program ends when the window does; there is no event loop after it.
    return false;
}

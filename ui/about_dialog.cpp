/*
 * Opens the about box from its dialog resource, adding no behaviour.
 */
#include "ui/about_dialog.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg() : platform::Dialog(res::IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

#pragma once

// The Windows API as the backend uses it. Include it after every other project header: <windows.h> defines macros
// (IDOK, VK_ESCAPE, SC_CLOSE...) with the names that the platform headers declare as constants.
#include "system/win32/windows_api.h"

// Names of the dialog class's own operations, not the API's A/W pairs.
#undef SetDlgItemText
#undef GetDlgItemText
#undef DispatchMessage

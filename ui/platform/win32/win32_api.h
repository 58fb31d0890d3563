#pragma once

// The Windows API as the backend uses it. Include it after every other project header: <windows.h> defines macros
// (IDOK, VK_ESCAPE, SC_CLOSE...) with the names that the platform headers declare as constants.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Names of the dialog class's own operations, not the API's A/W pairs.
#undef SetDlgItemText
#undef GetDlgItemText
#undef DispatchMessage

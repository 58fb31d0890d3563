#pragma once

// The Windows API as the system services and the window backend use it: the lean headers, without the min and max
// macros that would break the standard library's.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

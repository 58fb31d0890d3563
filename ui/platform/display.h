#pragma once

namespace platform {

// Whether the window can be shown: on Linux, whether the display system the toolkit would use (chosen by `-platform`
// among the arguments, else by QT_QPA_PLATFORM, else X11 or Wayland) has a display to connect to, without which the
// toolkit would abort the program; on Windows always.
bool HasDisplay(int argc, char** argv);

}  // namespace platform

/*
 * Tells from the command line and the environment alone whether a window could open. The last
 * platform argument wins over QT_QPA_PLATFORM; with neither, one of the two display variables is
 * enough.
 */
#include "ui/platform/qt/qt_backend.h"

#include <cstdlib>
#include <string_view>

namespace platform {

bool QtBackend::HasDisplay(int argc, char** argv) {
    std::string_view chosen;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") chosen = argv[i + 1];
    }
    if (chosen.empty()) {
        if (const char* variable = std::getenv("QT_QPA_PLATFORM")) chosen = variable;
    }
    // A variable set to an empty string counts as unset.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY");
    if (chosen.empty()) return x11 || wayland;
    // A list separated by ';' is tried in order; each entry may carry options after ':'.
    while (!chosen.empty()) {
        // With wayland;xcb:opt and only DISPLAY set, the first entry fails, the second is cut to
        // xcb and the answer is true.
        const std::size_t end = chosen.find(';');
        const std::string_view entry = chosen.substr(0, end);
        chosen = end == std::string_view::npos ? std::string_view() : chosen.substr(end + 1);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            if (x11) return true;
        } else if (name.substr(0, 7) == "wayland") {
            // Reached by prefix, so names such as wayland-egl count too.
            if (wayland) return true;
        } else if (!name.empty()) {
            return true;  // offscreen, minimal, eglfs, linuxfb, vnc: no display server needed
        }
    }
    return false;
}

}  // namespace platform

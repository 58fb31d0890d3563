/*
 * Tests how the window program decides whether it has a display, first by calling HasDisplay with
 * prepared arguments and environment, then by running the built program through a shell and
 * reading its output and exit status. Both tests are tables of cases. The first changes this
 * process's own environment and restores it after every row; the second leaves it alone and shapes
 * only the child's environment with env.
 */
#include "ui/platform/display.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or removes an environment variable for one scope, and puts the old value back.
class ScopedVariable {
public:
    // The old value is copied before anything changes, because setenv and unsetenv may invalidate
    // the pointer getenv returned. A null value removes the variable, while "" sets it to an empty
    // string.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    // Empty when the variable was not set, which the destructor must tell apart from a variable
    // set to "".
    std::optional<std::string> old_;
};

TEST(WindowProgram, HasDisplayFollowsTheToolkitsChoiceOfDisplaySystem) {
    struct Case {
        std::vector<const char*> args;
        const char* qpaPlatform;
        const char* display;
        const char* waylandDisplay;
        bool has;
    };
    // A named platform needs its own display variable: "xcb" with only WAYLAND_DISPLAY set gives
    // false. A list such as "wayland;xcb" passes if one entry can work, text after a colon does
    // not matter, and empty variables count as unset. The -platform argument wins over
    // QT_QPA_PLATFORM.
    const Case cases[] = {
        {{}, nullptr, nullptr, nullptr, false},
        {{}, nullptr, "", "", false},
        {{}, nullptr, ":0", nullptr, true},
        {{}, nullptr, nullptr, "wayland-0", true},
        {{}, "offscreen", nullptr, nullptr, true},
        {{}, "xcb", nullptr, "wayland-0", false},
        {{}, "xcb", ":1", nullptr, true},
        {{}, "wayland", ":1", nullptr, false},
        {{}, "wayland-egl", nullptr, "wayland-0", true},
        {{}, "wayland;xcb", ":1", nullptr, true},
        {{}, "xcb:nograb", ":1", nullptr, true},
        {{}, "", nullptr, nullptr, false},
        {{"-platform", "offscreen"}, "xcb", nullptr, nullptr, true},
        {{"-platform", "xcb"}, "offscreen", nullptr, nullptr, false},
        {{"-platform"}, "offscreen", nullptr, nullptr, true},  // no value: Qt takes the variable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end()))
                               << " QT_QPA_PLATFORM=" << (c.qpaPlatform ? c.qpaPlatform : "(unset)")
                               << " DISPLAY=" << (c.display ? c.display : "(unset)")
                               << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
        // All three variables are set or removed for every row, so nothing from the developer's
        // session decides a result.
        const ScopedVariable qpa("QT_QPA_PLATFORM", c.qpaPlatform);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        std::vector<char*> argv{const_cast<char*>("melvora")};
        for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
        // Mirrors what main receives: a null pointer ends the array but is not counted. With
        // "-platform" and "offscreen" the vector holds 4 entries and the count passed is 3.
        argv.push_back(nullptr);
        EXPECT_EQ(platform::HasDisplay(static_cast<int>(argv.size()) - 1, argv.data()), c.has);
    }
}

TEST(WindowProgram, AnswersHelpAndVersionAndSaysWhenThereIsNoDisplay) {
    struct Case {
        const char* command;
        int status;
        const char* output;
    };
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const Case cases[] = {
        {"", 1, "melvora: no display to show the window on"},
        {"", 1, "melvora-cli plays the same simulations without a window"},
        {" --help", 0, "Usage: melvora [OPTION]..."},
        {" -h", 0, "Usage: melvora [OPTION]..."},
        {" --version", 0,
         "melvora 2.0.0.1 (멜보라 시뮬)\nCopyright (c) 2026 The 멜보라 시뮬 authors\nMIT License: "},
        {" -V", 0, "melvora 2.0.0.1"},
        {" --help 2>&1 >/dev/full", 1, "melvora: could not write standard output: No space left on device"},
        // A display named but not there, and a platform plugin that does not exist: the same message, no abort.
        {"DISPLAY=:999", 1,
         "melvora: no display to show the window on (the window system could not be opened).\n"
         "melvora-cli plays the same simulations without a window; see melvora-cli --help.\n"},
        {"DISPLAY=:999 QT_QPA_PLATFORM=nosuchplugin", 1,
         "melvora: no display to show the window on (the window system could not"},
    };
    for (const Case& c : cases) {
        // A command that starts with a variable is the environment, the window program comes after it.
        const std::string arguments = c.command;
        // The emptiness test comes first, so the empty command counts as one without variables.
        // "DISPLAY=:999" goes before the program path, " -h" after it.
        const bool environment = !arguments.empty() && arguments[0] != ' ';
        // Error output joins the pipe unless the row redirects it itself. In the /dev/full row,
        // 2>&1 comes first and keeps errors on the pipe; a second one at the end would send them
        // to /dev/full too and lose the expected message.
        const std::string command =
            bare + (environment ? arguments + " " MELVORA_WINDOW_PATH : MELVORA_WINDOW_PATH + arguments) +
            (arguments.find("2>&1") == std::string::npos ? " 2>&1" : "");
        SCOPED_TRACE(command);
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        std::array<char, 4096> buffer;
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
        // Releasing the pointer keeps its deleter from closing the pipe a second time. The output
        // was read to its end beforehand, so the child is not cut off while writing.
        const int status = pclose(pipe.release());
        // The exit code below has meaning only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
    }
}

}  // namespace

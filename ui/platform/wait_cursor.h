#pragma once

namespace platform {

// The system's busy cursor for as long as it lives, over every window of the program: for work done on the window's
// own thread that the user waits for (a second or so), as a native program shows it.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform

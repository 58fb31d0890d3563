#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace platform {

// Work that runs off the UI thread and hands its answer back on it: a dialog starts a long computation, stays
// responsive, and takes the answer when it comes, or stops the work when it closes.
//
// Start runs `work` on a thread of its own with a stop token. What the work returns, a delivery, then runs on the UI
// thread from its event loop (also inside a message box's); an exception the work throws (std::bad_alloc above all)
// goes to `failed` on the UI thread instead. Stop, or the destructor, asks the work to stop, waits for its thread,
// and drops whatever it would have delivered: after it, nothing of the work touches the owner. Start, Stop and the
// destructor are called on the UI thread.
class BackgroundWork {
public:
    using Delivery = std::function<void()>;

    BackgroundWork() = default;
    ~BackgroundWork() { Stop(); }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Stops any work already started first.
    void Start(std::function<Delivery(std::stop_token)> work, std::function<void(std::exception_ptr)> failed);
    void Stop();
    // Started and not yet delivered or stopped.
    bool Busy() const { return state_ != nullptr; }

private:
    struct State;

    void Deliver(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::jthread thread_;
};

}  // namespace platform

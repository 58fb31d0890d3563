#include "ui/platform/background_work.h"

#include "ui/platform/backend.h"

#include <utility>

namespace platform {

// What the worker thread and the UI thread share. Only the UI thread reads or writes `owner`, so a delivery that
// arrives after Stop finds it empty and does nothing; the worker writes the answer before it posts, and never again.
struct BackgroundWork::State {
    BackgroundWork* owner = nullptr;
    Delivery delivery;
    std::exception_ptr error;
    std::function<void(std::exception_ptr)> failed;
};

void BackgroundWork::Start(std::function<Delivery(std::stop_token)> work,
                           std::function<void(std::exception_ptr)> failed) {
    Stop();
    TheBackend().PrepareUiThreadPosts();
    auto state = std::make_shared<State>();
    state->owner = this;
    state->failed = std::move(failed);
    // The call that carries the answer back is made here, on the UI thread, so that the worker allocates nothing
    // once the work is done: an answer that took the last of the memory still comes back.
    std::function<void()> arrival = [state] {
        if (state->owner != nullptr) state->owner->Deliver(state);
    };
    state_ = state;
    thread_ = std::jthread([state, work = std::move(work), arrival = std::move(arrival)](std::stop_token stop) mutable {
        try {
            state->delivery = work(stop);
        } catch (...) {
            state->error = std::current_exception();
        }
        if (!stop.stop_requested()) TheBackend().PostToUiThread(std::move(arrival));
    });
}

void BackgroundWork::Deliver(const std::shared_ptr<State>& state) {
    if (state != state_) return;
    // The worker has posted its last act; its thread ends at once.
    if (thread_.joinable()) thread_.join();
    state_.reset();
    state->owner = nullptr;
    if (state->error) {
        if (state->failed) state->failed(state->error);
    } else if (state->delivery) {
        state->delivery();
    }
}

void BackgroundWork::Stop() {
    if (state_ == nullptr) return;
    state_->owner = nullptr;
    state_.reset();
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform

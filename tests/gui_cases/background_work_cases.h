#pragma once

// Cases of platform::BackgroundWork that each backend's tests play over its own event loop. No toolkit here: a
// backend's test gives the functions that process its UI thread's events until a condition holds (or a deadline of
// some seconds passes), saying whether it held, and that process every event already waiting.
#include "ui/platform/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace background_work_cases {

using ProcessEventsUntil = std::function<bool(const std::function<bool()>& condition)>;
using ProcessPendingEvents = std::function<void()>;

// The work runs off the UI thread; its answer arrives on the UI thread, from the event loop, not before.
inline void DeliversOnTheUiThread(const ProcessEventsUntil& processEventsUntil,
                                  const ProcessPendingEvents& processPending) {
    const std::thread::id ui = std::this_thread::get_id();
    std::atomic<bool> workDone = false;
    std::thread::id workedOn;
    std::thread::id deliveredOn;
    int delivered = 0;
    platform::BackgroundWork work;
    work.Start(
        [&](std::stop_token) -> platform::BackgroundWork::Delivery {
            workedOn = std::this_thread::get_id();
            workDone = true;
            return [&] {
                deliveredOn = std::this_thread::get_id();
                ++delivered;
            };
        },
        [](std::exception_ptr) { ADD_FAILURE() << "no failure expected"; });
    EXPECT_TRUE(work.Busy());
    while (!workDone) std::this_thread::yield();
    EXPECT_EQ(delivered, 0) << "the answer waits for the UI thread's event loop";
    ASSERT_TRUE(processEventsUntil([&] { return delivered > 0; }));
    EXPECT_NE(workedOn, ui);
    EXPECT_EQ(deliveredOn, ui);
    EXPECT_FALSE(work.Busy());
    processPending();  // the thread is joined: nothing more can come
    EXPECT_EQ(delivered, 1);
}

// An exception from the work, std::bad_alloc above all, reaches the UI thread for the program's own message.
inline void ExceptionsReachTheUiThread(const ProcessEventsUntil& processEventsUntil) {
    const std::thread::id ui = std::this_thread::get_id();
    struct Case {
        const char* what;
        std::function<void()> thrower;
        bool badAlloc;
    };
    const Case cases[] = {
        {"no memory", [] { throw std::bad_alloc(); }, true},
        {"another error", [] { throw std::runtime_error("x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool failed = false;
        bool wasBadAlloc = false;
        std::thread::id failedOn;
        platform::BackgroundWork work;
        work.Start(
            [&](std::stop_token) -> platform::BackgroundWork::Delivery {
                c.thrower();
                return [] { ADD_FAILURE() << "no answer after an exception"; };
            },
            [&](std::exception_ptr error) {
                failed = true;
                failedOn = std::this_thread::get_id();
                try {
                    std::rethrow_exception(error);
                } catch (const std::bad_alloc&) {
                    wasBadAlloc = true;
                } catch (...) {
                }
            });
        ASSERT_TRUE(processEventsUntil([&] { return failed; }));
        EXPECT_EQ(failedOn, ui);
        EXPECT_EQ(wasBadAlloc, c.badAlloc);
    }
}

// Stopped, or destroyed, while the work runs: the work is asked to stop and waited for at once, and nothing of it
// is delivered afterwards, also when its answer was already on its way.
inline void StopOrDestructionDropsTheAnswer(const ProcessPendingEvents& processPending) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        std::atomic<bool> started = false;
        std::atomic<bool> sawStop = false;
        auto delivered = std::make_shared<int>(0);
        auto work = std::make_unique<platform::BackgroundWork>();
        work->Start(
            [&, delivered](std::stop_token stop) -> platform::BackgroundWork::Delivery {
                started = true;
                // A long computation that looks at its token now and then, as the exact analysis does.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                sawStop = stop.stop_requested();
                return [delivered] { ++*delivered; };
            },
            [](std::exception_ptr) { ADD_FAILURE() << "no failure expected"; });
        while (!started) std::this_thread::yield();
        const auto before = std::chrono::steady_clock::now();
        if (destroy) {
            work.reset();
        } else {
            work->Stop();
            EXPECT_FALSE(work->Busy());
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "stops at once";
        EXPECT_TRUE(sawStop);
        processPending();  // the thread is joined: whatever it posted is waiting now
        EXPECT_EQ(*delivered, 0);
    }

    // The work done and its answer posted, or about to be, then Stop before the event loop runs it.
    std::atomic<bool> done = false;
    bool delivered = false;
    platform::BackgroundWork work;
    work.Start(
        [&](std::stop_token) -> platform::BackgroundWork::Delivery {
            done = true;
            return [&] { delivered = true; };
        },
        [](std::exception_ptr) {});
    while (!done) std::this_thread::yield();
    work.Stop();
    processPending();
    EXPECT_FALSE(delivered);
}

// Start again while a work runs: the first is stopped and only the second answers.
inline void StartAgainReplacesTheWork(const ProcessEventsUntil& processEventsUntil,
                                      const ProcessPendingEvents& processPending) {
    int answer = 0;
    platform::BackgroundWork work;
    work.Start(
        [&](std::stop_token stop) -> platform::BackgroundWork::Delivery {
            while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return [&] { answer = 1; };
        },
        [](std::exception_ptr) {});
    work.Start([&](std::stop_token) -> platform::BackgroundWork::Delivery { return [&] { answer = 2; }; },
               [](std::exception_ptr) {});
    ASSERT_TRUE(processEventsUntil([&] { return answer != 0; }));
    processPending();
    EXPECT_EQ(answer, 2);
}

}  // namespace background_work_cases

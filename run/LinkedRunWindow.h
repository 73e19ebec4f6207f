#pragma once

#include <atomic>
#include <functional>

#include "run/HandOverLink.h"
#include "run/RunWindow.h"

namespace larkspire {

// What every window of a run does alike: it carries the run's steps to its GUI thread through a HandOverLink and
// keeps the abort request and the time-out, which background threads read also after the window has gone. A
// window adds what its screen (or none) shows.
class LinkedRunWindow : public RunWindow {
public:
    LinkedRunWindow(const LinkedRunWindow&) = delete;
    LinkedRunWindow& operator=(const LinkedRunWindow&) = delete;

    bool HandOver(const std::function<void()>& step) final;
    bool Post(std::function<void()> step) final;
    std::atomic<bool>& AbortFlag() final { return abortFlag_; }
    std::atomic<int>& TimeoutSeconds() final { return timeoutSeconds_; }

protected:
    // wake has the GUI thread call Link().RunPass() soon (see HandOverLink::Waker).
    LinkedRunWindow(HandOverLink::Waker wake, int timeoutSeconds);
    // The link closes when it goes, after the members of the window: a window whose waker or steps use its own
    // members closes the link first thing in its destructor.
    ~LinkedRunWindow() override = default;

    HandOverLink& Link() { return link_; }

private:
    std::atomic<bool> abortFlag_{false};
    std::atomic<int> timeoutSeconds_;
    HandOverLink link_;
};

}  // namespace larkspire

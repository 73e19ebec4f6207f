#pragma once

#include <memory>

#include "run/CountdownEvent.h"
#include "run/DetachedThread.h"
#include "run/TaskSource.h"

namespace larkspire {

// A worker of a run: takes tasks from the run's source and runs them until it takes an end marker.
class CheckWorker {
public:
    // Starts a worker on a thread of its own and returns at once. The worker pops and runs each task,
    // and when its loop ends (at an end marker, or through a task or pop that raised) signals finished exactly
    // once and deletes itself. Nobody keeps it or waits for its thread.
    // Returns false when the worker could not be started; finished is then signalled on its behalf, so that nobody
    // waits for it. Whoever signals finished last shuts the source down: with no worker left, nothing may wait to add.
    static bool Create(std::shared_ptr<TaskSource> queue, std::shared_ptr<CountdownEvent> finished,
                       const ThreadStarter& startThread);

private:
    CheckWorker(std::shared_ptr<TaskSource> queue, std::shared_ptr<CountdownEvent> finished);

    void Execute();
    void RunTasks();

    const std::shared_ptr<TaskSource> queue_;
    const std::shared_ptr<CountdownEvent> finished_;
};

}  // namespace larkspire

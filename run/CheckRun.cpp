#include "run/CheckRun.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "base/UrlHost.h"
#include "run/CheckWorker.h"
#include "run/CountdownEvent.h"
#include "run/RowScheduler.h"
#include "run/RowTask.h"

namespace larkspire {

namespace {

// Whatever way the run leaves its workers' part, no worker is left waiting in the queue and the ticker stops.
class PoolCloser {
public:
    PoolCloser(TaskSource& queue, const std::shared_ptr<ElapsedTimeTicker>& ticker) : queue_(queue), ticker_(ticker) {}
    ~PoolCloser()
    {
        queue_.Shutdown();
        if (ticker_) ticker_->Terminate();
    }
    PoolCloser(const PoolCloser&) = delete;
    PoolCloser& operator=(const PoolCloser&) = delete;

private:
    TaskSource& queue_;
    const std::shared_ptr<ElapsedTimeTicker>& ticker_;
};

void StartWorkers(int workerCount, const std::shared_ptr<RowScheduler>& queue,
                  const std::shared_ptr<CountdownEvent>& countdown, const ThreadStarter& startThread)
{
    for (int i = 0; i < workerCount; ++i) {
        CheckWorker::Create(queue, countdown, startThread);
    }
}

// The table does not change during a run, so the run thread reads the Urls in blocks, one hand-over each, and
// hands each task its Url: no row waits on the GUI thread for it.
constexpr int UrlsPerRead = 1000;

// One task per row in row order. Stops when the scheduler refuses (no worker is left to take a task) or the window
// has gone.
void FeedRows(const std::shared_ptr<RunContext>& context, RowScheduler& queue, int rowCount)
{
    RunWindow& window = *context->window;
    std::vector<std::u16string> urls;
    for (int first = 0; first < rowCount; first += UrlsPerRead) {
        const int count = std::min(UrlsPerRead, rowCount - first);
        urls.clear();
        const bool read = context->HandOver([&] {
            for (int m = first; m < first + count; ++m) urls.push_back(window.RowUrl(m));
        });
        if (!read) return;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t host = queue.HostNumber(HostOfUrl(urls[i]));
            if (!queue.Add(first + i, host, MakeRowTask(context, queue, host, first + i, std::move(urls[i])))) return;
        }
    }
}

// Makes the pool, feeds it every row and waits until every worker has left, which they do once no row is under
// way or waiting. A failure while feeding ends the feeding only: the tasks already queued still run, and the
// failure goes on once the workers have left.
void RunPool(const std::shared_ptr<RunContext>& context, const RunOptions& options, int rowCount, int workerCount)
{
    auto queue =
        std::make_shared<RowScheduler>(MostHeldRows, options.pace, context->window->AbortFlag(), options.steadyClock);
    auto countdown = std::make_shared<CountdownEvent>(workerCount);
    const auto ticker = ElapsedTimeTicker::Create(context, options.clock, options.startThread);
    const PoolCloser closer(*queue, ticker);

    StartWorkers(workerCount, queue, countdown, options.startThread);
    std::exception_ptr feedFailure;
    try {
        FeedRows(context, *queue, rowCount);
    } catch (...) {
        feedFailure = std::current_exception();
    }
    queue->EndOfRows();
    countdown->Wait();
    if (feedFailure) std::rethrow_exception(feedFailure);
}

// The start pause, cut short by Abort: an Abort during the pause ends the run before any check.
void Pause(std::chrono::milliseconds pause, const std::atomic<bool>& abortFlag)
{
    constexpr auto PauseSlice = std::chrono::milliseconds(20);
    const auto end = std::chrono::steady_clock::now() + pause;
    for (auto now = std::chrono::steady_clock::now(); now < end && !abortFlag; now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(PauseSlice, end - now));
}

// Everything between the running state and the idle state.
void CheckAllRows(const std::shared_ptr<RunContext>& context, const RunOptions& options)
{
    RunWindow& window = *context->window;
    Pause(options.pause, window.AbortFlag());
    if (window.AbortFlag()) return;
    int rowCount = 0;
    if (!context->HandOver([&] { rowCount = window.RowCount(); })) return;
    RunPool(context, options, rowCount, std::min(std::max(options.workerCount, 1), rowCount));
}

}  // namespace

void RunChecks(const std::shared_ptr<RunWindow>& window, const RunOptions& options)
{
    const auto context = std::make_shared<RunContext>(window, options.checker, options.pace);
    const bool running = context->HandOver([&] {
        // Cleared as Abort becomes enabled, so an Abort from here on, the pause included, holds.
        window->AbortFlag() = false;
        window->SetRunningState(true);
        window->ClearStatusColumn();
    });
    if (!running) return;
    std::exception_ptr failure;
    try {
        CheckAllRows(context, options);
    } catch (...) {
        failure = std::current_exception();
    }
    context->HandOver([&] { window->SetRunningState(false); });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace larkspire

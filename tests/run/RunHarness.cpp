#include "tests/run/RunHarness.h"

#include <utility>

#include "run/RunThread.h"

namespace larkspire::test {

RunHarness::RunHarness(int rows, int workers) : RunHarness(std::make_shared<FakeRunWindow>(rows), workers) {}

RunHarness::RunHarness(std::vector<std::u16string> urls, int workers)
    : RunHarness(std::make_shared<FakeRunWindow>(std::move(urls)), workers)
{}

RunHarness::RunHarness(std::shared_ptr<FakeRunWindow> runWindow, int workers) : window(std::move(runWindow))
{
    options.workerCount = workers;
    options.pause = std::chrono::milliseconds(20);
    options.checker = [](const std::u16string&, int, const std::atomic<bool>&) {
        return CheckOutcome{StatusKind::Completed, {}};
    };
    options.startThread = threads.Starter();
}

void RunHarness::Start() { StartRun(window, options); }

::testing::AssertionResult RunHarness::RunToEnd()
{
    Start();
    return WaitForEnd();
}

::testing::AssertionResult RunHarness::WaitForEnd()
{
    if (!threads.WaitAllEnded()) return ::testing::AssertionFailure() << "the run's threads did not end";
    return ::testing::AssertionSuccess();
}

}  // namespace larkspire::test

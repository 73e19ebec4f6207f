#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "run/RowScheduler.h"
#include "tests/run/BlockedThread.h"
#include "tests/run/WaitUntil.h"

namespace larkspire {
namespace {

// What the run's workers and feeder see of the scheduler, without limits per host: the rows as a bounded queue.
class RowSchedulerTest : public ::testing::Test {
protected:
    // A scheduler that knows the one host of the test's rows.
    std::shared_ptr<RowScheduler> Scheduler(std::size_t capacity)
    {
        auto scheduler = std::make_shared<RowScheduler>(capacity, RunPace{}, abortFlag, std::chrono::steady_clock::now);
        host = scheduler->HostNumber(u"a.example");
        return scheduler;
    }
    Task Recorder(int value)
    {
        return [this, value] { ran.push_back(value); };
    }
    // Adds rows first..last-1 of one host.
    void AddRows(RowScheduler& scheduler, int first, int last)
    {
        for (int row = first; row < last; ++row) ASSERT_TRUE(scheduler.Add(row, host, Recorder(row)));
    }

    std::atomic<bool> abortFlag{false};
    std::uint32_t host = 0;
    std::vector<int> ran;
};

TEST_F(RowSchedulerTest, RowsComeOutInRowOrderAndThenEndMarkersOnceEveryRowIsDone)
{
    auto scheduler = Scheduler(10);
    AddRows(*scheduler, 0, 5);
    scheduler->EndOfRows();
    for (int i = 0; i < 5; ++i) scheduler->Pop()();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(scheduler->Pop()) << "every row added and done: the end marker";
    EXPECT_FALSE(scheduler->Pop()) << "and again for every other worker";
}

TEST_F(RowSchedulerTest, PopWaitsWhileNoRowIsHeldAndTheRowsHaveNotEnded)
{
    auto scheduler = Scheduler(2);
    std::atomic<bool> popped{false};
    std::atomic<pid_t> popperId{0};
    std::thread popper([&] {
        popperId = test::ThisThreadId();
        scheduler->Pop()();
        popped = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return popped || test::IsAsleep(popperId); }));
    EXPECT_FALSE(popped) << "Pop did not wait";
    AddRows(*scheduler, 0, 1);
    EXPECT_TRUE(test::WaitUntil([&] { return popped.load(); }));
    popper.join();
    EXPECT_EQ(ran, std::vector<int>{0});
}

// A feeder that found the scheduler full sleeps on while the workers take it down to half, so it is woken once
// per half a capacity, not for every row taken.
TEST_F(RowSchedulerTest, AWaitingAddGoesOnOnlyOnceTheRowsHeldAreDownToHalf)
{
    auto scheduler = Scheduler(4);
    AddRows(*scheduler, 0, 4);
    std::atomic<bool> added{false};
    std::atomic<pid_t> adderId{0};
    std::thread adder([&] {
        adderId = test::ThisThreadId();
        scheduler->Add(4, host, Recorder(4));
        added = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return added || test::IsAsleep(adderId); }));
    EXPECT_FALSE(added) << "Add did not wait while the scheduler was full";
    scheduler->Pop()();
    // A wake-up would have made the adder runnable inside Pop, so it would no longer be asleep.
    EXPECT_TRUE(test::IsAsleep(adderId) && !added) << "woken with three rows of four still held";
    scheduler->Pop()();
    EXPECT_TRUE(test::WaitUntil([&] { return added.load(); }));
    adder.join();
    for (int i = 0; i < 3; ++i) scheduler->Pop()();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RowSchedulerTest, ShutdownReleasesWaitingAddersAndPoppers)
{
    auto full = Scheduler(1);
    AddRows(*full, 0, 1);
    auto empty = Scheduler(1);
    std::atomic<int> addResult{-1};
    std::atomic<int> popWasEmpty{-1};
    std::atomic<pid_t> adderId{0};
    std::atomic<pid_t> popperId{0};
    std::thread adder([&] {
        adderId = test::ThisThreadId();
        addResult = full->Add(1, host, [] {}) ? 1 : 0;
    });
    std::thread popper([&] {
        popperId = test::ThisThreadId();
        popWasEmpty = empty->Pop() ? 0 : 1;
    });
    // Both must be waiting when the schedulers shut down, or this would only show that later calls return at once.
    EXPECT_TRUE(test::WaitUntil([&] { return addResult != -1 || test::IsAsleep(adderId); }));
    EXPECT_TRUE(test::WaitUntil([&] { return popWasEmpty != -1 || test::IsAsleep(popperId); }));
    EXPECT_EQ(addResult, -1) << "Add on a full scheduler did not wait";
    EXPECT_EQ(popWasEmpty, -1) << "Pop on an empty scheduler did not wait";
    full->Shutdown();
    empty->Shutdown();
    adder.join();
    popper.join();
    EXPECT_EQ(addResult, 0);
    EXPECT_EQ(popWasEmpty, 1);
}

TEST_F(RowSchedulerTest, AfterShutdownNothingGoesInOrComesOut)
{
    auto scheduler = Scheduler(3);
    AddRows(*scheduler, 0, 1);
    scheduler->Shutdown();
    EXPECT_FALSE(scheduler->Add(1, host, Recorder(1)));
    EXPECT_FALSE(scheduler->Pop());
    EXPECT_TRUE(ran.empty());
}

TEST_F(RowSchedulerTest, DestroyingTheSchedulerReleasesHeldRowsWithoutRunningThem)
{
    auto held = std::make_shared<int>(0);
    bool wasRun = false;
    {
        auto scheduler = Scheduler(3);
        scheduler->Add(0, host, [held, &wasRun] { wasRun = true; });
        scheduler->Add(1, host, [held, &wasRun] { wasRun = true; });
        EXPECT_EQ(held.use_count(), 3);
    }
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(wasRun);
}

}  // namespace
}  // namespace larkspire

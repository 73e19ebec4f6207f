#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/CheckWorker.h"
#include "run/RowScheduler.h"
#include "tests/run/ThreadTracker.h"
#include "tests/run/WaitUntil.h"

namespace larkspire {
namespace {

using namespace std::chrono_literals;

// The objects a run shares with its workers, and a record of what the workers did.
class CheckWorkerTest : public ::testing::Test {
protected:
    void MakePool(int workers) { countdown = std::make_shared<CountdownEvent>(workers); }
    bool StartWorker() { return CheckWorker::Create(queue, countdown, threads.Starter()); }
    // Rows are added in row order, one host for them all.
    bool Add(Task task) { return queue->Add(nextRow++, queue->HostNumber(u"a.example"), std::move(task)); }
    Task Record(int value)
    {
        return [this, value] {
            std::lock_guard lock(mutex);
            ran.push_back(value);
        };
    }
    std::vector<int> Ran()
    {
        std::lock_guard lock(mutex);
        return ran;
    }

    std::atomic<bool> abortFlag{false};
    std::shared_ptr<RowScheduler> queue =
        std::make_shared<RowScheduler>(100, RunPace{}, abortFlag, std::chrono::steady_clock::now);
    std::shared_ptr<CountdownEvent> countdown;
    std::int64_t nextRow = 0;
    test::ThreadTracker threads;
    std::mutex mutex;
    std::vector<int> ran;
};

TEST_F(CheckWorkerTest, RunsTasksInRowOrderUntilTheEndMarkerThenSignalsAndFreesItself)
{
    MakePool(1);
    ASSERT_TRUE(StartWorker());
    for (int i = 0; i < 20; ++i) Add(Record(i));
    queue->EndOfRows();
    countdown->Wait();
    ASSERT_TRUE(threads.WaitAllEnded());
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(Ran(), expected);
    EXPECT_EQ(queue.use_count(), 1) << "the worker let go of the queue";
    EXPECT_EQ(countdown.use_count(), 1);
}

// The worker's thread carries its name and runs at the bottom of the nice scale, so that the window's threads
// come first on busy processors.
TEST_F(CheckWorkerTest, TheWorkerThreadCarriesItsNameAndALowerPriority)
{
    MakePool(1);
    ASSERT_TRUE(StartWorker());
    std::string name;
    int workerNice = 0;
    Add([&] {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    });
    queue->EndOfRows();
    countdown->Wait();
    EXPECT_EQ(name, "CheckWorker");
    const int startingNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    EXPECT_EQ(workerNice, std::min(startingNice + 19, 19));
}

TEST_F(CheckWorkerTest, ARaisingTaskEndsOnlyItsWorkerWhichStillSignalsOnce)
{
    MakePool(2);
    ASSERT_TRUE(StartWorker());
    ASSERT_TRUE(StartWorker());
    std::atomic<bool> raised{false};
    Add([&] {
        raised = true;
        throw std::runtime_error("task failed");
    });
    ASSERT_TRUE(test::WaitUntil([&] { return raised.load(); }));
    ASSERT_TRUE(test::WaitUntil([&] { return threads.Alive() == 1; }));
    for (int i = 0; i < 10; ++i) Add(Record(i));
    queue->EndOfRows();
    countdown->Wait();
    ASSERT_TRUE(threads.WaitAllEnded());
    EXPECT_EQ(Ran().size(), 10u) << "the other worker took every remaining task";
    EXPECT_FALSE(countdown->Signal()) << "two workers, two signals: the event is already set";
}

TEST_F(CheckWorkerTest, AWorkerEndsThroughAnExceptionOfAnyType)
{
    MakePool(1);
    ASSERT_TRUE(StartWorker());
    Add([] { throw 42; });
    countdown->Wait();
    EXPECT_TRUE(threads.WaitAllEnded());
}

TEST_F(CheckWorkerTest, WhenTheLastWorkerHasLeftTheQueueRefusesRows)
{
    MakePool(2);
    ASSERT_TRUE(StartWorker());
    ASSERT_TRUE(StartWorker());
    Add([] { throw std::runtime_error("first"); });
    Add([] { throw std::runtime_error("second"); });
    countdown->Wait();
    ASSERT_TRUE(test::WaitUntil([&] { return !Add(Record(0)); }))
        << "no worker is left to take a task, so a full queue must not hold the feeder";
}

TEST_F(CheckWorkerTest, AWorkerThePlatformRefusesCountsAsLeftAtOnce)
{
    MakePool(2);
    threads.Refuse({1});
    EXPECT_TRUE(StartWorker());
    EXPECT_FALSE(StartWorker());
    EXPECT_EQ(threads.Started(), 1);
    EXPECT_TRUE(Add(Record(0))) << "one worker is still there to take it";
    queue->EndOfRows();
    countdown->Wait();
    EXPECT_EQ(Ran(), std::vector<int>{0});
    EXPECT_TRUE(threads.WaitAllEnded());
}

TEST_F(CheckWorkerTest, WhenEveryWorkerIsRefusedNothingWaits)
{
    MakePool(3);
    threads.Refuse({0, 1, 2});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(StartWorker());
    countdown->Wait();
    EXPECT_FALSE(Add(Record(0)));
    EXPECT_EQ(threads.Started(), 0);
}

}  // namespace
}  // namespace larkspire

#include "dsp/host/QNTSingleFunctionWorkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Long enough for a post that fails to wait to have returned; a correct post never returns in it.
constexpr auto settle = std::chrono::milliseconds (50);
} // namespace

TEST (QNTSingleFunctionWorkThread, PostWaitsUntilThePreviousJobHasFinished)
{
    QNTSingleFunctionWorkThread worker;
    std::promise<void> releaseFirst;
    auto firstReleased = releaseFirst.get_future().share();
    std::promise<void> firstStarted;
    std::vector<int> order;
    std::atomic<bool> secondPostReturned{false};

    worker.post (
        [&]
        {
            firstStarted.set_value();
            firstReleased.wait();
            order.push_back (1);
        });

    firstStarted.get_future().wait();

    std::thread poster (
        [&]
        {
            worker.post ([&] { order.push_back (2); });
            secondPostReturned = true;
        });

    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (secondPostReturned.load()) << "the second post returned while the first job was still running";

    releaseFirst.set_value();
    poster.join();
    worker.waitUntilIdle();

    EXPECT_TRUE (secondPostReturned.load());
    EXPECT_EQ (order, (std::vector<int>{1, 2}));
}

TEST (QNTSingleFunctionWorkThread, DestructionLetsARunningJobFinish)
{
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> started;
    std::atomic<bool> finished{false};
    std::atomic<bool> destroyed{false};

    auto worker = std::make_unique<QNTSingleFunctionWorkThread>();
    worker->post (
        [&]
        {
            started.set_value();
            released.wait();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            finished = true;
        });

    started.get_future().wait();

    std::thread destroyer (
        [&]
        {
            worker.reset();
            destroyed = true;
        });

    std::this_thread::sleep_for (settle);
    EXPECT_FALSE (destroyed.load()) << "the destructor returned before the running job finished";

    release.set_value();
    destroyer.join();

    EXPECT_TRUE (finished.load());
}

TEST (QNTSingleFunctionWorkThread, DestructionWithAJobPendingNeitherHangsNorRunsItLater)
{
    // The worker may or may not have started the last job when the destructor sets quit; either
    // way the destructor returns, the job ran at most once, and its captured state is gone.
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        auto runs = std::make_shared<std::atomic<int>> (0);
        auto token = std::make_shared<int> (round);

        {
            QNTSingleFunctionWorkThread worker;
            worker.post ([runs] { ++*runs; });
            worker.post ([runs, token] { ++*runs; });
        }

        const auto runsAtDestruction = runs->load();
        EXPECT_GE (runsAtDestruction, 1);
        EXPECT_LE (runsAtDestruction, 2);
        EXPECT_EQ (token.use_count(), 1) << "the pending job's captures outlived the work thread";
        std::this_thread::sleep_for (std::chrono::microseconds (100));
        EXPECT_EQ (runs->load(), runsAtDestruction);
    }
}

TEST (QNTSingleFunctionWorkThread, AJobsCapturesLiveUntilTheNextPost)
{
    QNTSingleFunctionWorkThread worker;
    auto token = std::make_shared<int> (7);

    worker.post ([token] { (void)token; });
    worker.waitUntilIdle();
    EXPECT_EQ (token.use_count(), 2) << "the slot keeps the job after it ran";

    worker.post ([] {});
    worker.waitUntilIdle();
    EXPECT_EQ (token.use_count(), 1) << "the next post releases the previous job";
}

TEST (QNTSingleFunctionWorkThread, AThrowingJobIsAbandonedAndTheNextOneRuns)
{
    QNTSingleFunctionWorkThread worker;
    std::atomic<int> ran{0};

    worker.post ([] { throw std::runtime_error ("job failed"); });
    worker.post ([&] { ++ran; });
    worker.waitUntilIdle();

    EXPECT_EQ (ran.load(), 1);
    EXPECT_FALSE (worker.isBusy());
}

TEST (QNTSingleFunctionWorkThread, JobsRunOnTheWorkerNotOnThePoster)
{
    QNTSingleFunctionWorkThread worker;
    std::thread::id ranOn;

    worker.post ([&] { ranOn = std::this_thread::get_id(); });
    worker.waitUntilIdle();

    EXPECT_NE (ranOn, std::thread::id{});
    EXPECT_NE (ranOn, std::this_thread::get_id());
}

TEST (QNTSingleFunctionWorkThread, TryPostNeverWaitsAndTakesAJobOnlyWhenIdle)
{
    QNTSingleFunctionWorkThread worker;
    std::promise<void> started;
    std::promise<void> refused;
    auto refusedFuture = refused.get_future();
    std::atomic<bool> jobSawTheRefusal{false};
    std::atomic<int> laterRuns{0};

    // The running job ends only once tryPost has returned on this thread. A tryPost that waited
    // for the job would wait for ever; the bound is only there to turn that into a failure.
    worker.post (
        [&]
        {
            started.set_value();
            jobSawTheRefusal = refusedFuture.wait_for (std::chrono::minutes (2)) == std::future_status::ready;
        });

    started.get_future().wait();
    EXPECT_FALSE (worker.tryPost ([&] { ++laterRuns; }));
    refused.set_value();

    worker.waitUntilIdle();
    EXPECT_TRUE (jobSawTheRefusal.load()) << "tryPost waited for the running job";
    EXPECT_EQ (laterRuns.load(), 0) << "a refused job must not run";

    // Between two jobs the worker holds the lock for a moment, so a caller retries, as the audio
    // thread does on its next block, until the worker takes the job.
    while (!worker.tryPost ([&] { ++laterRuns; }))
        std::this_thread::yield();

    worker.waitUntilIdle();
    EXPECT_EQ (laterRuns.load(), 1);
}

/*
 * Tests a lock-free update queue through its work-thread template parameter, using a single-slot
 * background thread that counts posted and finished jobs. Posting a function makes the queue post
 * a trigger job to that thread, and `deliver` plays the message loop: it waits until every posted
 * trigger has finished, then drains the queue on the test thread. The counters are static and
 * shared, so `SetUp` resets them before each test.
 */
#include "framework/processor/KVXLockFreeAsyncUpdateQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A single-job background thread with the interface the queue expects; counts the jobs posted.
class CountingWorkThread
{
public:
    CountingWorkThread () : thread ([this] { run (); }) {}

    ~CountingWorkThread ()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        condition.notify_all ();
        thread.join ();
    }

    void post (std::function<void ()> newJob)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The single job slot must be free first, so a second post blocks until the worker has
        // finished the previous job.
        condition.wait (lock, [this] { return ! hasJob; });
        job = std::move (newJob);
        hasJob = true;
        ++postCount;
        lock.unlock ();
        condition.notify_all ();
    }

    void waitUntilIdle ()
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait (lock, [this] { return ! hasJob; });
    }

    // Static so `deliver` can read them without a thread instance; equal counts mean every posted
    // trigger has run.
    static inline std::atomic<int> postCount {0};
    static inline std::atomic<int> completedCount {0};

private:
    void run ()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (! quit)
        {
            // A job still pending when quit is set is skipped rather than run.
            condition.wait (lock, [this] { return hasJob || quit; });
            if (! quit)
            {
                // The job runs with the mutex held, so `post` and `waitUntilIdle` on other threads
                // wait until it returns.
                job ();
                ++completedCount;
            }
            hasJob = false;
            condition.notify_all ();
        }
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::function<void ()> job = [] {};
    bool hasJob = false;
    bool quit = false;
    std::thread thread;
};

using Queue = juce::KVXLockFreeAsyncUpdateQueue<CountingWorkThread>;

class KVXLockFreeAsyncUpdateQueueTest : public ::testing::Test
{
protected:
    void SetUp () override
    {
        // The queue's update handling is exercised from the test thread, which is made the message
        // thread here.
        juce::MessageManager::getInstance ()->setCurrentThreadAsMessageThread ();
        CountingWorkThread::postCount = 0;
        CountingWorkThread::completedCount = 0;
    }

    // Stands in for the message loop: once the trigger jobs have run, delivers the update.
    static void deliver (Queue& queue)
    {
        while (CountingWorkThread::completedCount.load () != CountingWorkThread::postCount.load ())
            std::this_thread::yield ();

        queue.handleUpdateNowIfNeeded ();
    }

    static void TearDownTestSuite () { juce::MessageManager::deleteInstance (); }
};
} // namespace

TEST_F (KVXLockFreeAsyncUpdateQueueTest, TwoPostsRequestOneUpdateThatRunsBoth)
{
    std::vector<int> ran;
    {
        Queue queue;
        queue.post ([&ran] (Queue*) { ran.push_back (1); });
        queue.post ([&ran] (Queue*) { ran.push_back (2); });

        // Both posts share one trigger job, because the second finds an update already pending.
        EXPECT_EQ (CountingWorkThread::postCount, 1);
        EXPECT_TRUE (queue.isPending ());

        deliver (queue);
        EXPECT_EQ (ran, (std::vector<int> {1, 2}));
        EXPECT_FALSE (queue.isPending ());

        // The drain cleared the pending flag, so this post requests a fresh update and raises the
        // count to 2.
        queue.post ([&ran] (Queue*) { ran.push_back (3); });
        EXPECT_EQ (CountingWorkThread::postCount, 2);
        deliver (queue);
    }
    EXPECT_EQ (ran, (std::vector<int> {1, 2, 3}));
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, PostDuringTheDrainIsNeverLeftWaiting)
{
    std::vector<int> ran;
    Queue queue;
    queue.post (
        [&ran] (Queue* q)
        {
            ran.push_back (1);
            // Posted while the drain is running, yet it still runs within the same drain, as the
            // expected {1, 2} shows.
            q->post ([&ran] (Queue*) { ran.push_back (2); });
        });

    deliver (queue);
    EXPECT_EQ (ran, (std::vector<int> {1, 2}));

    // The nested post found no pending update, so it requested a new one.
    EXPECT_TRUE (queue.isPending ());
    EXPECT_EQ (CountingWorkThread::postCount, 2);
    deliver (queue);
    // The second delivery finds nothing left, so `ran` stays {1, 2}.
    EXPECT_EQ (ran, (std::vector<int> {1, 2}));
    EXPECT_FALSE (queue.isPending ());
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, DestructionDropsFunctionsThatDidNotRun)
{
    auto token = std::make_shared<int> (0);
    bool ran = false;
    {
        Queue queue;
        queue.post ([token, &ran] (Queue*) { ran = true; });
        // The queue holds a copy of the lambda and with it a second reference to `token`.
        EXPECT_EQ (token.use_count (), 2);
    }
    EXPECT_FALSE (ran);
    EXPECT_EQ (token.use_count (), 1);
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, FullRingDropsButStillRequestsAnUpdate)
{
    int ran = 0;
    Queue queue;
    for (int i = 0; i < 150; ++i)
        queue.post ([&ran] (Queue*) { ++ran; });

    EXPECT_EQ (CountingWorkThread::postCount, 1);
    deliver (queue);
    // Only 99 of the 150 posts fit and run; the rest are dropped without a further update request.
    EXPECT_EQ (ran, 99);
}

#include "framework/processor/handover/KVXLockFreeAsyncUpdateQueue.h"

#include "dsp/host/QNTSingleFunctionWorkThread.h"
#include "processor/AUStyleHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// True on the test's thread while it is inside a post: a waiting call then is a failure.
thread_local bool posting = false;

/** A single-job work thread under the test's control: it takes a job through the non-waiting
    tryPost only when its slot is free (or refuses everything while `refuse` is set), runs the job
    when the test says so, and fails the test when a post makes it wait. */
class FakeWorkThread
{
public:
    FakeWorkThread() { instance = this; }
    ~FakeWorkThread() { instance = nullptr; }

    bool tryPost (std::function<void()> newJob) noexcept
    {
        ++tryPosts;

        if (refuse || hasJob)
            return false;

        job = std::move (newJob);
        hasJob = true;
        ++accepted;
        return true;
    }

    // The waiting calls: allowed on the message thread (update, destruction), never in a post.
    void waitUntilIdle()
    {
        if (posting)
            ADD_FAILURE() << "a post waited for the work thread to become idle";

        EXPECT_FALSE (hasJob) << "waiting here would never end";
    }

    void post (std::function<void()>) { ADD_FAILURE() << "a waiting post was handed to the work thread"; }

    /** The worker runs the job it took. */
    void runJob()
    {
        ASSERT_TRUE (hasJob);
        job();
        hasJob = false;
    }

    static inline FakeWorkThread* instance = nullptr;
    static inline bool refuse = false;
    int tryPosts = 0;
    int accepted = 0;
    bool hasJob = false;

private:
    std::function<void()> job;
};

using Queue = juce::KVXLockFreeAsyncUpdateQueue<FakeWorkThread>;

bool post (Queue& queue, Queue::Ring::Function f)
{
    posting = true;
    const bool queued = queue.post (f);
    posting = false;
    return queued;
}

class KVXLockFreeAsyncUpdateQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        FakeWorkThread::refuse = false;
    }

    static FakeWorkThread& worker() { return *FakeWorkThread::instance; }

    // Stands in for the work thread and the message loop: the trigger job runs, then JUCE
    // delivers the update it asked for.
    static void deliver (Queue& queue)
    {
        worker().runJob();
        queue.handleUpdateNowIfNeeded();
    }

    static void TearDownTestSuite() { juce::MessageManager::deleteInstance(); }
};
} // namespace

TEST_F (KVXLockFreeAsyncUpdateQueueTest, TwoPostsRequestOneUpdateThatRunsBoth)
{
    std::vector<int> ran;
    {
        Queue queue;
        EXPECT_TRUE (post (queue, [&ran] (Queue*) { ran.push_back (1); }));
        EXPECT_TRUE (post (queue, [&ran] (Queue*) { ran.push_back (2); }));

        EXPECT_EQ (worker().accepted, 1);
        EXPECT_TRUE (queue.isPending());

        deliver (queue);
        EXPECT_EQ (ran, (std::vector<int>{1, 2}));
        EXPECT_FALSE (queue.isPending());

        post (queue, [&ran] (Queue*) { ran.push_back (3); });
        EXPECT_EQ (worker().accepted, 2);
        deliver (queue);
    }
    EXPECT_EQ (ran, (std::vector<int>{1, 2, 3}));
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, PostDuringTheDrainIsNeverLeftWaiting)
{
    std::vector<int> ran;
    Queue queue;
    post (queue,
          [&ran] (Queue* q)
          {
              ran.push_back (1);
              post (*q, [&ran] (Queue*) { ran.push_back (2); });
          });

    deliver (queue);
    EXPECT_EQ (ran, (std::vector<int>{1, 2}));

    // The nested post found no pending update, so it requested a new one.
    EXPECT_TRUE (queue.isPending());
    EXPECT_EQ (worker().accepted, 2);
    deliver (queue);
    EXPECT_EQ (ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE (queue.isPending());
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, ABusyWorkThreadNeverMakesAPostWaitAndNothingIsLost)
{
    std::vector<int> ran;
    Queue queue;

    // The work thread cannot take the request: the post returns at once and owes it.
    FakeWorkThread::refuse = true;
    EXPECT_TRUE (post (queue, [&ran] (Queue*) { ran.push_back (1); }));
    EXPECT_TRUE (queue.isPending());
    EXPECT_TRUE (queue.isRequestOwed());
    EXPECT_EQ (worker().accepted, 0);

    // A later post offers it again, still in vain; the audio block retries too.
    EXPECT_TRUE (post (queue, [&ran] (Queue*) { ran.push_back (2); }));
    queue.retryRequest();
    EXPECT_GE (worker().tryPosts, 3);
    EXPECT_TRUE (queue.isRequestOwed());

    // Once the work thread is free the next retry hands it over, once.
    FakeWorkThread::refuse = false;
    queue.retryRequest();
    EXPECT_FALSE (queue.isRequestOwed());
    EXPECT_EQ (worker().accepted, 1);
    queue.retryRequest();
    EXPECT_EQ (worker().accepted, 1);

    deliver (queue);
    EXPECT_EQ (ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE (queue.isPending());
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, AnOwedRequestIsTakenOverOnTheMessageThreadWhenNoBlockFollows)
{
    std::vector<int> ran;
    Queue queue;

    FakeWorkThread::refuse = true;
    post (queue, [&ran] (Queue*) { ran.push_back (1); });
    ASSERT_TRUE (queue.isRequestOwed());

    // No block comes to offer the request again: the message thread's backstop timer does
    // what its callback does here, and the update runs the function without the work thread.
    queue.takeOverOwedRequest();
    EXPECT_FALSE (queue.isRequestOwed());
    queue.handleUpdateNowIfNeeded();
    EXPECT_EQ (ran, (std::vector<int>{1}));
    EXPECT_FALSE (queue.isPending());
    EXPECT_EQ (worker().accepted, 0);

    // Nothing owed: taking over does nothing.
    queue.takeOverOwedRequest();
    queue.handleUpdateNowIfNeeded();
    EXPECT_EQ (ran, (std::vector<int>{1}));
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, DestructionDropsFunctionsThatDidNotRun)
{
    auto token = std::make_shared<int> (0);
    bool ran = false;
    {
        Queue queue;
        post (queue, [token, &ran] (Queue*) { ran = true; });
        EXPECT_EQ (token.use_count(), 2);
        worker().runJob();
    }
    EXPECT_FALSE (ran);
    EXPECT_EQ (token.use_count(), 1);
}

TEST_F (KVXLockFreeAsyncUpdateQueueTest, FullRingDropsButStillRequestsAnUpdate)
{
    int ran = 0;
    int queued = 0;
    Queue queue;

    for (int i = 0; i < 150; ++i)
        queued += post (queue, [&ran] (Queue*) { ++ran; }) ? 1 : 0;

    EXPECT_EQ (queued, 99);
    EXPECT_EQ (worker().accepted, 1);
    deliver (queue);
    EXPECT_EQ (ran, 99);
}

//==============================================================================
TEST (KVXLockFreeAsyncUpdateQueueRealTest, EveryQueuedFunctionRunsOnTheMessageThread)
{
    // The real work thread and message loop, with an audio-like thread posting in bursts and
    // retrying at each "block"; the test ends when everything queued has run, however long the
    // machine takes.
    const juce::ScopedJuceInitialiser_GUI gui;
    using RealQueue = juce::KVXLockFreeAsyncUpdateQueue<QNTSingleFunctionWorkThread>;
    RealQueue queue;

    std::atomic<int> queued{0};
    int ran = 0;
    bool ranOffTheMessageThread = false;
    std::atomic<bool> postingDone{false};
    std::atomic<bool> stop{false};

    std::thread audio (
        [&]
        {
            for (int block = 0; block < 2000; ++block)
            {
                queue.retryRequest();

                for (int i = 0; i < block % 4; ++i)
                    queued += queue.post (
                                  [&] (RealQueue*)
                                  {
                                      ++ran;
                                      ranOffTheMessageThread =
                                          ranOffTheMessageThread || !juce::MessageManager::existsAndIsCurrentThread();
                                  })
                                  ? 1
                                  : 0;

                std::this_thread::yield();
            }

            postingDone = true;

            // Blocks go on (with nothing to post) until the test has seen everything run.
            while (!stop.load())
            {
                queue.retryRequest();
                std::this_thread::yield();
            }
        });

    const bool allRan = AUStyleHost::pumpUntil (
        [&] { return postingDone.load() && ran == queued.load() && !queue.isPending(); }, 600000);
    stop = true;
    audio.join();

    EXPECT_TRUE (allRan) << ran << " of " << queued.load();
    EXPECT_FALSE (ranOffTheMessageThread);
}

/*
 * Tests a ring of functions that a producer fills and a consumer drains. push adds a callable and
 * reports whether the ring took it, and accepts() shows the gate that consumerActive opens on a
 * gated ring. discard drops whatever is waiting, and drain runs each waiting function in push
 * order with the consumer's pointer. The tests cover the ring's 99-function limit, indices
 * wrapping, the gate, pushes made during a drain, how long captures of a run function live, order
 * across two threads, and recovery after a function throws.
 */
#include "framework/processor/handover/KVXFunctionQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
struct Consumer
{
    std::vector<int> ran;
};

using Queue = juce::KVXFunctionQueue<Consumer>;

// Each recorder appends its id, so the consumer's ran vector shows which functions ran and in what
// order.
Queue::Function recorder (int id)
{
    return [id] (Consumer* c) { c->ran.push_back (id); };
}

std::vector<int> range (int first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back (first + i);
    return values;
}
} // namespace

TEST (KVXFunctionQueueTest, HoldsNinetyNineFunctionsAndDropsTheHundredth)
{
    // false builds an ungated ring, which takes pushes with no consumer ever announced.
    Queue queue (false);
    Consumer consumer;

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        for (int i = 0; i < 99; ++i)
            ASSERT_TRUE (queue.push (recorder (i)));

        // The hundredth push is refused rather than overwriting a waiting function; repeating
        // three rounds shows a drain frees every slot.
        EXPECT_FALSE (queue.push (recorder (99)));
        queue.drain (&consumer);
        EXPECT_EQ (consumer.ran, range (0, 99));
        consumer.ran.clear();
    }
}

TEST (KVXFunctionQueueTest, IndicesWrapAcrossTheEndOfTheRing)
{
    Queue queue (false);
    Consumer consumer;
    int next = 0;

    // Batches of 37 walk the indices past the last slot several times.
    for (int batch = 0; batch < 10; ++batch)
    {
        const auto first = next;
        for (int i = 0; i < 37; ++i)
            ASSERT_TRUE (queue.push (recorder (next++)));
        queue.drain (&consumer);
        EXPECT_EQ (consumer.ran, range (first, 37));
        consumer.ran.clear();
    }
}

TEST (KVXFunctionQueueTest, GateFollowsTheConsumer)
{
    struct Case
    {
        const char* name;
        bool gated;
        bool consumerActive;
        bool expectAccepts;
    };

    const Case cases[] = {
        {"ungated ring always accepts", false, false, true},
        {"gated ring without consumer refuses", true, false, false},
        {"gated ring with announced consumer accepts", true, true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Queue queue (c.gated);
        queue.consumerActive.exchange (c.consumerActive);
        EXPECT_EQ (queue.accepts(), c.expectAccepts);
    }

    Queue gated (true);
    gated.consumerActive.exchange (true);
    // Withdrawing the consumer closes the gate again.
    gated.consumerActive.exchange (false);
    EXPECT_FALSE (gated.accepts());
}

TEST (KVXFunctionQueueTest, DiscardSkipsWaitingFunctions)
{
    Queue queue (true);
    queue.consumerActive.exchange (true);
    Consumer consumer;

    queue.push (recorder (1));
    queue.push (recorder (2));
    queue.discard();
    queue.push (recorder (3));
    queue.drain (&consumer);

    // discard drops functions 1 and 2 unrun, but the ring keeps taking and running later pushes.
    EXPECT_EQ (consumer.ran, (std::vector<int>{3}));
}

TEST (KVXFunctionQueueTest, FunctionPushedDuringDrainRunsInTheSameDrain)
{
    Queue queue (false);
    Consumer consumer;

    queue.push (
        [&queue] (Consumer* c)
        {
            c->ran.push_back (1);
            queue.push (recorder (2));
        });
    // The empty Function is passed over; the drain still reaches function 2, pushed behind it
    // during the drain.
    queue.push (Queue::Function{});
    queue.drain (&consumer);

    EXPECT_EQ (consumer.ran, (std::vector<int>{1, 2}));
}

TEST (KVXFunctionQueueTest, RunFunctionStaysInItsSlotUntilTheSlotIsReused)
{
    Queue queue (false);
    Consumer consumer;
    auto token = std::make_shared<int> (0);

    queue.push ([token] (Consumer*) {});
    queue.drain (&consumer);
    // Two owners remain after the drain: the test's token and the capture still held in the slot
    // the function ran from.
    EXPECT_EQ (token.use_count(), 2);

    // Pushing and draining getCapacity more functions reuses every slot, overwriting the old
    // capture and releasing it.
    for (int i = 0; i < queue.getCapacity(); ++i)
    {
        queue.push (recorder (i));
        queue.drain (&consumer);
    }
    EXPECT_EQ (token.use_count(), 1);
}

TEST (KVXFunctionQueueTest, FunctionsCrossThreadsInOrder)
{
    Queue queue (false);
    Consumer consumer;
    constexpr int total = 20000;

    std::thread producer (
        [&queue]
        {
            for (int i = 0; i < total;)
                if (queue.push (recorder (i)))
                    ++i;
                else
                    std::this_thread::yield();
        });

    // The test's thread is the consumer; the producer retries on a full ring, so none of the 20000
    // is dropped and the order must be exact.
    while (consumer.ran.size() < size_t (total))
        queue.drain (&consumer);

    producer.join();
    EXPECT_EQ (consumer.ran, range (0, total));
}

TEST (KVXFunctionQueueTest, AThrowingFunctionRunsOnceAndTheRestRunAtTheNextDrain)
{
    juce::KVXFunctionQueue<std::vector<int>> queue (false);
    std::vector<int> ran;
    int throws = 0;

    queue.push ([] (std::vector<int>* r) { r->push_back (1); });
    queue.push (
        [&throws] (std::vector<int>*)
        {
            ++throws;
            throw std::runtime_error ("failed");
        });
    queue.push ([] (std::vector<int>* r) { r->push_back (3); });

    // The first drain runs function 1, then lets the throw escape while function 3 is still
    // waiting.
    EXPECT_THROW (queue.drain (&ran), std::runtime_error);
    EXPECT_EQ (ran, (std::vector<int>{1}));

    // The throwing function is consumed: it neither runs again nor blocks the ones behind it.
    queue.drain (&ran);
    EXPECT_EQ (ran, (std::vector<int>{1, 3}));
    EXPECT_EQ (throws, 1);
}

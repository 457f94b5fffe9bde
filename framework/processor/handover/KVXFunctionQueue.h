#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace juce
{
/** A single-producer, single-consumer ring of functions that carries work across threads.

    The producer pushes std::function<void (C*)> objects; the consumer drains them, calling each
    with itself. All slots exist from construction on, so pushing copies into an existing slot
    and never grows the ring. A gated ring accepts work only while its consumer has announced
    itself through `consumerActive`, so nothing piles up while no consumer exists.

    One producer thread and one consumer thread at a time; neither locks.
*/
template <typename C> class KVXFunctionQueue
{
public:
    /** The function type carried by the ring. */
    using Function = std::function<void (C*)>;

    /** True when a Function made from a callable of type F keeps it inside the Function itself,
        so pushing it allocates nothing: libstdc++ does so for trivially copyable callables of at
        most two pointers' size and alignment. An audio-thread producer checks its callables
        with this at compile time; a capture one double larger would allocate in every block. */
    template <typename F>
    static constexpr bool storesInPlace = std::is_trivially_copyable_v<std::decay_t<F>> &&
                                          sizeof (std::decay_t<F>) <= 2 * sizeof (void*) &&
                                          alignof (std::decay_t<F>) <= alignof (void*);

    /** Number of slots; one stays free to tell a full ring from an empty one. */
    static constexpr int32_t defaultCapacity = 100;

    /** Builds the ring with every slot empty. Message thread. */
    explicit KVXFunctionQueue (bool isGated) : slots (static_cast<size_t> (capacity)), gated (isGated) {}

    KVXFunctionQueue (const KVXFunctionQueue&) = delete;
    KVXFunctionQueue& operator= (const KVXFunctionQueue&) = delete;

    /** True when producers may push: the ring is not gated, or its consumer is active. Any thread. */
    bool accepts() const noexcept { return !gated || consumerActive.load(); }

    /** Copies the function into the next slot. Returns false, dropping the function, when the ring
        is full. Producer thread. The slot's previous occupant is destroyed here, on this thread. */
    bool push (const Function& function)
    {
        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto n = following (w);

        if (n == readIndex.load (std::memory_order_acquire))
            return false;

        Function incoming (function);
        std::swap (incoming, slots[static_cast<size_t> (w)]);
        writeIndex.store (n, std::memory_order_release);
        return true;
    }

    /** Runs every waiting function in push order with the consumer. Consumer thread. A function
        that throws counts as run: the exception leaves drain, the functions after it wait for
        the next drain, and the throwing one never runs again. */
    void drain (C* consumer)
    {
        auto r = readIndex.load (std::memory_order_relaxed);

        while (r != writeIndex.load (std::memory_order_acquire))
        {
            // Published once the function has returned or thrown, never before: until then the
            // producer must not reuse its slot.
            const Publish publish{readIndex, following (r)};

            if (const auto& function = slots[static_cast<size_t> (r)])
                function (consumer);

            r = publish.next;
        }
    }

    /** Skips every waiting function without running it. Consumer thread. */
    void discard() noexcept
    {
        auto r = readIndex.load (std::memory_order_relaxed);

        while (r != writeIndex.load (std::memory_order_acquire))
        {
            r = following (r);
            readIndex.store (r, std::memory_order_release);
        }
    }

    /** True when functions wait to be drained. Any thread: a consumer that runs only when asked
        (the window's frame) is asked while this holds. */
    bool hasWaiting() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) != writeIndex.load (std::memory_order_acquire);
    }

    /** True when the ring takes work only while its consumer is active. */
    bool isGated() const noexcept { return gated; }

    /** The number of slots. */
    int32_t getCapacity() const noexcept { return capacity; }

    /** Set by the consumer (atomic exchange) when it starts running the ring, cleared when it goes
        away; read by the producers through `accepts`. */
    std::atomic<bool> consumerActive{false};

private:
    struct Publish
    {
        std::atomic<int32_t>& index;
        int32_t next;
        ~Publish() { index.store (next, std::memory_order_release); }
    };

    int32_t following (int32_t i) const noexcept { return i + 1 == capacity ? 0 : i + 1; }

    const int32_t capacity = defaultCapacity;
    std::atomic<int32_t> readIndex{0};
    std::atomic<int32_t> writeIndex{0};
    std::vector<Function> slots;
    const bool gated;
};
} // namespace juce

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace juce
{
/** Why the processor passes its input through unprocessed: a short text in fixed storage, empty
    while the processor processes.

    Written by preparation, reset and the audio block (one writer at a time: the host's callback
    lock keeps them apart) without allocating or throwing, so the audio thread can record what it
    caught; read as a juce::String from any thread (tests, the editor). A reader never sees a text
    that is half written: the writer marks its work in a sequence count and the reader copies the
    text again when a write came in between.
*/
class KVXProcessingError
{
public:
    /** Longest text kept, in bytes; longer texts are cut. */
    static constexpr size_t capacity = 255;

    KVXProcessingError() noexcept { clear(); }

    KVXProcessingError (const KVXProcessingError&) = delete;
    KVXProcessingError& operator= (const KVXProcessingError&) = delete;

    /** Records the two parts joined, replacing an earlier text. Writer side; never allocates. */
    void set (const char* first, const char* second = "") noexcept
    {
        beginWrite();
        size_t n = 0;

        for (const auto* part : {first, second})
            for (const auto* c = part != nullptr ? part : ""; *c != 0 && n < capacity; ++c)
                text[n++].store (*c, std::memory_order_relaxed);

        text[n].store (0, std::memory_order_relaxed);
        endWrite();
    }

    /** As set, only when no text is recorded, so the first cause stays. Writer side. */
    void setIfClear (const char* first, const char* second = "") noexcept
    {
        if (!isSet())
            set (first, second);
    }

    /** Forgets the text. Writer side. */
    void clear() noexcept
    {
        beginWrite();
        text[0].store (0, std::memory_order_relaxed);
        endWrite();
    }

    /** True while a text is recorded. */
    bool isSet() const noexcept { return text[0].load (std::memory_order_relaxed) != 0; }

    /** The recorded text; empty when none. Any thread; allocates. */
    String get() const
    {
        std::array<char, capacity + 1> copy{};

        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) != 0)
            {
                std::this_thread::yield();
                continue;
            }

            for (size_t i = 0; i < copy.size(); ++i)
                if ((copy[i] = text[i].load (std::memory_order_relaxed)) == 0)
                    break;

            std::atomic_thread_fence (std::memory_order_acquire);

            if (sequence.load (std::memory_order_relaxed) == before)
                break;
        }

        copy.back() = 0;
        return String::fromUTF8 (copy.data());
    }

private:
    void beginWrite() noexcept
    {
        sequence.fetch_add (1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }

    void endWrite() noexcept { sequence.fetch_add (1, std::memory_order_release); }

    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<char>, capacity + 1> text{};
};
} // namespace juce

#pragma once

#include "dsp/metering/AtomicFIFODataStore.h"
#include "dsp/metering/SharedMeterTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

/** Carries meter data from the DSP (audio thread) to the meter views (drawing thread).

    Data is addressed by a key (meter id, sub index). Each key a view registers gets a ring of
    items built in advance and a list of callbacks; the audio thread pushes into the rings of
    enabled keys without locks or allocation, and the drawing thread hands every pending item to
    the callbacks of its key. A full ring drops the new item and raises an overflow flag, after
    which the next dispatch delivers only the newest item of every key.

    Registration and detach wait until no push is in flight before they touch a ring, so a ring is
    never replaced under the audio thread; the audio thread itself never waits.
*/
class MeterMessaging
{
public:
    /** A meter key: meter id and sub index. */
    using Key = std::pair<int, int>;

    /** A view callback; receives items of the type registered for its key. */
    using Callback = std::function<void (const MeterData&)>;

    /** A hub for numMeters meter ids with numSubIndices streams each and rings of ringCapacity
        slots. Starts detached and inactive. Throws std::bad_alloc.
    */
    explicit MeterMessaging (unsigned numMeters, unsigned numSubIndices = 20, unsigned ringCapacity = 46);

    /** Waits for a running dispatch, then frees every ring and callback. */
    ~MeterMessaging();

    MeterMessaging (const MeterMessaging&) = delete;
    MeterMessaging& operator= (const MeterMessaging&) = delete;

    /** Adds a callback for the key and gives the key a fresh ring of Item, each item built from
        itemArgs (an earlier ring of the key and its pending items are dropped). Enables the key and
        marks the hub active. Drawing thread, while detached. Throws std::out_of_range
        "MeterMessaging::registerMeterCallback: meter key out of range" for keys outside the hub.
    */
    template <typename Item, typename... ItemArgs>
    void registerMeterCallback (int meterId, int subIndex, Callback callback, const ItemArgs&... itemArgs)
    {
        checkKey (meterId, subIndex);
        auto ring = std::make_unique<AtomicFIFODataStore<Item>> (ringCapacity, itemArgs...);
        callbacks.emplace (Key{meterId, subIndex}, std::move (callback));
        installRing (meterId, subIndex, std::move (ring));
    }

    /** Registers a key of double audio blocks of numChannels x numFrames samples. */
    void registerMeterCallback (int meterId, int subIndex, Callback callback, const unsigned& numChannels,
                                const int& numFrames);

    /** Disables every key, removes every callback and marks the hub detached and inactive; returns
        once no push is in flight. Drawing thread.
    */
    void detach();

    /** Lets producers push again after the view has registered its keys. Drawing thread. */
    void completeAttach() noexcept;

    /** Pushes one value to a key of DataPoint<float> items. Audio thread; never waits. */
    void pushMeterItem (int meterId, int subIndex, float value) noexcept;

    /** Pushes up to the item's count of values to a key of DataArray<float> items. */
    void pushMeterItem (int meterId, int subIndex, const float* values, unsigned numValues) noexcept;

    /** Pushes numFrames frames of a block (copied with the buffer-copy rule, at most the item's
        frames) to a key of QNTAudioBufferMeter<T> items.
    */
    template <typename T>
    void pushMeterItem (int meterId, int subIndex, const QNTAudioBuffer<T>& block, unsigned numFrames) noexcept
    {
        push<SharedMeterTypes::QNTAudioBufferMeter<T>> (meterId, subIndex,
                                                        [&block, numFrames] (auto& item) noexcept
                                                        {
                                                            const auto frames =
                                                                std::min (numFrames, item.buffer->getNumFrames());
                                                            item.buffer->copyFrom (block, frames);
                                                            item.frames = frames;
                                                        });
    }

    /** Hands every pending item to the callbacks of its key, at most the items present when the
        key's turn comes; after an overflow only the newest item of each key. Drawing thread.
        Rethrows what a callback throws (std::bad_function_call for an empty one).
    */
    void dispatchToCallbacks();

    /** A callback has been registered since the last detach; read by the DSP every block. */
    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }

    /** No view is attached; producers skip building items. */
    bool isDetached() const noexcept { return detached.load (std::memory_order_acquire); }

    /** Some ring was full since the last dispatch. */
    bool hasOverflowed() const noexcept { return overflow.load (std::memory_order_acquire); }

    /** An item was pushed (or dropped by a full ring) since the last dispatch began: the window
        asks for a frame only then. Any thread; a cheap read for the editor's timer.
    */
    bool hasWaitingItems() const noexcept { return itemsWaiting.load (std::memory_order_acquire); }

    /** The ring of a key, or null when none was registered. Drawing thread. */
    DataStore* getStore (int meterId, int subIndex) const;

    /** Slots per ring. */
    unsigned getRingCapacity() const noexcept { return ringCapacity; }

    /** Meter ids of the hub. */
    unsigned getNumMeters() const noexcept { return numMeters; }

    /** Sub indices per meter id. */
    unsigned getNumSubIndices() const noexcept { return numSubIndices; }

private:
    struct KeyHash
    {
        size_t operator() (const Key& key) const noexcept { return static_cast<size_t> (key.first ^ key.second); }
    };

    struct EnableFlags
    {
        std::unique_ptr<std::atomic<std::uint8_t>[]> flags;
        unsigned count = 0;
    };

    void checkKey (int meterId, int subIndex) const;
    bool isKeyInRange (int meterId, int subIndex) const noexcept;
    std::atomic<std::uint8_t>& flagFor (int meterId, int subIndex) const noexcept;
    void installRing (int meterId, int subIndex, std::unique_ptr<DataStore> ring);
    void waitForPushesInFlight() const noexcept;

    template <typename Item, typename Filler> void push (int meterId, int subIndex, Filler&& fill) noexcept
    {
        if (!isKeyInRange (meterId, subIndex))
            return;

        // Announce the push before looking at the flags: a registration or detach that clears a
        // flag and then sees no push in flight knows that no push can still reach the ring.
        pushesInFlight.fetch_add (1, std::memory_order_seq_cst);

        if (!detached.load (std::memory_order_seq_cst) &&
            flagFor (meterId, subIndex).load (std::memory_order_seq_cst) != 0)
        {
            const auto found = stores.find (Key{meterId, subIndex});

            if (found != stores.end())
            {
                if (auto* ring = dynamic_cast<AtomicFIFODataStore<Item>*> (found->second.get()))
                {
                    if (auto* item = ring->beginWrite())
                    {
                        fill (*item);
                        ring->commitWrite();
                    }
                    else
                    {
                        overflow.store (true, std::memory_order_release);
                    }

                    // After the commit: a dispatch that clears the mark before it reads the rings
                    // either sees this item or leaves the mark set for the next frame.
                    itemsWaiting.store (true, std::memory_order_release);
                }
            }
        }

        pushesInFlight.fetch_sub (1, std::memory_order_release);
    }

    std::unordered_map<Key, std::unique_ptr<DataStore>, KeyHash> stores;
    std::unordered_multimap<Key, Callback, KeyHash> callbacks;
    std::vector<EnableFlags> enabled;
    unsigned ringCapacity;
    unsigned numMeters;
    unsigned numSubIndices;
    std::atomic<bool> overflow{false};
    std::atomic<bool> itemsWaiting{false};
    std::atomic<bool> active{false};
    std::atomic<bool> detached{true};
    std::atomic<unsigned> pushesInFlight{0};
    std::mutex mutex;
};

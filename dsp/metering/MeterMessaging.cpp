/*
 * Implements the hub that hands meter items from the audio thread to callbacks on the drawing
 * thread. Registration builds a ring and adds a callback, then installRing swaps the ring in: it
 * disables the key and waits on pushesInFlight first. Pushes count themselves in pushesInFlight
 * and write only when the hub is not detached and the key's flag is set. dispatchToCallbacks
 * drains the rings under the mutex. The expected order is detach, register keys, then
 * completeAttach.
 */
#include "dsp/metering/MeterMessaging.h"

#include <thread>

MeterMessaging::MeterMessaging (unsigned meterCount, unsigned subIndexCount, unsigned capacity)
    : ringCapacity (capacity), numMeters (meterCount), numSubIndices (subIndexCount)
{
    // With a load factor of 1, reserving one bucket per key lets every key below fit without a
    // rehash.
    stores.max_load_factor (1.0f);
    callbacks.max_load_factor (1.0f);
    // For example, 8 meters by 20 sub indices reserves 160 entries; the product is taken in
    // size_t.
    stores.reserve (static_cast<size_t> (numMeters) * numSubIndices);

    enabled.resize (numMeters);

    for (auto& meter : enabled)
    {
        // Every flag starts at zero, which push reads as disabled, so no key accepts data until
        // installRing sets it.
        meter.flags = std::make_unique<std::atomic<std::uint8_t>[]> (numSubIndices);
        meter.count = numSubIndices;

        for (unsigned i = 0; i < numSubIndices; ++i)
            meter.flags[i].store (0);
    }

    // Every key exists from the start, so registration never rehashes the map the audio thread
    // searches.
    for (unsigned id = 0; id < numMeters; ++id)
        for (unsigned sub = 0; sub < numSubIndices; ++sub)
            stores.emplace (Key{static_cast<int> (id), static_cast<int> (sub)}, nullptr);
}

MeterMessaging::~MeterMessaging()
{
    {
        // Taking the mutex makes destruction wait for a dispatch running on the drawing thread.
        const std::lock_guard<std::mutex> lock (mutex);
        active.store (false);
        detached.store (true);
    }

    for (auto& meter : enabled)
        for (unsigned i = 0; i < meter.count; ++i)
            meter.flags[i].store (0);
}

void MeterMessaging::registerMeterCallback (int meterId, int subIndex, Callback callback, const unsigned& numChannels,
                                            const int& numFrames)
{
    // A negative frame count becomes zero; for example, -5 gives items of zero frames per channel.
    registerMeterCallback<SharedMeterTypes::QNTAudioBufferMeter<double>> (
        meterId, subIndex, std::move (callback), numChannels, static_cast<unsigned> (std::max (numFrames, 0)));
}

void MeterMessaging::detach()
{
    for (auto& meter : enabled)
        for (unsigned i = 0; i < meter.count; ++i)
            meter.flags[i].store (0, std::memory_order_seq_cst);

    // The rings stay in stores, but dispatch returns at once until a registration sets active
    // again.
    callbacks.clear();
    active.store (false);
    detached.store (true, std::memory_order_seq_cst);
    // All flags are cleared before this wait, so once it returns no push can still be writing into
    // any ring.
    waitForPushesInFlight();
}

// Only keys that installRing enabled take pushes again; keys not registered stay disabled.
void MeterMessaging::completeAttach() noexcept { detached.store (false, std::memory_order_seq_cst); }

void MeterMessaging::pushMeterItem (int meterId, int subIndex, float value) noexcept
{
    push<SharedMeterTypes::DataPoint<float>> (meterId, subIndex, [value] (auto& item) noexcept { item.value = value; });
}

void MeterMessaging::pushMeterItem (int meterId, int subIndex, const float* values, unsigned numValues) noexcept
{
    push<SharedMeterTypes::DataArray<float>> (meterId, subIndex,
                                              [values, numValues] (auto& item) noexcept
                                              {
                                                  // Items keep the size fixed at registration: 20
                                                  // values pushed into a 12-slot item copies 12 and
                                                  // sets validCount to 12.
                                                  const auto count = std::min (numValues, item.count);
                                                  std::copy (values, values + count, item.values.get());
                                                  item.validCount = count;
                                              });
}

void MeterMessaging::dispatchToCallbacks()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (!active.load (std::memory_order_acquire))
        return;

    // Cleared before the rings are read, so that a push landing meanwhile asks for another frame.
    itemsWaiting.exchange (false, std::memory_order_acq_rel);
    // The flag is read once, so every key in this pass follows the same delivery rule.
    const bool overflowed = overflow.load (std::memory_order_acquire);

    try
    {
        if (!callbacks.empty())
        {
            for (auto& [key, ring] : stores)
            {
                if (ring == nullptr)
                    continue;

                const auto receivers = callbacks.equal_range (key);

                if (receivers.first == receivers.second)
                    continue;

                // Only what is there now: items pushed during delivery wait for the next frame.
                for (auto n = ring->available(); n > 0 && !ring->isEmpty(); --n)
                {
                    // After an overflow, only the last item is delivered: with 5 waiting, four are
                    // popped unseen and the fifth goes to the callbacks.
                    if (!overflowed || ring->available() == 1)
                        for (auto receiver = receivers.first; receiver != receivers.second; ++receiver)
                            receiver->second (ring->front());

                    // The item is popped only after every receiver has returned.
                    ring->pop();
                }
            }
        }
    }
    catch (...)
    {
        // The item that threw stays at the front of its ring, and so does everything after it.
        itemsWaiting.store (true, std::memory_order_release);
        // The overflow reset below is skipped, so the next dispatch still delivers only the newest
        // items.
        throw;
    }

    if (overflowed)
        overflow.exchange (false);
}

DataStore* MeterMessaging::getStore (int meterId, int subIndex) const
{
    const auto found = stores.find (Key{meterId, subIndex});
    // Every in-range key has an entry, so null means no ring was registered; out-of-range keys are
    // not found.
    return found == stores.end() ? nullptr : found->second.get();
}

void MeterMessaging::checkKey (int meterId, int subIndex) const
{
    if (!isKeyInRange (meterId, subIndex))
        throw std::out_of_range ("MeterMessaging::registerMeterCallback: meter key out of range");
}

bool MeterMessaging::isKeyInRange (int meterId, int subIndex) const noexcept
{
    // Negative values are rejected before the casts to unsigned.
    return meterId >= 0 && subIndex >= 0 && static_cast<unsigned> (meterId) < numMeters &&
           static_cast<unsigned> (subIndex) < numSubIndices;
}

std::atomic<std::uint8_t>& MeterMessaging::flagFor (int meterId, int subIndex) const noexcept
{
    // No bounds check here; every caller tests isKeyInRange first.
    return enabled[static_cast<size_t> (meterId)].flags[static_cast<size_t> (subIndex)];
}

void MeterMessaging::installRing (int meterId, int subIndex, std::unique_ptr<DataStore> ring)
{
    // The old ring may only go once no push can still be writing into it: disable the key, wait
    // for pushes in flight, replace, enable.
    auto& flag = flagFor (meterId, subIndex);
    flag.store (0, std::memory_order_seq_cst);
    waitForPushesInFlight();

    // The old ring is destroyed by this assignment. The key already exists, so the map gains no
    // entry.
    stores[Key{meterId, subIndex}] = std::move (ring);

    flag.store (1, std::memory_order_seq_cst);
    active.exchange (true);
}

void MeterMessaging::waitForPushesInFlight() const noexcept
{
    // Push never blocks, so each push counted here finishes on its own.
    while (pushesInFlight.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

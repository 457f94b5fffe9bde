#pragma once

// The process's live heap, as the C library counts it: what a window that leaves memory behind at
// every opening makes grow. Counts bytes, not time, so a loaded machine does not change it.

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane_ui_test
{
/** Bytes in use on the heap now (small blocks and mapped large ones); 0 where the allocator in
    use does not count (AddressSanitizer's), where only its leak checker can speak. */
inline std::size_t liveHeapBytes()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/** Live-heap readings taken after each of many openings. The growth per opening compares the
    smallest reading of an early window of samples with that of the last window, so caches that
    fill once and momentary allocations of other threads do not count, a steady leak does. */
class HeapTrend
{
public:
    explicit HeapTrend (std::size_t windowSize) : window (windowSize) {}

    void sample() { readings.push_back (liveHeapBytes()); }

    /** False under an allocator that does not count. */
    bool counted() const { return !readings.empty() && readings.back() != 0; }

    /** Average growth in bytes per sample between the first and the last window. */
    double growthPerSample() const
    {
        if (readings.size() < 2 * window)
            return 0.0;

        const auto first =
            *std::min_element (readings.begin(), readings.begin() + static_cast<std::ptrdiff_t> (window));
        const auto last = *std::min_element (readings.end() - static_cast<std::ptrdiff_t> (window), readings.end());
        const auto span = static_cast<double> (readings.size() - window);
        return (static_cast<double> (last) - static_cast<double> (first)) / span;
    }

private:
    std::size_t window;
    std::vector<std::size_t> readings;
};
} // namespace corvane_ui_test

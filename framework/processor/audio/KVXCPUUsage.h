#pragma once

#include <atomic>
#include <cstdint>

namespace juce
{
/** Processing-time statistics shared between the processor (or the editor's drawing) and the
    editor's diagnostics: a running mean of the load in percent of real time.

    `enabled` and `meanPercent` are shared atomics; the other fields belong to the measuring thread.
*/
struct KVXCPUUsage
{
    /** Measure while true; set by the editor's diagnostics menu. */
    std::atomic<bool> enabled{false};

    /** Published running mean in percent; -1 asks the next measurement to restart the statistics. */
    std::atomic<float> meanPercent{-1.0f};

    bool timing = false;  /**< A start time was taken for the current measurement. */
    int64_t start = 0;    /**< steady_clock time of the start, ns. */
    int64_t count = 0;    /**< Measurements in the statistics. */
    double mean = 0.0;    /**< Running mean. */
    double newMean = 0.0; /**< Equal to mean after every update. */
    double m2 = 0.0;      /**< Running sum of squared deviations. */
    double newM2 = 0.0;   /**< Equal to m2 after every update. */

    /** Adds one measurement in percent to the running statistics (Welford's update) and publishes
        the new mean. Measuring thread only; allocates nothing. */
    void addMeasurement (double x) noexcept
    {
        const auto c = count;
        count = c + 1;

        if (c == 0)
        {
            mean = newMean = x;
            m2 = newM2 = 0.0;
        }
        else
        {
            const auto delta = x - mean;
            newMean = mean + delta / static_cast<double> (c + 1);
            newM2 = m2 + (x - newMean) * delta;
            mean = newMean;
            m2 = newM2;
        }

        meanPercent.exchange (static_cast<float> (mean));
    }
};
} // namespace juce

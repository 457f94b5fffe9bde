#pragma once

// Needs no JUCE header, so the thread-safety program can use it on its own.

#include <cmath>
#include <cstdint>

namespace juce
{
/** The 8-bit alpha of a backdrop dimmed with `opacity` (0 to 1): 0 at or below 0 (and for a value
    that is not a number), 255 at or above 1, else the nearest step. Any thread.
*/
inline uint8_t dimmingAlpha (float opacity) noexcept
{
    if (!(opacity > 0.0f))
        return 0;

    if (opacity >= 1.0f)
        return 255;

    return static_cast<uint8_t> (std::lround (opacity * 255.0f));
}
} // namespace juce

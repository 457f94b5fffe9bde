#include "framework/editor/window/KVXZoomSteps.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace juce
{
KVXZoomSteps computeZoomSteps (int currentPercent, unsigned int minimumWidth, unsigned int maximumWidth,
                               unsigned int baseWidth)
{
    struct Step
    {
        int percent;
        float factor; // single precision, as the window's sizing compares widths
    };
    static constexpr Step candidates[] = {{80, 0.8f}, {100, 1.0f}, {120, 1.2f}, {140, 1.4f}, {200, 2.0f}};

    int listed[std::size (candidates)] = {};
    size_t count = 0;

    for (const auto& step : candidates)
    {
        const float width = step.factor * static_cast<float> (baseWidth);

        if (static_cast<float> (minimumWidth) <= width && width <= static_cast<float> (maximumWidth))
            listed[count++] = step.percent;
    }

    if (count == 0)
        return {};

    // The stored percent may be any int: its distance to a step is taken in 64 bits, where it
    // cannot overflow.
    const auto distance = [currentPercent] (int step)
    { return std::llabs (static_cast<int64_t> (step) - static_cast<int64_t> (currentPercent)); };

    size_t nearest = 0;

    for (size_t i = 1; i < count; ++i)
        if (distance (listed[i]) < distance (listed[nearest]))
            nearest = i;

    KVXZoomSteps steps;
    steps.canGrow = currentPercent < listed[count - 1];
    steps.canShrink = listed[0] < currentPercent;
    steps.previousStep = static_cast<float> (listed[nearest == 0 ? 0 : nearest - 1]);
    steps.nextStep = static_cast<float> (listed[nearest + 1 < count ? nearest + 1 : nearest]);
    return steps;
}
} // namespace juce

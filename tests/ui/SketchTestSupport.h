#pragma once

// Shared pieces of the meter-view and sketch tests: a clock stepped by hand, meter items, and
// mouse events.

#include "dsp/metering/SharedMeterTypes.h"
#include "framework/ui/sketch/KVXSketchClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace corvane_sketch_test
{
/** Replaces the sketch clock while it lives; frames step it 1/60 s at a time. */
class ManualClock
{
public:
    ManualClock() { juce::KVXSketchClock::setSource (&read); }
    ~ManualClock() { juce::KVXSketchClock::setSource (nullptr); }

    ManualClock (const ManualClock&) = delete;
    ManualClock& operator= (const ManualClock&) = delete;

    static void advance (double seconds) { now.store (now.load() + seconds); }
    static double read() { return now.load(); }

    static inline std::atomic<double> now{1000.0};
};

/** A block of audio of constant magnitude `peak` in every channel (alternating sign). */
template <typename T> SharedMeterTypes::QNTAudioBufferMeter<T> audioItem (unsigned channels, unsigned frames, T peak)
{
    SharedMeterTypes::QNTAudioBufferMeter<T> item (channels, frames);
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < frames; ++i)
            item.buffer->getWritePointer (c)[i] = (i % 2 == 0 ? peak : -peak);
    item.frames = frames;
    return item;
}

inline SharedMeterTypes::DataPoint<float> pointItem (float value)
{
    SharedMeterTypes::DataPoint<float> item;
    item.value = value;
    return item;
}

inline SharedMeterTypes::DataArray<float> arrayItem (const std::vector<float>& values)
{
    SharedMeterTypes::DataArray<float> item (12);
    for (unsigned i = 0; i < 12; ++i)
        item.values[i] = i < values.size() ? values[i] : 0.0f;
    item.validCount = 12;
    return item;
}

/** A mouse event at (x, y) of `component` with modifiers and a click count. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, juce::ModifierKeys mods, int clicks = 1)
{
    using namespace juce;
    const Point<float> where{x, y};
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), where, mods, MouseInputSource::defaultPressure,
                       MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                       MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &component, &component, now,
                       where, now, clicks, false);
}
} // namespace corvane_sketch_test

#pragma once

#include "framework/processor/parameters/KVXAudioParamsForUI.h"
#include "framework/ui/sketch/QNTSketch.h"

#include <vector>

namespace juce
{
/** A triangular marker on a parameter's track at a level aggregated over the last 1.5 seconds:
    the maximum, mean or minimum of twelve 0.125-second windows of the values it is given.

    A view with one layer, never interactive. Drawing thread only.
*/
class QNTLevelIndicator : public QNTSketch
{
public:
    /** How values are aggregated, per window and over the windows. */
    enum Aggregation
    {
        maximum = 0,
        mean = 1,
        minimum = 2
    };

    /** Windows kept, and the length of one in seconds. */
    static constexpr unsigned numWindows = 12;
    static constexpr double windowSeconds = 0.125;

    QNTLevelIndicator (int meterId, const KVXAudioParamsForUI& params, float initialValue);

    /** Adds a value (dB) that covers `seconds` of audio. An infinite value hides the marker until
        a finite one arrives.
    */
    void update (float value, float seconds) noexcept;

    void updateFrame (float seconds) override;
    void restartMeter() override;

    /** The marker triangle in view coordinates: {x0, y - h, tip x, y, x0, y + h}. */
    std::array<float, 6> markerTriangle() const;

    KVXAudioParamsForUI config;
    float initialValue = 0.0f;
    bool drawn = false;
    float markerSize = 12.0f;
    float markerColour[4] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
    int markerSide = 1;
    bool vertical = true;
    bool hideRule = true;
    int hideMode = 0;
    int aggregation = maximum;
    bool markerDimmed = false;
    bool enabled = true;
    std::vector<float> recentValues;
    float accumulator = 0.0f;
    double accumulatedTime = 0.0;
    float displayedLevel = 0.0f;
    float targetPosition = 0.0f;
    float shownPosition = 0.0f;
    float visibilityTarget = 1.0f;
    float parameterValue = 0.0f;
    float opacity = 0.0f;
    float valid = 1.0f;
    float positionSmoothing = 250.0f; // ms

    /** The shown position (0 to 1) lands on its target once it is closer than this. */
    static constexpr float settlePosition = 1.0e-5f;

    /** The opacity lands on its target once it is closer than a quarter of an 8-bit step. */
    static constexpr float settleOpacity = 1.0f / 1024.0f;

private:
    void resetAccumulator() noexcept;
    void positionFromDisplayed() noexcept;
    void drawMarker (corvane::sk::SkCanvas* canvas);
};
} // namespace juce

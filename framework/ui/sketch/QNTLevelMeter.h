#pragma once

#include "framework/ui/sketch/QNTSketch.h"

#include <array>

class MeterData;

namespace juce
{
/** A level bar along the track of its linked parameter's slider: the peak of each audio block in
    dB, eased with a 10 ms attack and a 250 ms release, coloured by its height and glowing towards
    the clip colour while the level is at or above 0 dB.

    A view with one layer, never interactive. Drawing thread only (Part of the meter views).
*/
class QNTLevelMeter : public QNTSketch
{
public:
    /** Colour choice; this product uses the default colours. */
    enum ColorPreset
    {
        defaultColours = 0
    };

    /** RGBA, 0..1. */
    using Colour = std::array<float, 4>;

    QNTLevelMeter (int meterId, ColorPreset preset);

    /** Takes the peak of a QNTAudioBufferMeter<float> item (std::bad_cast for another type) as the
        target level; returns the item's valid sample count. Meter callback.
    */
    unsigned handleMeterData (const MeterData& item);

    /** The same for QNTAudioBufferMeter<double> items, in double precision. */
    unsigned handleMeterDataDouble (const MeterData& item);

    void updateFrame (float seconds) override;
    void restartMeter() override;

    /** The peak of a block in dB limited to floor..ceiling; silence gives the floor. */
    float levelOfPeak (double peak) const noexcept;

    /** The bar's colour at a fraction and glow for a theme, before opacity (HSL interpolation). */
    Colour barColour (float fraction, float glow, bool darkTheme) const noexcept;

    /** The bar rectangle in view coordinates {left, top, right, bottom}; empty height for none. */
    std::array<float, 4> barRect (float fraction) const;

    float floor = 0.0f, ceiling = 1.0f;
    bool drawn = false;
    bool clampFraction = true;
    bool clipIndicator = true;
    bool ballistics = true;
    bool rawFraction = false;
    bool decibels = true;
    int orientation = 0;
    int inverted = 0;
    int capStyle = 0;
    float barWidth = 8.0f;
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;
    float targetLevel = 0.0f;
    float shownLevel = 0.0f;
    float clipGlow = 0.0f;
    float barFraction = 0.0f;
    float opacityTarget = 1.0f;
    float opacity = 1.0f;
    Colour lowLight, highLight, clipLight, lowDark, highDark, clipDark;
    std::function<float (float)> fractionTransform;
    /** The shown level lands on its target once it is closer than this share of the range. */
    static constexpr float settleFraction = 1.0e-5f;

    /** A clip glow below this (a quarter of an 8-bit colour step) goes out. */
    static constexpr float settleGlow = 1.0f / 1024.0f;

    float attackTime = 10.0f;   // ms
    float releaseTime = 250.0f; // ms

private:
    void drawBar (corvane::sk::SkCanvas* canvas);
};
} // namespace juce

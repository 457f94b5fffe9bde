#pragma once

#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/canvas/paint/SkShader.h"
#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/sketch/QNTSketch.h"
#include "vector/frontend/generators/vQNT_Ranges.h"

#include <atomic>
#include <map>
#include <optional>
#include <vector>

class MeterData;

namespace juce
{
/** The scrolling gain-reduction graph: one value per audio block, eased into a displayed value
    that is appended every frame to a polyline scrolling across the view, under a dB scale whose
    bottom follows the deepest reduction in view.

    Two layers: 0 the background and scale, 1 the curve. Drawing thread only.
*/
class QNTGRHistory : public QNTSketch
{
public:
    /** One setting: an 8-byte value and its type (0 bool, 1 float, 2 to 5 small enums, 6 range,
        7 ARGB colour). Reading it as another type throws "QNTChecked: value not valid".
    */
    struct Setting
    {
        enum Type
        {
            boolean = 0,
            floating = 1,
            enumA = 2,
            enumB = 3,
            enumC = 4,
            enumD = 5,
            range = 6,
            colour = 7
        };

        static Setting ofBool (bool v);
        static Setting ofFloat (float v);
        static Setting ofEnum (int v, int type);
        static Setting ofRange (QNTRange<float> v);
        static Setting ofColour (uint32_t v);

        bool getBool() const;
        float getFloat() const;
        int getEnum (int expectedType) const;
        QNTRange<float> getRange() const;
        uint32_t getColour() const;

        bool operator== (const Setting&) const = default;

        uint64_t bits = 0;
        int type = boolean;
    };

    /** Setting keys. */
    enum Key
    {
        autoRange = 0,
        zeroLine = 1,
        frameLines = 2,
        backgroundOn = 3,
        drawScale = 4,
        labelTicks = 5,
        fadeA = 6,
        fadeB = 7,
        asymmetricEasing = 8,
        fillMode = 9,
        direction = 10,
        insetTop = 11,
        restValue = 12,
        fillLevel = 13,
        strokeWidth = 14,
        span = 15,
        rangeLimits = 16,
        displayedRange = 17,
        margins = 18,
        gradientColour = 19
    };

    /** The displayed value's cubic easing: starts with the running velocity and lands on its
        target with zero slope after the duration, at 60 steps per second, clamped between the
        values it started from and aims at.
    */
    struct Easing
    {
        void retarget (float target, float duration) noexcept;
        void step() noexcept;
        void rest (float value) noexcept;
        float cubic (float p) const noexcept { return ((a3 * p + a2) * p + a1) * p + a0; }

        float updateRate = 60.0f;
        float value = 0.0f, start = 0.0f, target = 0.0f, duration = 0.0f, progress = 1.0f;
        float a3 = 0.0f, a2 = 0.0f, a1 = 0.0f, a0 = 0.0f;
        float lower = 0.0f, upper = 0.0f;
        bool inTransition = false;
    };

    /** meterId and interactive as for every view; the range shown before settings are applied. */
    QNTGRHistory (int meterId, bool interactive, QNTRange<float> initialRange);

    /** The twenty settings with their defaults. */
    static std::map<int, Setting> defaultSettings();

    /** Before the view is initialised, replaces the settings; afterwards updates existing keys
        (std::out_of_range for a new key) whose type matches, and applies their effects.
    */
    void applySettings (const std::map<int, Setting>& incoming);

    /** Meter callback of DataPoint<float> items (std::bad_cast for another type). Values that are
        not finite are ignored.
    */
    void handleMeterData (const MeterData& item);

    void updateFrame (float seconds) override;
    void restartMeter() override;
    void themeChanged() override { rebuildShaders = true; }

    /** The opaque grey of the scale's ticks and numbers in the dark or the light theme. Any thread. */
    static uint32_t scaleColour (bool dark) noexcept;

    /** How far the "dB" label of the 0 dB tick reaches above the 0 dB line, pixels. */
    static constexpr float zeroLabelRise = 7.5f;

    /** The tick step in dB of a scale of a depth over a height in pixels. */
    static float tickStep (float depth, float height) noexcept;

    /** The screen y of a level with the current drawn range, unclamped. */
    float levelToY (float level) const noexcept;

    const Setting& setting (int key) const;

    uint32_t widthPixels = 0;
    bool initialised = false;
    std::map<int, Setting> settings;
    QNTRange<float> range{-32.0f, 0.0f};
    QNTRange<float> drawnRange{-32.0f, 0.0f};
    bool drawnRangeValid = false;
    QNTRange<float> lastDrawnRange{0.0f, 0.0f};
    bool lastDrawnRangeValid = false;
    QNTRange<float> autoRangeLimits{-48.0f, -24.0f};
    float topClamp = 0.0f, bottomClamp = 0.0f;
    corvane::sk::SkPoint fillEdge[2] = {};
    float lastValue = 0.0f;
    double lastValueTime = 0.0;
    double lastFrameTime = 0.0;
    std::vector<float> points;       // (x, dB) pairs, newest first
    std::vector<float> screenPoints; // (x, y) pairs
    bool rebuildShaders = true;
    float lastDepth = -1.0f;
    float lastTop = 0.0f;
    float appliedSpan = 0.0f;
    Easing easing;
    float displayedValue = 0.0f;

private:
    /** What a flat curve across the whole view looks like: its line and what it is filled to. */
    struct RestingCurve
    {
        float y = 0.0f, rangeMin = 0.0f, rangeMax = 0.0f, edgeA = 0.0f, edgeB = 0.0f;

        bool operator== (const RestingCurve&) const = default;
    };

    /** The curve's look when it is a flat line across the whole width, else nothing. */
    std::optional<RestingCurve> restingCurve (int dir, float width) const;

    std::optional<RestingCurve> lastRestingCurve;

    struct Fade
    {
        float value = 0.0f, target = 0.0f;
        std::atomic<bool> changed{false};
        void advance() noexcept;
    };

    void recomputeMapping();
    void recomputeFillEdge();
    void drawCurve (corvane::sk::SkCanvas* canvas);
    void drawBackground (corvane::sk::SkCanvas* canvas);
    void drawHatch (corvane::sk::SkCanvas* canvas, const corvane::sk::SkPaint& grid, float width, float y0);
    void buildScalePaths (float width, float height);

    corvane::sk::sk_sp<corvane::sk::SkShader> fillShader, strokeShader, strokeOverride;
    Fade fades[2];
    corvane::sk::SkPath tickPaths[2], gridPath, hatchPath;
    std::vector<std::pair<float, float>> labels; // (y, value); value 0 draws the unit

    /** The blurred hatch above 0 dB in device pixels, kept while what it depends on stays. */
    struct HatchBand
    {
        QNTArray<char> pixels;
        corvane::sk::sk_sp<corvane::sk::SkSurface> surface;
        corvane::sk::SkMatrix matrix;
        corvane::sk::SkColor colour = 0;
        float width = 0.0f, y0 = 0.0f;
    } hatchBand;
};
} // namespace juce

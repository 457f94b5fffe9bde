/*
 * A scrolling history of one metered level, redrawn per layer. Data points retarget a cubic glide;
 * each frame steps the glide, puts its value in as a new point at the entry edge, scrolls the
 * older points by elapsed time over the span, drops those past the far edge and maps levels to
 * screen y, with an optional auto-ranged bottom. Settings arrive as a map of key to tagged 64-bit
 * values, and applySettings turns changes into remapping, fill-edge, shader or restart work. Layer
 * 1 draws curve and fill, layer 0 frame, zero line, scale, labels and a cached blurred hatch band.
 */
#include "framework/ui/sketch/QNTGRHistory.h"

#include "dsp/metering/SharedMeterTypes.h"
#include "framework/ui/canvas/paint/SkGradientShader.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "product/parameters/mapAt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace juce
{
namespace sk = corvane::sk;

//==============================================================================
QNTGRHistory::Setting QNTGRHistory::Setting::ofBool (bool v) { return {v ? 1u : 0u, boolean}; }

// The float's bytes go into the start of the word and the rest stays zero; getFloat copies them
// back the same way, so the value round-trips bit for bit.
QNTGRHistory::Setting QNTGRHistory::Setting::ofFloat (float v)
{
    Setting s{0, floating};
    std::memcpy (&s.bits, &v, sizeof v);
    return s;
}

// A negative value fills only the low 32 bits, and getEnum casts back through uint32_t, so -1
// comes back as -1.
QNTGRHistory::Setting QNTGRHistory::Setting::ofEnum (int v, int enumType)
{
    return {static_cast<uint64_t> (static_cast<uint32_t> (v)), enumType};
}

QNTGRHistory::Setting QNTGRHistory::Setting::ofRange (QNTRange<float> v)
{
    Setting s{0, range};
    std::memcpy (&s.bits, &v, sizeof v);
    return s;
}

QNTGRHistory::Setting QNTGRHistory::Setting::ofColour (uint32_t v) { return {v, colour}; }

bool QNTGRHistory::Setting::getBool() const { return readChecked (bits, type == boolean) != 0; }

float QNTGRHistory::Setting::getFloat() const
{
    float v;
    std::memcpy (&v, &readChecked (bits, type == floating), sizeof v);
    return v;
}

int QNTGRHistory::Setting::getEnum (int expectedType) const
{
    return static_cast<int> (static_cast<uint32_t> (readChecked (bits, type == expectedType)));
}

QNTRange<float> QNTGRHistory::Setting::getRange() const
{
    QNTRange<float> v;
    std::memcpy (&v, &readChecked (bits, type == range), sizeof v);
    return v;
}

uint32_t QNTGRHistory::Setting::getColour() const { return static_cast<uint32_t> (readChecked (bits, type == colour)); }

//==============================================================================
void QNTGRHistory::Easing::retarget (float newTarget, float newDuration) noexcept
{
    // A target equal to the current target or value starts nothing; updateFrame relies on this,
    // asking for the rest value on every idle frame without restarting the glide.
    if (newTarget == target || newTarget == value)
        return;

    // The running glide's slope per unit of progress, divided by its duration, gives value per
    // second; a finished glide has none.
    const bool running = progress < 1.0f;
    const float velocity = running ? (3.0f * a3 * progress * progress + 2.0f * a2 * progress + a1) / duration : 0.0f;
    const float v = value;
    // The coefficients make a3·p³+a2·p²+a1·p+a0 start at v with that velocity (a1 = velocity ×
    // newDuration) and end at newTarget with zero slope. Example: v 0, target -6, at rest: h -6,
    // a3 12, a2 -18, a1 0, a0 0, so -3 at p 0.5 and -6 at p 1.
    const float h = newTarget - 2.0f * velocity * newDuration;
    a3 = ((v - newTarget) * 3.0f - h + v) / 2.0f;
    a2 = 2.0f * newTarget + h - 3.0f * v;
    a1 = (newTarget - h) / 2.0f;
    a0 = v;

    // step clamps to these bounds, which hold the start, the new and the old target and only widen
    // while a glide runs, so carried-over velocity overshoots no further than the values involved.
    const float newLower = std::min ({v, newTarget, target});
    const float newUpper = std::max ({v, newTarget, target});
    lower = running ? std::min (lower, newLower) : newLower;
    upper = running ? std::max (upper, newUpper) : newUpper;

    start = v;
    target = newTarget;
    duration = newDuration;
    progress = 0.0f;
    inTransition = true;
}

void QNTGRHistory::Easing::step() noexcept
{
    if (!inTransition)
        return;

    // Progress grows by 1/(updateRate × duration), so a glide lasts updateRate × duration steps
    // and then snaps exactly to its target.
    progress += 1.0f / (updateRate * duration);

    if (progress < 1.0f)
    {
        value = std::clamp (cubic (progress), lower, upper);
        return;
    }

    value = target;
    progress = 1.0f;
    inTransition = false;
}

void QNTGRHistory::Easing::rest (float v) noexcept
{
    value = start = target = v;
    progress = 1.0f;
    inTransition = false;
}

void QNTGRHistory::Fade::advance() noexcept
{
    // 500 ms at 60 frames per second.
    constexpr float stepPerFrame = 1.0f / 30.0f;

    if (value < target)
        value = std::min (target, value + stepPerFrame);
    else if (value > target)
        value = std::max (target, value - stepPerFrame);

    // changed stays set until the target is reached; layer 0's redraw check reads it, so the
    // background keeps redrawing for the whole fade.
    changed.store (value != target);
}

//==============================================================================
QNTGRHistory::QNTGRHistory (int id, bool isInteractive, QNTRange<float> initialRange)
    : QNTSketch (id, isInteractive ? 1 : 0), widthPixels (static_cast<uint32_t> (std::lround (getBounds().width))),
      range (initialRange)
{
    // Both vectors hold flat x, y pairs, newest first.
    points.reserve (4 * widthPixels);
    screenPoints.reserve (4 * widthPixels);
    setLayerFunction (1, [this] (sk::SkCanvas* canvas) { drawCurve (canvas); });
    setLayerFunction (0, [this] (sk::SkCanvas* canvas) { drawBackground (canvas); });
    // Layer 0 also counts as needing a redraw while either fade is still moving.
    getLayers()[0].redrawCheck = [this] { return fades[0].changed.load() || fades[1].changed.load(); };
    // Runs before initialised is set, so the whole default map is stored and every key counts as
    // changed; later calls can only update keys present here.
    applySettings (defaultSettings());
    initialised = true;
}

std::map<int, QNTGRHistory::Setting> QNTGRHistory::defaultSettings()
{
    using S = Setting;
    return {
        {autoRange, S::ofBool (false)},
        {zeroLine, S::ofBool (false)},
        {frameLines, S::ofBool (false)},
        {backgroundOn, S::ofBool (false)},
        {drawScale, S::ofBool (false)},
        {labelTicks, S::ofBool (true)},
        {fadeA, S::ofBool (false)},
        {fadeB, S::ofBool (false)},
        {asymmetricEasing, S::ofEnum (1, S::enumA)},
        {fillMode, S::ofEnum (0, S::enumB)},
        {direction, S::ofEnum (0, S::enumC)},
        {insetTop, S::ofEnum (1, S::enumD)},
        {restValue, S::ofFloat (0.0f)},
        {fillLevel, S::ofFloat (0.0f)},
        {strokeWidth, S::ofFloat (2.0f)},
        {span, S::ofFloat (1.5f)},
        {rangeLimits, S::ofRange ({-48.0f, -24.0f})},
        {displayedRange, S::ofRange ({-36.0f, 0.0f})},
        {margins, S::ofRange ({0.0f, 0.0f})},
        {gradientColour, S::ofColour (0)},
    };
}

const QNTGRHistory::Setting& QNTGRHistory::setting (int key) const { return mapAt (settings, key); }

void QNTGRHistory::applySettings (const std::map<int, Setting>& incoming)
{
    std::map<int, bool> changed;

    if (!initialised)
    {
        settings = incoming;

        for (const auto& entry : incoming)
            changed[entry.first] = true;
    }
    else
    {
        for (const auto& [key, value] : incoming)
        {
            // After construction only keys already in the map are updated (setting looks them up
            // with mapAt); a value with a different type tag is ignored and counts as unchanged.
            auto& stored = const_cast<Setting&> (setting (key));
            const bool differs = stored.type == value.type && stored.bits != value.bits;

            if (differs)
                stored = value;

            changed[key] = differs;
        }
    }

    if (getLayers().size() > 1)
        markDirty (1, softDirty);

    const auto present = [&incoming] (int key) { return incoming.count (key) != 0; };

    // A fade moves only when its flag really changed: its target becomes 1 on or 0 off, and
    // drawBackground walks it there.
    for (int key : {fadeA, fadeB})
    {
        if (present (key) && changed[key])
        {
            auto& fade = fades[key - fadeA];
            fade.target = setting (key).getBool() ? 1.0f : 0.0f;
            fade.changed.store (true);
            markDirty (0, softDirty);
        }
    }

    // Any of these keys, changed or not, resets range to displayedRange, dropping a bottom the
    // auto range had moved, and remaps.
    if (present (displayedRange) || present (insetTop) || present (strokeWidth))
    {
        range = setting (displayedRange).getRange();
        recomputeMapping();
    }

    if (present (rangeLimits))
        autoRangeLimits = setting (rangeLimits).getRange();

    if (present (span))
    {
        const float newSpan = setting (span).getFloat();

        // Only a real span change redraws the background; scroll speed and glide times read the
        // span where they use it.
        if (newSpan != appliedSpan)
            markDirty (0, softDirty);

        appliedSpan = newSpan;
    }

    if (present (fillMode) || present (direction))
        recomputeFillEdge();

    if (present (gradientColour))
        rebuildShaders = true;

    // A new rest value or direction clears the history and starts again from rest.
    if (present (restValue) || present (direction))
        restartMeter();
}

// Widens range into drawnRange so that its top lands m1 points below the top edge and its bottom
// m2 above the bottom edge. Example: h 100, m1 10, m2 0, range -36..0 gives drawnRange -36..4, and
// levelToY(0) = 100 - 100 × 36/40 = 10.
void QNTGRHistory::recomputeMapping()
{
    const float h = getBounds().height;
    const float halfStroke =
        setting (insetTop).getEnum (Setting::enumD) != 0 ? setting (strokeWidth).getFloat() / 2.0f : 0.0f;
    const auto margin = setting (margins).getRange();
    const float m1 = margin.min + halfStroke;
    const float m2 = margin.max;
    const float b = range.min, t = range.max;

    // With insetTop on, curve points stay half a stroke below the top, so a stroke there keeps its
    // full width.
    topClamp = halfStroke;
    bottomClamp = h;

    if (m1 == m2)
        drawnRange = range;
    else
        drawnRange = {(b * (h - m1) - t * m2) / (h - m1 - m2), (t * (h - m2) - b * m1) / (h - m1 - m2)};

    drawnRangeValid = true;
    recomputeFillEdge();
}

float QNTGRHistory::levelToY (float level) const noexcept
{
    const float h = getBounds().height;
    // Linear: drawnRange.min maps to y = h and drawnRange.max to y = 0.
    return h + (0.0f - h) / (drawnRange.max - drawnRange.min) * (level - drawnRange.min);
}

void QNTGRHistory::recomputeFillEdge()
{
    const float w = getBounds().width, h = getBounds().height;

    // The fill's far side: mode 1 the top edge, 2 the bottom, 3 the line at fillLevel clamped like
    // the curve; fillEdge[0] is the right corner, [1] the left. drawCurve fills nothing in mode 0.
    switch (setting (fillMode).getEnum (Setting::enumB))
    {
        case 1:
            fillEdge[0] = {w, 0.0f};
            fillEdge[1] = {0.0f, 0.0f};
            break;
        case 2:
            fillEdge[0] = {w, h};
            fillEdge[1] = {0.0f, h};
            break;
        case 3:
        {
            const float y = std::clamp (levelToY (setting (fillLevel).getFloat()), topClamp, bottomClamp);
            fillEdge[0] = {w, y};
            fillEdge[1] = {0.0f, y};
            break;
        }
        default:
            fillEdge[0] = fillEdge[1] = {0.0f, 0.0f};
            break;
    }
}

void QNTGRHistory::handleMeterData (const MeterData& data)
{
    // A dynamic_cast to a reference throws std::bad_cast when the item is not a float data point.
    const auto& item = dynamic_cast<const SharedMeterTypes::DataPoint<float>&> (data);
    const float value = item.value;

    // A NaN would stick in the auto-ranged bottom (nothing ever compares below it again) and
    // leave the scale without a tick count; infinities carry no level either.
    if (!std::isfinite (value))
        return;

    lastValue = value;
    lastValueTime = KVXSketchClock::now();

    // Glide times in seconds: the slow one lasts while twelve pixels scroll by, so span 1.5 s over
    // 300 pixels gives 0.06 s; the fast one is 1/12 s.
    const float spanSeconds = setting (span).getFloat();
    const float slow = spanSeconds * 12.0f / static_cast<float> (widthPixels);
    const float fast = 1.0f / 12.0f;
    const bool asymmetric = setting (asymmetricEasing).getEnum (Setting::enumA) != 0;
    // With asymmetric easing a value at or above the shown one glides slowly and a lower one fast;
    // without it the roles swap, except that an equal value is slow either way.
    const bool useSlow = asymmetric ? value >= displayedValue : !(value > displayedValue);
    easing.retarget (value, useSlow ? slow : fast);
}

void QNTGRHistory::updateFrame (float elapsed)
{
    const double now = KVXSketchClock::now();

    // No data for over a quarter second: glide to the rest value.
    if (now - lastValueTime > 0.25)
        easing.retarget (setting (restValue).getFloat(), 0.25f);

    // A last frame time of 0 marks the first frame (also after a restart): no time has passed
    // on the clock yet, so the frame's own duration is taken.
    const float dt = lastFrameTime == 0.0 ? elapsed : static_cast<float> (now - lastFrameTime);
    lastFrameTime = now;
    easing.step();
    displayedValue = easing.value;

    const float w = getBounds().width;
    const int dir = setting (direction).getEnum (Setting::enumC);
    // Pixels to scroll this frame; dt 1/60 s, span 1.5 s and 300 pixels give 3.33.
    const float dx = dt / setting (span).getFloat() * static_cast<float> (widthPixels);

    // One pass moves the points, finds the first one beyond the edge (it stays, so that the
    // curve always reaches the edge; the rest go) and the deepest value.
    const float step = dir == 0 ? dx : -dx;
    size_t kept = points.size();
    float deepest = displayedValue;

    for (size_t i = 0; i < points.size(); i += 2)
    {
        const float x = points[i] + step;
        points[i] = x;
        // deepest covers only the kept points and the shown value, so a dip that has scrolled off
        // no longer holds the auto range down.
        deepest = std::min (deepest, points[i + 1]);

        if (dir == 0 ? x > w : x < 0.0f)
        {
            kept = i + 2;
            break;
        }
    }

    points.resize (kept);
    // The new point enters at the left edge when scrolling right (direction 0), at the right edge
    // otherwise.
    points.insert (points.begin(), {dir == 0 ? 0.0f : w, displayedValue});

    if (setting (autoRange).getBool())
    {
        // The bottom eases towards 1 dB under the deepest level by e^(-0.5·dt) per frame and is
        // clamped into the limits. Example: bottom -36, deepest -10, dt 1/60: -11 + (-25 × 0.9917)
        // = -35.79, inside the default -48..-24.
        const float floorLevel = deepest - 1.0f;
        const float bottom = floorLevel + (range.min - floorLevel) * std::exp (-0.5f * dt);
        range.min = std::clamp (bottom, autoRangeLimits.min, autoRangeLimits.max);
    }

    const auto previousDrawn = drawnRange;
    recomputeMapping();

    if (!lastDrawnRangeValid || previousDrawn.min != drawnRange.min || previousDrawn.max != drawnRange.max)
        recomputeFillEdge();

    lastDrawnRange = drawnRange;
    lastDrawnRangeValid = true;

    const float h = getBounds().height;
    // The same mapping as levelToY, inlined for the loop; each y is then clamped to [topClamp,
    // bottomClamp].
    const float perDb = (0.0f - h) / (drawnRange.max - drawnRange.min);
    const float bottomLevel = drawnRange.min;
    screenPoints.resize (points.size());
    float* out = screenPoints.data();
    const float* in = points.data();

    for (size_t i = 0; i < points.size(); i += 2)
    {
        out[i] = in[i];
        out[i + 1] = std::clamp (h + perDb * (in[i + 1] - bottomLevel), topClamp, bottomClamp);
    }

    // Scrolling right, the fill's right corner follows the oldest point, so the fill stops where
    // the curve ends; points is never empty here after the insert.
    if (dir == 0)
        fillEdge[0].fX = points[points.size() - 2];
    else
        fillEdge[1].fX = points[0];

    const float depth = -drawnRange.min;

    // The scale is laid out from the drawn range: a new top margin moves it with the depth unchanged.
    if (depth != lastDepth || drawnRange.max != lastTop)
    {
        lastDepth = depth;
        lastTop = drawnRange.max;
        // Emptied paths and labels make drawBackground rebuild the scale at its next draw.
        for (auto& p : tickPaths)
            p = sk::SkPath();
        gridPath = sk::SkPath();
        hatchPath = sk::SkPath();
        labels.clear();
        markDirty (0, softDirty);
    }

    // A level line at rest across the whole width looks the same however far it scrolls: the
    // curve is drawn again only when it moves, so an unchanging reduction (silence) costs no frame.
    const auto resting = restingCurve (dir, w);

    if (!resting.has_value() || resting != lastRestingCurve)
        markDirty (1, softDirty);

    lastRestingCurve = resting;
}

std::optional<QNTGRHistory::RestingCurve> QNTGRHistory::restingCurve (int dir, float width) const
{
    if (screenPoints.size() < 4)
        return std::nullopt;

    const float y = screenPoints[1];

    for (size_t i = 3; i < screenPoints.size(); i += 2)
        if (screenPoints[i] != y)
            return std::nullopt;

    // The oldest point must lie beyond the far edge, or the line still grows into the view.
    const float oldestX = screenPoints[screenPoints.size() - 2];

    if (dir == 0 ? oldestX < width : oldestX > 0.0f)
        return std::nullopt;

    // The key also holds the drawn range and the fill edge heights, so a change in any of them
    // redraws the curve though the line stays flat.
    return RestingCurve{y, drawnRange.min, drawnRange.max, fillEdge[0].fY, fillEdge[1].fY};
}

void QNTGRHistory::restartMeter()
{
    // A cleared key forces the next frame to redraw the curve, and zero times make the next
    // updateFrame count as a first frame.
    lastRestingCurve.reset();
    const float rest = setting (restValue).getFloat();
    displayedValue = rest;
    points.clear();
    screenPoints.clear();
    lastValueTime = 0.0;
    lastFrameTime = 0.0;
    easing.rest (rest);
}

// The dB step between scale rows: f falls from 1 at 40 dB depth to 0.75 at 80 dB, and s is the
// smallest whole step keeping rows 18/f points apart. Example: depth 36, height 100: s =
// ceil(6.48) = 7; the nearest 5·2^k is 5 and the nearest 3·2^k is 6, closer to 7 with depth under
// 40, so 6.
float QNTGRHistory::tickStep (float depth, float height) noexcept
{
    // Degenerate input gives a 1 dB step instead of a division by zero or a NaN.
    if (!std::isfinite (depth) || depth <= 0.0f || height <= 0.0f)
        return 1.0f;

    const float f = std::clamp ((depth - 40.0f) * -0.25f / 40.0f + 1.0f, 0.75f, 1.0f);
    const float s = std::ceil (depth / (f * height / 18.0f));

    if (s <= 3.0f)
        return std::max (s, 1.0f);

    const auto roundHalfAway = [] (float v) { return static_cast<float> (std::lround (v)); };
    const float q5 = std::max (5.0f * std::exp2 (roundHalfAway (std::log2 (s / 5.0f))), 5.0f);
    const float q3 = std::max (3.0f * std::exp2 (roundHalfAway (std::log2 (s / 3.0f))), 3.0f);

    if (std::abs (q3 - s) < std::abs (q5 - s) && depth < 40.0f)
        return q3;

    return q5;
}

//==============================================================================
void QNTGRHistory::drawCurve (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || screenPoints.size() < 2)
        return;

    // Dark mode takes the descriptor's secondary colour; the fill is the same colour at 30 %
    // alpha.
    const auto& c = dark ? descriptor->secondaryColour : descriptor->primaryColour;
    const sk::SkColor meterColour = sk::SkColor4f{c.red, c.green, c.blue, 1.0f}.toSkColor();
    const sk::SkColor meterFill = sk::SkColor4f{c.red, c.green, c.blue, 0.3f}.toSkColor();
    const uint32_t second = setting (gradientColour).getColour();

    // Shaders are rebuilt only after gradientColour reaches applySettings; a colour of zero means
    // no gradient.
    if (rebuildShaders)
    {
        fillShader = strokeShader = nullptr;

        if (second != 0)
        {
            const float y0 = levelToY (0.0f);
            // The gradient turns within half a point above the 0 dB line and is clamped beyond it:
            // at or below the line curve and fill keep the meter colour, above it they take the
            // second colour, the fill at 30 % of its alpha.
            const sk::SkPoint ends[2] = {{0.0f, y0}, {0.0f, y0 - 0.5f}};
            const sk::SkColor strokeColours[2] = {meterColour, second};
            const auto secondAlpha = static_cast<unsigned> (std::lround (sk::SkColorGetA (second) * 0.3));
            const sk::SkColor fillColours[2] = {meterFill, sk::SkColorSetA (second, secondAlpha)};
            strokeShader = sk::SkGradientShader::MakeLinear (ends, strokeColours, nullptr, 2, sk::SkTileMode::kClamp);
            fillShader = sk::SkGradientShader::MakeLinear (ends, fillColours, nullptr, 2, sk::SkTileMode::kClamp);
        }

        rebuildShaders = false;
    }

    sk::SkPath curve;
    curve.moveTo (screenPoints[0], screenPoints[1]);

    for (size_t i = 2; i < screenPoints.size(); i += 2)
        curve.lineTo (screenPoints[i], screenPoints[i + 1]);

    if (setting (fillMode).getEnum (Setting::enumB) != 0)
    {
        sk::SkPath area;
        // The area runs from the right fill corner to the left one, along every curve point, and
        // closes back to its start.
        area.moveTo (fillEdge[0]).lineTo (fillEdge[1]);

        for (size_t i = 0; i < screenPoints.size(); i += 2)
            area.lineTo (screenPoints[i], screenPoints[i + 1]);

        area.close();
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setColor (meterFill);
        if (fillShader != nullptr)
        {
            // With a shader the paint colour is opaque, so its alpha does not dim the gradient.
            paint.setColor (0xFF000000);
            paint.setAlphaf (1.0f);
            paint.setShader (fillShader);
        }
        canvas->drawPath (area, paint);
    }

    if (const float width = setting (strokeWidth).getFloat(); width > 0.0f)
    {
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setStroke (true);
        paint.setStrokeWidth (width);
        paint.setStrokeJoin (sk::SkPaint::kRound_Join);
        paint.setColor (meterColour);
        if (strokeShader != nullptr)
            paint.setShader (strokeShader);
        canvas->drawPath (curve, paint);
    }
}

// Rows at each multiple of the step from 0 dB down, one past the depth; y is snapped to a quarter
// point and rows within 10 points of either edge are skipped. Example: depth 36, step 6: levels 0
// to -42, with 0, -12, -24 and -36 labelled.
void QNTGRHistory::buildScalePaths (float w, float h)
{
    const float depth = -drawnRange.min;
    const float stepDb = tickStep (depth, h);
    const long count = std::lround (depth / stepDb) + 1;

    for (long i = 0; i <= count; ++i)
    {
        const float level = -static_cast<float> (i) * stepDb;
        const float y = std::round (levelToY (level) * 4.0f) / 4.0f;

        if (y < 10.0f || y > h - 10.0f)
            continue;

        // Even rows carry a label; their grid line leaves a gap for it near the right edge and is
        // left out within 15 points of the bottom.
        const bool labelled = i % 2 == 0;

        if (labelled)
        {
            labels.emplace_back (y, level);

            if (y <= h - 15.0f)
            {
                gridPath.moveTo (0.0f, y).lineTo (w - 14.0f, y);
                gridPath.moveTo (w - 4.0f, y).lineTo (w, y);
            }
        }
        else
        {
            // Odd rows get 6-point ticks at both edges.
            tickPaths[0].moveTo (0.0f, y).lineTo (6.0f, y);
            tickPaths[1].moveTo (w - 6.0f, y).lineTo (w, y);
        }
    }

    // The band above 0 dB, under the top margin, is hatched.
    const float y0 = levelToY (0.0f);

    // Diagonal lines every 4 points from the 0 dB line up to the top; starting at -y0 makes the
    // first one end at x = 0.
    for (float x = -y0; x < w; x += 4.0f)
        hatchPath.moveTo (x, y0).lineTo (x + y0, 0.0f);
}

void QNTGRHistory::drawHatch (sk::SkCanvas* canvas, const sk::SkPaint& grid, float w, float y0)
{
    const auto drawInto = [&] (sk::SkCanvas* target)
    {
        const int count = target->save();
        target->clipRect (sk::SkRect::MakeLTRB (0.0f, 0.0f, w, std::max (0.0f, y0)));
        sk::SkPaint hatch = grid;
        hatch.setMaskFilter (sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, 0.57735f * 0.075f + 0.5f));
        target->drawPath (hatchPath, hatch);
        target->restoreToCount (count);
    };

    // The background is redrawn whenever the auto range moves the scale, but the blurred hatch
    // moves only with the band's height, colour and pixel scale: it is drawn once into a band of
    // its own and laid over the background from there, which spares a blur every frame.
    const auto matrix = canvas->getTotalMatrix();
    const auto info = canvas->imageInfo();
    const float bandY = std::max (0.0f, y0);
    // The band's lower edge in device pixels: the larger y of its two ends under the canvas
    // matrix.
    const float bandBottom = std::max (matrix.mapXY (0.0f, bandY).fY, matrix.mapXY (w, bandY).fY);

    if (!std::isfinite (bandBottom))
    {
        drawInto (canvas);
        return;
    }

    // The cache is as wide as the canvas and tall enough for the band in device pixels, at least
    // one row and at most the canvas height.
    const int height = std::clamp (static_cast<int> (std::ceil (bandBottom)) + 1, 1, std::max (info.height(), 1));
    auto& band = hatchBand;

    // The band is drawn again when anything that moves its pixels differs: matrix, colour type,
    // size, grid colour, width or zero-line height.
    if (band.surface == nullptr || !(band.matrix == matrix) ||
        band.surface->imageInfo().colorType() != info.colorType() || band.surface->width() != info.width() ||
        band.surface->height() != height || band.colour != grid.getColor() || band.width != w || band.y0 != y0)
    {
        // The surface draws into the pixels: it goes first.
        band.surface = nullptr;
        band.pixels = {};

        if (info.width() > 0)
        {
            band.pixels = QNTArray<char> (static_cast<unsigned> (info.width() * height * 4), true);
            band.surface = sk::SkSurface::MakeRasterDirect (
                sk::SkImageInfo::Make (info.width(), height, info.colorType(), sk::kPremul_SkAlphaType),
                band.pixels.data(), static_cast<size_t> (info.width()) * 4);
        }

        // Without a surface (zero width, or none made) the hatch goes straight onto the canvas
        // this time.
        if (band.surface == nullptr)
        {
            drawInto (canvas);
            return;
        }

        // Drawn under the canvas's own matrix, the band holds device pixels, so it is laid over
        // with the matrix reset, at the origin.
        band.surface->getCanvas()->concat (matrix);
        drawInto (band.surface->getCanvas());
        band.matrix = matrix;
        band.colour = grid.getColor();
        band.width = w;
        band.y0 = y0;
    }

    const int count = canvas->save();
    canvas->resetMatrix();
    band.surface->draw (canvas, 0.0f, 0.0f, sk::SkSamplingOptions(), nullptr);
    canvas->restoreToCount (count);
}

uint32_t QNTGRHistory::scaleColour (bool dark) noexcept
{
    // Dark enough on the light panel, and light enough on the dark one, for the numbers to read as
    // text (4.5:1); the greys 148 and 107 left them at 2.9:1 and 3.6:1.
    const uint32_t grey = dark ? 125u : 114u;
    return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
}

void QNTGRHistory::drawBackground (sk::SkCanvas* canvas)
{
    // Fades move on every call, even without a canvas, so their changed flags settle and layer 0's
    // redraw check stops.
    for (auto& fade : fades)
        fade.advance();

    if (canvas == nullptr)
        return;

    const bool frame = setting (frameLines).getBool();
    const bool scale = setting (drawScale).getBool();

    if (!frame && !setting (backgroundOn).getBool() && !scale)
        return;

    const float w = getBounds().width, h = getBounds().height;
    const auto& c = dark ? descriptor->secondaryColour : descriptor->primaryColour;
    const unsigned grey = scaleColour (dark) & 0xFFu;
    // The fades (off in this product) lighten the scale towards the background.
    const float fadeAlpha = 1.0f - 0.5f * std::max (fades[0].value, fades[1].value);
    const sk::SkColor scaleInk =
        sk::SkColorSetARGB (static_cast<unsigned> (std::lround (255.0f * fadeAlpha)), grey, grey, grey);
    const unsigned lighter = std::min (255u, grey + 40u);
    const sk::SkColor lightScale = sk::SkColorSetARGB (sk::SkColorGetA (scaleInk), lighter, lighter, lighter);

    if (frame)
    {
        sk::SkPaint paint (sk::SkColor4f{c.red, c.green, c.blue, 0.4f});
        paint.setStroke (true);
        paint.setStrokeWidth (0.5f);
        paint.setAntiAlias (true);
        // Left and bottom edge lines, inset a quarter point so the half-point stroke stays inside.
        canvas->drawLine (0.25f, 0.0f, 0.25f, h - 0.25f, paint);
        canvas->drawLine (0.25f, h - 0.25f, w, h - 0.25f, paint);
    }

    const float y0 = levelToY (0.0f);

    if (setting (zeroLine).getBool())
    {
        sk::SkPaint paint (sk::SkColor4f{0.0f, 0.0f, 0.0f, 0.25f});
        paint.setStroke (true);
        paint.setStrokeWidth (0.5f);
        paint.setMaskFilter (sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, 0.57735f + 0.5f));
        canvas->drawLine (0.0f, y0, w, y0, paint);
    }

    if (!scale)
        return;

    // The paths are empty at first and after updateFrame cleared them for a moved scale; only then
    // are they rebuilt.
    if (labels.empty() && gridPath.isEmpty() && tickPaths[0].isEmpty())
        buildScalePaths (w, h);

    sk::SkPaint grid;
    grid.setStroke (true);
    grid.setStrokeWidth (0.5f);
    grid.setAntiAlias (true);
    // Grid lines and hatch use a quarter of the scale's alpha: 255 gives 63.
    grid.setColor (sk::SkColorSetA (scaleInk, sk::SkColorGetA (scaleInk) / 4));
    canvas->drawPath (gridPath, grid);

    drawHatch (canvas, grid, w, y0);

    canvas->drawLine (0.0f, y0, w, y0, grid);

    sk::SkPaint ticks;
    ticks.setStroke (true);
    ticks.setStrokeWidth (1.0f);
    ticks.setColor (scaleInk);
    canvas->drawPath (tickPaths[0], ticks);
    ticks.setColor (lightScale);
    canvas->drawPath (tickPaths[1], ticks);

    if (!setting (labelTicks).getBool())
        return;

    for (const auto& [y, level] : labels)
    {
        if (level == 0.0f)
        {
            // The 0 dB row shows the unit instead of a number, raised by zeroLabelRise, and only
            // when that leaves more than 2 points below the top edge.
            if (y - zeroLabelRise > 2.0f)
                drawMeterText (canvas, "dB", scaleInk, 1, {w - 15.0f, y - zeroLabelRise}, {w - 3.0f, y + 1.5f}, 15.0f);
            continue;
        }

        char text[16];
        // Levels are shown to the nearest half dB with %g, so -12 prints as -12 and -7.5 as -7.5.
        const float rounded = std::round (level * 2.0f) / 2.0f;
        std::snprintf (text, sizeof text, "%g", static_cast<double> (rounded));
        drawMeterText (canvas, text, scaleInk, 2, {w - 14.0f, y - 6.5f}, {w - 2.0f, y + 5.5f}, 12.0f);
    }
}
} // namespace juce

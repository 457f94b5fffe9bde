/*
 * Draws a level bar beside a linked parameter's track. The meter callbacks take the largest
 * absolute sample over every channel of a block, convert it to dB or keep it linear, clamp it to
 * [floor, ceiling] and store it as targetLevel. updateFrame eases shownLevel with separate attack
 * and release times and drives a clip glow. It turns the level into a bar fraction through a
 * custom transform, the parameter's normalisation, or as it is, fades the opacity, and marks layer
 * 0 dirty only when fraction, glow or opacity changed. drawBar colours the bar by blending, in
 * HSL, the theme's low and high colours by fraction, then toward the clip colour by glow.
 */
#include "framework/ui/sketch/QNTLevelMeter.h"

#include "dsp/metering/SharedMeterTypes.h"
#include "platform/accelerate/vDSPExtremes.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
struct Hsl
{
    // Hue in degrees from 0 to 360; saturation, lightness and alpha from 0 to 1.
    float h = 0, s = 0, l = 0, a = 0;
};

Hsl toHsl (const QNTLevelMeter::Colour& c)
{
    // Orange (1, 0.5, 0) gives max 1 and min 0, so l 0.5 and s 1, and a hue of 0.5 · 60 = 30
    // degrees.
    const float r = c[0], g = c[1], b = c[2];
    const float mx = std::max ({r, g, b}), mn = std::min ({r, g, b});
    Hsl out;
    out.l = (mx + mn) / 2.0f;
    out.a = c[3];
    const float d = mx - mn;

    // A grey keeps hue and saturation at 0.
    if (d <= 0.0f)
        return out;

    out.s = out.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);

    if (mx == r)
        out.h = (g - b) / d + (g < b ? 6.0f : 0.0f);
    else if (mx == g)
        out.h = (b - r) / d + 2.0f;
    else
        out.h = (r - g) / d + 4.0f;

    out.h *= 60.0f;
    return out;
}

float hueToRgb (float p, float q, float t)
{
    // t is wrapped once, which is enough for the ±1/3 offsets fromHsl adds to a hue in [0, 1).
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

QNTLevelMeter::Colour fromHsl (const Hsl& c)
{
    if (c.s <= 0.0f)
        return {c.l, c.l, c.l, c.a};

    const float q = c.l < 0.5f ? c.l * (1.0f + c.s) : c.l + c.s - c.l * c.s;
    const float p = 2.0f * c.l - q;
    const float h = c.h / 360.0f;
    return {hueToRgb (p, q, h + 1.0f / 3.0f), hueToRgb (p, q, h), hueToRgb (p, q, h - 1.0f / 3.0f), c.a};
}

/** HSL interpolation: hue the shorter way round, a grey taking the other colour's hue. */
QNTLevelMeter::Colour mix (const QNTLevelMeter::Colour& from, const QNTLevelMeter::Colour& to, float t)
{
    Hsl a = toHsl (from), b = toHsl (to);

    if (a.s <= 0.0f)
        a.h = b.h;
    if (b.s <= 0.0f)
        b.h = a.h;

    // From 350 to 10 degrees dh is −340, which becomes 20, so the blend passes through red: at t
    // 0.5 the hue is 0.
    float dh = b.h - a.h;

    if (dh > 180.0f)
        dh -= 360.0f;
    else if (dh < -180.0f)
        dh += 360.0f;

    Hsl out;
    // Adding 360 keeps the argument of fmod positive, since a.h + dh·t can reach down to −180.
    out.h = std::fmod (a.h + dh * t + 360.0f, 360.0f);
    out.s = a.s + (b.s - a.s) * t;
    out.l = a.l + (b.l - a.l) * t;
    out.a = a.a + (b.a - a.a) * t;
    return fromHsl (out);
}
} // namespace

QNTLevelMeter::QNTLevelMeter (int id, ColorPreset) : QNTSketch (id, 0)
{
    // Without a valid linked parameter, floor and ceiling keep their initial values.
    if (const auto linked = getLinkedParameter(); linked.isValid())
    {
        const auto& parameter = QNT0007Parameters::descriptor (linked.get());
        floor = parameter.minimum;
        ceiling = parameter.maximum;
    }

    // Light theme: black bars at half alpha with a red clip colour; dark theme: white bars with a
    // pink clip colour.
    lowLight = highLight = {0.0f, 0.0f, 0.0f, 0.5f};
    clipLight = {1.0f, 0.0f, 0.0f, 0.5f};
    lowDark = highDark = {1.0f, 1.0f, 1.0f, 0.5f};
    clipDark = {1.0f, 0.5f, 0.5f, 0.6f};
    targetLevel = shownLevel = floor;
    setLayerFunction (0, [this] (sk::SkCanvas* canvas) { drawBar (canvas); });
}

float QNTLevelMeter::levelOfPeak (double peak) const noexcept
{
    // 8.6858896 is 20 / ln 10, so this is 20·log10(peak): a peak of 0.5 gives −6.02 dB, and
    // silence gives −infinity, which lands on the floor.
    const double level = decibels ? std::log (peak) * 8.685889638065037 : peak;
    // NaN fails both comparisons and would stay; a NaN block is drawn at the floor.
    if (!(level >= floor))
        return floor;
    return static_cast<float> (std::min (level, static_cast<double> (ceiling)));
}

unsigned QNTLevelMeter::handleMeterData (const MeterData& data)
{
    // A reference dynamic_cast throws std::bad_cast when the item holds another sample type.
    const auto& item = dynamic_cast<const SharedMeterTypes::QNTAudioBufferMeter<float>&> (data);
    float peak = 0.0f;

    for (unsigned c = 0; c < item.buffer->getNumChannels(); ++c)
    {
        float channelPeak = 0.0f;
        vDSP_maxmgv (item.buffer->getReadPointer (c), 1, &channelPeak, item.frames);
        peak = std::max (peak, channelPeak);
    }

    // Same conversion as levelOfPeak, in float precision.
    const float level = decibels ? std::log (peak) * 8.685889f : peak;
    // NaN fails both comparisons; a NaN block is drawn at the floor.
    targetLevel = level >= floor ? std::min (level, ceiling) : floor;
    // The number of frames consumed is returned to the caller.
    return item.frames;
}

unsigned QNTLevelMeter::handleMeterDataDouble (const MeterData& data)
{
    const auto& item = dynamic_cast<const SharedMeterTypes::QNTAudioBufferMeter<double>&> (data);
    double peak = 0.0;

    for (unsigned c = 0; c < item.buffer->getNumChannels(); ++c)
    {
        double channelPeak = 0.0;
        vDSP_maxmgvD (item.buffer->getReadPointer (c), 1, &channelPeak, item.frames);
        peak = std::max (peak, channelPeak);
    }

    targetLevel = levelOfPeak (peak);
    return item.frames;
}

void QNTLevelMeter::updateFrame (float dt)
{
    const auto before = std::make_tuple (barFraction, clipGlow, opacity);

    if (ballistics)
    {
        // An inverted meter counts moving down as rising, so it uses the attack time.
        const bool rising = inverted != 0 ? shownLevel > targetLevel : shownLevel < targetLevel;
        const float time = rising ? attackTime : releaseTime;
        // The time is in ms: at 300 ms and 1/60 s per frame the factor is exp(−0.0556) ≈ 0.946.
        shownLevel = (shownLevel - targetLevel) * std::exp (-1000.0f / time * dt) + targetLevel;

        // The easing would creep on for seconds below anything a pixel shows; it lands instead,
        // so that a meter at rest stops asking for frames.
        if (std::abs (shownLevel - targetLevel) <= (ceiling - floor) * settleFraction)
            shownLevel = targetLevel;

        if (clipIndicator)
        {
            // At or above 0 (0 dB when decibels is set) the glow approaches 1 with a 10 ms time
            // constant; otherwise it decays with a one-second one.
            if (targetLevel >= 0.0f)
                clipGlow = (clipGlow - 1.0f) * std::exp (-100.0f * dt) + 1.0f;
            else
                clipGlow = clipGlow * std::exp (-dt);

            if (clipGlow < settleGlow)
                clipGlow = 0.0f;
        }
    }
    else
    {
        // Without ballistics the level jumps, and the clip glow keeps its last value.
        shownLevel = targetLevel;
    }

    const auto linked = getLinkedParameter();

    // A custom transform takes precedence; rawFraction or a missing parameter use the level as the
    // fraction directly.
    if (fractionTransform)
        barFraction = fractionTransform (shownLevel);
    else if (linked.isValid() && !rawFraction)
        barFraction = normaliseParameter (linked.get(), shownLevel);
    else
        barFraction = shownLevel;

    if (clampFraction)
        barFraction = std::clamp (barFraction, 0.0f, 1.0f);

    if (opacity != opacityTarget)
    {
        // Opacity eases with a 250 ms time constant and snaps once within 0.01; the layers are
        // hidden only at exactly 0.
        opacity = (opacity - opacityTarget) * std::exp (-4.0f * dt) + opacityTarget;

        if (std::abs (opacity - opacityTarget) < 0.01f)
            opacity = opacityTarget;

        setLayersHidden (opacity == 0.0f);
    }

    // Only a bar that looks different is drawn again: a meter fed the same level (silence) costs
    // no frame.
    if (std::make_tuple (barFraction, clipGlow, opacity) != before)
        markDirty (0, softDirty);
}

// An inverted meter rests at its ceiling, the end it eases away from.
void QNTLevelMeter::restartMeter() { targetLevel = shownLevel = inverted != 0 ? ceiling : floor; }

QNTLevelMeter::Colour QNTLevelMeter::barColour (float fraction, float glow, bool darkTheme) const noexcept
{
    const auto& low = darkTheme ? lowDark : lowLight;
    const auto& high = darkTheme ? highDark : highLight;
    const auto& clip = darkTheme ? clipDark : clipLight;
    // Flipped so that an inverted bar's rest end still takes the low colour.
    const float f = inverted != 0 ? 1.0f - fraction : fraction;
    return mix (mix (low, high, f), clip, glow);
}

std::array<float, 4> QNTLevelMeter::barRect (float fraction) const
{
    const auto& parameter = QNT0007Parameters::descriptor (getLinkedParameter().get());
    const auto& view = getBounds();
    const float trackX = parameter.bounds.x + parameter.bodyOffset.x;
    const float trackY = parameter.bounds.y + parameter.bodyOffset.y;
    const float trackWidth = parameter.bodySize.width;
    const float length = parameter.bodySize.height;

    // The bar is centred across the track, then shifted; coordinates are relative to the view.
    const float x = trackX - view.x + horizontalOffset + (trackWidth - barWidth) / 2.0f;
    const float top = trackY - view.y - verticalOffset;
    const float bottom = top + length;
    // Height is capped at the track length but not floored: a negative fraction gives a negative
    // height, which drawBar skips. An inverted bar grows down from the top.
    const float height = std::min (fraction * length, length);

    if (inverted != 0)
        return {x, top, x + barWidth, top + height};

    return {x, bottom - height, x + barWidth, bottom};
}

void QNTLevelMeter::drawBar (sk::SkCanvas* canvas)
{
    // drawn is set before the early returns.
    drawn = true;

    if (canvas == nullptr || !getLinkedParameter().isValid())
        return;

    const auto r = barRect (barFraction);

    if (r[3] - r[1] <= 0.0f)
        return;

    auto colour = barColour (barFraction, clipGlow, dark);
    colour[3] *= opacity;

    sk::SkPaint paint (sk::SkColor4f{colour[0], colour[1], colour[2], colour[3]});
    paint.setAntiAlias (true);
    canvas->drawRect (sk::SkRect::MakeLTRB (r[0], r[1], r[2], r[3]), paint);
}
} // namespace juce

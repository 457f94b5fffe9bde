/*
 * Shows one of the limiter's twelve top-bar values as a number followed by its unit.
 * handleMeterData stores each incoming value and asks for a redraw only when the value currently
 * shown changes. setMode switches the shown value and asks for a hard redraw. restartMeter empties
 * every value, so the number shows the no-value text until new data arrives. drawReadout, set as
 * layer 0, formats the current value through texts and numberText and lays out number, space and
 * unit as one paragraph.
 */
#include "product/ui/QNT0007NumericReadout.h"

#include "dsp/metering/SharedMeterTypes.h"
#include "framework/ui/text/lines/KVXParagraph.h"

#include <cmath>
#include <cstdio>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
/** Unit text and decimals of each mode. */
struct ModeFormat
{
    const char* unit;
    int decimals;
};

// Entry i formats top-bar value i: index 1 is LUFS and 2 is LU, each with one decimal, and every
// other index is dB with two decimals.
constexpr std::array<ModeFormat, QNT0007NumericReadout::numValues> modeFormats{{
    {"dB", 2},
    {"LUFS", 1},
    {"LU", 1},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
    {"dB", 2},
}};

const char* const noValueText = "\xE2\x80\x93"; // en dash
} // namespace

QNT0007NumericReadout::QNT0007NumericReadout (int id) : QNTSketch (id, 0x0101)
{
    drawingOrder = 100;
    setLayerFunction (0, [this] (sk::SkCanvas* canvas) { drawReadout (canvas); });
    getLayers()[0].onlyWhileActive = true;
}

void QNT0007NumericReadout::handleMeterData (const MeterData& data)
{
    // The reference cast throws std::bad_cast for any other item type.
    const auto& item = dynamic_cast<const SharedMeterTypes::DataArray<float>&> (data);
    // Values past the twelfth are ignored; a shorter item leaves the remaining slots as they were.
    const auto count = std::min<unsigned> (numValues, item.count);

    for (unsigned i = 0; i < count; ++i)
    {
        const float value = item.values[i];

        // NaN never equals itself, so a NaN counts as a change every time, as any comparison does.
        if (values[i].has_value() && *values[i] == value)
            continue;

        values[i] = value;

        // Only a change at the shown index asks for a redraw; changes at other indices are stored
        // without one.
        if (mode.has_value() && *mode == i)
            markDirty (0, softDirty);
    }
}

void QNT0007NumericReadout::restartMeter()
{
    for (auto& value : values)
        value.reset();

    markDirty (0, softDirty);
}

void QNT0007NumericReadout::setMode (std::optional<unsigned> newMode)
{
    // Setting the same mode again returns early, without asking for a redraw.
    if (newMode == mode)
        return;

    mode = newMode;
    markDirty (0, hardDirty);
}

std::string QNT0007NumericReadout::numberText (std::optional<float> value, int decimals)
{
    if (!value.has_value())
        return noValueText;

    const float v = *value;

    if (std::isinf (v))
        return v < 0.0f ? "-Inf" : "Inf";

    // Halves away from zero, in float as the values arrive: the quotient of a value on a half
    // (7.25 / 0.1) lands on the half, where double arithmetic would fall just below it.
    const float step = 1.0f / static_cast<float> (std::pow (10.0, decimals));
    // Example at one decimal: 7.25 / 0.1 gives 72.5, plus the offset gives 73 after trunc, so 7.3
    // is printed.
    float rounded = std::trunc (v / step + (v < 0.0f ? -0.49999997f : 0.49999997f)) * step;

    if (rounded == 0.0f)
        rounded = 0.0f; // no "-0.00"

    char text[64];
    // Prints exactly as many decimals as the mode's format asks for.
    std::snprintf (text, sizeof text, "%.*f", decimals, static_cast<double> (rounded));
    return text;
}

std::pair<std::string, std::string> QNT0007NumericReadout::texts() const
{
    if (!mode.has_value())
        return {};

    // at() throws std::out_of_range for a mode of 12 or more.
    const auto& format = modeFormats.at (*mode);
    return {numberText (values.at (*mode), format.decimals), format.unit};
}

void QNT0007NumericReadout::drawReadout (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || !mode.has_value())
        return;

    const auto [number, unit] = texts();
    // dark selects the descriptor's secondary colour. The number is drawn opaque, and the space
    // and unit at 75% alpha.
    const auto& c = dark ? descriptor->secondaryColour : descriptor->primaryColour;
    const uint32 full = sk::SkColor4f{c.red, c.green, c.blue, 1.0f}.toSkColor();
    const uint32 soft = sk::SkColor4f{c.red, c.green, c.blue, 0.75f}.toSkColor();
    const float width = getBounds().width - 10.0f;

    KVXParagraph paragraph;
    paragraph.resetBuilder (false);
    paragraph.addText (number, KVXFont (8, full, 1, 0xFF111111, 0, 16.0f));
    paragraph.addText (" ", KVXFont (9, soft, 1, 0xFF111111, 0, 9.0f));
    paragraph.addText (unit, KVXFont (9, soft, 1, 0xFF111111, 0, 14.0f));
    paragraph.layout (width);
    paragraph.paint (canvas, sk::SkRect::MakeLTRB (0.0f, 0.0f, width, getBounds().height), 1, 1);
}
} // namespace juce

// Texts and glyphs of the window against what lies under them, in both themes, from the colours the
// code draws with: the inks of the toolbars, the controls and the window artwork, over the artwork's
// fills at the ink's place. Enabled texts need 4.5:1, glyphs that stand for a command 3:1.

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/sketch/QNTGRHistory.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/widgets/text/KVXTextEditorWithLabel.h"
#include "product/layout/QNT0007EditorLayout.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

using namespace juce;

namespace
{
using P = QNT0007Parameters;

using Rgb = std::array<double, 3>;

double luminance (const Rgb& c)
{
    const auto linear = [] (double v)
    {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c[0]) + 0.7152 * linear (c[1]) + 0.0722 * linear (c[2]);
}

double contrast (const Rgb& a, const Rgb& b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

/** An ARGB colour laid over an opaque one. */
Rgb over (uint32_t argb, const Rgb& below)
{
    const double a = double (argb >> 24) / 255.0;
    return {a * double ((argb >> 16) & 0xFF) + (1 - a) * below[0], a * double ((argb >> 8) & 0xFF) + (1 - a) * below[1],
            a * double (argb & 0xFF) + (1 - a) * below[2]};
}

/** What a drawing's flat fills leave at a point, in their order, over `below`. */
Rgb fillAt (const KVDrawingList& drawing, float x, float y, Rgb below)
{
    for (const auto& element : drawing.elements)
        if (element.fillColour != 0 && element.maskFilter == nullptr && element.path.getBounds().contains (x, y))
            below = over (element.fillColour, below);

    return below;
}

/** The artwork under a point of the editor: the pane's background, then the well of a control
    whose bounds hold the point. */
Rgb artworkAt (KVDrawingJSON& document, int theme, float x, float y)
{
    const bool advanced = x >= 492.0f;
    auto rgb = fillAt (document.readBackground (advanced, theme, {}), x, y, {0, 0, 0});

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& b = P::descriptor (i).bounds;

        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
            rgb = fillAt (document.readParameterBackground (i, theme), x - b.x, y - b.y, rgb);
    }

    return rgb;
}

/** The first flat fill of a drawing: the ink of a label. */
uint32_t inkOf (const KVDrawingList& drawing)
{
    for (const auto& element : drawing.elements)
        if (element.fillColour != 0)
            return element.fillColour;

    return 0;
}

/** The centre of a control's body in the editor. */
std::array<float, 2> bodyCentre (unsigned index)
{
    const auto& d = P::descriptor (index);
    return {d.bounds.x + d.bodyOffset.x + d.bodySize.width / 2, d.bounds.y + d.bodyOffset.y + d.bodySize.height / 2};
}

struct Case
{
    const char* what;
    std::function<uint32_t (KVDrawingJSON&, int)> ink;
    std::array<float, 2> at; // where the ink lies, editor points
    double least;
    std::function<Rgb (int)> below = {}; // what lies under the ink when it is not the artwork
};

constexpr double text = 4.5, glyph = 3.0;

// The banner's glyph colour and the task buttons' glyph colour, as the toolbars set them.
uint32_t bannerGlyph (KVDrawingJSON&, int) { return 0xF2FFFFFFu; }
uint32_t taskGlyph (KVDrawingJSON&, int) { return 0xFFFFFFFFu; }

uint32_t valueInk (unsigned index, int theme) { return parameterAccentColour (P::descriptor (index), theme, false); }

uint32_t unitInk (unsigned index, int theme) { return parameterUnitColour (valueInk (index, theme), theme); }

// The history's scale numbers lie at its right edge, inside the meters' panel.
std::array<float, 2> historyScale()
{
    const auto& history = QNT0007Meters::descriptor (QNT0007Meters::grHistory).bounds;
    const auto panel = QNT0007EditorLayout::meterDisplay();
    return {history.x + history.width - 8, panel.y + panel.height / 2};
}

// The preset dialogs stand over the window dimmed by the backdrop, which the editor shows at this
// opacity; the lightest window under it leaves the lightest backdrop.
constexpr double dialogBackdropOpacity = 0.925;

Rgb dialogBackdrop (int theme)
{
    uint32_t dimming = 0;
    for (const auto& [id, colour] : KVXLookAndFeel::buildColourScheme (theme, false))
        if (id == KVXLookAndFeel::dimmingColour)
            dimming = colour;

    const auto alpha = static_cast<uint32_t> (std::lround (dialogBackdropOpacity * 255.0));
    return over ((alpha << 24) | (dimming & 0xFFFFFFu), {255, 255, 255});
}

TEST (KVXWindowContrast, TextsAndGlyphsStandOutFromTheArtwork)
{
    const Case cases[] = {
        {"banner glyphs", bannerGlyph, {95, 377}, glyph},
        {"task button glyphs", taskGlyph, {461, 30}, glyph},
        {"input trim's value", [] (KVDrawingJSON&, int t) { return valueInk (P::preprocessInputGain, t); },
         bodyCentre (P::preprocessInputGain), text},
        {"output trim's value", [] (KVDrawingJSON&, int t) { return valueInk (P::postprocessOutputGain, t); },
         bodyCentre (P::postprocessOutputGain), text},
        {"Color's value", [] (KVDrawingJSON&, int t) { return valueInk (P::color, t); }, bodyCentre (P::color), text},
        {"Color's unit", [] (KVDrawingJSON&, int t) { return unitInk (P::color, t); }, bodyCentre (P::color), text},
        {"Attack's unit", [] (KVDrawingJSON&, int t) { return unitInk (P::attackTimeConstant, t); },
         bodyCentre (P::attackTimeConstant), text},
        {"Link Amount's unit", [] (KVDrawingJSON&, int t) { return unitInk (P::linkAmount, t); },
         bodyCentre (P::linkAmount), text},
        {"input trim's unit", [] (KVDrawingJSON&, int t) { return unitInk (P::preprocessInputGain, t); },
         bodyCentre (P::preprocessInputGain), text},
        {"history's scale numbers", [] (KVDrawingJSON&, int t) { return QNTGRHistory::scaleColour (t == 1); },
         historyScale(), text},
        {"dialog's \"Optional\"",
         [] (KVDrawingJSON&, int) { return KVXTextEditorWithLabel::Painter::markerFont().textColour; },
         {0, 0},
         text,
         dialogBackdrop},
        {"HQ off", [] (KVDrawingJSON& d, int t) { return inkOf (d.readChoiceLabel (P::hqMode, 0, 0, t)); },
         bodyCentre (P::hqMode), text},
        {"HQ on", [] (KVDrawingJSON& d, int t) { return inkOf (d.readChoiceLabel (P::hqMode, 1, 0, t)); },
         bodyCentre (P::hqMode), text},
        {"Reset off", [] (KVDrawingJSON& d, int t) { return inkOf (d.readChoiceLabel (P::resetMeters, 0, 0, t)); },
         bodyCentre (P::resetMeters), text},
        {"Reset on", [] (KVDrawingJSON& d, int t) { return inkOf (d.readChoiceLabel (P::resetMeters, 1, 0, t)); },
         bodyCentre (P::resetMeters), text},
    };

    auto document = KVDrawingJSON::sharedInstance();

    for (const int theme : {2, 1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + (theme == 1 ? ", dark" : ", light"));
            const auto below = c.below ? c.below (theme) : artworkAt (*document, theme, c.at[0], c.at[1]);
            EXPECT_GE (contrast (over (c.ink (*document, theme), below), below), c.least);
        }
}

// Group names ("CHARACTER", "TRIM", ...) over whatever lies under the middle of each.
TEST (KVXWindowContrast, GroupNamesStandOutFromTheArtwork)
{
    auto document = KVDrawingJSON::sharedInstance();

    for (const int theme : {2, 1})
        for (const bool advanced : {false, true})
        {
            SCOPED_TRACE (std::string (advanced ? "advanced pane" : "main pane") + (theme == 1 ? ", dark" : ", light"));
            const auto names = document->readGroupLabels (advanced, 0, theme, {});
            ASSERT_FALSE (names.elements.empty());

            for (const auto& element : names.elements)
            {
                if (element.fillColour == 0)
                    continue; // the rules beside the names

                const auto box = element.bounds;
                const auto below = artworkAt (*document, theme, box.centerX(), box.centerY());
                EXPECT_GE (contrast (over (element.fillColour, below), below), text)
                    << "name at " << box.centerX() << ", " << box.centerY();
            }
        }
}
} // namespace

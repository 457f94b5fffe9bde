#include "tools/drawgen/DrawingDocument.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/parameters/QNT0007Parameters.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace drawgen
{
namespace
{
using P = QNT0007Parameters;
using Layout = QNT0007EditorLayout;

// The window's palette, light theme then dark.
constexpr ThemeColour windowFill{0xFFE4E4EA, 0xFF141418};
constexpr ThemeColour paneFill{0xFFF0F0F3, 0xFF1C1C22};
constexpr ThemeColour headerFill{0xFFE3E3E9, 0xFF24242B};
// The side column and the two bottom strips are dark in both themes: the glyphs, values and
// labels on them are white or near white in both.
constexpr ThemeColour sideFill{0xFF19191E, 0xFF19191E};
constexpr ThemeColour presetBarFill{0xFFE6E6EB, 0xFF202026};
constexpr ThemeColour bottomFill{0xFF121216, 0xFF121216};
constexpr ThemeColour displayFill{0xFFFBFBFC, 0xFF101013};
constexpr ThemeColour displayEdge{0xFFCDCDD5, 0xFF30303A};
constexpr ThemeColour divider{0xFFD0D0D8, 0xFF2E2E37};
constexpr ThemeColour edge{0xFFC4C4CE, 0xFF0A0A0C};

// Texts.
constexpr ThemeColour nameText{0xFF4C4C5A, 0xFFA8A8B4};
constexpr ThemeColour groupText{0xFF64646F, 0xFF8A8A98};
constexpr ThemeColour groupRule{0xFFD0D0D8, 0xFF2E2E37};
constexpr ThemeColour valueText{0xFF3A3A48, 0xFFD4D4DC};
constexpr ThemeColour quietValueText{0xFF9E9EAA, 0xFF60606E};
// On the dark strips, in both themes.
constexpr ThemeColour stripDivider{0xFF2E2E37, 0xFF2E2E37};
constexpr ThemeColour stripGroupText{0xFF8A8A98, 0xFF8A8A98};
constexpr ThemeColour stripValueText{0xFFD4D4DC, 0xFFD4D4DC};
constexpr ThemeColour stripQuietText{0xFF9494A2, 0xFF9494A2};

const TextStyle nameStyle{10.0f, 500.0f, false, 0.1f};
const TextStyle groupStyle{8.5f, 680.0f, true, 0.9f};
const TextStyle valueStyle{10.5f, 560.0f, false, 0.0f};
const TextStyle bottomButtonStyle{9.5f, 680.0f, true, 0.3f};

uint32_t argb (const QNTColour& c, uint32_t alpha)
{
    const auto byte = [] (float v)
    { return static_cast<uint32_t> (std::lround (std::clamp (v, 0.0f, 1.0f) * 255.0f)); };
    return (alpha << 24) | (byte (c.red) << 16) | (byte (c.green) << 8) | byte (c.blue);
}

/** A parameter's own colours (light and dark) at an alpha. */
ThemeColour tint (unsigned parameter, uint32_t lightAlpha, uint32_t darkAlpha)
{
    const auto& d = P::descriptor (parameter);
    return {argb (d.primaryColour, lightAlpha), argb (d.secondaryColour, darkAlpha)};
}

sk::SkRect rect (const QNTRect& r) { return sk::SkRect::MakeXYWH (r.x, r.y, r.width, r.height); }

sk::SkPath rectPath (float x, float y, float w, float h)
{
    sk::SkPath p;
    p.addRect (sk::SkRect::MakeXYWH (x, y, w, h));
    return p;
}

//==============================================================================
// Window artwork.

/** The main pane and the column beside it (0 to 492): the pane closed shows only this. */
Json mainBackground()
{
    const auto main = Layout::rectangles[Layout::mainArea];
    const auto side = Layout::rectangles[Layout::middleColumn];
    const auto presets = Layout::rectangles[Layout::presetBar];
    const auto bottom = Layout::rectangles[Layout::bottomBar];
    const float right = side.x + side.width;
    const auto& mix = P::descriptor (P::masterMix).bounds;
    const float headerBottom = Layout::headerHeight();
    const auto& threshold = P::descriptor (P::threshold).bounds;
    const auto& output = P::descriptor (P::outputGain).bounds;

    // The meters' window, where the gain-reduction history draws.
    const auto display = rect (Layout::meterDisplay());

    auto list = Json::array();
    list.push_back (filled ("window", rectPath (0, 0, right, Layout::editorSize.height), windowFill));
    list.push_back (filled ("main area", rectPath (main.x, main.y, main.width, main.height), paneFill));
    // The header runs between the level sliders, whose names sit above them.
    const float headerLeft = threshold.x + threshold.width, headerRight = output.x;
    list.push_back (filled ("header", rectPath (headerLeft, 0, headerRight - headerLeft, headerBottom), headerFill));
    list.push_back (
        stroked ("header rule", hairline (headerLeft, headerBottom + 0.5f, headerRight, headerBottom + 0.5f), divider));
    list.push_back (shadowed ("display shadow", roundedRect (display, 4), 4, {12, 60}, display.makeOutset (6, 6)));
    list.push_back (
        filledAndStroked ("display", roundedRect (display.makeInset (0.5f, 0.5f), 4), displayFill, displayEdge));

    // Quiet reference lines across the meters' window at quarter heights.
    for (int i = 1; i < 4; ++i)
    {
        const float y = std::round (display.fTop + display.height() * float (i) / 4.0f) + 0.5f;
        list.push_back (
            stroked ("display grid", hairline (display.fLeft + 6, y, display.fRight - 6, y), {0xFFEDEDF1, 0xFF1A1A1F}));
    }

    list.push_back (
        stroked ("mix rule", hairline (main.x + 8, mix.y + 0.5f, main.x + main.width - 8, mix.y + 0.5f), divider));
    list.push_back (
        filled ("preset bar", rectPath (presets.x, presets.y, presets.width, presets.height), presetBarFill));
    list.push_back (
        stroked ("preset bar rule", hairline (presets.x, presets.y + 0.5f, presets.width, presets.y + 0.5f), divider));
    list.push_back (filled ("bottom bar", rectPath (bottom.x, bottom.y, bottom.width, bottom.height), bottomFill));
    list.push_back (
        stroked ("bottom bar rule", hairline (bottom.x, bottom.y + 0.5f, bottom.width, bottom.y + 0.5f), divider));

    list.push_back (filled ("side column", rectPath (side.x, side.y, side.width, side.height), sideFill));
    list.push_back (stroked ("side column edge", hairline (side.x + 0.5f, 0, side.x + 0.5f, side.height), edge));
    list.push_back (stroked ("side column right edge", hairline (right - 0.5f, 0, right - 0.5f, side.height), edge));

    // Rules between the side column's button groups: under the pane button, around the power button.
    const auto& paneButton = Layout::controlLayout (3);
    const auto& power = P::descriptor (P::masterOnOff).bounds;
    for (const float y : {paneButton.y + paneButton.height + 0.5f, power.y - 8.5f, power.y + power.height + 7.5f})
        list.push_back (stroked ("side column rule", hairline (side.x + 8, y, right - 8, y), stripDivider));

    list.push_back (filled ("accent", rectPath (0, 0, right, 2), tint (P::threshold, 0xFF, 0xFF)));
    return list;
}

/** The advanced pane (492 to 732): link and sidechain sections, the trims' strip. */
Json advancedBackground()
{
    const auto pane = Layout::rectangles[Layout::linkPanel];
    const float left = pane.x, right = pane.x + pane.width;
    const auto& linkMode = P::descriptor (P::linkMode).bounds;
    const auto& listen = P::descriptor (P::sidechainListen).bounds;
    const auto& source = P::descriptor (P::sidechainSource).bounds;
    const auto& amount = P::descriptor (P::linkAmount).bounds;
    const auto& filter = P::descriptor (P::sidechainHPF).bounds;
    const auto& hq = P::descriptor (P::hqMode).bounds;

    auto list = Json::array();
    list.push_back (filled ("advanced pane", rectPath (left, 0, pane.width, pane.height), paneFill));
    list.push_back (filled ("link header", rectPath (left, 0, pane.width, linkMode.y), headerFill));
    list.push_back (
        filled ("sidechain header", rectPath (left, listen.y, pane.width, source.y - listen.y), headerFill));

    for (const float y : {linkMode.y + 0.5f, listen.y + 0.5f, source.y + 0.5f})
        list.push_back (stroked ("section rule", hairline (left, y, right, y), divider));

    for (const float y : {amount.y + 0.5f, filter.y + 0.5f})
        list.push_back (stroked ("row rule", hairline (left + 12, y, right - 12, y), divider));

    list.push_back (filled ("advanced bottom bar", rectPath (left, hq.y, pane.width, pane.height - hq.y), bottomFill));
    list.push_back (stroked ("advanced bottom bar rule", hairline (left, hq.y + 0.5f, right, hq.y + 0.5f), divider));
    list.push_back (stroked ("advanced pane edge", hairline (left + 0.5f, 0, left + 0.5f, pane.height), edge));
    list.push_back (filled ("advanced accent", rectPath (left, 0, pane.width, 2), tint (P::threshold, 0xFF, 0xFF)));
    return list;
}

/** The well behind each control, in its own coordinates, tinted with the control's colours.
    The sidechain listen button draws its own box. */
Json controlWells()
{
    Json wells;

    for (unsigned i = 0; i < P::count; ++i)
    {
        if (i == P::sidechainListen)
            continue;

        const auto& d = P::descriptor (i);
        auto body = sk::SkRect::MakeXYWH (d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height);

        // Two-way switches: the well holds both halves.
        const bool twoWay = !d.choiceHitAreas.empty() && d.choiceHitAreas.front().x != d.choiceHitAreas.back().x;
        if (twoWay)
        {
            const auto first = rect (d.choiceHitAreas.front()), last = rect (d.choiceHitAreas.back());
            body = sk::SkRect::MakeLTRB (first.fLeft, first.fTop, last.fRight, last.fBottom)
                       .makeOffset (-d.bounds.x, -d.bounds.y)
                       .makeOutset (3, 3);
        }

        const float radius = std::max (d.cornerRadius, 3.0f);
        const auto white = d.primaryColour == QNTColour::fromRGB (0xFFFFFF);
        const ThemeColour fill = white ? ThemeColour{0xFF26262E, 0xFF26262E} : tint (i, 0x0F, 0x0C);
        const ThemeColour stroke = white ? ThemeColour{0xFF34343E, 0xFF34343E} : tint (i, 0x38, 0x30);

        // The bottom strip's buttons touch: their wells keep a gap.
        if (d.bounds.y >= Layout::rectangles[Layout::bottomBar].y)
            body.inset (1.5f, 0);

        auto well = Json::array();
        well.push_back (filledAndStroked ("well", roundedRect (body.makeInset (0.5f, 0.5f), radius), fill, stroke));

        if (twoWay)
        {
            const float x = std::round (body.centerX()) + 0.5f;
            well.push_back (stroked ("switch divider", hairline (x, body.fTop + 6, x, body.fBottom - 6), stroke));
        }
        wells[std::to_string (i)] = std::move (well);
    }

    return wells;
}

//==============================================================================
// Labels.

std::string capitals (const std::string& text, const std::string& language)
{
    std::string upper;
    icu::UnicodeString::fromUTF8 (text).toUpper (icu::Locale (language.c_str())).toUTF8String (upper);
    return upper;
}

/** A seeded hand-like scribble with the size of an English label: one joined stroke per word of
    humps, tall loops, small loops and the odd descender, like running handwriting, broken where
    the English text has spaces. */
Outline scribble (const Outline& english, const std::string& englishText, const std::string& key)
{
    uint32_t seed = 2166136261u; // FNV-1a of the key: one fixed scribble per label
    for (const char c : key)
        seed = (seed ^ static_cast<unsigned char> (c)) * 16777619u;
    std::mt19937 random (seed);
    // From the generator's raw output: the standard distributions differ between libraries.
    const auto uniform = [&random] (float low, float high)
    { return low + (high - low) * float (random() >> 8) / float (1u << 24); };

    Outline result;
    result.advance = english.advance;
    result.top = english.top;
    result.bottom = english.bottom;

    const float height = english.bottom - english.top;
    const float baseline = english.bottom - 0.1f * height;
    const float xHeight = english.bottom - 0.62f * height;
    const float letters = std::max (1.0f, float (englishText.size()));
    const float step = english.advance / letters;

    size_t letter = 0;
    while (letter < englishText.size())
    {
        // One word: the letters up to the next space or slash.
        auto end = englishText.find_first_of (" /", letter);
        if (end == std::string::npos)
            end = englishText.size();

        float x = step * (float (letter) + 0.15f);
        const float wordEnd = step * (float (end) - 0.15f);
        result.path.moveTo (x, baseline);

        while (x < wordEnd - step * 0.2f)
        {
            const float w = std::min (step * uniform (0.7f, 1.1f), wordEnd - x);
            const float kind = uniform (0, 1);
            const float top = xHeight + uniform (-0.06f, 0.06f) * height;

            if (kind < 0.45f) // a hump, as n or m
                result.path.cubicTo (x + 0.05f * w, top, x + 0.95f * w, top, x + w, baseline);
            else if (kind < 0.65f) // a tall loop, as l or h
                result.path.cubicTo (x + 1.3f * w, english.top + 0.1f * height, x - 0.2f * w, english.top, x + w,
                                     baseline);
            else if (kind < 0.9f) // a small loop, as e
                result.path.cubicTo (x + 1.2f * w, top + 0.1f * height, x, top - 0.05f * height, x + w, baseline);
            else // a descender, as g
                result.path.cubicTo (x + 0.8f * w, baseline + 0.35f * height, x + 0.2f * w, baseline + 0.3f * height,
                                     x + w, top + 0.25f * height);
            x += w;
        }

        letter = end + 1;
    }

    return result;
}

/** A label drawing at a place: where its box goes and how it fits. */
struct Placement
{
    enum Align
    {
        left,
        centre,
        right
    };

    float x = 0, centreY = 0;
    Align align = left;
    float maxWidth = 1000;
};

/** Scales an outline about its origin. */
void scale (Outline& o, float factor)
{
    o.path.transform (sk::SkMatrix::Scale (factor, factor));
    o.advance *= factor;
    o.top *= factor;
    o.bottom *= factor;
}

/** Moves an outline to its placement and gives its box there. */
sk::SkRect place (Outline& o, const Placement& where, bool rightToLeft)
{
    if (o.advance > where.maxWidth)
        scale (o, where.maxWidth / o.advance);

    // A name that starts a row starts it from the right in a right-to-left language.
    const float x = where.align == Placement::left    ? (rightToLeft ? where.x + where.maxWidth - o.advance : where.x)
                    : where.align == Placement::right ? where.x - o.advance
                                                      : where.x - o.advance * 0.5f;
    const float baseline = where.centreY - (o.top + o.bottom) * 0.5f;
    o.path.offset (x, baseline);
    return sk::SkRect::MakeLTRB (x, baseline + o.top, x + o.advance, baseline + o.bottom);
}

/** A label's element: a filled outline, or an outlined scribble for "zxx". */
Json labelElement (const std::string& tag, const Outline& o, const sk::SkRect& bounds, ThemeColour colour,
                   bool isScribble)
{
    if (!isScribble)
        return filled (tag, o.path, colour, bounds);

    auto e = stroked (tag, o.path, colour);
    e["bounds"] = box (bounds);
    return e;
}

/** Makes every language's drawing of a text. */
class LabelMaker
{
public:
    LabelMaker (LabelOutliner& o, const TranslationTable& t) : outliner (o), table (t) {}

    /** Every language's code, "zxx" last. */
    std::vector<std::string> languages() const
    {
        auto codes = table.languages();
        codes.push_back ("zxx");
        return codes;
    }

    /** The outline of a table row in a language; `number` replaces "{n}". */
    Outline outline (const std::string& key, const std::string& language, const TextStyle& style, bool inCapitals,
                     int number = -1)
    {
        const auto text = [&] (const std::string& code)
        {
            auto t = table.text (key, code);
            if (const auto at = t.find ("{n}"); at != std::string::npos)
                t.replace (at, 3, std::to_string (number));
            return inCapitals ? capitals (t, code) : t;
        };

        if (language == "zxx")
        {
            const auto englishText = text ("en");
            return scribble (outliner.outline (englishText, "en", style), englishText, key + std::to_string (number));
        }

        return outliner.outline (text (language), language, style);
    }

private:
    LabelOutliner& outliner;
    const TranslationTable& table;
};

//==============================================================================
// Where each control shows its name, in its own coordinates: above a level slider, under a
// number box, to the left of a wide row's box.

struct NamePlace
{
    unsigned parameter;
    Placement where;
};

std::vector<NamePlace> namePlaces()
{
    std::vector<NamePlace> places;

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& d = P::descriptor (i);
        const float bodyBottom = d.bodyOffset.y + d.bodySize.height;

        switch (i)
        {
            case P::threshold:
            case P::outputGain:
            {
                // Below the lowest reach of the handle (half its 20-point thickness past the body):
                // above the body, the handle at the top of its range covered the name. A margin
                // on both sides keeps long names off the column's edges.
                const float handleReach = bodyBottom + 10.0f;
                places.push_back ({i,
                                   {d.bounds.width * 0.5f, (handleReach + d.bounds.height) * 0.5f, Placement::centre,
                                    d.bounds.width - 16}});
                break;
            }
            case P::ratio:
                places.push_back (
                    {i, {d.bounds.width * 0.5f, (bodyBottom + d.bounds.height) * 0.5f, Placement::centre, 200}});
                break;
            case P::color:
            case P::warmth:
            case P::attackTimeConstant:
            case P::releaseTimeConstant:
            case P::autoGain:
                places.push_back ({i,
                                   {d.bodyOffset.x + d.bodySize.width * 0.5f, bodyBottom + 9.5f, Placement::centre,
                                    d.bounds.width - 6}});
                break;
            case P::linkSideGain:
            case P::linkAmount:
            case P::sidechainTrim:
            case P::sidechainHPF:
                places.push_back (
                    {i, {14, d.bodyOffset.y + d.bodySize.height * 0.5f, Placement::left, d.bodyOffset.x - 22}});
                break;
            case P::masterMix:
                places.push_back (
                    {i, {d.bodyOffset.x * 0.5f, d.bounds.height * 0.5f, Placement::centre, d.bodyOffset.x - 12}});
                break;
            default:
                break; // the control's own drawing says what it is
        }
    }

    return places;
}

/** A choice value's label, drawn from (0, 0): the owner centres it in its box by its size. */
struct ValueLabel
{
    unsigned parameter;
    unsigned value;
    std::string row;
    TextStyle style;
    ThemeColour colour;
    float maxWidth;
    int number = -1;
};

std::vector<ValueLabel> valueLabels()
{
    const auto& listen = P::descriptor (P::sidechainListen);
    const auto& reset = P::descriptor (P::resetMeters);
    const auto& readout = P::descriptor (P::topBarReadout);
    const float halfSwitch = P::descriptor (P::linkMode).choiceHitAreas.front().width - 8;

    // Inside the reset button's well (inset 1.5 on each side where the strip's buttons touch) with
    // 2 points to spare on each side: wider texts ran into the quality button beside it.
    const float resetText = reset.bodySize.width - 2 * 1.5f - 2 * 2.0f;

    // A lit listen button is filled with its colour: its label turns to the pane's colour.
    const ThemeColour onListenFill{0xFFFFFFFF, 0xFF1C1C22};

    std::vector<ValueLabel> labels = {
        {P::linkMode, 0, "choice.9.0", valueStyle, valueText, halfSwitch},
        {P::linkMode, 1, "choice.9.1", valueStyle, valueText, halfSwitch},
        {P::sidechainListen, 0, "choice.12", bottomButtonStyle, nameText, listen.bodySize.width - 4},
        {P::sidechainListen, 1, "choice.12", bottomButtonStyle, onListenFill, listen.bodySize.width - 4},
        {P::sidechainSource, 0, "choice.13.0", valueStyle, valueText, halfSwitch},
        {P::sidechainSource, 1, "choice.13.1", valueStyle, valueText, halfSwitch},
        {P::resetMeters, 0, "choice.19", bottomButtonStyle, stripQuietText, resetText},
        {P::resetMeters, 1, "choice.19", bottomButtonStyle, stripValueText, resetText},
    };

    for (unsigned v = 0; v < 3; ++v)
        labels.push_back ({P::topBarReadout, v, "choice.18." + std::to_string (v), valueStyle, valueText,
                           readout.bodySize.width - 48});
    for (unsigned v = 3; v < 12; ++v)
        labels.push_back ({P::topBarReadout, v, "choice.18.3-11", valueStyle, quietValueText,
                           readout.bodySize.width - 48, int (v) - 2});

    return labels;
}

/** The power symbol, lit or not: the same in every language. */
Json powerSymbol (ThemeColour colour)
{
    // A ring open at the top, as cubic quarter-arcs, and the stroke through the opening.
    constexpr float c = 9, r = 6.5f;
    const auto at = [&] (float degrees)
    {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return sk::SkPoint{c + r * std::cos (a), c + r * std::sin (a)};
    };

    sk::SkPath ring;
    float from = -55;
    ring.moveTo (at (from));
    while (from < 235)
    {
        const float to = std::min (from + 72.5f, 235.0f);
        const float sweep = (to - from) * std::numbers::pi_v<float> / 180.0f;
        const float k = 4.0f / 3.0f * std::tan (sweep / 4.0f) * r;
        const auto p0 = at (from), p3 = at (to);
        const float a0 = from * std::numbers::pi_v<float> / 180.0f, a3 = to * std::numbers::pi_v<float> / 180.0f;
        ring.cubicTo (p0.fX - k * std::sin (a0), p0.fY + k * std::cos (a0), p3.fX + k * std::sin (a3),
                      p3.fY - k * std::cos (a3), p3.fX, p3.fY);
        from = to;
    }
    ring.moveTo (c, 1.5f);
    ring.lineTo (c, c);

    auto e = stroked ("power symbol", ring, colour);
    e["default"]["stroke"][1] = 2;
    if (e.contains ("dark"))
        e["dark"]["stroke"][1] = 2;
    e["bounds"] = Json::array ({0, 0, 18, 18});
    return e;
}

/** "HQ" on the quality button, lit or not: the same in every language. */
Json qualityLabel (LabelOutliner& outliner, ThemeColour colour)
{
    auto o = outliner.outline ("HQ", "en", bottomButtonStyle);
    o.path.offset (0, -o.top);
    return filled ("HQ", o.path, colour, sk::SkRect::MakeWH (o.advance, o.bottom - o.top));
}
} // namespace

DrawingDocuments buildDrawingDocuments (LabelOutliner& outliner, const TranslationTable& table)
{
    LabelMaker labels (outliner, table);
    const auto codes = labels.languages();

    Json document;
    Json translations;
    const auto entry = [&] (const std::string& language) -> Json&
    { return language == "en" ? document : translations; };

    document["bg"] = mainBackground();
    document["bg-adv"] = advancedBackground();

    // Group labels in capitals; the main pane's sit under their pair of controls between rules.
    struct Group
    {
        const char* key;
        bool advanced;
        unsigned first, last; // the controls the label spans (main pane), or the one it heads
        Placement::Align align;
    };
    const Group groups[] = {
        {"group.character", false, P::color, P::warmth, Placement::centre},
        {"group.envelope", false, P::attackTimeConstant, P::releaseTimeConstant, Placement::centre},
        {"group.link", true, P::linkMode, P::linkMode, Placement::left},
        {"group.sidechain", true, P::sidechainListen, P::sidechainListen, Placement::left},
        {"group.trim", true, P::preprocessInputGain, P::preprocessInputGain, Placement::right},
    };

    for (const auto& language : codes)
    {
        for (const auto advanced : {false, true})
            entry (language)[advanced ? "clump-labels-adv" : "clump-labels"][language] = Json::array();

        for (const auto& g : groups)
        {
            const auto& first = P::descriptor (g.first).bounds;
            const auto& last = P::descriptor (g.last).bounds;
            const auto& pane = Layout::rectangles[Layout::linkPanel];
            Placement where;
            if (!g.advanced)
                where = {(first.x + last.x + last.width) * 0.5f, first.y + first.height - 6.5f, g.align,
                         last.x + last.width - first.x - 40};
            else if (g.align == Placement::right)
                where = {first.x - 6, first.y + first.height * 0.5f + 0.5f, g.align, 40};
            else // the section's header band, above its first control
                where = {pane.x + 12, g.first == P::linkMode ? first.y * 0.5f + 1 : first.y + first.height * 0.5f,
                         g.align, 160};

            auto o = labels.outline (g.key, language, groupStyle, true);
            const auto bounds = place (o, where, LabelOutliner::rightToLeft (language));
            auto& list = entry (language)[g.advanced ? "clump-labels-adv" : "clump-labels"][language];
            const bool onStrip = g.align == Placement::right;
            list.push_back (labelElement (g.key, o, bounds, onStrip ? stripGroupText : groupText, language == "zxx"));

            if (!g.advanced)
            {
                const float y = std::round (where.centreY) + 0.5f;
                list.push_back (stroked ("group rule", hairline (first.x + 6, y, bounds.fLeft - 6, y), groupRule));
                list.push_back (
                    stroked ("group rule", hairline (bounds.fRight + 6, y, last.x + last.width - 6, y), groupRule));
            }
        }
    }

    // Control names: every parameter has an entry; controls that show no name have an empty one.
    const auto places = namePlaces();
    for (unsigned i = 0; i < P::count; ++i)
        document["param-labels"][std::to_string (i)]["en"] = Json::array();

    for (const auto& [parameter, where] : places)
    {
        const auto key = std::to_string (parameter);
        for (const auto& language : codes)
        {
            auto o = labels.outline ("param." + key, language, nameStyle, false);
            const auto bounds = place (o, where, LabelOutliner::rightToLeft (language));
            entry (language)["param-labels"][key][language] =
                Json::array ({labelElement ("name", o, bounds, nameText, language == "zxx")});
        }
    }

    document["param-bgs"] = controlWells();

    // Choice values.
    auto& values = document["param-string-translations"];
    values["0"]["0"]["en"] = Json::array ({powerSymbol (stripQuietText)});
    values["0"]["1"]["en"] = Json::array ({powerSymbol (stripValueText)});
    values["16"]["0"]["en"] = Json::array ({qualityLabel (outliner, stripQuietText)});
    values["16"]["1"]["en"] = Json::array ({qualityLabel (outliner, stripValueText)});

    for (const auto& v : valueLabels())
        for (const auto& language : codes)
        {
            auto o = labels.outline (v.row, language, v.style, false, v.number);
            if (o.advance > v.maxWidth)
                scale (o, v.maxWidth / o.advance);
            o.path.offset (0, -o.top);
            const auto bounds = sk::SkRect::MakeWH (o.advance, o.bottom - o.top);
            entry (language)["param-string-translations"][std::to_string (v.parameter)][std::to_string (v.value)]
                            [language] = Json::array ({labelElement ("value", o, bounds, v.colour, language == "zxx")});
        }

    // Keys in the order the readers list them (the English values of a parameter were added
    // first, in value order).
    Json ordered;
    for (const auto* key :
         {"bg", "bg-adv", "clump-labels", "clump-labels-adv", "param-labels", "param-bgs", "param-string-translations"})
        ordered[key] = std::move (document[key]);
    ordered["hud-controls"] = Json::object();
    ordered["flags"]["arm"] = Json::array();
    ordered["md5"] = "";

    return {std::move (ordered), std::move (translations)};
}
} // namespace drawgen

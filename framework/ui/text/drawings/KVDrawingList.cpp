/*
 * Turns entries of the JSON drawing document into a KVDrawingList and draws it. readDrawingList
 * walks the entries and reads each one with readElement. readElement picks the theme's style, or
 * else "default", and readStyle applies its fill, stroke, dash and shadow. readElement then reads
 * the element's own shake, blur, path and bounds, and isShown decides whether the finished element
 * is kept. The small helpers throw on a wrong JSON type or a list that is too short, so one
 * malformed element makes the whole read fail. draw wraps all elements in one save and restore,
 * with an alpha layer when the opacity is below 1.
 */
#include "framework/ui/text/drawings/KVDrawingList.h"

#include "framework/ui/canvas/geometry/SkDashPathEffect.h"
#include "framework/ui/canvas/geometry/SkDiscretePathEffect.h"
#include "framework/ui/canvas/paint/SkGradientShader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace juce
{
namespace
{
namespace sk = corvane::sk;
using nlohmann::json;

// Returns the value itself so calls can be chained, as itemOf and the loops over points, verbs,
// intervals and hidden indices do.
const json& checkedArray (const json& value)
{
    if (!value.is_array())
        throw json::type_error::create (302, "type must be array, but is " + std::string (value.type_name()), &value);

    return value;
}

/** Item `index` of the array `list` found under `key`. */
const json& itemOf (const json& list, size_t index, const char* key)
{
    // For example, index 1 of a one-item list throws. The key only names the list in the message,
    // so a too-short gradient stop or point also reports "fill".
    if (checkedArray (list).size() <= index)
        throw std::out_of_range (std::string ("readDrawingList: \"") + key + "\" has too few items");

    return list[index];
}

// A non-numeric item makes nlohmann's get throw a type_error.
float numberOf (const json& list, size_t index, const char* key) { return itemOf (list, index, key).get<float>(); }

// The JSON integer is stored as a packed ARGB value without any conversion.
uint32_t colourOf (const json& value) { return value.get<uint32_t>(); }

void readFill (const json& fill, KVDrawingElement& element)
{
    // A fill is [kind, payload]. "f" takes a solid colour from item 1 and "g" a linear gradient.
    // Any other kind leaves the element unchanged without an error.
    const auto kind = itemOf (fill, 0, "fill").get<std::string>();

    if (kind == "f")
    {
        element.fillColour = colourOf (itemOf (fill, 1, "fill"));
    }
    else if (kind == "g")
    {
        // The payload is a list of stops, each [colour, [x, y]]. Only the first two are read:
        // extra stops are ignored, and fewer than two throws.
        const auto& stops = itemOf (fill, 1, "fill");
        sk::SkColor colours[2];
        sk::SkPoint points[2];

        for (size_t i = 0; i < 2; ++i)
        {
            const auto& stop = itemOf (stops, i, "fill");
            const auto& point = itemOf (stop, 1, "fill");
            colours[i] = colourOf (itemOf (stop, 0, "fill"));
            points[i] = {numberOf (point, 0, "fill"), numberOf (point, 1, "fill")};
        }

        // With no positions, Skia spreads the two colours from the first point to the second.
        // kClamp repeats the end colours beyond them.
        element.shader = sk::SkGradientShader::MakeLinear (points, colours, nullptr, 2, sk::SkTileMode::kClamp);
    }
}

// A dash is [[interval, ...], phase]. The intervals are copied into a contiguous vector because
// Skia takes a pointer and a count.
void readDash (const json& dash, KVDrawingElement& element)
{
    std::vector<sk::SkScalar> intervals;

    for (const auto& interval : checkedArray (itemOf (dash, 0, "dash")))
        intervals.push_back (interval.get<float>());

    element.pathEffect =
        sk::SkDashPathEffect::Make (intervals.data(), static_cast<int> (intervals.size()), numberOf (dash, 1, "dash"));
}

// A shadow is [radius, opacity, [four clip numbers], colour]. The radius is truncated to an int,
// so 2.9 becomes 2.
void readShadow (const json& shadow, KVDrawingElement& element)
{
    KVDrawingElement::Shadow record;
    record.radius = static_cast<int> (numberOf (shadow, 0, "shadow"));

    const auto opacity = numberOf (shadow, 1, "shadow");
    // Opacity is clamped to 0..1 and then rounded to a byte. For example, 0.5 becomes
    // lround(127.5) = 128, 1.2 becomes 255 and -0.1 becomes 0.
    const auto alpha = opacity <= 0.0f   ? 0u
                       : opacity >= 1.0f ? 255u
                                         : static_cast<unsigned> (std::lround (opacity * 255.0f));
    // SkColorSetA replaces the colour's own alpha byte, so only the opacity sets the shadow's
    // alpha.
    record.colour = sk::SkColorSetA (colourOf (itemOf (shadow, 3, "shadow")), alpha);

    const auto& box = itemOf (shadow, 2, "shadow");

    // Each clip number is truncated toward zero, so 3.9 becomes 3.
    for (size_t i = 0; i < 4; ++i)
        element.shadowClip[i] = static_cast<int> (numberOf (box, i, "shadow"));

    element.shadow = record;

    // A shadowed element draws only its shadow (and a gradient): the shape itself is the
    // shadow's caster, not a visible fill.
    element.fillColour = 0;
}

// A style that is not an object, such as a null "default", is skipped, and the element keeps its
// defaults.
void readStyle (const json& style, KVDrawingElement& element)
{
    if (!style.is_object())
        return;

    if (const auto fill = style.find ("fill"); fill != style.end())
        readFill (*fill, element);

    // The JSON order is [colour, width], while Stroke takes the width first.
    if (const auto stroke = style.find ("stroke"); stroke != style.end())
        element.stroke =
            KVDrawingElement::Stroke{numberOf (*stroke, 1, "stroke"), colourOf (itemOf (*stroke, 0, "stroke"))};

    if (const auto dash = style.find ("dash"); dash != style.end())
        readDash (*dash, element);

    // The shadow is read last so that it clears a solid colour set by "fill" above. A gradient
    // shader from "fill" stays.
    if (const auto shadow = style.find ("shadow"); shadow != style.end())
        readShadow (*shadow, element);
}

// Points are [x, y] pairs. Verbs are small integers passed straight to Skia as path verbs, with no
// conic weights, winding fill and a non-volatile path.
sk::SkPath readPath (const json& points, const json& verbs)
{
    std::vector<sk::SkPoint> pathPoints;

    for (const auto& point : checkedArray (points))
        pathPoints.push_back ({numberOf (point, 0, "sk_pts"), numberOf (point, 1, "sk_pts")});

    std::vector<uint8_t> pathVerbs;

    for (const auto& verb : checkedArray (verbs))
        pathVerbs.push_back (verb.get<uint8_t>());

    return sk::SkPath::Make (pathPoints.data(), static_cast<int> (pathPoints.size()), pathVerbs.data(),
                             static_cast<int> (pathVerbs.size()), nullptr, 0, sk::SkPathFillType::kWinding, false);
}

/** The style of `element` for the theme: its own member of that name, else "default". */
const json* styleOf (const json& element, const std::string& themeKey)
{
    if (element.is_object())
    {
        // The theme's own member wins even when "default" also exists. For example, "dark" is
        // chosen over "default".
        if (const auto themed = element.find (themeKey); themed != element.end())
            return &*themed;

        const auto fallback = element.find ("default");
        // A null result makes readElement skip the style entirely.
        return fallback != element.end() ? &*fallback : nullptr;
    }

    // Only objects have members: this throws nlohmann's type_error 305 for every other value.
    return &element["default"];
}

// Steps run in order: the style first, then the element's own keys. An element-level shake
// therefore overrides a dash that came from the style.
void readElement (const json& source, const std::string& themeKey, KVDrawingElement& element)
{
    if (const auto* style = styleOf (source, themeKey))
        readStyle (*style, element);

    // Shake replaces a dash of the style: the document draws jittered outlines undashed.
    if (const auto shake = source.find ("shake"); shake != source.end())
        element.pathEffect =
            sk::SkDiscretePathEffect::Make (numberOf (*shake, 0, "shake"), numberOf (*shake, 1, "shake"), 0);

    // The JSON number is divided by 3 to give Skia's sigma, so a blur of 6 becomes sigma 2. True
    // makes the blur scale with the canvas transform.
    if (const auto blur = source.find ("blur"); blur != source.end())
        element.maskFilter =
            sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, numberOf (*blur, 0, "blur") / 3.0f, true);

    // "sk_verbs" without "sk_pts" is ignored.
    if (const auto points = source.find ("sk_pts"); points != source.end())
    {
        const auto verbs = source.find ("sk_verbs");

        if (verbs == source.end())
            throw std::out_of_range ("readDrawingList: \"sk_pts\" without \"sk_verbs\"");

        element.path = readPath (*points, *verbs);
    }

    // Bounds are x, y, width and height. For example, [10, 20, 30] gives a rect at (10, 20) that
    // is 30 wide and 0 high, and items beyond the fourth are ignored.
    if (const auto bounds = source.find ("bounds"); bounds != source.end())
    {
        float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const auto& numbers = checkedArray (*bounds);

        for (size_t i = 0; i < std::min<size_t> (4, numbers.size()); ++i)
            box[i] = numbers[i].get<float>();

        element.bounds = sk::SkRect::MakeXYWH (box[0], box[1], box[2], box[3]);
    }
}

/** False when the element lists a parameter that is not hidden. */
bool isShown (const json& source, const std::set<unsigned>& hiddenParameters)
{
    // For example, with a listed [3, 5] and hidden {3}, parameter 5 is visible, so the element is
    // left out. An empty list keeps the element.
    const auto listed = source.find ("hideIfParametersVisible");

    if (listed == source.end())
        return true;

    for (const auto& index : checkedArray (*listed))
        if (hiddenParameters.count (index.get<unsigned>()) == 0)
            return false;

    return true;
}
} // namespace

KVDrawingList readDrawingList (const json& elements, const std::string& themeKey,
                               const std::set<unsigned>& hiddenParameters)
{
    KVDrawingList list;

    const auto readOne = [&] (const json& source)
    {
        KVDrawingElement element;
        // The element is read before it is filtered, so a malformed element that would be hidden
        // still throws.
        readElement (source, themeKey, element);

        if (isShown (source, hiddenParameters))
            list.elements.push_back (std::move (element));
    };

    // For an object, nlohmann iterates the member values in key order.
    if (elements.is_array() || elements.is_object())
    {
        for (const auto& source : elements)
            readOne (source);
    }
    else if (!elements.is_null())
    {
        // A scalar goes to readElement, where styleOf throws type_error 305 for any non-object.
        readOne (elements);
    }

    return list;
}

void KVDrawingList::draw (corvane::sk::SkCanvas* canvas) const
{
    // restoreToCount(saved) also pops the alpha layer below, which composites it.
    const auto saved = canvas->save();

    // At exactly 1, no layer is made and the elements draw straight to the canvas. Otherwise, 0.5
    // gives alpha 128, and 1.3 gives 332, which is clamped to 255.
    if (opacity != 1.0f)
        canvas->saveLayerAlpha (nullptr,
                                static_cast<unsigned> (std::clamp (sk::SkScalarRoundToInt (opacity * 255.0f), 0, 255)));

    for (const auto& element : elements)
        element.draw (canvas);

    canvas->restoreToCount (saved);
}
} // namespace juce

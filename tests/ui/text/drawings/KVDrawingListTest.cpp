/*
 * Tests how readDrawingList turns JSON drawing elements into KVDrawingElement values and how a
 * list then paints. Each element is built by merging style members into one fixed 60 × 60 square,
 * so only the style varies between cases. The reader tests check the chosen theme style, the fill,
 * stroke, shadow and effect members, the bounds and the shadow box, which values are walked into
 * elements, and what is dropped for the hidden parameter set. They also check that malformed input
 * throws a typed exception. The drawing test paints lists into a 100 × 100 raster and probes
 * single pixels against premultiplied expected colours.
 */
#include "ui/RasterPainting.h"

#include "framework/ui/text/drawings/KVDrawingList.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace juce;
using corvane_ui_test::paintRaster;
using corvane_ui_test::pixelNear;
using corvane_ui_test::Raster;
using corvane_ui_test::Rgba;
using nlohmann::json;
namespace sk = corvane::sk;

namespace
{
// A 60 × 60 square at (20, 20) in the document's verbs: move, three lines, close.
const json square =
    json::parse (R"({"sk_pts": [[20, 20], [80, 20], [80, 80], [20, 80]], "sk_verbs": [0, 1, 1, 1, 5]})");

// Turns a comma-separated member list into an object, then merges the square into it; the merge
// overwrites same-named keys, so the square's "sk_pts" and "sk_verbs" always win. An empty string
// gives just the square.
json squareWith (const std::string& members)
{
    auto element = json::parse ("{" + members + "}");
    element.update (square);
    return element;
}

// Wraps the element in a one-item array and reads it with an empty hidden set. If nothing comes
// back, the expectation fails and a default element is returned, so the caller's checks fail
// rather than indexing an empty list.
KVDrawingElement readOne (const json& element, const std::string& theme = "default")
{
    const auto list = readDrawingList (json::array ({element}), theme, {});
    EXPECT_EQ (list.elements.size(), 1u);
    return list.elements.empty() ? KVDrawingElement{} : list.elements.front();
}
} // namespace

// What one element's style and members become, without drawing (values exact).
TEST (KVDrawingList, ReaderTakesTheThemesStyleAndItsEffects)
{
    // Expected outcome of one element. An empty optional means the element must have no stroke or
    // shadow at all, and the three flags say whether a shader, path effect or mask filter must
    // exist.
    struct Case
    {
        std::string name;
        std::string members;
        std::string theme;
        uint32_t fill;
        std::optional<uint32_t> strokeColour;
        std::optional<uint32_t> shadowColour;
        bool shader, pathEffect, maskFilter;
    };

    // In the shadow cases the opacity is clamped to 0..1, scaled by 255 and rounded into the
    // colour's alpha. For example, 0.3 × 255 = 76.5 rounds to 77 (0x4D), giving 0x4D0000FF from
    // 0xFF0000FF. A shadow also leaves the flat fill at 0, and a dash or a shake each yield a path
    // effect.
    const std::vector<Case> cases = {
        {"dark style for the dark theme",
         R"("default": {"fill": ["f", 4294440951]}, "dark": {"fill": ["f", 4279900698]})",
         "dark",
         0xFF1A1A1Au,
         {},
         {},
         false,
         false,
         false},
        {"default style where the element has no dark one",
         R"("default": {"fill": ["f", 4294440951]})",
         "dark",
         0xFFF7F7F7u,
         {},
         {},
         false,
         false,
         false},
        {"no fill member: no flat fill", R"("default": {})", "default", 0, {}, {}, false, false, false},
        {"unknown fill kind: no flat fill",
         R"("default": {"fill": ["x", 4294440951]})",
         "default",
         0,
         {},
         {},
         false,
         false,
         false},
        {"gradient keeps no flat colour",
         R"("default": {"fill": ["g", [[4294901760, [0, 0]], [4278190335, [100, 0]]]]})",
         "default",
         0,
         {},
         {},
         true,
         false,
         false},
        {"stroke with zero fill",
         R"("default": {"fill": ["f", 0], "stroke": [4294901760, 1]})",
         "default",
         0,
         0xFFFF0000u,
         {},
         false,
         false,
         false},
        {"dash",
         R"("default": {"stroke": [4294901760, 1], "dash": [[4, 2], 0]})",
         "default",
         0,
         0xFFFF0000u,
         {},
         false,
         true,
         false},
        {"shadow opacity 0.3 becomes alpha 77 and clears the fill",
         R"("default": {"fill": ["f", 4294901760], "shadow": [1.5, 0.3, [0, 0, 10, 10], 4278190335]})",
         "default",
         0,
         {},
         0x4D0000FFu,
         false,
         false,
         false},
        {"shadow opacity below 0 is transparent",
         R"("default": {"shadow": [2, -0.5, [0, 0, 10, 10], 4278190335]})",
         "default",
         0,
         {},
         0x000000FFu,
         false,
         false,
         false},
        {"shadow opacity above 1 is opaque",
         R"("default": {"shadow": [2, 1.5, [0, 0, 10, 10], 16711935]})",
         "default",
         0,
         {},
         0xFFFF00FFu,
         false,
         false,
         false},
        {"shake and blur are the element's own",
         R"("default": {"fill": ["f", 4294901760]}, "shake": [5, 1], "blur": [6])",
         "default",
         0xFFFF0000u,
         {},
         {},
         false,
         true,
         true},
        {"an object with neither style draws nothing",
         R"("light": {"fill": ["f", 4294901760]})",
         "dark",
         0,
         {},
         {},
         false,
         false,
         false},
    };

    for (const auto& c : cases)
    {
        // Labels every failure in the loop with the case's name.
        SCOPED_TRACE (c.name);
        const auto element = readOne (squareWith (c.members), c.theme);
        EXPECT_EQ (element.fillColour, c.fill);
        EXPECT_EQ (element.stroke.isValid(), c.strokeColour.has_value());
        // The colour is compared only when both sides have a stroke, so get() is never called on
        // an invalid stroke after the validity check has already failed.
        if (c.strokeColour && element.stroke.isValid())
        {
            EXPECT_EQ (element.stroke.get().colour, *c.strokeColour);
        }
        EXPECT_EQ (element.shadow.isValid(), c.shadowColour.has_value());
        if (c.shadowColour && element.shadow.isValid())
        {
            EXPECT_EQ (element.shadow.get().colour, *c.shadowColour);
        }
        EXPECT_EQ (element.shader != nullptr, c.shader);
        EXPECT_EQ (element.pathEffect != nullptr, c.pathEffect);
        EXPECT_EQ (element.maskFilter != nullptr, c.maskFilter);
        // Style never changes the geometry: the square's five verbs (move, three lines, close)
        // survive in every case.
        EXPECT_EQ (element.path.countVerbs(), 5);
    }
}

TEST (KVDrawingList, ReaderTakesShadowBoxRadiusAndBoundsAsGiven)
{
    // The radius 4.9 becomes 4, and each box number loses its fraction toward zero, so -2.5
    // becomes -2. Bounds given as two numbers become a rectangle of width and height 0 at (1.5,
    // 2).
    const auto element =
        readOne (squareWith (R"("default": {"shadow": [4.9, 0.5, [10.7, -2.5, 40.2, 30.9], 0]}, "bounds": [1.5, 2])"));

    ASSERT_TRUE (element.shadow.isValid());
    EXPECT_EQ (element.shadow.get().radius, 4);
    EXPECT_EQ (element.shadow.get().offsetX, 0);
    EXPECT_EQ (element.shadow.get().offsetY, 0);
    // Truncated toward zero.
    EXPECT_EQ (std::vector<int> (element.shadowClip, element.shadowClip + 4), (std::vector<int>{10, -2, 40, 30}));
    // Missing numbers of the box are 0.
    EXPECT_EQ (element.bounds, sk::SkRect::MakeXYWH (1.5f, 2, 0, 0));
}

// Which values become elements, and which the hidden set leaves out.
TEST (KVDrawingList, ReaderWalksValuesAndDropsElementsOfVisibleParameters)
{
    // The element lists parameters 3 and 5, so it is kept only when both are in the hidden set.
    const auto hiding = squareWith (R"("hideIfParametersVisible": [3, 5])");
    const auto hidingNone = squareWith (R"("hideIfParametersVisible": [])");

    struct Case
    {
        std::string name;
        json value;
        std::set<unsigned> hidden;
        size_t count;
    };

    // Arrays and objects are walked value by value, and null yields no element. An element with a
    // non-empty hideIfParametersVisible list survives only when every listed parameter is in the
    // hidden set: {3} leaves 5 visible and drops it, while {3, 5, 7} keeps it.
    const std::vector<Case> cases = {
        {"null is no element", nullptr, {}, 0},
        {"an array's items", json::array ({square, square}), {}, 2},
        {"an object's member values", json::object ({{"a", square}, {"b", square}}), {}, 2},
        {"an empty array", json::array(), {}, 0},
        {"an element listing parameters, empty hidden set", json::array ({hiding}), {}, 0},
        {"one listed parameter visible", json::array ({hiding}), {3}, 0},
        {"every listed parameter hidden", json::array ({hiding}), {3, 5, 7}, 1},
        {"an empty list hides nothing", json::array ({hidingNone}), {}, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto list = readDrawingList (c.value, "default", c.hidden);
        EXPECT_EQ (list.elements.size(), c.count);
        // A freshly read list always starts at full opacity, whatever it holds.
        EXPECT_EQ (list.opacity, 1.0f);
    }
}

// A malformed element fails the whole list with an exception that says what is wrong.
TEST (KVDrawingList, ReaderThrowsForMalformedElements)
{
    // Which exception a case expects: a JSON type_error with id 302 or 305, or std::out_of_range.
    enum Kind
    {
        typeError302,
        typeError305,
        outOfRange
    };

    struct Case
    {
        std::string name;
        std::string elements;
        Kind kind;
    };

    const std::vector<Case> cases = {
        {"element that is not an object", R"([{"default": {}}, 7])", typeError305},
        {"null element inside an array", "[null]", typeError305},
        {"a single number is one element", "7", typeError305},
        {"colour that is text", R"([{"default": {"fill": ["f", "red"]}}])", typeError302},
        {"stroke width that is text", R"([{"default": {"stroke": [4278190080, "wide"]}}])", typeError302},
        {"points that are not an array", R"([{"sk_pts": 3, "sk_verbs": [0]}])", typeError302},
        {"shake with one number", R"([{"default": {}, "shake": [5]}])", outOfRange},
        {"empty blur", R"([{"default": {}, "blur": []}])", outOfRange},
        {"point with one number", R"([{"default": {}, "sk_pts": [[1]], "sk_verbs": [0]}])", outOfRange},
        {"fill without its colour", R"([{"default": {"fill": ["f"]}}])", outOfRange},
        {"shadow without its colour", R"([{"default": {"shadow": [4, 0.5, [0, 0, 1, 1]]}}])", outOfRange},
        {"points without verbs", R"([{"default": {}, "sk_pts": [[1, 2]]}])", outOfRange},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto elements = json::parse (c.elements);

        // Any other exception type escapes the loop and fails the test.
        try
        {
            readDrawingList (elements, "default", {});
            ADD_FAILURE() << "no exception";
        }
        catch (const json::type_error& e)
        {
            // An out-of-range case maps to -1 here, so an unexpected type_error always fails the
            // comparison.
            EXPECT_EQ (e.id, c.kind == typeError302 ? 302 : c.kind == typeError305 ? 305 : -1) << e.what();
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_EQ (c.kind, outOfRange) << e.what();
            // Out-of-range failures must name readDrawingList in their message, so the source of
            // the error can be read from it.
            EXPECT_NE (std::string (e.what()).find ("readDrawingList"), std::string::npos) << e.what();
        }
    }
}

namespace
{
// Expected pixel values are premultiplied, and transparent black means nothing was painted at that
// pixel.
const Rgba kNone{0, 0, 0, 0};
const Rgba kRed = Rgba::premul (sk::SK_ColorRED);
const Rgba kBlue = Rgba::premul (sk::SK_ColorBLUE);

// One pixel to sample and the colour it must hold, within ±1 per channel.
struct Probe
{
    int x, y;
    Rgba expected;
};

// The linear gradient's colour at a pixel centre, as the 8-bit pipelines round it.
Rgba redToBlueAt (int x)
{
    // The gradient runs red at x 0 to blue at x 100, sampled at the pixel centre. For example, x
    // 50 gives t = 0.505, so red is lround(126.225) = 126 and blue is lround(128.775) = 129.
    const double t = (x + 0.5) / 100.0;
    return {static_cast<int> (std::lround (255 * (1 - t))), 0, static_cast<int> (std::lround (255 * t)), 255};
}
} // namespace

// Elements drawn into a 100 × 100 raster at scale 1 (pixels ±1 per channel).
TEST (KVDrawingList, DrawsElementsAsTheirStylesSay)
{
    struct Case
    {
        std::string name;
        json elements;
        float opacity;
        std::vector<Probe> probes;
    };

    // The two-pixel outline is centred on x 20, so it covers pixels 19 and 20 and leaves 17 and
    // the inside empty. The shadow's alpha 0.5 becomes 128 and its box [0, 0, 50, 100] cuts it off
    // before x 60. At opacity 0.5, the blue square hides the red one inside the layer, and the
    // layer halves the result to premultiplied (0, 0, 128, 128).
    const std::vector<Case> cases = {
        {"zero fill with a stroke draws only the outline",
         json::array ({squareWith (R"("default": {"fill": ["f", 0], "stroke": [4294901760, 2]})")}),
         1.0f,
         {{19, 50, kRed}, {20, 50, kRed}, {50, 50, kNone}, {17, 50, kNone}}},
        {"a shadow draws blurred inside its box and no fill",
         json::array ({squareWith (
             R"("default": {"fill": ["f", 4278190335], "shadow": [4, 0.5, [0, 0, 50, 100], 4278190080]})")}),
         1.0f,
         // Deep inside the square the blur's coverage is whole: black at the shadow's alpha.
         {{35, 50, {0, 0, 0, 128}}, {60, 50, kNone}, {75, 50, kNone}, {35, 5, kNone}}},
        {"a gradient body ignores the element's shake and blur",
         json::array ({squareWith (
             R"("default": {"fill": ["g", [[4294901760, [0, 0]], [4278190335, [100, 0]]]]}, "shake": [4, 3], "blur": [6])")}),
         1.0f,
         // Sharp, straight edges: a blur or a jitter would put colour outside and take it inside.
         {{50, 50, redToBlueAt (50)},
          {20, 50, redToBlueAt (20)},
          {79, 21, redToBlueAt (79)},
          {18, 50, kNone},
          {50, 18, kNone},
          {81, 50, kNone}}},
        {"shake replaces the dash of the outline",
         // A dash of 10 on, 10 off would leave x 20..30 empty; shake with no deviation keeps the line.
         json::parse (R"([{"default": {"stroke": [4278190335, 2], "dash": [[10, 10], 0]}, "shake": [5, 0],
                          "sk_pts": [[10, 50], [90, 50]], "sk_verbs": [0, 1]}])"),
         1.0f,
         {{15, 49, kBlue}, {25, 49, kBlue}, {25, 50, kBlue}, {55, 50, kBlue}, {25, 47, kNone}}},
        {"a dash alone leaves its gaps",
         json::parse (R"([{"default": {"stroke": [4278190335, 2], "dash": [[10, 10], 0]},
                          "sk_pts": [[10, 50], [90, 50]], "sk_verbs": [0, 1]}])"),
         1.0f,
         {{15, 49, kBlue}, {25, 49, kNone}, {25, 50, kNone}, {35, 50, kBlue}}},
        {"opacity 1 draws without a layer",
         json::array ({squareWith (R"("default": {"fill": ["f", 4294901760]})")}),
         1.0f,
         {{50, 50, kRed}}},
        {"opacity 0.5 draws the whole list through one layer of alpha 128",
         // Blue over red inside the layer is blue; per-element alpha would let the red show.
         json::array ({squareWith (R"("default": {"fill": ["f", 4294901760]})"),
                       squareWith (R"("default": {"fill": ["f", 4278190335]})")}),
         0.5f,
         {{50, 50, {0, 0, 128, 128}}, {10, 10, kNone}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto list = readDrawingList (c.elements, "default", {});
        // Opacity is set after reading, since readDrawingList always returns 1.
        list.opacity = c.opacity;

        // A fresh canvas has save count 1, so this value shows whether draw restored every save or
        // layer it opened.
        int saveCountAfter = 0;
        const Raster raster = paintRaster (100, 100, 1.0f,
                                           [&] (sk::SkCanvas& canvas)
                                           {
                                               list.draw (&canvas);
                                               saveCountAfter = canvas.getSaveCount();
                                           });

        EXPECT_EQ (saveCountAfter, 1);

        for (const auto& p : c.probes)
            EXPECT_TRUE (pixelNear (raster, p.x, p.y, p.expected));
    }
}

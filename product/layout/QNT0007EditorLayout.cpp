/*
 * Builds the toolbar placement map once from a literal table and answers lookups into it, and
 * returns empty HUD data. A static initializer calls all three builders when the plug-in is
 * loaded, so later callers only read. headerHeight and meterDisplay are computed on each call from
 * the parameters' descriptor bounds, so they follow whatever those bounds say. meterDisplay calls
 * headerHeight for its top edge.
 */
#include "product/layout/QNT0007EditorLayout.h"

#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/mapAt.h"

const std::map<int32_t, QNTControlLayout>& QNT0007EditorLayout::controlLayouts()
{
    // clang-format off
    static const std::map<int32_t, QNTControlLayout> items = []
    {
        // key, x, y, width, height, size code, bar (0 middle column, 1 preset bar, 2 bottom bar)
        const QNTControlLayout list[] {
            { 0,  441, 266, 40,  40, 26, 0 },
            { 1,  441, 306, 40,  40, 26, 0 },
            { 2,  434, 348, 54,  38, 46, 0 },
            { 3,  430, 0,   62,  62, 62, 0 },
            { 4,  5,   336, 25,  30, 13, 1 },
            { 5,  30,  336, 25,  30, 13, 1 },
            { 6,  60,  336, 25,  30, 15, 1 },
            { 7,  85,  336, 256, 30, 13, 1 },
            { 8,  341, 336, 25,  30, 15, 1 },
            { 9,  370, 339, 21,  24, 15, 1 },
            { 10, 391, 339, 14,  24, 15, 1 },
            { 11, 405, 339, 21,  24, 15, 1 },
            { 12, 86,  366, 19,  22, 14, 2 },
            { 13, 105, 366, 19,  22, 14, 2 },
            { 14, 124, 366, 19,  22, 14, 2 },
            { 15, 162, 366, 19,  22, 14, 2 },
            { 16, 143, 366, 19,  22, 14, 2 },
            { 17, 402, 366, 24,  22, 14, 2 },
            { 18, 378, 366, 24,  22, 14, 2 },
            { 19, 181, 366, 19,  22, 14, 2 },
        };
        // clang-format on

        std::map<int32_t, QNTControlLayout> map;

        // Each record is stored under its own key, so a map key always equals the record's key
        // field; emplace keeps the first record if a key were listed twice.
        for (const auto& item : list)
            map.emplace (item.key, item);

        return map;
    }();

    return items;
}

const QNTControlLayout& QNT0007EditorLayout::controlLayout (int32_t key) { return mapAt (controlLayouts(), key); }

const std::vector<QNT0007EditorLayout::HUDItem>& QNT0007EditorLayout::hudItems()
{
    static const std::vector<HUDItem> items;
    return items;
}

const QNTHUDDescription& QNT0007EditorLayout::hudDescription()
{
    static const QNTHUDDescription description;
    return description;
}

// Built when the plug-in is loaded, before any reader needs them.
[[maybe_unused]] static const bool layoutBuiltAtLoad =
    (QNT0007EditorLayout::controlLayouts(), QNT0007EditorLayout::hudItems(), QNT0007EditorLayout::hudDescription(),
     true);

// The readout's top gap is counted twice, once above it and once below it; with the readout at y 4
// and 20 high, the header is 28 points.
float QNT0007EditorLayout::headerHeight()
{
    const auto& readout = QNT0007Parameters::descriptor (QNT0007Parameters::topBarReadout).bounds;
    return readout.y * 2 + readout.height;
}

QNTRect QNT0007EditorLayout::meterDisplay()
{
    using P = QNT0007Parameters;
    const auto& threshold = P::descriptor (P::threshold).bounds;
    const auto& output = P::descriptor (P::outputGain).bounds;
    const auto& ratio = P::descriptor (P::ratio).bounds;

    // The left edge sits 3 points right of the threshold control's right edge. The width runs to 3
    // points before the output control, and the height stops 3 points above the ratio control.
    // With the threshold control at x 0 and 77 wide, left is 80.
    const float left = threshold.x + threshold.width + 3, top = headerHeight() + 4;
    return {left, top, output.x - 3 - left, ratio.y - 3 - top};
}

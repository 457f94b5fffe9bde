/*
 * Checks the four meter descriptors QNT0007Meters exposes against a table of names, parameters,
 * flags and bounds. A meter tied to a parameter must share that fader's rectangle and colour, and
 * every meter must end inside the editor's main area. It also checks that the readout selector
 * sits between the history and the top bar, that there is a single host meter, and that unknown
 * keys throw out_of_range.
 */
#include "product/metering/QNT0007Meters.h"
#include "product/ProductTestSupport.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using M = QNT0007Meters;
using P = QNT0007Parameters;
using corvane_product_test::expectThrowsWithText;

TEST (QNT0007Meters, Descriptors)
{
    struct Case
    {
        int32_t key;
        const char* name;
        const char* compactName;
        bool hasParameter;
        int32_t parameter;
        int32_t overlayParameter;
        bool flagA;
        QNTRect bounds;
    };

    // Meters without a parameter carry 0 in parameter but still name an overlay parameter.
    const Case cases[] = {
        {M::sidechainMeter,
         "Sidechain Meter",
         "SidechainMeter",
         true,
         P::threshold,
         P::threshold,
         true,
         {0, 0, 77, 286}},
        {M::topBarDisplay, "Top Bar Display", "TopBarDisplay", false, 0, P::topBarReadout, false, {247, 0, 94, 24}},
        {M::grHistory, "GR History", "GRHistory", false, 0, P::topBarReadout, true, {77, 0, 276, 165}},
        {M::inputOutputMeter,
         "Input Output Meter",
         "InputOutputMeter",
         true,
         P::outputGain,
         P::outputGain,
         true,
         {353, 0, 77, 219}},
    };

    // Equal sizes mean the descriptors hold no meter the table lacks.
    ASSERT_EQ (M::descriptors().size(), std::size (cases));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& m = M::descriptor (c.key);

        EXPECT_EQ (m.index, c.key);
        EXPECT_STREQ (m.name, c.name);
        EXPECT_STREQ (m.compactName, c.compactName);
        EXPECT_EQ (m.hasParameter, c.hasParameter);
        EXPECT_EQ (m.parameter, c.parameter);
        EXPECT_EQ (m.overlayParameter, c.overlayParameter);
        EXPECT_EQ (m.flagA, c.flagA);
        EXPECT_EQ (m.bounds, c.bounds);
        EXPECT_STREQ (m.text, "");
        EXPECT_FALSE (m.flagB);
        EXPECT_EQ (m.kind, 0);
        EXPECT_EQ (m.group, -1);
        EXPECT_TRUE (m.visible);
        EXPECT_TRUE (m.label.empty() && m.channels.empty() && m.namedLists.empty());

        // A meter tied to a parameter shares that fader's rectangle and colours.
        if (m.hasParameter)
        {
            // parameter is int32_t; the cast gives the unsigned index P::descriptor takes, and it
            // runs only when hasParameter is set.
            const auto& fader = P::descriptor (static_cast<unsigned> (m.parameter));
            EXPECT_EQ (m.bounds, fader.bounds);
            EXPECT_EQ (m.primaryColour, fader.primaryColour);
        }

        // Only the right and bottom edges are checked against the main area.
        const auto& main = QNT0007EditorLayout::rectangles[QNT0007EditorLayout::mainArea];
        EXPECT_LE (m.bounds.x + m.bounds.width, main.x + main.width);
        EXPECT_LE (m.bounds.y + m.bounds.height, main.y + main.height);
    }

    EXPECT_EQ (M::descriptor (M::grHistory).secondaryColour, QNTColour::fromRGB (0xACACB8));
}

TEST (QNT0007Meters, ReadoutSelectorSitsOverTheHistoryLeftOfTheTopBar)
{
    const auto& selector = P::descriptor (P::topBarReadout).bounds;
    const auto& history = M::descriptor (M::grHistory).bounds;
    const auto& topBar = M::descriptor (M::topBarDisplay).bounds;

    EXPECT_GE (selector.x, history.x);
    // The top bar's y is 0 in the table, so its height is also its bottom edge and the selector
    // must end no lower. Its right edge must be at or left of the top bar's x, 247.
    EXPECT_LE (selector.y + selector.height, topBar.height);
    EXPECT_LE (selector.x + selector.width, topBar.x);
}

TEST (QNT0007Meters, MissingKeyThrows)
{
    for (int32_t key : {4, -1})
    {
        SCOPED_TRACE (key);

        // Same libstdc++ map::at text as the layout lookups.
        expectThrowsWithText<std::out_of_range> ([&] { M::descriptor (key); }, "map::at:  key not found");
    }
}

TEST (QNT0007Meters, HostMeters)
{
    ASSERT_EQ (M::hostMeters().size(), 1u);
    EXPECT_STREQ (M::hostMeters()[0].name, "Gain Reduction");
    EXPECT_EQ (M::hostMeters()[0].kind, 2);
}

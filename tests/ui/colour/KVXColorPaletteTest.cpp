/*
 * Tests a palette built from id and ARGB pairs. find returns a pointer to a stored colour, or null
 * when the id is absent. entries lists the pairs sorted by id, and a repeated id keeps its later
 * colour. A colour found through a const palette can still be swapped in place with exchange.
 */
#include "framework/ui/colour/KVXColorPalette.h"

#include <gtest/gtest.h>

#include <vector>

using juce::KVXColorPalette;

TEST (KVXColorPaletteTest, FindsColoursBySortedId)
{
    // Ids come unsorted and 10 appears twice, so both the sort and the keep-last rule are
    // exercised; 5, 15 and 31 probe below, between and above the stored ids.
    const KVXColorPalette palette ({{30, 0xFF000030u}, {10, 0xFF000010u}, {20, 0xFF000020u}, {10, 0xFF0000AAu}});

    const struct Case
    {
        int32_t id;
        bool present;
        uint32_t colour;
    } cases[] = {
        {10, true, 0xFF0000AAu}, // a repeated id keeps the last colour
        {20, true, 0xFF000020u}, {30, true, 0xFF000030u}, {5, false, 0}, {15, false, 0}, {31, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto* colour = palette.find (c.id);
        ASSERT_EQ (colour != nullptr, c.present);

        if (c.present)
        {
            EXPECT_EQ (colour->load(), c.colour);
        }
    }

    EXPECT_EQ (palette.entries(),
               (std::vector<KVXColorPalette::Entry>{{10, 0xFF0000AAu}, {20, 0xFF000020u}, {30, 0xFF000030u}}));
}

TEST (KVXColorPaletteTest, ColoursChangeInPlace)
{
    const KVXColorPalette palette ({{1, 0xFF111111u}, {2, 0xFF222222u}});
    palette.find (2)->exchange (0x80FFFFFFu);
    EXPECT_EQ (palette.entries(), (std::vector<KVXColorPalette::Entry>{{1, 0xFF111111u}, {2, 0x80FFFFFFu}}));

    const KVXColorPalette empty ({});
    EXPECT_EQ (empty.find (1), nullptr);
    EXPECT_TRUE (empty.entries().empty());
}

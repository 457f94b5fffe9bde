// The top-bar readout: its texts per mode and value, which new values redraw it and when, the
// restart, and its Reset Meters clicks.

#include "product/ui/QNT0007NumericReadout.h"
#include "product/metering/QNT0007Meters.h"

#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

using namespace juce;
using namespace corvane_sketch_test;

namespace
{
// Runs during static initialisation, so the fonts are set up before any test paints; only the
// drawing test checks the result, since only it needs glyphs.
const bool fontsInstalled = corvane_ui_test::useDataHomeForFonts (true);
constexpr float inf = std::numeric_limits<float>::infinity();
// The text expected for a missing value and for a readout with no data yet or just restarted; kept
// as raw UTF-8 bytes so the comparison with std::string is byte for byte.
const std::string dash = "\xE2\x80\x93";
} // namespace

TEST (QNT0007NumericReadoutTest, NumberTextRoundsHalvesAwayFromZero)
{
    struct Case
    {
        std::optional<float> value;
        int decimals;
        std::string expected;
    };
    // Each value sits at or just past a half of the last kept digit: 7.25 is exact in float and
    // gives 7.3, -3.256 gives -3.26 while -3.254 stays -3.25; infinities print as Inf with their
    // sign and an empty optional gives the dash.
    const Case cases[] = {
        {-0.004f, 2, "0.00"}, // minus zero is shown as zero
        {-3.256f, 2, "-3.26"}, {-3.254f, 2, "-3.25"}, {-14.0f, 1, "-14.0"}, {-14.05f, 1, "-14.1"},   {0.0f, 2, "0.00"},
        {7.25f, 1, "7.3"},     {-inf, 1, "-Inf"},     {inf, 2, "Inf"},      {std::nullopt, 2, dash},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (QNT0007NumericReadout::numberText (c.value, c.decimals), c.expected);
    }
}

TEST (QNT0007NumericReadoutTest, ModeChoosesValueUnitAndDecimals)
{
    struct Case
    {
        std::optional<unsigned> mode;
        bool withData;
        std::string number, unit;
    };
    // The array item carries three different values for modes 0, 1 and 2, so each mode is told
    // apart by its number as well as its unit; without data the unit still shows beside the dash.
    const Case cases[] = {
        {0u, true, "-3.26", "dB"},    {1u, true, "-14.0", "LUFS"},
        {2u, true, "6.5", "LU"},      {0u, false, dash, "dB"},  // before data
        {1u, false, dash, "LUFS"},    {5u, true, "0.00", "dB"}, // a reserved value, were it selected
        {std::nullopt, true, "", ""},                           // a reserved choice clears the mode: nothing drawn
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.mode ? static_cast<int> (*c.mode) : -1) << " " << c.withData);
        // A fresh readout per case, so neither the mode nor a value from the case before carries
        // over.
        QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
        readout.setMode (c.mode);
        if (c.withData)
            readout.handleMeterData (arrayItem ({-3.256f, -14.0f, 6.5f}));
        EXPECT_EQ (readout.texts(), std::make_pair (c.number, c.unit));
    }

    QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
    readout.setMode (1u);
    // Index 1 holds minus infinity, which the LUFS mode prints as -Inf rather than the dash: a
    // value that arrived, however low, is not treated as missing.
    readout.handleMeterData (arrayItem ({0.0f, -inf, 0.0f}));
    EXPECT_EQ (readout.texts().first, "-Inf"); // loudness not valid yet

    // No case above reaches this mode; texts() reports it by throwing std::out_of_range instead of
    // producing text.
    readout.setMode (12u);
    EXPECT_THROW (readout.texts(), std::out_of_range);
}

TEST (QNT0007NumericReadoutTest, OnlyTheShownValueMarksTheLayerAndOnlySoftly)
{
    QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
    auto& layer = readout.getLayers()[0];
    readout.setMode (0u);
    EXPECT_EQ (layer.dirty, QNTSketch::hardDirty); // a new mode is drawn at once
    // Cleared by hand after each check, so the next step shows only the flag that step set.
    layer.dirty = QNTSketch::clean;

    readout.handleMeterData (arrayItem ({-1.0f, -20.0f, 3.0f}));
    EXPECT_EQ (layer.dirty, QNTSketch::softDirty); // drawn at the next full-redraw frame
    layer.dirty = QNTSketch::clean;

    // Mode 0 shows index 0, which stays -1.0; the changes at indices 1 and 2 are not shown and so
    // leave the layer clean.
    readout.handleMeterData (arrayItem ({-1.0f, -21.0f, 4.0f}));
    EXPECT_EQ (layer.dirty, QNTSketch::clean); // the shown value did not change

    const float nan = std::numeric_limits<float>::quiet_NaN();
    readout.handleMeterData (arrayItem ({nan}));
    EXPECT_EQ (layer.dirty, QNTSketch::softDirty);
    layer.dirty = QNTSketch::clean;
    readout.handleMeterData (arrayItem ({nan}));
    EXPECT_EQ (layer.dirty, QNTSketch::softDirty); // NaN never equals the stored NaN

    // A single point instead of an array fails with std::bad_cast, so a wrong item kind surfaces
    // as an exception, not as a silent no-op.
    EXPECT_THROW (readout.handleMeterData (pointItem (1.0f)), std::bad_cast);
}

TEST (QNT0007NumericReadoutTest, RestartShowsTheDashUntilNewValues)
{
    QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
    readout.setMode (0u);
    readout.handleMeterData (arrayItem ({-2.0f}));
    // Cleared before the restart so the soft mark checked below comes from restartMeter itself.
    readout.getLayers()[0].dirty = QNTSketch::clean;

    readout.restartMeter();
    EXPECT_EQ (readout.texts().first, dash);
    EXPECT_EQ (readout.getLayers()[0].dirty, QNTSketch::softDirty);

    readout.handleMeterData (arrayItem ({-2.0f})); // the same value as before is new again
    EXPECT_EQ (readout.texts().first, "-2.00");
}

TEST (QNT0007NumericReadoutTest, ViewSettingsOfTheReadout)
{
    QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
    // The view settings the readout is built with: interactive, redrawn only on hard marks,
    // drawing order 100, a single layer drawn only while active, and no linked parameter.
    EXPECT_TRUE (readout.interactive);
    EXPECT_TRUE (readout.hardDirtyOnly);
    EXPECT_EQ (readout.drawingOrder, 100);
    ASSERT_EQ (readout.getLayers().size(), 1u);
    EXPECT_TRUE (readout.getLayers()[0].onlyWhileActive);
    EXPECT_FALSE (readout.getLinkedParameter().isValid());
}

TEST (QNT0007NumericReadoutTest, DrawsItsTextOnlyWithAModeAndOnlyWhileActive)
{
    ASSERT_TRUE (fontsInstalled);

    struct Case
    {
        std::optional<unsigned> mode;
        bool active;
        bool inked;
    };
    const Case cases[] = {{0u, true, true}, {1u, true, true}, {std::nullopt, true, false}, {0u, false, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.mode ? static_cast<int> (*c.mode) : -1) << " active " << c.active);
        QNT0007NumericReadout readout (QNT0007Meters::topBarDisplay);
        readout.setMode (c.mode);
        readout.active = c.active;
        readout.handleMeterData (arrayItem ({-3.256f, -14.0f, 6.5f}));

        const auto raster = corvane_ui_test::paintRaster (
            94, 24, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { readout.draw (&canvas, true); });
        // Counts pixels with any alpha at all; only whether there is ink is compared, not where or
        // how much, so font metrics do not change the result.
        int inked = 0;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                inked += raster.at (x, y).a > 0 ? 1 : 0;

        EXPECT_EQ (inked > 0, c.inked);
    }
}

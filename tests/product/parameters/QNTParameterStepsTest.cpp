// The three step modes of the controls and the one lookup of control descriptors. Expected values
// are worked out by hand from the product's rows (range, fine / medium / coarse fractions).

#include "product/parameters/QNTParameterSteps.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace
{
using P = QNT0007Parameters;
} // namespace

// Mode 0 of the three-argument quantiser must match the two-argument display quantiser on every
// row. Results are compared as raw bits, so a pair such as -0.0 and 0.0, which compare equal as
// floats, would still fail.
TEST (QNTParameterStepsTest, FineModeIsTheDisplayQuantiserBitForBit)
{
    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& row = QNT0007ParameterSpecs::rows[i];
        const auto span = row.maximum - row.minimum;

        // k runs in thousandths of the span, from 5% below the minimum to 5% above the maximum, so
        // clamping at both ends is compared too. For a row from 0 to 100, k = -50 gives -5 and k =
        // 1050 gives 105.
        for (int k = -50; k <= 1050; ++k)
        {
            const auto v = row.minimum + span * static_cast<float> (k) / 1000.0f;
            SCOPED_TRACE (testing::Message() << "index " << i << " value " << v);
            EXPECT_EQ (std::bit_cast<uint32_t> (quantiseParameterValue (i, 0, v)),
                       std::bit_cast<uint32_t> (quantiseParameterValue (i, v)));
        }

        // EXPECT_EQ fails for NaN against NaN, so this passes only if both forms map a NaN input
        // to the same non-NaN value.
        EXPECT_EQ (quantiseParameterValue (i, 0, std::numeric_limits<float>::quiet_NaN()),
                   quantiseParameterValue (i, std::numeric_limits<float>::quiet_NaN()));
    }
}

// Each case checks the step size chosen for an index, a mode (0 fine, 1 medium, 2 coarse) and the
// current real value. The cases treat {1, 10} as ten times finer than {1, 1}.
TEST (QNTParameterStepsTest, StepFractionsFollowTheRowRules)
{
    struct Case
    {
        const char* name;
        unsigned index;
        int mode;
        float real;
        QNTStepFraction expected;
    };

    // Mode 7 falls back to fine. On Attack, magnitudes below 1 take a step ten times finer, and
    // medium there stays at fine's {1, 10} instead of going finer. Master Mix fine refines below
    // 10 while coarse keeps {10, 1}. Index 22 answers {1, 1} instead of throwing.
    const Case cases[] = {
        {"Threshold fine", P::threshold, 0, -12.0f, {1, 10}},
        {"Threshold medium", P::threshold, 1, -12.0f, {1, 2}},
        {"Threshold coarse", P::threshold, 2, -12.0f, {3, 1}},
        {"a mode out of range is fine", P::threshold, 7, -12.0f, {1, 10}},
        {"Attack coarse above 1", P::attackTimeConstant, 2, 2.0f, {1, 1}},
        {"Attack coarse below 1 is ten times finer", P::attackTimeConstant, 2, 0.5f, {1, 10}},
        {"Attack medium below 1 is never finer than fine", P::attackTimeConstant, 1, 0.5f, {1, 10}},
        {"Attack coarse at -1 counts by magnitude", P::attackTimeConstant, 2, -0.5f, {1, 10}},
        {"Master Mix fine below 10 is finer", P::masterMix, 0, 5.0f, {1, 10}},
        {"Master Mix fine at 10", P::masterMix, 0, 10.0f, {1, 1}},
        {"Master Mix coarse keeps its size below 10", P::masterMix, 2, 5.0f, {10, 1}},
        {"Sidechain HPF fine grows past the decades", P::sidechainHPF, 0, 100.0f, {1, 1}},
        {"Color coarse", P::color, 2, 100.0f, {25, 1}},
        {"an index past the table", 22, 2, 1.0f, {1, 1}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parameterStepFraction (c.index, c.mode, c.real), c.expected);
    }
}

// The step depends on direction: where a finer grid begins, stepping into the finer side uses that
// side's size. Master Mix at 10 steps up by {1, 1} but down by {1, 10}, because the values just
// below 10 lie on the finer grid.
TEST (QNTParameterStepsTest, IncrementsNeverJumpOverAFinerGrid)
{
    struct Case
    {
        const char* name;
        unsigned index;
        bool upward;
        float real;
        QNTStepFraction expected;
    };

    const Case cases[] = {
        {"Threshold up", P::threshold, true, -12.0f, {1, 10}},
        {"Master Mix down from 10 enters the finer grid", P::masterMix, false, 10.0f, {1, 10}},
        {"Master Mix up from 10", P::masterMix, true, 10.0f, {1, 1}},
        {"Master Mix up from 9.9", P::masterMix, true, 9.9f, {1, 10}},
        {"Ratio", P::ratio, true, 1.0f, {1, 1}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parameterStepIncrement (c.index, c.upward, c.real), c.expected);
    }
}

// Results must equal the expected floats exactly. With Threshold's coarse step {3, 1}, -10.6 goes
// to -12 and -10.4 goes to -9. -10.5 is their midpoint and goes to -12, away from zero. Medium {1,
// 2} takes -11.7 to -11.5, and Color coarse {25, 1} takes 112 to 100.
TEST (QNTParameterStepsTest, CoarseAndMediumValuesLieOnTheirGrid)
{
    struct Case
    {
        const char* name;
        unsigned index;
        int mode;
        float real;
        float expected; // exact
    };

    // Sidechain HPF coarse snaps to a list of points instead of a step. 33 lies nearer 31 than 40,
    // and 35.5, their midpoint, takes 40. 20, below the first point, stays 20. Medium ignores the
    // list and keeps 33.
    const Case cases[] = {
        {"Threshold coarse rounds down", P::threshold, 2, -10.6f, -12.0f},
        {"Threshold coarse rounds up", P::threshold, 2, -10.4f, -9.0f},
        {"Threshold coarse half rounds away from zero", P::threshold, 2, -10.5f, -12.0f},
        {"Threshold medium", P::threshold, 1, -11.7f, -11.5f},
        {"Threshold coarse above the range", P::threshold, 2, 5.0f, 0.0f},
        {"Threshold coarse NaN", P::threshold, 2, std::numeric_limits<float>::quiet_NaN(), -36.0f},
        {"Color coarse", P::color, 2, 112.0f, 100.0f},
        {"Attack coarse below 1", P::attackTimeConstant, 2, 0.44f, 0.4f},
        {"Sidechain HPF coarse snaps to the nearest point", P::sidechainHPF, 2, 33.0f, 31.0f},
        {"Sidechain HPF coarse tie takes the upper point", P::sidechainHPF, 2, 35.5f, 40.0f},
        {"Sidechain HPF coarse below the first point", P::sidechainHPF, 2, 20.0f, 20.0f},
        {"Sidechain HPF medium ignores the snap list", P::sidechainHPF, 1, 33.0f, 33.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (quantiseParameterValue (c.index, c.mode, c.real), c.expected);
    }

    // Quantising the normalised form of -10.4 in coarse mode must yield the normalised form of -9,
    // the same answer as the real-valued path.
    EXPECT_EQ (quantiseNormalisedValue (P::threshold, 2, normaliseParameter (P::threshold, -10.4f)),
               normaliseParameter (P::threshold, -9.0f));
}

// Names match the parameter descriptors. Note entry is 1 only for the two time constants and
// Sidechain HPF, and popup drawings are set only for the top bar readout. Every sketch id is -1.
TEST (QNTControlTableTest, AnswersFromTheProductUnlessATestTableIsInstalled)
{
    for (unsigned i = 0; i < P::count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (QNTControlTable::descriptor (i).name, P::descriptor (i).name);
        EXPECT_EQ (QNTControlTable::settings (i).noteEntry,
                   i == P::attackTimeConstant || i == P::releaseTimeConstant || i == P::sidechainHPF ? 1 : 0);
        EXPECT_EQ (QNTControlTable::settings (i).popupDrawings, i == P::topBarReadout);
        EXPECT_EQ (QNTControlTable::settings (i).sketchId, -1);
    }

    // Index 22 throws from both lookups, whereas the step functions answer a default for it.
    EXPECT_THROW (QNTControlTable::descriptor (22), std::out_of_range);
    EXPECT_THROW (QNTControlTable::settings (22), std::out_of_range);

    // outer and inner are copies of the product table that differ only in Threshold's tap factor
    // (2 and 3), so each lookup shows which table is installed.
    auto outer = QNTControlTable::productTable();
    outer[P::threshold].settings.tapFactor = 2.0f;
    auto inner = outer;
    inner[P::threshold].settings.tapFactor = 3.0f;

    {
        const QNTControlTable::ScopedReplacement first (outer);
        EXPECT_EQ (QNTControlTable::settings (P::threshold).tapFactor, 2.0f);

        {
            // Replacements nest: destroying this one must bring back outer, not the product table.
            const QNTControlTable::ScopedReplacement second (inner);
            EXPECT_EQ (QNTControlTable::settings (P::threshold).tapFactor, 3.0f);
        }

        EXPECT_EQ (QNTControlTable::settings (P::threshold).tapFactor, 2.0f);
    }

    // Once both scopes end, the product table answers again, and its tap factor of 0 shows that
    // the edits to the copies never reached it.
    EXPECT_EQ (QNTControlTable::settings (P::threshold).tapFactor, 0.0f);
}

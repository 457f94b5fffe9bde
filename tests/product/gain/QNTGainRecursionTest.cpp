/*
 * Checks QNTGainRecursion's scalar, SSE4.1 and AVX2 runners against each other and against a plain
 * per-sample evaluation of the gain law. Each test fills a Shared block and up to maxLanes Lane
 * records whose input pointers reach into Statistics buffers drawn from a seeded mt19937_64. It
 * then runs a form and compares the curves written, the final state and the lowest value. A vector
 * form is run only where vectorForms reports the processor supports it. Every form starts from
 * copies of the lanes taken before any run, since a run leaves its final state in the lane.
 */
#include "product/gain/QNTExp.h"
#include "product/gain/QNTGainRecursion.h"
#include "vector/QNTCPUDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Lane = QNTGainRecursion::Lane;
using Shared = QNTGainRecursion::Shared;

using Run = void (*) (Lane*, unsigned, const Shared&, unsigned);

/** A vector form and whether this processor runs it. */
struct VectorForm
{
    const char* name;
    Run run;
    // False when instrset_detect reports a level below the one the form needs; the tests skip such
    // forms rather than fail.
    bool runs;
};

std::vector<VectorForm> vectorForms()
{
    const int level = QNTCPUDetect::instrset_detect();
    // The levels 5 and 8 are the ones paired with each form here. The order, SSE4.1 first, is what
    // the later tests index with 0 and 1 and with 1 + f.
    return {{"SSE4.1", &QNTGainRecursion::runSSE41, level >= 5}, {"AVX2", &QNTGainRecursion::runAVX2, level >= 8}};
}

// Statistics of a limited programme: a sliding peak that holds and steps, in and out of the
// ceiling, with a crest factor that reaches both of its bounds.
struct Statistics
{
    // Three parallel series of n samples each; a Lane points straight at their data.
    std::vector<double> peak, peakDb, mean;

    Statistics (unsigned n, std::mt19937_64& random)
    {
        std::uniform_real_distribution<double> level (0.3, 3.0);
        std::uniform_real_distribution<double> crest (0.1, 1.2);
        // A level is drawn here and again at every 37th sample, so the peak holds in 37-sample
        // steps.
        double held = level (random);

        for (unsigned i = 0; i < n; ++i)
        {
            if (i % 37 == 0)
                held = level (random);

            // Samples 0 to 39 of every 301 have zero peak. For those, log(0) makes peakDb minus
            // infinity and the mean zero.
            peak.push_back (i % 301 < 40 ? 0.0 : held);
            peakDb.push_back (std::log (peak.back()) * 8.685889638065037);
            // The mean is the peak times a draw from 0.1 to 1.2, so mean / peak can rise above 1
            // and fall under 0.25.
            mean.push_back (peak.back() * crest (random));
        }
    }
};

// The law with glibc's exp, one sample at a time, as plainly as it reads.
double referenceStep (double& state, const Lane& lane, const Shared& shared, unsigned i)
{
    // Above the -0.1 ceiling the target is the overshoot scaled by ratioFactor: peakDb 2 with
    // ratioFactor 0.95 gives (-0.1 - 2) * 0.95 = -1.995. At or below the ceiling, including peakDb
    // minus infinity, the target is 0.
    const double target = lane.peakDb[i] > -0.1 ? (-0.1 - lane.peakDb[i]) * shared.ratioFactor : 0.0;
    const double excess = state - target;
    double timeMs;

    // A positive excess means the state sits above its target and takes the attack time; zero or
    // negative takes the release time. From state 0 toward target -1.995 the excess is 1.995, so
    // attack applies.
    if (excess > 0.0)
    {
        timeMs = std::exp (-0.16251892949777494 * excess) * lane.attackFactor;
    }
    else
    {
        // The 0.0001 keeps a zero peak from dividing by zero: peak 0 and mean 0 give 0, which is
        // clamped up to 0.25, so crest squared is 0.0625.
        const double crest = std::clamp (lane.mean[i] / (lane.peak[i] + 0.0001), 0.25, 1.0);
        // Since lt is at most 0 here and excess is not positive, exp(-excess * lt) is at most 1,
        // and exactly 1 when lt is 0. The result is floored at releaseFloorMs, scaled by crest
        // squared and lengthened by the per-sample boost.
        timeMs = std::max (std::exp (-excess * shared.lt) * lane.releaseScaled, lane.releaseFloorMs) * crest * crest +
                 shared.boostMs[i];
    }

    // k is negative and timeMs positive, so the factor is below 1 and the excess decays toward the
    // target. With timeMs 20 the factor is exp(-0.00104), about 0.99896 per sample.
    state = std::exp (shared.k / timeMs) * excess + target;
    return state;
}
} // namespace

// Every lane count and both release laws: the scalar and four-lane forms agree to the bit, and
// both follow the law as evaluated with the C library's exp to within 1e-12 dB.
TEST (QNTGainRecursion, FormsAgreeAndFollowTheLaw)
{
    struct Case
    {
        unsigned numLanes;
        double releaseControl; // lt = ln (clamp (0.25 + cre, 0, 1)): 0 from 0.75 up
        double ratioFactor;
        double boostMs;
    };

    // releaseControl 8.0 clamps to lt 0, ratioFactor 0 zeroes every target, and two cases add a
    // boost. cre 0.125 gives lt = ln 0.375, about -0.98.
    const Case cases[] = {
        {1, 1.0, 0.949999988079071, 0.0}, {2, 0.125, 0.5, 0.0},    {3, 0.5, 0.875, 40.0},
        {4, 1.0, 0.949999988079071, 0.0}, {4, 0.125, 0.75, 100.0}, {4, 8.0, 0.0, 0.0},
    };

    // A fixed seed means every run draws the same programmes; successive cases continue one
    // stream.
    std::mt19937_64 random (7);
    const unsigned n = 1501;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numLanes << " lanes, cre " << c.releaseControl << ", r "
                                         << c.ratioFactor);

        std::vector<Statistics> statistics;
        std::vector<std::vector<double>> scalarCurves (c.numLanes, std::vector<double> (n));
        std::vector<std::vector<double>> vectorCurves (c.numLanes, std::vector<double> (n));
        const std::vector<double> boost (n, c.boostMs);

        Shared shared;
        // boostMs is read per sample, so it must hold at least n values.
        shared.boostMs = boost.data();
        shared.lt = std::log (std::clamp (0.25 + c.releaseControl, 0.0, 1.0));
        shared.k = -1000.0 / 48000.0;
        shared.ratioFactor = c.ratioFactor;

        Lane scalarLanes[QNTGainRecursion::maxLanes];

        for (unsigned r = 0; r < c.numLanes; ++r)
        {
            // Pointers taken from an earlier Statistics stay valid when a later emplace_back
            // reallocates, because the noexcept move of its vectors keeps their buffers.
            statistics.emplace_back (n, random);
            auto& lane = scalarLanes[r];
            lane.peak = statistics[r].peak.data();
            lane.peakDb = statistics[r].peakDb.data();
            lane.mean = statistics[r].mean.data();
            lane.curve = scalarCurves[r].data();
            // Each lane gets its own starting state and times, so a swapped lane in a vector form
            // changes the output. Lane 3's release floor is 15 - 9 = 6 ms.
            lane.state = -0.5 * r;
            lane.attackFactor = 15.0 + 5.0 * r;
            lane.releaseScaled = 150.0 * c.releaseControl + 20.0 * r;
            lane.releaseFloorMs = 15.0 - 3.0 * r;
        }

        Lane initialLanes[QNTGainRecursion::maxLanes];
        // This snapshot is taken before any run, since runScalar leaves its final states in
        // scalarLanes and every vector form must start where the scalar form did.
        std::copy (scalarLanes, scalarLanes + c.numLanes, initialLanes);

        // The reference runs first: the forms overwrite the states.
        std::vector<std::vector<double>> reference (c.numLanes, std::vector<double> (n));

        for (unsigned r = 0; r < c.numLanes; ++r)
        {
            // A local copy leaves scalarLanes[r].state at its starting value for runScalar.
            double state = scalarLanes[r].state;

            for (unsigned i = 0; i < n; ++i)
                reference[r][i] = referenceStep (state, scalarLanes[r], shared, i);
        }

        QNTGainRecursion::runScalar (scalarLanes, c.numLanes, shared, n);

        for (unsigned r = 0; r < c.numLanes; ++r)
        {
            double worst = 0.0;

            for (unsigned i = 0; i < n; ++i)
                worst = std::max (worst, std::abs (scalarCurves[r][i] - reference[r][i]));

            // The scalar form need only come within 1e-12 of the library-exp reference, whereas
            // the vector forms below must match it bit for bit.
            EXPECT_LE (worst, 1.0e-12) << "lane " << r;
            // The lane's final state is the last dB value written, as in referenceStep where each
            // curve value is the new state.
            EXPECT_EQ (scalarLanes[r].state, scalarCurves[r][n - 1]);
        }

        for (const auto& form : vectorForms())
        {
            if (!form.runs)
                continue;

            SCOPED_TRACE (form.name);
            Lane vectorLanes[QNTGainRecursion::maxLanes];
            // Each form starts from the snapshot, not from scalarLanes, whose states the scalar
            // run has already advanced.
            std::copy (initialLanes, initialLanes + c.numLanes, vectorLanes);

            for (unsigned r = 0; r < c.numLanes; ++r)
            {
                // The curves are zeroed per form, so a sample a form leaves unwritten cannot pass
                // on the previous form's output.
                std::fill (vectorCurves[r].begin(), vectorCurves[r].end(), 0.0);
                vectorLanes[r].curve = vectorCurves[r].data();
            }

            form.run (vectorLanes, c.numLanes, shared, n);

            for (unsigned r = 0; r < c.numLanes; ++r)
            {
                SCOPED_TRACE (testing::Message() << "lane " << r);

                for (unsigned i = 0; i < n; ++i)
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (vectorCurves[r][i]),
                               std::bit_cast<std::uint64_t> (scalarCurves[r][i]))
                        << "sample " << i;

                EXPECT_EQ (std::bit_cast<std::uint64_t> (vectorLanes[r].state),
                           std::bit_cast<std::uint64_t> (scalarLanes[r].state));
                EXPECT_EQ (std::bit_cast<std::uint64_t> (vectorLanes[r].lowest),
                           std::bit_cast<std::uint64_t> (scalarLanes[r].lowest));
            }
        }
    }
}

// Asked for gains, each form writes exactly the exponential of what it writes in dB (the block
// conversion it replaces: a product with ln 10 / 20, then QNTExp), reports each lane's smallest
// dB value and leaves the same states.
TEST (QNTGainRecursion, GainOutputIsTheConvertedDecibelOutput)
{
    enum class Form
    {
        scalar,
        sse41,
        avx2
    };

    struct Case
    {
        unsigned numLanes;
        double releaseControl;
        Form form;
    };

    const Case cases[] = {
        {1, 1.0, Form::scalar}, {4, 0.125, Form::scalar}, {2, 1.0, Form::avx2},
        {3, 0.5, Form::avx2},   {4, 1.0, Form::avx2},     {4, 0.125, Form::avx2},
        {1, 1.0, Form::sse41},  {3, 0.5, Form::sse41},    {4, 0.125, Form::sse41},
    };
    const auto forms = vectorForms();

    std::mt19937_64 random (11);
    const unsigned n = 900;

    for (const auto& c : cases)
    {
        // The scalar form has no processor requirement, so runs is true.
        const VectorForm scalarForm{"scalar", &QNTGainRecursion::runScalar, true};
        // forms[0] is SSE4.1 and forms[1] is AVX2, the order vectorForms returns.
        const auto& form = c.form == Form::scalar ? scalarForm : forms[c.form == Form::sse41 ? 0 : 1];
        SCOPED_TRACE (testing::Message() << c.numLanes << " lanes, cre " << c.releaseControl << ", " << form.name);

        if (!form.runs)
            continue;

        const auto run = form.run;
        std::vector<Statistics> statistics;
        std::vector<std::vector<double>> decibels (c.numLanes, std::vector<double> (n));
        std::vector<std::vector<double>> gains (c.numLanes, std::vector<double> (n));
        const std::vector<double> boost (n, 0.0);

        Shared shared;
        shared.boostMs = boost.data();
        shared.lt = std::log (std::clamp (0.25 + c.releaseControl, 0.0, 1.0));
        shared.k = -1000.0 / 48000.0;
        shared.ratioFactor = 0.949999988079071;

        Lane decibelLanes[QNTGainRecursion::maxLanes];

        for (unsigned r = 0; r < c.numLanes; ++r)
        {
            statistics.emplace_back (n, random);
            auto& lane = decibelLanes[r];
            lane.peak = statistics[r].peak.data();
            lane.peakDb = statistics[r].peakDb.data();
            lane.mean = statistics[r].mean.data();
            lane.curve = decibels[r].data();
            lane.state = -1.5 * r;
            lane.attackFactor = 15.0 + 5.0 * r;
            lane.releaseScaled = 150.0 * c.releaseControl;
            lane.releaseFloorMs = 15.0 - 3.0 * r;
        }

        Lane gainLanes[QNTGainRecursion::maxLanes];
        // The gain lanes copy the dB lanes' starting state and times and differ only in curve, so
        // both runs see identical inputs.
        std::copy (decibelLanes, decibelLanes + c.numLanes, gainLanes);

        for (unsigned r = 0; r < c.numLanes; ++r)
            gainLanes[r].curve = gains[r].data();

        // The dB run goes out before toGain is set; the same shared block then asks the second run
        // for gains.
        run (decibelLanes, c.numLanes, shared, n);
        shared.toGain = true;
        run (gainLanes, c.numLanes, shared, n);

        for (unsigned r = 0; r < c.numLanes; ++r)
        {
            SCOPED_TRACE (testing::Message() << "lane " << r);
            std::vector<double> expected (n);
            std::transform (decibels[r].begin(), decibels[r].end(), expected.begin(),
                            [] (double db) { return db * 0.11512925464970228; });
            // expScalar runs in place on the scaled copy, so decibels[r] stays intact for the
            // lowest check below.
            QNTExp::expScalar (expected.data(), expected.data(), n);

            for (unsigned i = 0; i < n; ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (gains[r][i]), std::bit_cast<std::uint64_t> (expected[i]))
                    << "sample " << i;

            // lowest matches the minimum of the dB curve even in gain mode, so it is reported in
            // dB whatever toGain says.
            EXPECT_EQ (gainLanes[r].lowest, *std::min_element (decibels[r].begin(), decibels[r].end()));
            EXPECT_EQ (decibelLanes[r].lowest, gainLanes[r].lowest);
            // Equal states show that asking for gains changes only what is written, not the
            // recursion.
            EXPECT_EQ (gainLanes[r].state, decibelLanes[r].state);
        }
    }
}

// Levels no programme should reach but a broken key can: peaks far over full scale (whose
// exponentials leave the vector path), crest factors that are NaN or infinite, NaN levels and an
// infinite one that turns the state into NaN. Every form gives what the scalar form gives.
TEST (QNTGainRecursion, FormsAgreeOnLevelsOutsideTheUsualRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        unsigned every; // the odd value replaces every so many samples ...
        unsigned from;  // ... from this sample on
        double peak, peakDb, mean;
    };

    // With n = 777, the infinite level lands only on samples 700, 701 and 702 (from + r for lanes
    // 0 to 2), since the next would be 1700. The earlier samples stay ordinary.
    const Case cases[] = {
        {"1e300 over full scale", 50, 0, 1.0e300, 6000.0, 1.0e299},
        {"NaN mean", 7, 0, 2.0, 6.0206, nan},
        {"infinite mean", 11, 0, 2.0, 6.0206, infinity},
        {"peak that cancels the crest factor's offset", 13, 0, -0.0001, 6.0206, 1.0},
        {"NaN level", 9, 0, nan, nan, nan},
        {"infinite level", 1000, 700, infinity, infinity, infinity},
    };

    // This is bit equality, or both NaN. NaNs from different forms may differ in sign or payload,
    // and a NaN never equals itself, so any two NaNs count as the same.
    const auto same = [] (double a, double b)
    { return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b) || (a != a && b != b); };

    std::mt19937_64 random (5);
    const unsigned n = 777;
    const std::vector<double> boost (n, 0.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<Statistics> statistics;
        // Three forms of four lanes each; form f's lane r writes curves[4 * f + r].
        std::vector<std::vector<double>> curves (4 * 3, std::vector<double> (n));

        Shared shared;
        shared.boostMs = boost.data();
        // ln 0.375 is the lt for releaseControl 0.125, which matches releaseScaled 18.75 = 150 *
        // 0.125 below.
        shared.lt = std::log (0.375);
        shared.k = -1000.0 / 48000.0;
        shared.ratioFactor = 0.949999988079071;
        // Gain output is on, so the large and non-finite dB values reach the exponential.
        shared.toGain = true;

        // Row 0 is the scalar form; rows 1 and 2 follow vectorForms' order.
        Lane lanes[3][QNTGainRecursion::maxLanes];

        for (unsigned r = 0; r < 4; ++r)
        {
            statistics.emplace_back (n, random);
            auto& s = statistics.back();

            // Lane 3 keeps to ordinary levels.
            for (unsigned i = c.from + r; r < 3 && i < n; i += c.every)
            {
                s.peak[i] = c.peak;
                s.peakDb[i] = c.peakDb;
                s.mean[i] = c.mean;
            }

            // All three forms read the same statistics; only the lanes and curves are separate.
            for (unsigned form = 0; form < 3; ++form)
            {
                auto& lane = lanes[form][r];
                lane.peak = s.peak.data();
                lane.peakDb = s.peakDb.data();
                lane.mean = s.mean.data();
                lane.curve = curves[4 * form + r].data();
                lane.state = -2.0 * r;
                lane.attackFactor = 15.0;
                lane.releaseScaled = 18.75;
                lane.releaseFloorMs = 5.375;
            }
        }

        // The scalar form runs unconditionally and is the reference for both vector forms.
        QNTGainRecursion::runScalar (lanes[0], 4, shared, n);
        const auto forms = vectorForms();

        for (unsigned f = 0; f < forms.size(); ++f)
        {
            if (!forms[f].runs)
                continue;

            SCOPED_TRACE (forms[f].name);
            forms[f].run (lanes[1 + f], 4, shared, n);

            for (unsigned r = 0; r < 4; ++r)
            {
                SCOPED_TRACE (testing::Message() << "lane " << r);

                for (unsigned i = 0; i < n; ++i)
                    ASSERT_TRUE (same (curves[4 * (1 + f) + r][i], curves[r][i]))
                        << "sample " << i << ": " << curves[4 * (1 + f) + r][i] << " against " << curves[r][i];

                EXPECT_TRUE (same (lanes[1 + f][r].state, lanes[0][r].state));
                EXPECT_TRUE (same (lanes[1 + f][r].lowest, lanes[0][r].lowest));
            }
        }
    }
}

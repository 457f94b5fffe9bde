#include "product/detection/QNT0007KeyDetector.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 128;
constexpr unsigned lookahead = 200;
constexpr unsigned length = 3000;

using Channels = std::vector<std::vector<double>>;

QNTAudioConfig configFor (unsigned channels) { return {blockSize, rate, nullptr, static_cast<int> (channels)}; }

Channels noise (unsigned channels, unsigned seed)
{
    Channels x;

    for (unsigned c = 0; c < channels; ++c)
        x.push_back (corvane_product_test::randomSignal<double> (length, seed + c, 1.0));

    return x;
}

/** Feeds the key in blocks of varying size; after each block, check gets the frame the block
    started at, its size and the detector.
*/
void run (QNT0007KeyDetector& detector, const Channels& key,
          const std::function<void (unsigned, unsigned, const QNT0007KeyDetector&)>& check)
{
    const auto channels = static_cast<unsigned> (key.size());
    const auto sizes = corvane_product_test::randomSizes (3, blockSize, 32);
    QNTAudioBuffer<double> buffer (channels);
    buffer.setSize (blockSize);

    for (unsigned done = 0, call = 0; done < length; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], length - done);

        for (unsigned c = 0; c < channels; ++c)
            std::copy (key[c].begin() + done, key[c].begin() + done + n, buffer.getWritePointer (c));

        detector.highPass (buffer, n);
        detector.process (buffer, n);
        check (done, n, detector);
        done += n;
    }
}

/** A detector with the controls applied at once: no high-pass, no trim, the tap at 0. */
struct Settled
{
    explicit Settled (unsigned channels) : detector (configFor (channels), lookahead)
    {
        detector.reset();
        detector.setHighPass (20.0f);
        detector.setTrim (0.0f);
        detector.setAttack (0.125f);
    }

    QNT0007KeyDetector detector;
};

/** The key sample at a frame, silence before the first. */
double at (const std::vector<double>& x, long frame) { return frame < 0 ? 0.0 : x[static_cast<size_t> (frame)]; }

// Each span holds the magnitudes of the lookahead and the block, read further back the shorter
// "Attack Time Constant" makes the tap; exact, with no high-pass, trim or link at work.
TEST (QNT0007KeyDetector, TheSpanIsTheKeysMagnitudeAtTheTap)
{
    struct Case
    {
        float attack;
        unsigned tap;
    };

    // sin (pi/2 (log2 (attack) + 3) / 6) / sqrt 2 of the lookahead, truncated.
    for (const auto& c : {Case{0.125f, 0}, Case{2.0f, 122}, Case{8.0f, 141}})
    {
        SCOPED_TRACE (testing::Message() << "attack " << c.attack);
        Settled settled (1);
        auto& detector = settled.detector;
        detector.setAttack (c.attack);
        const auto key = noise (1, 1);

        run (detector, key,
             [&] (unsigned start, unsigned n, const QNT0007KeyDetector& d)
             {
                 for (unsigned i = 0; i < lookahead + n; ++i)
                 {
                     const long frame = static_cast<long> (start + i) - lookahead - c.tap;
                     ASSERT_EQ (d.getSpan (0)[i], std::abs (at (key[0], frame))) << "block at " << start << ", " << i;
                 }
             });
    }
}

// A pair's spans are pulled towards their common maximum by "Link Amount"; in mid/side mode the
// second (side) channel is weighted by "Link Side Gain" first. The link changes half way, and
// every span then follows the new link over its whole length (tolerance: rounding).
TEST (QNT0007KeyDetector, LinkingPullsThePairTowardsItsMaximum)
{
    struct Link
    {
        float sideGain, amount;
        bool sideWeighted;
    };

    struct Case
    {
        Link first, second;
    };

    for (const auto& c :
         {Case{{0.0f, 0.0f, false}, {0.0f, 100.0f, false}}, Case{{0.0f, 50.0f, false}, {-6.0f, 50.0f, true}},
          Case{{-12.0f, 100.0f, true}, {-12.0f, 25.0f, true}}})
    {
        SCOPED_TRACE (testing::Message() << "amounts " << c.first.amount << ", " << c.second.amount);
        Settled settled (2);
        auto& detector = settled.detector;
        const auto key = noise (2, 7);
        Link link = c.first;
        detector.setLink (link.sideGain, link.amount, link.sideWeighted);

        run (detector, key,
             [&] (unsigned start, unsigned n, const QNT0007KeyDetector& d)
             {
                 const double weight = link.sideWeighted ? std::pow (10.0, link.sideGain / 20.0) : 1.0;
                 const double share = link.amount * 0.01;

                 for (unsigned i = 0; i < lookahead + n; ++i)
                 {
                     const long frame = static_cast<long> (start + i) - lookahead;
                     const double a = std::abs (at (key[0], frame));
                     const double b = std::abs (at (key[1], frame)) * weight;
                     const double m = std::max (a, b);
                     ASSERT_NEAR (d.getSpan (0)[i], a + share * (m - a), 1e-6) << "block at " << start << ", " << i;
                     ASSERT_NEAR (d.getSpan (1)[i], b + share * (m - b), 1e-6) << "block at " << start << ", " << i;
                 }

                 if (start + n > length / 2 && start <= length / 2)
                 {
                     link = c.second;
                     detector.setLink (link.sideGain, link.amount, link.sideWeighted);
                 }
             });
    }
}
// "Sidechain HPF" at 20 Hz is off and lets a held key through; above, it removes it. "Sidechain
// Trim" scales the key (tolerance: the trim is worked out in single precision).
TEST (QNT0007KeyDetector, HighPassAndTrimShapeTheKey)
{
    struct Case
    {
        float highPass, trim;
        double expected; // the held key's last magnitude
        double tolerance;
    };

    for (const auto& c :
         {Case{20.0f, 0.0f, 0.5, 0.0}, Case{20.0f, 6.0f, 0.5 * std::pow (10.0, 6.0 / 20.0), 1e-6},
          Case{20.0f, -12.0f, 0.5 * std::pow (10.0, -12.0 / 20.0), 1e-6}, Case{100.0f, 0.0f, 0.0, 1e-3}})
    {
        SCOPED_TRACE (testing::Message() << "high-pass " << c.highPass << " Hz, trim " << c.trim << " dB");
        Settled settled (1);
        settled.detector.setHighPass (c.highPass);
        settled.detector.setTrim (c.trim);
        double last = -1.0;
        run (settled.detector, {std::vector<double> (length, -0.5)},
             [&] (unsigned, unsigned n, const QNT0007KeyDetector& d) { last = d.getSpan (0)[lookahead + n - 1]; });
        EXPECT_NEAR (last, c.expected, c.tolerance);
    }
}

// Reset forgets the ring and the filter's memory: what follows is what a new detector gives,
// bit for bit.
TEST (QNT0007KeyDetector, ResetForgetsTheKey)
{
    const auto key = noise (2, 21);
    std::vector<std::vector<double>> expected;
    Settled fresh (2);
    fresh.detector.setHighPass (100.0f);
    run (fresh.detector, key,
         [&] (unsigned, unsigned n, const QNT0007KeyDetector& d)
         {
             for (unsigned c = 0; c < 2; ++c)
                 expected.emplace_back (d.getSpan (c), d.getSpan (c) + lookahead + n);
         });

    Settled used (2);
    used.detector.setHighPass (100.0f);
    run (used.detector, noise (2, 31), [] (unsigned, unsigned, const QNT0007KeyDetector&) {});
    used.detector.reset();
    used.detector.setTrim (0.0f);

    size_t next = 0;
    run (used.detector, key,
         [&] (unsigned start, unsigned n, const QNT0007KeyDetector& d)
         {
             for (unsigned c = 0; c < 2; ++c)
                 ASSERT_EQ (std::vector<double> (d.getSpan (c), d.getSpan (c) + lookahead + n), expected[next++])
                     << "block at " << start;
         });
}
} // namespace

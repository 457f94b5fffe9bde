#include "product/chain/QNT0007SidechainListen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 64;
constexpr unsigned delay = 100;
constexpr unsigned channels = 2;
// Longer than a whole change: 125 ms out and 250 ms in.
constexpr unsigned settle = 20000;

QNTAudioConfig config() { return {blockSize, rate, nullptr, static_cast<int> (channels)}; }

/** What the listener hears of the key here: half of it, so the tests see that it ran. */
void halve (QNTAudioBuffer<double>& buffer, unsigned n)
{
    for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
        for (unsigned i = 0; i < n; ++i)
            buffer.getWritePointer (c)[i] *= 0.5;
}

/** Runs frames of audio and key, each given per channel and frame, and returns channel 0. */
std::vector<double> run (QNT0007SidechainListen& listen, unsigned frames,
                         const std::function<double (unsigned, unsigned)>& audio,
                         const std::function<double (unsigned, unsigned)>& key)
{
    QNTAudioBuffer<double> a (channels), k (channels);
    a.setSize (blockSize);
    k.setSize (blockSize);
    std::vector<double> out;

    for (unsigned done = 0; done < frames;)
    {
        const unsigned n = std::min (blockSize, frames - done);

        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < n; ++i)
            {
                a.getWritePointer (c)[i] = audio (c, done + i);
                k.getWritePointer (c)[i] = key (c, done + i);
            }

        listen.process (a, k, n);
        out.insert (out.end(), a.getReadPointer (0), a.getReadPointer (0) + n);
        done += n;
    }

    return out;
}

double ramp (unsigned c, unsigned i) { return 1.0 + static_cast<double> (i) + 0.25 * c; }
double silence (unsigned, unsigned) { return 0.0; }
double one (unsigned, unsigned) { return 1.0; }

// Off, the audio passes bit for bit whatever the key; on from the first block, the output is the
// heard key delayed by the delay, from silence.
TEST (QNT0007SidechainListen, PassesTheAudioOrTheDelayedKey)
{
    for (const bool listening : {false, true})
    {
        SCOPED_TRACE (listening ? "listening" : "not listening");
        QNT0007SidechainListen listen (config(), delay, halve);
        listen.setListening (listening);
        const auto out = run (listen, 1000, ramp, [] (unsigned c, unsigned i) { return -ramp (c, i); });

        for (unsigned i = 0; i < out.size(); ++i)
        {
            const double expected = !listening ? ramp (0, i) : i < delay ? 0.0 : -0.5 * ramp (0, i - delay);
            ASSERT_EQ (out[i], expected) << "frame " << i;
        }
    }
}

// A new listen starts from silence, never with key left over from an earlier one: the delay is
// cleared while the output plays, and by reset.
TEST (QNT0007SidechainListen, ANewListenNeverHearsStaleKey)
{
    struct Case
    {
        const char* name;
        std::function<void (QNT0007SidechainListen&)> between;
    };

    const Case cases[] = {
        {"stop, then listen again",
         [] (QNT0007SidechainListen& listen)
         {
             listen.setListening (false);
             run (listen, settle, silence, one);
             listen.setListening (true);
         }},
        {"reset while listening", [] (QNT0007SidechainListen& listen) { listen.reset(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNT0007SidechainListen listen (config(), delay, halve);
        listen.setListening (true);
        run (listen, settle, silence, one);

        c.between (listen);

        const auto out = run (listen, settle, silence, silence);
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (double x) { return x == 0.0; }));
    }
}
} // namespace

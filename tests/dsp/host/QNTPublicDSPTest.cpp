#include "dsp/host/QNTPublicDSP.h"
#include "dsp/DSPTestSupport.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

using namespace corvane_test;

//==============================================================================
// Allocation counting for the thread that plays the audio thread in these tests.
namespace
{
thread_local bool countAllocations = false;
std::atomic<long> audioThreadAllocations{0};
} // namespace

void* operator new (std::size_t size)
{
    if (countAllocations)
        ++audioThreadAllocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// The replacement new above takes its memory from malloc, so free is the matching release; the
// compiler cannot see that pairing once both are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace
{
/** Counts allocations made on this thread while it lives. */
struct AudioThreadScope
{
    AudioThreadScope() { countAllocations = true; }
    ~AudioThreadScope() { countAllocations = false; }
    AudioThreadScope (const AudioThreadScope&) = delete;
    AudioThreadScope& operator= (const AudioThreadScope&) = delete;
};

//==============================================================================
constexpr unsigned parameterCount = 22;

// The host's own parameters where the product puts them, so that these tests read alike.
constexpr unsigned powerIndex = 0;
constexpr unsigned linkModeIndex = 9;
constexpr unsigned linkSideGainIndex = 10;
constexpr unsigned linkAmountIndex = 11;
constexpr unsigned hqIndex = 16;
constexpr unsigned resetMetersIndex = 19;
constexpr unsigned preGainIndex = 20;
constexpr unsigned postGainIndex = 21;

std::array<QNTParameterSpec, parameterCount> makeSpecs()
{
    std::array<QNTParameterSpec, parameterCount> specs{};

    for (unsigned i = 0; i < parameterCount; ++i)
        specs[i].index = static_cast<int32_t> (i);

    specs[powerIndex].defaultValue = 1.0f;
    specs[linkSideGainIndex].defaultValue = 6.0f;
    specs[linkAmountIndex].defaultValue = 50.0f;
    return specs;
}

const std::array<QNTParameterSpec, parameterCount> specs = makeSpecs();

/** Where and how often instances were built; while failHQ is set, building an oversampled
    instance throws as a failed allocation would; while holdHQ is set, it does not finish.
*/
struct BuildLog
{
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, unsigned>> builds;
    std::atomic<bool> failHQ{false};
    std::atomic<bool> holdHQ{false};
    std::atomic<bool> holdRelease{false}; // destroying an instance does not finish

    void add (unsigned factor)
    {
        while (factor > 1 && holdHQ.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        const std::lock_guard<std::mutex> lock (mutex);
        builds.emplace_back (std::this_thread::get_id(), factor);

        if (factor > 1 && failHQ.load())
            throw std::bad_alloc();
    }

    size_t countOn (std::thread::id thread)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return static_cast<size_t> (
            std::count_if (builds.begin(), builds.end(), [thread] (const auto& b) { return b.first == thread; }));
    }

    size_t count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return builds.size();
    }
};

/** A pure delay with the limiter's latency rule: round (rate x 512 / 44100) samples at the
    running rate, and when oversampled a whole number of host samples.
*/
class DelayDSP : public QNTAbstractDSP
{
public:
    DelayDSP (const HostConfig& hostConfig, unsigned os)
        : QNTAbstractDSP (hostConfig, os, specs.data(), parameterCount, 1, 4, {}, {}), scratch (2)
    {
        const double x = sampleRate * 512.0 / 44100.0;
        lookahead = os < 2 ? static_cast<unsigned> (std::round (x)) : static_cast<unsigned> (std::ceil (x / os) * os);
        setOwnLatency (static_cast<int> (lookahead));
        scratch = QNTAudioBuffer<float> (static_cast<unsigned> (std::max (numOutputs, 1)));
        scratch.setSize (blockSize);
        line.setup (scratch.getNumChannels(), blockSize, lookahead);
        line.delay = lookahead;
    }

    void process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain, unsigned n,
                  bool hasSidechain) noexcept override
    {
        sawSidechain = hasSidechain;
        sidechainFrames = sidechain != nullptr ? n : 0;
        sidechainPeak = 0.0f;

        for (unsigned c = 0; sidechain != nullptr && c < sidechain->getNumChannels(); ++c)
            for (unsigned i = 0; i < n; ++i)
                sidechainPeak = std::max (sidechainPeak, std::abs (sidechain->getReadPointer (c)[i]));

        if (sidechain != nullptr && readsKey && sidechain->getNumChannels() > 0)
            keyRead.assign (sidechain->getReadPointer (0), sidechain->getReadPointer (0) + n);
        else
            keyRead.clear();

        if (firstBlock)
        {
            firstBlock = false;
            firstBlockAllChanged =
                std::all_of (parameters.begin(), parameters.end(), [] (const ParameterState& s) { return s.changed; });
            firstBlockPlaying = playing;
        }

        scratch.copyFrom (*in, n);
        line.write (scratch, n);
        line.read (0, *out, n);
    }

    void reset() override
    {
        QNTAbstractDSP::reset();
        line.clear();
    }

    void resetMeters() override { ++meterResets; }

    bool readsSidechain() const noexcept override { return readsKey; }

    unsigned lookahead = 0;
    int meterResets = 0;
    bool sawSidechain = false;
    unsigned sidechainFrames = 0;
    float sidechainPeak = 0.0f;
    bool readsKey = true;
    std::vector<float> keyRead; // channel 0 of the last block's sidechain, when read
    bool firstBlock = true;
    bool firstBlockAllChanged = false;
    bool firstBlockPlaying = false;

private:
    QNTAudioBuffer<float> scratch;
    QNTDelay<float> line;
};

QNTPublicDSP::ParameterIndices hostIndices()
{
    QNTPublicDSP::ParameterIndices indices;
    indices.power = powerIndex;
    indices.hq = hqIndex;
    indices.resetMeters = resetMetersIndex;
    indices.preGain = preGainIndex;
    indices.postGain = postGainIndex;
    indices.stereoOnly = {linkModeIndex, linkSideGainIndex, linkAmountIndex};
    return indices;
}

QNTPublicDSP::ProductBinding delayBinding (BuildLog& log)
{
    QNTPublicDSP::ProductBinding binding;
    binding.makeDSP = [&log] (const QNTAbstractDSP::HostConfig& config, unsigned factor)
    {
        log.add (factor);
        return std::shared_ptr<DelayDSP> (new DelayDSP (config, factor),
                                          [&log] (DelayDSP* dsp)
                                          {
                                              while (log.holdRelease.load())
                                                  std::this_thread::sleep_for (std::chrono::milliseconds (1));

                                              delete dsp;
                                          });
    };
    binding.indices = hostIndices();
    return binding;
}

DelayDSP& activeOf (QNTPublicDSP& host) { return static_cast<DelayDSP&> (*host.getActiveDSP()); }

/** Plays a processor: per block it routes "hq" (as every parameter is routed each block) and
    runs the block, input and output as whole signals.
*/
struct Driver
{
    Driver (QNTPublicDSP& h, unsigned inChannels, unsigned outChannels, unsigned block)
        : host (h), in (inChannels), out (outChannels), blockSize (block)
    {
        in.setSize (block);
        out.setSize (block);
    }

    /** Runs one block of input (per channel, from the signal at position) and appends the output. */
    void block (const std::vector<std::vector<float>>& signal, size_t position, float hq,
                std::vector<std::vector<float>>& result, unsigned frames = 0)
    {
        const auto n = frames == 0 ? blockSize : frames;

        for (unsigned c = 0; c < in.getNumChannels(); ++c)
            for (unsigned i = 0; i < n; ++i)
                in.getWritePointer (c)[i] = position + i < signal[c].size() ? signal[c][position + i] : 0.0f;

        if (audioThread)
        {
            const AudioThreadScope scope;
            host.setParameter (hqIndex, false, hq);
            host.process (&in, &out, nullptr, n, false);
        }
        else
        {
            host.setParameter (hqIndex, false, hq);
            host.process (&in, &out, nullptr, n, false);
        }

        result.resize (out.getNumChannels());

        for (unsigned c = 0; c < out.getNumChannels(); ++c)
            result[c].insert (result[c].end(), out.getReadPointer (c), out.getReadPointer (c) + n);
    }

    QNTPublicDSP& host;

    /** Count allocations inside the host's calls (the driver's own bookkeeping allocates). */
    bool audioThread = false;

    QNTAudioBuffer<float> in;
    QNTAudioBuffer<float> out;
    unsigned blockSize;
};

std::vector<std::vector<float>> noise (unsigned channels, size_t length, unsigned seed, float level = 0.5f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-level, level);
    std::vector<std::vector<float>> x (channels, std::vector<float> (length));

    for (auto& channel : x)
        for (auto& v : channel)
            v = distribution (generator);

    return x;
}

/** Processes blocks of silence until the pending change has been completed and released. The
    work thread finishes its job after every block, so a change takes its fades and a few blocks.
*/
void settleSwap (QNTPublicDSP& host, Driver& driver, float hq, std::vector<std::vector<float>>& out)
{
    const std::vector<std::vector<float>> silence (driver.in.getNumChannels());

    for (int i = 0; i < 200 && (host.isSwapPending() || host.isHQActive() != (hq == 1.0f)); ++i)
    {
        driver.block (silence, 0, hq, out);
        host.waitForWorkThread();
    }
}
/** A host at 48 kHz, stereo, 512-frame blocks, with its build log and driver, for the mode-change
    tests; the output of every block is collected in out.
*/
struct SwapRig
{
    explicit SwapRig (bool hqOn) : host (makeHostConfig (48000), hqOn, delayBinding (log)), driver (host, 2, 2, 512) {}

    /** Runs one block of silence with "hq" routed as hq. */
    void silentBlock (float hq) { driver.block (silence, 0, hq, out); }

    /** Runs blocks of silence until the change to hq has completed and been released. */
    void settle (float hq) { settleSwap (host, driver, hq, out); }

    BuildLog log;
    QNTPublicDSP host;
    Driver driver;
    std::vector<std::vector<float>> out;
    const std::vector<std::vector<float>> silence = std::vector<std::vector<float>> (2);
};
} // namespace

//==============================================================================
TEST (QNTPublicDSP, ReportedLatencyIsTheMeasuredImpulseDelay)
{
    for (const auto& c : lookaheadLatencyCases())
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, HQ " << (c.hq ? "on" : "off"));
        BuildLog log;
        QNTPublicDSP host (makeHostConfig (c.rate), c.hq, delayBinding (log));
        EXPECT_EQ (host.getLatency(), c.latency);
        EXPECT_EQ (host.isHQActive(), c.hq);

        const auto out = hostImpulseResponse (host, 1.0f, c.hq, 8);

        EXPECT_EQ (peakIndex (out[0]), static_cast<size_t> (c.latency));
        EXPECT_EQ (peakIndex (out[1]), static_cast<size_t> (c.latency));

        if (!c.hq)
        {
            EXPECT_EQ (out[0][static_cast<size_t> (c.latency)], 1.0f) << "a plain delay at the host rate is exact";
        }
    }
}

TEST (QNTPublicDSP, MasterOffGivesTheInputDelayedByTheReportedLatencyExactly)
{
    struct Case
    {
        bool hq;
        int inputs, outputs;
    };

    const Case cases[] = {{false, 2, 2}, {true, 2, 2}, {false, 1, 2}, {true, 1, 2}, {false, 1, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "HQ " << c.hq << ", " << c.inputs << " -> " << c.outputs);
        BuildLog log;
        QNTPublicDSP host (makeHostConfig (48000, c.inputs, c.outputs), c.hq, delayBinding (log));
        Driver driver (host, static_cast<unsigned> (c.inputs), static_cast<unsigned> (c.outputs), 512);
        const auto signal = noise (static_cast<unsigned> (c.inputs), 40 * 512, 3);
        const auto latency = static_cast<size_t> (host.getLatency());
        const float hq = c.hq ? 1.0f : 0.0f;
        std::vector<std::vector<float>> out;

        // Gains away from 0 dB show that power off also takes them out of the path.
        host.setParameter (preGainIndex, false, 6.0f);
        host.setParameter (postGainIndex, false, -3.0f);

        for (size_t b = 0; b < 40; ++b)
        {
            if (b == 6)
                host.setParameter (powerIndex, false, 0.0f);

            driver.block (signal, b * 512, hq, out);
        }

        // The 50 ms fade (2400 samples) starts with block 6 and is over within block 11.
        const size_t firstExact = 11 * 512;

        for (unsigned ch = 0; ch < static_cast<unsigned> (c.outputs); ++ch)
        {
            const auto& source = signal[c.inputs == 1 ? 0 : ch];
            size_t mismatches = 0;

            for (size_t i = firstExact; i < out[ch].size(); ++i)
                mismatches += out[ch][i] != source[i - latency];

            EXPECT_EQ (mismatches, 0u) << "channel " << ch;
            EXPECT_NE (out[ch][6 * 512 + 1000], source[6 * 512 + 1000 - latency]) << "still fading at 21 ms";
        }
    }
}

TEST (QNTPublicDSP, MasterOnAgainFadesBackToTheProcessedSignal)
{
    BuildLog log;
    QNTPublicDSP host (makeHostConfig (48000), false, delayBinding (log));
    Driver driver (host, 2, 2, 512);
    const auto signal = noise (2, 30 * 512, 8);
    std::vector<std::vector<float>> out;

    host.setParameter (preGainIndex, false, 6.0f);

    for (size_t b = 0; b < 30; ++b)
    {
        if (b == 2)
            host.setParameter (powerIndex, false, 0.0f);

        if (b == 12)
            host.setParameter (powerIndex, false, 1.0f);

        driver.block (signal, b * 512, 0.0f, out);
    }

    // Processed: the delay of a +6 dB input (the gain ramps back up over 25 ms with power on).
    const auto latency = static_cast<size_t> (host.getLatency());
    const float gain = std::pow (10.0f, 6.0f / 20.0f);

    for (size_t i = 22 * 512; i < 30 * 512; ++i)
        ASSERT_NEAR (out[0][i], gain * signal[0][i - latency], 1e-5f) << i;
}

TEST (QNTPublicDSP, GainsRampInDecibelsWithinTheirLimits)
{
    struct Case
    {
        unsigned index;
        float decibels;
        double rate;
        unsigned rampSamples; // 0: jumps
        bool afterReset;
    };

    // max (12.5 ms, |change| / (240 dB/s)); a change right after a reset jumps.
    const Case cases[] = {
        {preGainIndex, 6.0f, 48000, 1200, false},  {preGainIndex, 1.0f, 48000, 600, false},
        {preGainIndex, 12.0f, 96000, 4800, false}, {postGainIndex, -6.0f, 44100, 1103, false},
        {postGainIndex, 0.5f, 96000, 1200, false}, {preGainIndex, 6.0f, 48000, 0, true},
        {postGainIndex, -6.0f, 48000, 0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << ", " << c.decibels << " dB at " << c.rate);
        BuildLog log;
        QNTPublicDSP host (makeHostConfig (c.rate, 1, 1, 256), false, delayBinding (log));
        Driver driver (host, 1, 1, 256);
        const std::vector<std::vector<float>> ones (1, std::vector<float> (40 * 256, 1.0f));
        std::vector<std::vector<float>> out;

        for (size_t b = 0; b < 4; ++b)
            driver.block (ones, b * 256, 0.0f, out);

        if (c.afterReset)
            host.reset();

        host.setParameter (c.index, false, c.decibels);

        for (size_t b = 4; b < 40; ++b)
            driver.block (ones, b * 256, 0.0f, out);

        const size_t latency = c.index == preGainIndex ? static_cast<size_t> (host.getLatency()) : 0;
        const size_t start = 4 * 256 + latency;
        const float target = std::pow (10.0f, c.decibels / 20.0f);

        if (c.rampSamples == 0)
        {
            // The reset also emptied the instance's delay line: look after it has refilled.
            const auto settled = 4 * 256 + static_cast<size_t> (host.getLatency());
            EXPECT_NEAR (out[0][settled], target, 1e-6f);
            continue;
        }

        // A smoothstep in decibels: half the change at half the ramp (give or take the one sample
        // that float step sizes may add), the target from its end on.
        const float middle = std::pow (10.0f, c.decibels / 40.0f);
        const auto before = out[0][start + c.rampSamples / 2 - 2];
        const auto after = out[0][start + c.rampSamples / 2 + 1];
        EXPECT_LT (std::min (before, after), middle);
        EXPECT_GT (std::max (before, after), middle);
        EXPECT_NE (out[0][start + c.rampSamples - 20], target);
        EXPECT_NEAR (out[0][start + c.rampSamples + 1], target, 1e-6f);
        EXPECT_NEAR (out[0][start + c.rampSamples + 300], target, 1e-6f);
    }
}

TEST (QNTPublicDSP, SidechainChannelsCarryTheHostsSidechainOrSilence)
{
    struct Case
    {
        bool hq;
        bool passBuffer;
        bool hasSidechain;
        bool expectSignal;
    };

    const Case cases[] = {
        {false, true, true, true}, {false, false, true, false}, {false, true, false, false},
        {true, true, true, true},  {true, false, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "HQ " << c.hq << ", buffer " << c.passBuffer << ", flag "
                                         << c.hasSidechain);
        auto config = makeHostConfig (48000);
        config.numSidechainChannels = 2;
        BuildLog log;
        QNTPublicDSP host (config, c.hq, delayBinding (log));

        QNTAudioBuffer<float> in (2), out (2), key (2);
        in.setSize (256);
        out.setSize (256);
        key.setSize (256);

        for (unsigned ch = 0; ch < 2; ++ch)
            std::fill (key.getWritePointer (ch), key.getWritePointer (ch) + 256, 0.5f);

        // A block with a sidechain, then the case under test, so that stale samples would show;
        // twice, since in HQ Mode the up-sampler still rings out the first block's edge.
        host.setParameter (hqIndex, false, c.hq ? 1.0f : 0.0f);
        host.process (&in, &out, &key, 256, true);

        for (int b = 0; b < 2; ++b)
        {
            host.setParameter (hqIndex, false, c.hq ? 1.0f : 0.0f);
            host.process (&in, &out, c.passBuffer ? &key : nullptr, 256, c.hasSidechain);
        }

        const auto& dsp = activeOf (host);
        EXPECT_EQ (dsp.sidechainFrames, c.hq ? 512u : 256u);

        if (c.expectSignal)
        {
            EXPECT_GT (dsp.sidechainPeak, 0.4f);
        }
        else
        {
            EXPECT_EQ (dsp.sidechainPeak, 0.0f);
        }
    }
}

// What the host hands in reaches the instance sanitised: NaN and infinities as 0, the rest held
// within +-65536, in every lane of the copy's steps of eight, four and one sample, both in the
// baseline form and in the AVX2 one. The key is the input the instance reports back as it read it.
TEST (QNTPublicDSP, TheHostsSamplesReachTheInstanceSanitisedInEveryForm)
{
    struct RestoredKernels
    {
        ~RestoredKernels() { vQNT_wrapperReset(); }
    } restored;

    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            inf,
                            -inf,
                            1.0e30f,
                            -1.0e30f,
                            65536.5f,
                            65536.0f,
                            -70000.0f,
                            0.25f,
                            -0.0f,
                            1.0e-40f,
                            std::numeric_limits<float>::max(),
                            -3.5f};
    const auto sanitised = [] (float x) { return std::isfinite (x) ? std::clamp (x, -65536.0f, 65536.0f) : 0.0f; };

    // 5: the baseline form; 8: the AVX2 form.
    for (const int level : {5, 8})
    {
        if (!vQNT_vSSETestInit (level, level == 8))
            continue; // the processor lacks the level

        for (const unsigned frames : {1u, 3u, 4u, 7u, 8u, 12u, 13u, 19u, 37u})
        {
            SCOPED_TRACE (testing::Message() << "level " << level << ", " << frames << " frames");
            auto config = makeHostConfig (48000);
            config.numSidechainChannels = 2;
            BuildLog log;
            QNTPublicDSP host (config, false, delayBinding (log));

            QNTAudioBuffer<float> in (2), out (2), key (2);
            in.setSize (frames);
            out.setSize (frames);
            key.setSize (frames);

            for (unsigned i = 0; i < frames; ++i)
                key.getWritePointer (0)[i] = values[(i + frames) % std::size (values)];

            host.process (&in, &out, &key, frames, true);

            const auto& read = activeOf (host).keyRead;
            ASSERT_EQ (read.size(), frames);

            for (unsigned i = 0; i < frames; ++i)
                EXPECT_EQ (std::bit_cast<std::uint32_t> (read[i]),
                           std::bit_cast<std::uint32_t> (sanitised (key.getReadPointer (0)[i])))
                    << "frame " << i << ": " << key.getReadPointer (0)[i];
        }
    }
}

// In HQ Mode an instance that does not read its sidechain leaves it unconverted; when it reads it
// again the key it gets is exactly that of a host that converted every block, so it resumes without
// a gap or a step. Without HQ Mode an unread key is not even copied in; when it is read again it is
// the host's block of the moment. Blocks of 256 frames; the sidechain is noise.
TEST (QNTPublicDSP, AnUnreadSidechainResumesExactlyWhenReadAgain)
{
    struct Case
    {
        unsigned firstUnread, unreadCount;
        bool hq = true;
    };

    const Case cases[] = {{2, 3}, {0, 2}, {4, 1}, {2, 3, false}, {0, 2, false}, {4, 1, false}};
    constexpr unsigned numBlocks = 10;
    const auto key = noise (2, 256 * numBlocks, 23);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.hq ? "HQ" : "normal") << ", unread blocks " << c.firstUnread << " to "
                                         << c.firstUnread + c.unreadCount - 1);
        auto config = makeHostConfig (48000);
        config.numSidechainChannels = 2;
        BuildLog log;
        QNTPublicDSP always (config, c.hq, delayBinding (log));
        QNTPublicDSP sometimes (config, c.hq, delayBinding (log));

        QNTAudioBuffer<float> in (2), out (2), keyBlock (2);
        in.setSize (256);
        out.setSize (256);
        keyBlock.setSize (256);

        for (unsigned b = 0; b < numBlocks; ++b)
        {
            SCOPED_TRACE (testing::Message() << "block " << b);

            for (unsigned ch = 0; ch < 2; ++ch)
                std::copy (key[ch].begin() + 256 * b, key[ch].begin() + 256 * (b + 1), keyBlock.getWritePointer (ch));

            activeOf (sometimes).readsKey = !(b >= c.firstUnread && b < c.firstUnread + c.unreadCount);

            // The work thread releases the instance of the other mode prepared at construction
            // after the first block; until then a change is pending and the key always comes in.
            for (auto* host : {&always, &sometimes})
            {
                host->setParameter (hqIndex, false, c.hq ? 1.0f : 0.0f);
                host->process (&in, &out, &keyBlock, 256, true);
                host->waitForWorkThread();
            }

            ASSERT_FALSE (sometimes.isSwapPending());
            ASSERT_EQ (activeOf (always).keyRead.size(), c.hq ? 512u : 256u);

            if (activeOf (sometimes).readsKey)
            {
                EXPECT_EQ (activeOf (sometimes).keyRead, activeOf (always).keyRead);

                // Without conversion the key read is the host's block itself.
                if (!c.hq)
                {
                    EXPECT_EQ (activeOf (sometimes).keyRead,
                               std::vector<float> (keyBlock.getReadPointer (0), keyBlock.getReadPointer (0) + 256));
                }
            }
        }
    }
}

TEST (QNTPublicDSP, ConstructionFailures)
{
    struct Case
    {
        double rate;
        bool factoryGivesNothing;
        unsigned hqIndex; // beyond the 22 parameters: a binding that does not fit the instance
        unsigned stereoOnlyIndex;
        const char* error;
    };

    const Case cases[] = {
        {48000, true, hqIndex, linkModeIndex, "QNTPublicDSP: no DSP instance"},
        {7000, false, hqIndex, linkModeIndex, "QNTSRC: source Sr is out of bounds"},
        {48000, false, parameterCount, linkModeIndex, "QNTPublicDSP: parameter index out of range"},
        {48000, false, hqIndex, parameterCount, "QNTPublicDSP: parameter index out of range"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        BuildLog log;
        auto binding = delayBinding (log);
        binding.indices.hq = c.hqIndex;
        binding.indices.stereoOnly = {c.stereoOnlyIndex};

        if (c.factoryGivesNothing)
            binding.makeDSP = [] (const QNTAbstractDSP::HostConfig&, unsigned)
            { return std::shared_ptr<QNTAbstractDSP>(); };

        expectRuntimeError ([&] { QNTPublicDSP host (makeHostConfig (c.rate), false, binding); }, c.error);
    }
}

TEST (QNTPublicDSP, StereoLinkParametersReachTheInstanceOnlyForStereoToStereo)
{
    struct Case
    {
        int inputs, outputs;
        bool passes;
    };

    const Case cases[] = {{2, 2, true}, {1, 2, false}, {2, 1, false}, {1, 1, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " -> " << c.outputs);
        BuildLog log;
        QNTPublicDSP host (makeHostConfig (48000, c.inputs, c.outputs), false, delayBinding (log));

        for (unsigned index : {9u, 10u, 11u})
        {
            host.setParameter (index, false, 3.0f);
            EXPECT_EQ (host.getActiveDSP()->getParameters()[index].value, c.passes ? 3.0f : 0.0f) << index;
        }

        host.setParameter (12, false, 3.0f);
        EXPECT_EQ (host.getActiveDSP()->getParameters()[12].value, 3.0f);
    }
}

TEST (QNTPublicDSP, ARisingResetMetersResetsTheMetersOnce)
{
    BuildLog log;
    QNTPublicDSP host (makeHostConfig (48000), false, delayBinding (log));
    Driver driver (host, 2, 2, 256);
    const std::vector<std::vector<float>> silence (2);
    std::vector<std::vector<float>> out;

    const float sequence[] = {0, 1, 1, 1, 0, 0, 1, 0};
    const int expected[] = {0, 1, 1, 1, 1, 1, 2, 2};

    for (size_t b = 0; b < std::size (sequence); ++b)
    {
        host.setParameter (resetMetersIndex, false, sequence[b]);
        driver.block (silence, 0, 0.0f, out);
        EXPECT_EQ (activeOf (host).meterResets, expected[b]) << "block " << b;
    }
}

TEST (QNTPublicDSP, SwitchingHQFadesOutBuildsOffTheAudioThreadSwapsAndFadesIn)
{
    BuildLog log;
    QNTPublicDSP host (makeHostConfig (48000), false, delayBinding (log));
    int swaps = 0;
    host.dspSwapped.connect ([&swaps] { ++swaps; }, nullptr);

    Driver driver (host, 2, 2, 480);
    const std::vector<std::vector<float>> ones (2, std::vector<float> (480, 1.0f));
    std::vector<std::vector<float>> out;

    for (int b = 0; b < 4; ++b)
        driver.block (ones, 0, 0.0f, out);

    // The first routing of "hq" = 0 released the HQ instance prepared at construction.
    host.waitForWorkThread();

    ASSERT_FALSE (host.isSwapPending());
    EXPECT_EQ (host.getLatency(), 557);
    const auto buildsBefore = log.count();

    out.clear();
    audioThreadAllocations = 0;
    driver.audioThread = true;

    for (int b = 0; b < 5; ++b)
        driver.block (ones, 0, 1.0f, out);

    // The fade-out: 2400 samples (50 ms), so five blocks of 480 end exactly at silence.
    EXPECT_LT (out[0][0], 1.0f);
    EXPECT_GT (out[0][1200], 0.3f);
    EXPECT_EQ (out[0][2399], 0.0f);
    EXPECT_FALSE (host.isHQActive());

    host.waitForWorkThread();

    ASSERT_TRUE (host.isUpcomingReady());
    EXPECT_EQ (host.getPendingLatency(), 642) << "the processor announces the new latency while the swap waits";

    out.clear();

    for (int b = 0; b < 10; ++b)
        driver.block (ones, 0, 1.0f, out);

    EXPECT_TRUE (host.isHQActive());
    EXPECT_EQ (host.getLatency(), 642);
    EXPECT_EQ (swaps, 1);
    EXPECT_EQ (audioThreadAllocations.load(), 0);
    EXPECT_EQ (log.countOn (std::this_thread::get_id()), 2u) << "only the two instances of the constructor";
    EXPECT_EQ (log.count(), buildsBefore + 1);

    // Fades in from silence over 50 ms.
    EXPECT_EQ (out[0][0], 0.0f);
    EXPECT_GT (out[0][4799], out[0][2400]);

    // First the new instance runs silent for twice its latency on the unfaded input, so that the
    // fade-in that follows finds its signal already there: the output is the fade alone. The
    // silence also lasts until the host, told the new latency in the first silent block, can have
    // re-aligned the track: that block and reportHoldBlocks more, here the longer of the two.
    constexpr size_t warmUp = std::max<size_t> (2 * 642, (1 + QNTPublicDSP::reportHoldBlocks) * 480);
    EXPECT_TRUE (std::all_of (out[0].begin(), out[0].begin() + warmUp, [] (float v) { return v == 0.0f; }));
    EXPECT_GT (out[0][warmUp + 1], 0.0f);
    EXPECT_NEAR (out[0][warmUp + 1200], 0.5f, 0.01f) << "half way through the fade-in";
    EXPECT_LT (out[0][warmUp + 2398], 1.0f);
    EXPECT_NEAR (out[0][warmUp + 2400], 1.0f, 1e-4f) << "the fade-in is over after 50 ms";
}

TEST (QNTPublicDSP, TheInstancePreparedAtConstructionAnnouncesItsLatencyWhileItWaits)
{
    BuildLog log;
    QNTPublicDSP host (makeHostConfig (48000), false, delayBinding (log));
    QNTAudioBuffer<float> in (2), out (2);
    in.setSize (512);
    out.setSize (512);

    // A block runs before "hq" is first routed, which then asks for the prepared HQ instance.
    host.process (&in, &out, nullptr, 512, false);
    host.setParameter (hqIndex, false, 1.0f);

    ASSERT_TRUE (host.isSwapPending());
    ASSERT_TRUE (host.isUpcomingReady());
    EXPECT_EQ (host.getLatency(), 557);
    EXPECT_EQ (host.getPendingLatency(), 642);
    EXPECT_EQ (log.count(), 2u) << "nothing new is built: the prepared instance is used";

    for (int b = 0; b < 6; ++b)
    {
        host.setParameter (hqIndex, false, 1.0f);
        host.process (&in, &out, nullptr, 512, false);
    }

    EXPECT_TRUE (host.isHQActive());
    EXPECT_EQ (host.getLatency(), 642);
}

TEST (QNTPublicDSP, TheNewInstanceSeesEveryParameterChangedAndThePlayState)
{
    SwapRig rig (false);

    rig.host.setPlaying (true);
    rig.host.setParameter (5, false, 0.25f);
    rig.silentBlock (0.0f);
    rig.settle (0.0f);
    rig.settle (1.0f);

    ASSERT_TRUE (rig.host.isHQActive());
    auto& hq = activeOf (rig.host);
    EXPECT_TRUE (hq.firstBlockAllChanged);
    EXPECT_TRUE (hq.firstBlockPlaying);
    EXPECT_EQ (hq.getParameters()[5].value, 0.25f);
    EXPECT_EQ (hq.getParameters()[hqIndex].value, 1.0f);
}

TEST (QNTPublicDSP, AnHQChangeAfterAResetIsBuiltOnTheWorkThread)
{
    struct Case
    {
        bool constructedWithHQ;
        float requested;
    };

    const Case cases[] = {{true, 0.0f}, {false, 1.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "built with HQ " << c.constructedWithHQ);
        SwapRig rig (c.constructedWithHQ);
        const float current = c.constructedWithHQ ? 1.0f : 0.0f;

        // Run a while in the current mode so that no instance is prepared any more.
        rig.silentBlock (current);
        rig.settle (current);
        rig.silentBlock (current);

        rig.host.reset();
        ASSERT_FALSE (rig.host.wasBlockProcessed());

        const auto onThisThread = rig.log.countOn (std::this_thread::get_id());
        audioThreadAllocations = 0;
        {
            const AudioThreadScope audio;
            rig.host.setParameter (hqIndex, false, c.requested);
        }

        EXPECT_EQ (rig.log.countOn (std::this_thread::get_id()), onThisThread) << "built on the calling thread";
        EXPECT_EQ (audioThreadAllocations.load(), 0);
        EXPECT_TRUE (rig.host.isSwapPending());

        rig.settle (c.requested);
        EXPECT_EQ (rig.host.isHQActive(), c.requested == 1.0f);
    }
}

TEST (QNTPublicDSP, AChangeWhileASwapIsPendingWaitsForItsRelease)
{
    SwapRig rig (true);

    EXPECT_TRUE (rig.host.isHQActive());
    EXPECT_FALSE (rig.host.isSwapPending()) << "built with HQ on: nothing is left pending";

    rig.silentBlock (1.0f);
    rig.silentBlock (0.0f);
    ASSERT_TRUE (rig.host.isSwapPending());
    EXPECT_FALSE (rig.host.isHQRequested());

    // Back on while the swap to off is pending: stored, nothing started.
    rig.silentBlock (1.0f);
    EXPECT_FALSE (rig.host.isHQRequested());

    rig.settle (0.0f);
    EXPECT_FALSE (rig.host.isHQActive());

    // The next routing of the stored "hq" = 1 starts the swap back.
    rig.settle (1.0f);
    EXPECT_TRUE (rig.host.isHQActive());
    EXPECT_EQ (rig.host.getLatency(), 642);
}

TEST (QNTPublicDSP, ResetDuringAPendingSwapSwapsAtOnceWithoutAFade)
{
    SwapRig rig (false);
    const std::vector<std::vector<float>> ones (2, std::vector<float> (512, 1.0f));

    rig.silentBlock (0.0f);
    rig.settle (0.0f);

    rig.silentBlock (1.0f);
    ASSERT_TRUE (rig.host.isSwapPending());
    rig.host.reset();

    EXPECT_TRUE (rig.host.isHQActive());
    EXPECT_EQ (rig.host.getLatency(), 642);

    rig.out.clear();

    for (int b = 0; b < 4; ++b)
        rig.driver.block (ones, 0, 1.0f, rig.out);

    EXPECT_NEAR (rig.out[0][4 * 512 - 1], 1.0f, 1e-3f) << "no fade after the reset";
}

// The host was told the new mode's latency in the first silent block; a build that failed after
// that left it with that latency while the old instance went on playing, the track misaligned.
TEST (QNTPublicDSP, ABuildThatFailsAfterTheNewLatencyWasToldTellsTheOldOneAndFadesInOnceHeard)
{
    struct Case
    {
        const char* name;
        bool deferred;  ///< the report reaches the host through the message thread
        int heardAfter; ///< with deferred, blocks after the failure before the host hears of it
    };

    const Case cases[] = {
        {"the host reads the latency with every block", false, 0},
        {"the host hears of it from the message thread", true, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwapRig rig (false);
        rig.host.setLatencyReportDeferred (c.deferred);
        std::vector<int> told;
        rig.host.latencyAnnounced.connect ([&told, &rig] { told.push_back (rig.host.getReportedLatency()); }, nullptr);
        const std::vector<std::vector<float>> ones (2, std::vector<float> (512, 1.0f));

        rig.silentBlock (0.0f);
        rig.settle (0.0f);
        rig.log.holdHQ = true;
        rig.log.failHQ = true;

        // 2400 samples of fade-out, then silent blocks while the build is held.
        for (int b = 0; b < 7; ++b)
            rig.driver.block (ones, 0, 1.0f, rig.out);

        ASSERT_EQ (told, std::vector<int> ({642}));
        EXPECT_EQ (rig.host.getLatency(), 557);

        if (c.deferred)
            rig.host.latencyReportHeard();

        rig.log.holdHQ = false;
        rig.host.waitForWorkThread();
        rig.out.clear();

        // The failure is taken back in the next block: the old latency is told again, and the
        // path stays silent until the host can have re-aligned back.
        const int silentBlocks = c.deferred ? c.heardAfter + static_cast<int> (QNTPublicDSP::deferredReportHoldBlocks)
                                            : 1 + static_cast<int> (QNTPublicDSP::reportHoldBlocks);

        for (int b = 0; b < silentBlocks + 12; ++b)
        {
            if (c.deferred && b == c.heardAfter)
                rig.host.latencyReportHeard();

            rig.driver.block (ones, 0, 1.0f, rig.out);
        }

        EXPECT_EQ (told, std::vector<int> ({642, 557}));
        EXPECT_EQ (rig.host.getReportedLatency(), 557);
        EXPECT_FALSE (rig.host.isHQActive());

        // The old instance's input was faded too: it sounds again one latency into its fade-in.
        const auto firstSound = static_cast<size_t> (
            std::find_if (rig.out[0].begin(), rig.out[0].end(), [] (float v) { return v != 0.0f; }) -
            rig.out[0].begin());
        EXPECT_GE (firstSound, static_cast<size_t> (silentBlocks * 512))
            << "sounds before the host can have re-aligned";
        EXPECT_LE (firstSound, static_cast<size_t> (silentBlocks * 512 + 557 + 1));
        EXPECT_NEAR (rig.out[0].back(), 1.0f, 1e-4f) << "the old instance plays on";
    }
}

TEST (QNTPublicDSP, AnHQToggleStormStaysFiniteBoundedAndOffTheAudioThread)
{
    BuildLog log;
    QNTPublicDSP host (makeHostConfig (44100), false, delayBinding (log));
    int swaps = 0;
    host.dspSwapped.connect ([&swaps] { ++swaps; }, nullptr);

    Driver driver (host, 2, 2, 128);
    const auto signal = noise (2, 128 * 64, 21, 1.0f);
    std::vector<std::vector<float>> out;
    std::mt19937 generator (4);
    std::uniform_int_distribution<int> period (1, 7);

    driver.block (signal, 0, 0.0f, out);
    const auto buildsOnAudioThread = log.countOn (std::this_thread::get_id());
    audioThreadAllocations = 0;

    float hq = 0.0f;
    int untilToggle = period (generator);
    size_t nonFinite = 0;
    float largest = 0.0f;

    driver.audioThread = true;

    for (int b = 0; b < 5000; ++b)
    {
        if (--untilToggle == 0)
        {
            hq = 1.0f - hq;
            untilToggle = period (generator);
        }

        out.clear();
        driver.block (signal, static_cast<size_t> (b % 64) * 128, hq, out, 1 + static_cast<unsigned> (b * 37) % 128);

        // Far faster than real time: in between the work thread may lag any number of blocks,
        // but every 16th block it has caught up, as it would in real time.
        if (b % 16 == 15)
            host.waitForWorkThread();

        for (const auto& channel : out)
            for (auto v : channel)
            {
                nonFinite += !std::isfinite (v);
                largest = std::max (largest, std::abs (v));
            }
    }

    EXPECT_EQ (nonFinite, 0u);
    EXPECT_LE (largest, 1.5f);
    EXPECT_EQ (audioThreadAllocations.load(), 0);
    EXPECT_EQ (log.countOn (std::this_thread::get_id()), buildsOnAudioThread);
    EXPECT_GT (swaps, 10) << "the storm should have completed many mode changes";
}

TEST (QNTPublicDSP, AFailedBuildKeepsTheActiveInstancePlayingAndALaterRequestSucceeds)
{
    enum class After
    {
        keepRoutingOn, // the processor routes "hq" = 1 every block: no retry, no fading
        routeOff,
        reset
    };

    struct Case
    {
        const char* name;
        bool requestBeforeFirstBlock;
        After after;
    };

    const Case cases[] = {
        {"while playing, hq stays on", false, After::keepRoutingOn},
        {"while playing, then hq off", false, After::routeOff},
        {"while playing, then a reset", false, After::reset},
        {"before the first block", true, After::keepRoutingOn},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwapRig rig (false);
        int failures = 0;
        int swaps = 0;
        rig.host.dspBuildFailed.connect ([&failures] { ++failures; }, nullptr);
        rig.host.dspSwapped.connect ([&swaps] { ++swaps; }, nullptr);
        const std::vector<std::vector<float>> ones (2, std::vector<float> (512, 1.0f));

        if (!c.requestBeforeFirstBlock)
        {
            // Drop the instance prepared at construction, so that "hq" on must build one.
            rig.silentBlock (0.0f);
            rig.settle (0.0f);
        }
        else
        {
            rig.host.setParameter (hqIndex, false, 0.0f);
            rig.host.waitForWorkThread();
        }

        rig.log.failHQ = true;
        const auto buildsBefore = rig.log.count();

        if (c.requestBeforeFirstBlock)
            rig.host.setParameter (hqIndex, false, 1.0f);
        else
            rig.driver.block (ones, 0, 1.0f, rig.out);

        rig.host.waitForWorkThread();
        EXPECT_EQ (rig.log.count(), buildsBefore + 1);

        if (c.after == After::reset)
            rig.host.reset();

        const float hq = c.after == After::routeOff ? 0.0f : 1.0f;
        rig.out.clear();

        for (int b = 0; b < 12; ++b)
        {
            rig.driver.block (ones, 0, hq, rig.out);
            rig.host.waitForWorkThread();
        }

        EXPECT_EQ (failures, 1);
        EXPECT_EQ (swaps, 0);
        EXPECT_FALSE (rig.host.isSwapPending());
        EXPECT_FALSE (rig.host.isHQActive());
        EXPECT_EQ (rig.host.getLatency(), 557);
        EXPECT_EQ (rig.host.getPendingLatency(), 557);
        EXPECT_EQ (rig.log.count(), buildsBefore + 1) << "the failed request is not retried every block";

        // The instance that played before goes on at full level: the last blocks carry the input.
        EXPECT_EQ (rig.out[0].back(), 1.0f);
        EXPECT_EQ (rig.out[1][rig.out[1].size() - 512], 1.0f);

        // Once building works again, the next change of "hq" is carried out.
        rig.log.failHQ = false;

        rig.silentBlock (0.0f);
        rig.settle (1.0f);
        EXPECT_TRUE (rig.host.isHQActive());
        EXPECT_EQ (rig.host.getLatency(), 642);
        EXPECT_EQ (swaps, 1);
        EXPECT_EQ (failures, 1);
    }
}

// Offline (an export) a change must not go on silent while its instance is built, or the rendered
// audio keeps that silence; but a wait must end: when the build is done, when the host goes back to
// real time, or after the longest wait. In real time the block never waits.
TEST (QNTPublicDSP, AnOfflineBlockWaitsForTheBuildOnlyWhileItMay)
{
    enum class Meanwhile
    {
        nothing,
        buildFinishes,
        hostGoesRealtime
    };

    struct Case
    {
        const char* name;
        bool offline;
        std::chrono::milliseconds longestWait;
        Meanwhile meanwhile;
        bool swapsInThatBlock;
    };

    constexpr auto forever = std::chrono::hours (1);
    const Case cases[] = {
        {"real time", false, forever, Meanwhile::nothing, false},
        {"offline, the build finishes", true, forever, Meanwhile::buildFinishes, true},
        {"offline, the host goes back to real time", true, forever, Meanwhile::hostGoesRealtime, false},
        {"offline, the longest wait runs out", true, std::chrono::milliseconds (50), Meanwhile::nothing, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwapRig rig (false);
        int swaps = 0;
        rig.host.dspSwapped.connect ([&swaps] { ++swaps; }, nullptr);

        // Drop the instance prepared at construction, so that "hq" on must build one.
        rig.silentBlock (0.0f);
        rig.settle (0.0f);
        rig.host.setNonRealtime (c.offline, c.longestWait);
        rig.log.holdHQ = true;

        // The fade-out: 2400 samples, over by the end of the fifth block of 512. The sixth would
        // swap if the instance were there.
        const std::vector<std::vector<float>> ones (2, std::vector<float> (512, 1.0f));

        for (int b = 0; b < 5; ++b)
            rig.driver.block (ones, 0, 1.0f, rig.out);

        ASSERT_EQ (rig.out[0].back(), 0.0f);
        ASSERT_EQ (swaps, 0);

        std::thread meanwhile (
            [&c, &rig]
            {
                if (c.meanwhile == Meanwhile::nothing)
                    return;

                std::this_thread::sleep_for (std::chrono::milliseconds (50));

                if (c.meanwhile == Meanwhile::buildFinishes)
                    rig.log.holdHQ = false;
                else
                    rig.host.setNonRealtime (false);
            });

        rig.out.clear();
        rig.driver.block (ones, 0, 1.0f, rig.out);
        meanwhile.join();

        EXPECT_EQ (swaps, c.swapsInThatBlock ? 1 : 0);
        EXPECT_EQ (rig.host.isHQActive(), c.swapsInThatBlock);

        // Either way the block is silent: at the end of the fade-out, or the new instance warming up.
        EXPECT_TRUE (std::all_of (rig.out[0].begin(), rig.out[0].end(), [] (float v) { return v == 0.0f; }));

        // A change that was not waited for completes when its build does, as in real time.
        rig.log.holdHQ = false;
        rig.settle (1.0f);
        EXPECT_TRUE (rig.host.isHQActive());
        EXPECT_EQ (rig.host.getLatency(), 642);
        EXPECT_EQ (swaps, 1);
    }
}

// A change that comes while the previous one still releases its instance starts only after the
// release; offline that would put it as many blocks later than asked as the release takes, so the
// block waits for the release there (in real time it starts at a later block).
TEST (QNTPublicDSP, AnOfflineChangeWaitsForTheReleaseOfThePreviousOne)
{
    struct Case
    {
        const char* name;
        bool offline;
        bool startsInThatBlock;
    };

    for (const auto& c : {Case{"real time", false, false}, Case{"offline", true, true}})
    {
        SCOPED_TRACE (c.name);
        SwapRig rig (false);
        rig.host.setNonRealtime (c.offline);
        rig.log.holdRelease = true;

        // The first routing of "hq" = 0 releases the HQ instance prepared at construction.
        rig.silentBlock (0.0f);
        ASSERT_TRUE (rig.host.isSwapPending());

        std::thread releaseFinishes (
            [&rig]
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
                rig.log.holdRelease = false;
            });

        rig.silentBlock (1.0f);
        const bool started = rig.host.isHQRequested();
        releaseFinishes.join();
        EXPECT_EQ (started, c.startsInThatBlock);

        rig.settle (1.0f);
        EXPECT_TRUE (rig.host.isHQActive());
    }
}

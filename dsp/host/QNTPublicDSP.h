#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/host/QNTAbstractDSP.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTCrossfaded.h"
#include "dsp/delay/QNTDelay.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "dsp/resampling/QNTSRC.h"
#include "dsp/host/QNTSingleFunctionWorkThread.h"
#include "vector/array/QNTArray.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The object the processor runs the audio through: it hosts the product's DSP instance and does
    everything around it.

    - routes the host's main and sidechain inputs into its own buffers and the result back out;
    - applies the pre- and post-process gains ("ppig", "ppog"), smoothed in decibels;
    - Master On/Off ("power"): a 50 ms crossfade to the dry input, delayed by the reported latency;
    - "HQ Mode" ("hq"): runs the DSP at twice the host rate between two resamplers, switching by
      building a second instance on the work thread, fading out, swapping it in between two blocks,
      letting it run silent on the unfaded input for twice its latency and fading back in; a build
      that fails leaves the active instance playing and is reported; rendering offline, the block
      that would go on silent waits for the build instead. The new latency is announced in the
      first silent block, and the path stays silent until the host can have re-aligned for it;
    - takes NaN and infinite input samples as 0 (main and sidechain) before anything sees them;
    - holds the stereo-link parameters at 0 unless both buses are stereo; forwards "rstm" and the
      transport; flushes denormals for each block; and keeps the latency the processor reports.

    The host does not know the product: the product hands it a binding with a factory that builds
    its instance for a configuration and an oversampling factor (0 or 2), optionally a hook that
    runs an instance's latency padding on its oversampled output, and the positions of the
    parameters above.

    Threads: construction and reset on the preparing thread; process, setParameter and setPlaying on
    the audio thread, where nothing is allocated, built or destroyed once a block has run.
*/
class QNTPublicDSP
{
public:
    using HostConfig = QNTAbstractDSP::HostConfig;

    /** Builds a ready instance for the configuration at an oversampling factor (0: host rate,
        2: twice the host rate). Called on the constructing thread and on the work thread.
    */
    using DSPFactory = std::function<std::shared_ptr<QNTAbstractDSP> (const HostConfig&, unsigned oversamplingFactor)>;

    /** Delays an oversampled instance's output (frames at the doubled rate, in place) by its
        latency padding. Audio thread; must not allocate.
    */
    using LatencyPadder = std::function<void (QNTAbstractDSP&, QNTAudioBuffer<float>&, unsigned frames)>;

    /** Where the parameters the host itself acts on sit among the instance's parameters. */
    struct ParameterIndices
    {
        unsigned power = 0;       ///< Master On/Off (0 or 1)
        unsigned hq = 0;          ///< HQ Mode (0 or 1)
        unsigned resetMeters = 0; ///< Reset Meters: a rise clears the meters
        unsigned preGain = 0;     ///< input gain in dB
        unsigned postGain = 0;    ///< output gain in dB

        /** Parameters that only make sense for stereo in and out; held at 0 otherwise. */
        std::vector<unsigned> stereoOnly;
    };

    /** What the product hands the host: how to build its instances, how to pad an oversampled
        instance's latency (optional), and where the host's own parameters sit.
    */
    struct ProductBinding
    {
        DSPFactory makeDSP;
        LatencyPadder padLatency;
        ParameterIndices indices;
    };

    /** Master On/Off: a linear 50 ms crossfade between the processed signal and the dry input,
        which runs through a delay line as long as the longest latency the host can report.
        Built with the host; used on the audio thread.
    */
    class BypassSwitch
    {
    public:
        /** A switch for numChannels output channels, blocks of up to maxBlockSize frames and a dry
            delay of up to capacity samples, in the processed state. Throws std::bad_alloc.
        */
        BypassSwitch (unsigned numChannels, unsigned maxBlockSize, double sampleRate, unsigned capacity);

        /** Takes the block's main input into the dry path (before any gain). */
        void pushDry (const QNTAudioBuffer<float>& mainInput, unsigned frames) noexcept;

        /** Mixes the dry path, delayed by delaySamples, into out for the state of the switch. */
        void mix (QNTAudioBuffer<float>& out, unsigned frames, unsigned delaySamples) noexcept;

        /** Output channels. */
        unsigned numChannels;

        /** Capacity of the dry delay in samples (0: no delay line). */
        unsigned latency;

        /** The dry signal of the current block. */
        QNTAudioBuffer<float> dryBuffer;

        /** State true: processed; false: dry. */
        QNTCrossfaded<float, bool> crossfade;

        /** The dry delay; null when the capacity is 0. */
        std::unique_ptr<QNTDelay<float>> dryDelay;

    private:
        void readDry (unsigned frames, unsigned delaySamples) noexcept;
    };

    /** The three converters of HQ Mode: main input up, output down, sidechain up (the last set up
        only with sidechain channels). Built with the host.
    */
    class Resamplers
    {
    public:
        /** Host rate to twice the host rate, main input channels. */
        QNTSRC<double> inputUp;

        /** Twice the host rate back to the host rate, output channels. */
        QNTSRC<double> outputDown;

        /** Host rate to twice the host rate, sidechain channels. */
        QNTSRC<float> sidechainUp;

        /** Clears every converter that is set up. */
        void reset() noexcept;
    };

    /** Builds the host, its normal and its HQ instance (destroying the one not needed when hqOn),
        the resamplers, buffers, gains and switch. hqOn: "hq" is on. Throws std::runtime_error
        "QNTPublicDSP: no DSP instance" when the factory gives none, "QNTPublicDSP: parameter
        index out of range" when an index of the binding is beyond the instance's parameters, the
        resamplers' set-up errors for rates below 8000 Hz, and whatever the factory throws.
    */
    QNTPublicDSP (const HostConfig& config, bool hqOn, ProductBinding binding);

    /** Stops the work thread first (a build not yet started is dropped), then frees everything. */
    ~QNTPublicDSP();

    QNTPublicDSP (const QNTPublicDSP&) = delete;
    QNTPublicDSP& operator= (const QNTPublicDSP&) = delete;

    /** Processes one block of frames (at most maxBlockSize; more are cut to it) from in (and the
        sidechain, when hasSidechain and the configuration has sidechain channels) into out. Audio
        thread.
    */
    void process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain,
                  unsigned frames, bool hasSidechain) noexcept;

    /** Hands a parameter's real value to the active instance ("lm", "lsg", "la" as 0 unless both
        buses are stereo); a change of "hq" may start a mode change. Audio thread.
    */
    void setParameter (unsigned index, bool applyTransform, float value) noexcept;

    /** Stores the play state and forwards it to the active instance. Audio thread. */
    void setPlaying (bool isPlaying) noexcept;

    /** The play state last passed to setPlaying. */
    bool isPlaying() const noexcept { return playing; }

    /** Returns to the state after construction (gains and switch jump at their next change),
        completing a pending mode change at once after the work thread has finished its job.
        Not concurrent with process.
    */
    void reset();

    /** How long an offline block waits at most for the build of a mode change. */
    static constexpr std::chrono::milliseconds longestBuildWait{5000};

    /** The host renders faster than real time (an export or bounce: JUCE's isNonRealtime). Then a
        mode change does not go on silent for as long as its build takes, which would leave that
        much silence in the rendered audio: the block at the end of the fade-out waits for the
        build (at most longestWait, and no longer once this is cleared), and the change goes on
        as in real time with a build that took no time; likewise a change that comes while the
        previous one still releases its instance waits for the release rather than start later.
        A job that takes longer than that is waited for as in real time, silent, and no offline
        wait happens again until the next change starts. In real time nothing waits.
        Set on the audio thread before each block; clearing it may come from any thread.
    */
    void setNonRealtime (bool isNonRealtime, std::chrono::milliseconds longestWait = longestBuildWait) noexcept;

    /** The host renders faster than real time. */
    bool isNonRealtime() const noexcept { return nonRealtime.load(); }

    /** Latency of the active instance in host samples: the dry delay. */
    int getLatency() const noexcept { return latency.load(); }

    /** The latency the host is to be told, in host samples: the requested mode's from the first
        silent block of a mode change on (a host re-aligns the track when it learns of it, and
        must do so while nothing sounds), else the active instance's. Any thread.
    */
    int getReportedLatency() const noexcept { return announced.load() ? pendingLatency.load() : latency.load(); }

    /** Blocks that stay silent, once the host has heard of a latency change, before the fade-in
        may start: a host re-aligns at the start of a block at the earliest, some one block later.
    */
    static constexpr unsigned reportHoldBlocks = 2;

    /** The same for a host told through the message thread: it takes the report in on a thread of
        its own, and Ardour's VST3 host re-aligned up to three blocks after hearing of it.
    */
    static constexpr unsigned deferredReportHoldBlocks = 4;

    /** The longest a path stays silent waiting for the host to hear of a latency change told
        through the message thread, in seconds of audio: a stalled message thread must not hold
        the track silent for longer.
    */
    static constexpr double longestReportWait = 0.2;

    /** The host learns of a latency change only once the message thread has told it (VST3), not
        with the block that shows it (LV2 reads it after every block). Then a change stays silent
        until latencyReportHeard, and deferredReportHoldBlocks blocks more; no block waits for it,
        offline neither. Set while no block runs.
    */
    void setLatencyReportDeferred (bool deferred) noexcept { reportDeferred = deferred; }

    /** The host has been told the latency last announced (see setLatencyReportDeferred). Any
        thread: the message thread, once it told the host.
    */
    void latencyReportHeard() noexcept;

    /** Latency of the upcoming instance in host samples. */
    int getPendingLatency() const noexcept { return pendingLatency.load(); }

    /** A mode change is under way (from the accepted request until its release has run). */
    bool isSwapPending() const noexcept { return swapPending.load(); }

    /** The upcoming instance is built and not yet swapped in. */
    bool isUpcomingReady() const noexcept { return upcomingReady.load(); }

    /** The active instance runs at twice the host rate. */
    bool isHQActive() const noexcept { return hqActive.load(); }

    /** The mode of the last accepted request. */
    bool isHQRequested() const noexcept { return hqRequested.load(); }

    /** Latency of the resampler pair in host samples. */
    double getResamplerLatency() const noexcept { return resamplerLatency; }

    /** The instance the blocks run. Read on the audio thread, or while no block runs. */
    const std::shared_ptr<QNTAbstractDSP>& getActiveDSP() const noexcept { return activeDSP; }

    /** Where the host's own parameters sit, as the product handed them in. */
    const ParameterIndices& getParameterIndices() const noexcept { return indices; }

    /** The configuration the host was built for. */
    const HostConfig& getConfig() const noexcept { return config; }

    /** A block has run since construction or the last reset. */
    bool wasBlockProcessed() const noexcept { return blockProcessed; }

    /** Starts building the instance for the requested mode on the work thread. Never waits: while
        the work thread is busy the job is kept and handed over at the next block or reset.
    */
    void initUpcomingDSP() noexcept;

    /** Swaps the upcoming instance in when a change is pending and it is ready (and, with
        whenFadedOut, the fade-out has reached 0); the replaced instance is released on the work
        thread or, without releaseOnWorkThread, at once.
    */
    void completeDSPSwap (bool whenFadedOut, bool releaseOnWorkThread);

    /** Drops the upcoming and the replaced instance and ends the pending change; posted to the
        work thread with onWorkThread, so the instance is destroyed there (handed over as
        initUpcomingDSP hands over its build).
    */
    void cleanupInactiveDSP (bool onWorkThread);

    /** Emitted after each completed swap, on the thread that completed it: latency report first. */
    KVXSignals::Signal<void()> dspSwapped;

    /** Emitted right after dspSwapped. */
    KVXSignals::Signal<void()> dspSwappedForUI;

    /** Emitted when the reported latency changes ahead of a swap (getReportedLatency): in the first
        silent block of a mode change, and back when the build fails after that. On the thread that
        runs the block or reset; the receiver shows the value and tells the host.
    */
    KVXSignals::Signal<void()> latencyAnnounced;

    /** Emitted when building the instance for a requested mode failed (it threw), on the thread
        that runs the next block or reset. The active instance plays on; the request is dropped
        until "hq" changes again.
    */
    KVXSignals::Signal<void()> dspBuildFailed;

    /** Waits until the work thread has finished every job the host gave it, handing over first
        a job kept back by a busy worker. Not on the audio thread; not concurrent with process.
    */
    void waitForWorkThread();

private:
    /** The jobs the host gives its work thread. */
    enum class WorkJob
    {
        none,
        build,
        release
    };

    std::function<void()> makeWorkJob (WorkJob job) noexcept;
    void postToWorkThread (WorkJob job) noexcept;
    void retryDeferredJob() noexcept;
    void handOverDeferredJob();
    void releaseInactiveDSP();
    void abandonFailedBuild() noexcept;
    int latencyOf (const QNTAbstractDSP& dsp) const noexcept;
    unsigned warmUpFrames (const QNTAbstractDSP& dsp) const noexcept;
    std::shared_ptr<QNTAbstractDSP> buildInstance (unsigned factor) const;
    void buildUpcomingDSP();
    void announceJobDone();
    bool isBuildOutstanding() const noexcept;
    bool isReleaseOutstanding() const noexcept;
    void announceLatency (int value) noexcept;
    bool isHeldForReport (unsigned frames) noexcept;
    void waitOffline (bool (QNTPublicDSP::*outstanding)() const noexcept) noexcept;
    void waitForBuild() noexcept;
    void requestHQ (bool requested) noexcept;
    /** Copies the host's main input, and its sidechain when keyWanted, into the base buffers. */
    void fillInput (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* sidechain, unsigned frames, bool hasSidechain,
                    bool keyWanted) noexcept;
    void updateTargets (QNTAbstractDSP& dsp) noexcept;
    void applyGain (QNTEasingFloat<float>& gain, QNTAudioBuffer<float>& buffer, unsigned frames) noexcept;
    bool advanceSwapFade (unsigned frames) noexcept;
    void applyFade (QNTAudioBuffer<float>& buffer, unsigned frames) noexcept;
    void runNormal (QNTAbstractDSP& dsp, unsigned frames, bool hasSidechain, bool fading) noexcept;
    void runHQ (QNTAbstractDSP& dsp, unsigned frames, bool hasSidechain, bool fading) noexcept;
    void copyOut (QNTAudioBuffer<float>& out, unsigned frames) noexcept;

    HostConfig config;
    DSPFactory makeDSP;
    LatencyPadder padLatency;
    ParameterIndices indices;
    unsigned oversamplingFactor = 2;
    bool playing = false;
    bool blockProcessed = false;
    bool bypassSnap = true;
    std::atomic<int> pendingLatency{0};
    std::atomic<int> latency{0};
    double resamplerLatency = 0.0;
    // The latency of each mode's instance (normal, HQ): fixed by the configuration, so that a
    // change can announce it before the instance is built.
    std::array<int, 2> modeLatencies{};
    std::shared_ptr<QNTAbstractDSP> upcomingDSP;
    std::shared_ptr<QNTAbstractDSP> activeDSP;
    std::shared_ptr<QNTAbstractDSP> inactiveDSP;
    std::unique_ptr<QNTEasingFloat<float>> swapFade;

    // An instance swapped in during playback starts from silence: its lookahead is empty and its
    // gain reduction idle. It runs on the unfaded input, its output held at 0, for fadeInHold more
    // frames before its fade-in starts, so that its gain has met the signal before any of it is
    // heard; a fade-in on a cold instance let the programme through up to 2 dB too loud.
    // inputUnfaded: the instance that plays came in that way and its input is not faded (until the
    // fade is back at 1), so that no fade-out or fade-in steps the level its detector sees.
    // heldFade: the fade of a block in which the hold ends and the fade-in begins.
    unsigned fadeInHold = 0;
    bool inputUnfaded = false;
    QNTArray<float> heldFade;
    // The latency announcement of a mode change. announced: the host is to be told pendingLatency
    // (until the swap or a failed build). reportHolding: the path stays silent until the host can
    // have re-aligned for what it was told: while reportUnheard (a message-thread report not yet
    // delivered; for at most longestReportWait, counted in reportWaitedFrames), then
    // for reportBlocksLeft blocks.
    std::atomic<bool> announced{false};
    std::atomic<bool> reportDeferred{false};
    std::atomic<bool> reportUnheard{false};
    bool reportHolding = false;
    unsigned reportBlocksLeft = 0;
    unsigned reportWaitedFrames = 0;
    // The swap fade of the current block: per sample when not null, else fadeScalar.
    const float* fadeCurve = nullptr;
    float fadeScalar = 1.0f;
    std::unique_ptr<Resamplers> resamplers;
    std::unique_ptr<QNTAudioBuffer<float>> upInput;
    std::unique_ptr<QNTAudioBuffer<float>> upOutput;
    std::unique_ptr<QNTAudioBuffer<float>> baseInput;
    std::unique_ptr<QNTAudioBuffer<float>> baseMainInput;
    std::unique_ptr<QNTAudioBuffer<float>> baseSidechain;
    std::unique_ptr<QNTAudioBuffer<float>> baseOutput;
    std::unique_ptr<BypassSwitch> bypass;
    std::unique_ptr<QNTEasingFloat<float>> preGain;
    std::unique_ptr<QNTEasingFloat<float>> postGain;
    std::atomic<bool> swapPending{false};
    std::atomic<bool> upcomingReady{false};
    std::atomic<bool> hqActive{false};
    std::atomic<bool> hqRequested{false};
    std::atomic<bool> buildFailed{false};

    // A job the busy work thread could not take without waiting; audio thread, or reset.
    WorkJob deferredJob = WorkJob::none;

    // Offline waiting for the work thread: the flag and bound the processor sets, the work
    // thread's announcement that a job is done, and (audio thread) that a wait ran out.
    std::atomic<bool> nonRealtime{false};
    std::atomic<std::chrono::milliseconds::rep> buildWaitLimit{longestBuildWait.count()};
    std::mutex buildMutex;
    std::condition_variable buildDone;
    bool workerTooSlow = false;
    std::unique_ptr<QNTAudioBuffer<float>> upMainInput;
    std::unique_ptr<QNTAudioBuffer<float>> upSidechain;

    // Last, so that it is destroyed first: no job may run while the members above go away.
    std::unique_ptr<QNTSingleFunctionWorkThread> workThread;
};

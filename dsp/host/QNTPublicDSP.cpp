#include "dsp/host/QNTPublicDSP.h"

#include "dsp/host/QNTPublicDSPAVX2.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/vQNT_dazftzSentry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{
constexpr float gainRampTime = 0.25f;

unsigned toCount (int value) noexcept { return static_cast<unsigned> (std::max (value, 0)); }

#include "dsp/host/QNTPublicDSPSanitise.inl"

void copySanitised (const float* src, float* dst, unsigned n) noexcept
{
    if (vQNT_heldLevel() >= 8)
        QNTPublicDSPAVX2::copySanitised (src, dst, n);
    else
        copySanitisedKernel (src, dst, n);
}

// Copies frames of src into dst: equal counts one to one, a one-channel source into every
// channel, else the common channels; channels left over are silenced rather than left stale.
// With sanitise, as copySanitised.
void copyChannels (const QNTAudioBuffer<float>& src, QNTAudioBuffer<float>& dst, unsigned frames,
                   bool sanitise = false) noexcept
{
    const auto from = src.getNumChannels();
    const auto to = dst.getNumChannels();

    for (unsigned c = 0; c < to; ++c)
    {
        auto* out = dst.getWritePointer (c);

        if (from == 1 || c < from)
        {
            const auto* in = src.getReadPointer (from == 1 ? 0 : c);

            if (sanitise)
                copySanitised (in, out, frames);
            else
                std::memmove (out, in, sizeof (float) * frames);
        }
        else
        {
            std::fill (out, out + frames, 0.0f);
        }
    }
}
} // namespace

//==============================================================================
QNTPublicDSP::BypassSwitch::BypassSwitch (unsigned channels, unsigned maxBlockSize, double sampleRate,
                                          unsigned capacity)
    : numChannels (channels), latency (capacity), dryBuffer (channels),
      crossfade (QNTAudioConfig{maxBlockSize, sampleRate, nullptr, static_cast<int> (channels)}, 0)
{
    dryBuffer.setSize (std::max (maxBlockSize, 1u));
    crossfade.setTime (50.0f);
    crossfade.reset (true);

    if (capacity > 0)
    {
        dryDelay = std::make_unique<QNTDelay<float>>();
        dryDelay->setup (numChannels, maxBlockSize, capacity);
    }
}

void QNTPublicDSP::BypassSwitch::pushDry (const QNTAudioBuffer<float>& mainInput, unsigned frames) noexcept
{
    if (latency > 0 && mainInput.getNumChannels() == numChannels)
    {
        dryDelay->write (mainInput, frames);
        return;
    }

    copyChannels (mainInput, dryBuffer, frames);

    if (latency > 0)
        dryDelay->write (dryBuffer, frames);
}

void QNTPublicDSP::BypassSwitch::readDry (unsigned frames, unsigned delaySamples) noexcept
{
    dryDelay->delay = std::min (delaySamples, latency);
    dryDelay->read (0, dryBuffer, frames);
}

void QNTPublicDSP::BypassSwitch::mix (QNTAudioBuffer<float>& out, unsigned frames, unsigned delaySamples) noexcept
{
    if (crossfade.isSwitching())
    {
        if (latency > 0)
            readDry (frames, delaySamples);

        const bool leavingProcessed = crossfade.getState();
        const auto channels = std::min (out.getNumChannels(), numChannels);

        for (unsigned c = 0; c < channels; ++c)
        {
            auto* processed = out.getWritePointer (c);
            const auto* dry = dryBuffer.getReadPointer (c);

            if (leavingProcessed)
                crossfade.mix (processed, dry, processed, frames);
            else
                crossfade.mix (dry, processed, processed, frames);
        }

        return;
    }

    if (crossfade.getState())
        return;

    if (latency > 0)
    {
        dryDelay->delay = std::min (delaySamples, latency);
        dryDelay->read (0, out, frames);
    }
    else
    {
        copyChannels (dryBuffer, out, frames);
    }
}

void QNTPublicDSP::Resamplers::reset() noexcept
{
    inputUp.reset();
    sidechainUp.reset();
    outputDown.reset();
}

//==============================================================================
QNTPublicDSP::QNTPublicDSP (const HostConfig& hostConfig, bool hqOn, ProductBinding binding)
    : config (hostConfig), makeDSP (std::move (binding.makeDSP)), padLatency (std::move (binding.padLatency)),
      indices (std::move (binding.indices))
{
    const auto maxBlock = std::max (toCount (config.maxBlockSize), 1u);
    const auto numInputs = toCount (config.numInputChannels);
    const auto numOutputs = toCount (config.numOutputChannels);
    const auto numSidechains = toCount (config.numSidechainChannels);
    const auto rate = config.sampleRate;

    activeDSP = upcomingDSP = buildInstance (0);

    // Checked once here so that the audio thread can index the parameter states unchecked.
    const auto numParameters = activeDSP->getParameters().size();
    auto inRange = [numParameters] (unsigned index) { return index < numParameters; };

    if (!inRange (indices.power) || !inRange (indices.hq) || !inRange (indices.resetMeters) ||
        !inRange (indices.preGain) || !inRange (indices.postGain) ||
        !std::all_of (indices.stereoOnly.begin(), indices.stereoOnly.end(), inRange))
        throw std::runtime_error ("QNTPublicDSP: parameter index out of range");

    resamplers = std::make_unique<Resamplers>();
    workThread = std::make_unique<QNTSingleFunctionWorkThread>();

    // The doubled rate is formed from the whole-hertz rate, as the converters use it, so that
    // the pair is always an exact 2:1 and never a fractional conversion.
    const double wholeRate = std::floor (rate);
    unsigned upMaximum = maxBlock;
    unsigned downMaximum = 2 * maxBlock;
    resamplers->inputUp.setup (&upMaximum, nullptr, numInputs, 0, 0, rate, 2.0 * wholeRate);

    if (numSidechains > 0)
        resamplers->sidechainUp.setup (&upMaximum, nullptr, numSidechains, 0, 0, rate, 2.0 * wholeRate);

    resamplers->outputDown.setup (&downMaximum, nullptr, numOutputs, 0, 0, 2.0 * wholeRate, rate);
    resamplerLatency = resamplers->inputUp.latency() / 2.0 + resamplers->outputDown.latency();

    upcomingDSP = buildInstance (oversamplingFactor);
    modeLatencies = {latencyOf (*activeDSP), latencyOf (*upcomingDSP)};
    const auto capacity = toCount (std::max (modeLatencies[0], modeLatencies[1]));

    upInput = std::make_unique<QNTAudioBuffer<float>> (numInputs + numSidechains);
    upInput->setSize (2 * maxBlock);
    upOutput = std::make_unique<QNTAudioBuffer<float>> (numOutputs);
    upOutput->setSize (2 * maxBlock);
    upMainInput = std::make_unique<QNTAudioBuffer<float>> (*upInput, 0, numInputs);

    if (numSidechains > 0)
        upSidechain = std::make_unique<QNTAudioBuffer<float>> (*upInput, numInputs, numInputs + numSidechains);

    swapFade = std::make_unique<QNTEasingFloat<float>> (QNTAudioConfig{maxBlock, rate, nullptr, 1});
    swapFade->range = 1.0f;
    swapFade->maxStep = static_cast<float> (20.0 / rate);
    swapFade->lowerBound = {0.0f, true};
    swapFade->upperBound = {1.0f, true};
    swapFade->jumpTo (1.0f);
    heldFade = QNTArray<float> (maxBlock, true);

    upcomingReady = true;
    hqActive = false;
    hqRequested = hqOn;
    swapPending = hqOn;

    // Building is allowed here, and only here, on the calling thread: nothing has been published.
    completeDSPSwap (false, false);

    latency = latencyOf (*activeDSP);
    pendingLatency = latency.load();

    baseInput = std::make_unique<QNTAudioBuffer<float>> (numInputs + numSidechains);
    baseInput->setSize (maxBlock);
    baseOutput = std::make_unique<QNTAudioBuffer<float>> (numOutputs);
    baseOutput->setSize (maxBlock);
    baseMainInput = std::make_unique<QNTAudioBuffer<float>> (*baseInput, 0, numInputs);

    if (numSidechains > 0)
        baseSidechain = std::make_unique<QNTAudioBuffer<float>> (*baseInput, numInputs, numInputs + numSidechains);

    bypass = std::make_unique<BypassSwitch> (numOutputs, maxBlock, rate, capacity);

    const auto makeGain = [maxBlock, rate]
    {
        auto gain = std::make_unique<QNTEasingFloat<float>> (QNTAudioConfig{maxBlock, rate, nullptr, 1});
        gain->range = 12.0f;
        gain->maxStep = static_cast<float> (240.0 / rate);
        gain->addTransform (QNTEasingFloat<float>::decibelsToGain);
        gain->jumpTo (0.0f);
        return gain;
    };

    preGain = makeGain();
    postGain = makeGain();
}

QNTPublicDSP::~QNTPublicDSP() { workThread.reset(); }

std::shared_ptr<QNTAbstractDSP> QNTPublicDSP::buildInstance (unsigned factor) const
{
    auto dsp = makeDSP ? makeDSP (config, factor) : nullptr;

    if (dsp == nullptr)
        throw std::runtime_error ("QNTPublicDSP: no DSP instance");

    dsp->reset();
    return dsp;
}

unsigned QNTPublicDSP::warmUpFrames (const QNTAbstractDSP& dsp) const noexcept
{
    // After one latency the first input sample reaches the output; the lookahead is part of the
    // latency, so after a second one the gain has also seen a whole lookahead of the programme
    // ahead of what is heard first.
    return 2 * toCount (latencyOf (dsp));
}

int QNTPublicDSP::latencyOf (const QNTAbstractDSP& dsp) const noexcept
{
    const auto own = dsp.getLatency();

    if (!dsp.getIsOversampled())
        return static_cast<int> (own);

    return static_cast<int> (
        std::trunc (static_cast<double> (own) / static_cast<double> (oversamplingFactor) + resamplerLatency));
}

//==============================================================================
void QNTPublicDSP::setParameter (unsigned index, bool applyTransform, float value) noexcept
{
    auto& dsp = *activeDSP;

    if (std::find (indices.stereoOnly.begin(), indices.stereoOnly.end(), index) != indices.stereoOnly.end())
    {
        const bool stereo = config.numInputChannels == 2 && config.numOutputChannels == 2;
        dsp.setParameter (index, stereo && applyTransform, stereo ? value : 0.0f);
        return;
    }

    dsp.setParameter (index, applyTransform, value);

    if (index == indices.hq && index < dsp.getParameters().size())
        requestHQ (dsp.getParameters()[index].value == 1.0f);
}

void QNTPublicDSP::setPlaying (bool isPlaying) noexcept
{
    playing = isPlaying;
    activeDSP->setPlaying (isPlaying);
}

void QNTPublicDSP::requestHQ (bool requested) noexcept
{
    // Offline a change that comes while the previous one is still releasing its instance would
    // start some blocks later than asked, as many as the release takes: it waits for the release.
    if (requested != hqRequested.load() && nonRealtime.load() && !workerTooSlow && isReleaseOutstanding())
        waitOffline (&QNTPublicDSP::isReleaseOutstanding);

    if (requested != hqRequested.load() && !swapPending.load())
    {
        // After a failed build the instance that plays may already be the one asked for.
        if (requested == hqActive.load() && !upcomingReady.load())
        {
            hqRequested = requested;
            return;
        }

        hqRequested = requested;
        swapPending = true;
        workerTooSlow = false;

        // A fade-in still held back does not start: the path fades out from where it is.
        fadeInHold = 0;

        if (!upcomingReady.load())
        {
            // Until a block has run nothing of this instance has been heard, so there is nothing
            // to fade out: the path goes silent at once and waits for the build.
            if (blockProcessed)
                swapFade->setTarget (0.0f, gainRampTime);
            else
                swapFade->jumpTo (0.0f);

            initUpcomingDSP();
            return;
        }

        // The instance prepared at construction is the one asked for. Its latency is the one to
        // announce while it waits to be swapped in.
        pendingLatency = latencyOf (*upcomingDSP);

        if (blockProcessed)
            swapFade->setTarget (0.0f, gainRampTime);
        else
            completeDSPSwap (false, true);

        return;
    }

    // A prepared instance for the other mode is no longer wanted: release it.
    if (requested == hqRequested.load() && !swapPending.load() && upcomingReady.load())
    {
        swapPending = true;
        upcomingReady = false;
        cleanupInactiveDSP (true);
    }
}

void QNTPublicDSP::initUpcomingDSP() noexcept
{
    // Always on the work thread: before the first block after a reset this runs on the audio
    // thread, where building an instance (allocation, filter design) would cause a dropout.
    postToWorkThread (WorkJob::build);
}

std::function<void()> QNTPublicDSP::makeWorkJob (WorkJob job) noexcept
{
    // Lambdas that capture only this fit in std::function's own storage: nothing is allocated.
    if (job == WorkJob::build)
        return [this]
        {
            buildUpcomingDSP();
            announceJobDone();
        };

    return [this]
    {
        releaseInactiveDSP();
        announceJobDone();
    };
}

void QNTPublicDSP::announceJobDone()
{
    // Taken and let go before the notification: an offline block that has just found the build
    // outstanding holds it until it waits, so it cannot miss the news.
    {
        const std::lock_guard<std::mutex> lock (buildMutex);
    }

    buildDone.notify_all();
}

void QNTPublicDSP::postToWorkThread (WorkJob job) noexcept
{
    // The audio thread must not wait for the worker, which holds its lock while a job runs: a job
    // it cannot hand over at once is kept and offered again at the next block.
    if (!workThread->tryPost (makeWorkJob (job)))
        deferredJob = job;
}

void QNTPublicDSP::retryDeferredJob() noexcept
{
    if (deferredJob == WorkJob::none)
        return;

    const auto job = deferredJob;
    deferredJob = WorkJob::none;
    postToWorkThread (job);
}

void QNTPublicDSP::handOverDeferredJob()
{
    if (deferredJob == WorkJob::none)
        return;

    workThread->post (makeWorkJob (deferredJob));
    deferredJob = WorkJob::none;
}

void QNTPublicDSP::buildUpcomingDSP()
{
    const bool hq = hqRequested.load();
    std::shared_ptr<QNTAbstractDSP> dsp;

    try
    {
        dsp = buildInstance (hq ? oversamplingFactor : 0);
    }
    catch (...)
    {
        // Nothing is published: the next block or reset takes the request back (the instance
        // that plays now never stopped) and reports it.
        buildFailed = true;
        return;
    }

    upcomingDSP = dsp;

    // The converters are idle while the normal instance runs, which it does until this swap.
    if (hq)
        resamplers->reset();

    pendingLatency = latencyOf (*dsp);
    upcomingReady = true;
}

void QNTPublicDSP::setNonRealtime (bool isNonRealtime, std::chrono::milliseconds longestWait) noexcept
{
    buildWaitLimit = longestWait.count();
    nonRealtime = isNonRealtime;
}

bool QNTPublicDSP::isBuildOutstanding() const noexcept
{
    return swapPending.load() && hqActive.load() != hqRequested.load() && !upcomingReady.load() && !buildFailed.load();
}

bool QNTPublicDSP::isReleaseOutstanding() const noexcept
{
    return swapPending.load() && hqActive.load() == hqRequested.load() && !upcomingReady.load();
}

void QNTPublicDSP::waitOffline (bool (QNTPublicDSP::*outstanding)() const noexcept) noexcept
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (buildWaitLimit.load());
    const auto waiting = [this, outstanding] { return (this->*outstanding)() && nonRealtime.load(); };

    // Clearing the flag from another thread is seen within a slice; the end of every job wakes
    // the wait at once, also to hand over a job kept back while the worker was busy.
    constexpr auto slice = std::chrono::milliseconds (10);
    const auto worthALook = [this, &waiting]
    { return !waiting() || (deferredJob != WorkJob::none && !workThread->isBusy()); };

    while (waiting())
    {
        retryDeferredJob();
        const auto now = Clock::now();

        if (now >= deadline)
        {
            // A worker this slow is not waited for again until the next change starts: the
            // change goes on as in real time.
            workerTooSlow = true;
            break;
        }

        std::unique_lock<std::mutex> lock (buildMutex);
        buildDone.wait_for (lock, std::min<Clock::duration> (slice, deadline - now), worthALook);
    }
}

void QNTPublicDSP::waitForBuild() noexcept
{
    // Only where the block would go on silent for the build alone: the fade-out is over.
    if (!nonRealtime.load() || workerTooSlow || swapFade->getOutput() != 0.0f || !isBuildOutstanding())
        return;

    waitOffline (&QNTPublicDSP::isBuildOutstanding);

    // A failed build is taken back in this block, as it would have been had it failed at once.
    abandonFailedBuild();
}

void QNTPublicDSP::abandonFailedBuild() noexcept
{
    if (!buildFailed.exchange (false))
        return;

    // The requested mode stays recorded, so that routing the same "hq" value again does not
    // retry (and fade) every block; a change of "hq" starts afresh.
    pendingLatency = latency.load();
    swapPending = false;

    if (announced.exchange (false))
    {
        // The host was told the new mode's latency: it is told the playing one's again, and the
        // path fades in only once it can have re-aligned back (advanceSwapFade).
        announceLatency (latency.load());
    }
    else if (blockProcessed)
    {
        swapFade->setTarget (1.0f, gainRampTime);
    }
    else
    {
        swapFade->jumpTo (1.0f);
    }

    dspBuildFailed.emit();
}

void QNTPublicDSP::announceLatency (int value) noexcept
{
    pendingLatency = value;
    announced = value != latency.load();
    reportHolding = true;
    // A host that reads the latency after the block hears of it with this one.
    reportBlocksLeft = reportDeferred.load() ? deferredReportHoldBlocks : reportHoldBlocks + 1;
    reportWaitedFrames = 0;
    reportUnheard = reportDeferred.load();
    latencyAnnounced.emit();
}

void QNTPublicDSP::latencyReportHeard() noexcept { reportUnheard = false; }

bool QNTPublicDSP::isHeldForReport (unsigned frames) noexcept
{
    if (!reportHolding)
        return false;

    // Never waited for, not even offline: a host may take the report only between blocks (a
    // block waiting here held Ardour's VST3 exports up for seconds), so the blocks go on silent,
    // counting, until it has heard.
    const bool swapOutstanding = swapPending.load() && hqActive.load() != hqRequested.load();

    if (reportUnheard.load())
    {
        reportWaitedFrames += frames;

        if (reportWaitedFrames < static_cast<unsigned> (longestReportWait * config.sampleRate))
            return true;

        reportUnheard = false;
    }

    if (reportBlocksLeft > 0)
    {
        --reportBlocksLeft;
        return true;
    }

    reportHolding = false;

    // Held past the end of the warm-up (or of a failed build): the fade-in starts now.
    if (fadeInHold == 0 && !swapOutstanding)
        swapFade->setTarget (1.0f, gainRampTime);

    return false;
}

void QNTPublicDSP::waitForWorkThread()
{
    handOverDeferredJob();
    workThread->waitUntilIdle();
}

void QNTPublicDSP::completeDSPSwap (bool whenFadedOut, bool releaseOnWorkThread)
{
    if (!swapPending.load())
        return;

    if (whenFadedOut && swapFade->getOutput() != 0.0f)
        return;

    if (!upcomingReady.exchange (false))
        return;

    hqActive = hqRequested.load();

    upcomingDSP->takeOverStateFrom (*activeDSP);

    inactiveDSP = activeDSP;
    activeDSP = upcomingDSP;
    latency = latencyOf (*activeDSP);
    announced = false;

    dspSwapped.emit();
    dspSwappedForUI.emit();

    // Before any block nothing has been heard: the new instance starts as at construction.
    // During playback it warms up silent first (see fadeInHold); advanceSwapFade starts the fade.
    inputUnfaded = blockProcessed;
    fadeInHold = blockProcessed ? warmUpFrames (*activeDSP) : 0;

    if (!blockProcessed)
        swapFade->jumpTo (1.0f);
    else if (fadeInHold == 0 && !reportHolding)
        swapFade->setTarget (1.0f, gainRampTime);

    cleanupInactiveDSP (releaseOnWorkThread);
}

void QNTPublicDSP::cleanupInactiveDSP (bool onWorkThread)
{
    if (onWorkThread)
        postToWorkThread (WorkJob::release);
    else
        releaseInactiveDSP();
}

void QNTPublicDSP::releaseInactiveDSP()
{
    upcomingDSP.reset();
    inactiveDSP.reset();
    swapPending = false;
}

void QNTPublicDSP::reset()
{
    // Off the audio thread waiting is allowed: a job kept back by a busy worker is handed over
    // now, so the pending change can complete below.
    handOverDeferredJob();
    workThread->waitUntilIdle();
    blockProcessed = false;
    resamplers->reset();
    abandonFailedBuild();
    completeDSPSwap (false, true);
    handOverDeferredJob();

    // The processor reports the latency as the reset leaves it: a silence held for the host's
    // re-alignment ends here.
    announced = false;
    reportUnheard = false;

    if (std::exchange (reportHolding, false))
    {
        fadeInHold = 0;
        swapFade->jumpTo (1.0f);
    }

    // A reset is a discontinuity anyway: a running Master On/Off fade ends in its target, and the
    // next changes of the switch and the gains jump.
    bypass->crossfade.reset (bypass->crossfade.getTarget());
    bypassSnap = true;

    if (bypass->dryDelay != nullptr)
        bypass->dryDelay->clear();

    preGain->snap = true;
    postGain->snap = true;

    activeDSP->reset();
}

//==============================================================================
void QNTPublicDSP::fillInput (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* sidechain, unsigned frames,
                              bool hasSidechain, bool keyWanted) noexcept
{
    if (baseSidechain == nullptr)
    {
        if (in != nullptr)
        {
            copyChannels (*in, *baseInput, frames, true);
            return;
        }

        for (unsigned c = 0; c < baseInput->getNumChannels(); ++c)
            std::fill (baseInput->getWritePointer (c), baseInput->getWritePointer (c) + frames, 0.0f);

        return;
    }

    const auto numInputs = baseMainInput->getNumChannels();

    for (unsigned c = 0; c < numInputs; ++c)
    {
        auto* out = baseMainInput->getWritePointer (c);

        if (in != nullptr && c < in->getNumChannels())
            copySanitised (in->getReadPointer (c), out, frames);
        else
            std::fill (out, out + frames, 0.0f);
    }

    if (!keyWanted)
        return;

    for (unsigned c = 0; c < baseSidechain->getNumChannels(); ++c)
    {
        auto* out = baseSidechain->getWritePointer (c);

        if (hasSidechain && sidechain != nullptr && c < sidechain->getNumChannels())
            copySanitised (sidechain->getReadPointer (c), out, frames);
        else
            std::fill (out, out + frames, 0.0f);
    }
}

void QNTPublicDSP::updateTargets (QNTAbstractDSP& dsp) noexcept
{
    const auto& states = dsp.getParameters();

    const auto& power = states[indices.power];
    const auto& pre = states[indices.preGain];
    const auto& post = states[indices.postGain];

    if (power.changed)
    {
        const bool on = power.value != 0.0f;

        if (bypassSnap)
            bypass->crossfade.reset (on);
        else
            bypass->crossfade.setTarget (on);
    }

    // With power off both gains go to 0 dB.
    if (power.changed || pre.changed)
        preGain->setTarget (power.value * pre.value, gainRampTime);

    if (power.changed || post.changed)
        postGain->setTarget (post.value * power.value, gainRampTime);

    if (states[indices.resetMeters].rose)
        dsp.resetMeters();
}

void QNTPublicDSP::applyGain (QNTEasingFloat<float>& gain, QNTAudioBuffer<float>& buffer, unsigned frames) noexcept
{
    gain.process (frames);

    if (gain.isRamping())
    {
        for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
            vQNT_simd->vMul (gain.getBuffer(), buffer.getWritePointer (c), frames);

        return;
    }

    const auto scalar = gain.getOutput();

    if (scalar == 1.0f)
        return;

    for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
        vQNT_simd->vsMul (buffer.getReadPointer (c), scalar, buffer.getWritePointer (c), frames);
}

bool QNTPublicDSP::advanceSwapFade (unsigned frames) noexcept
{
    fadeCurve = nullptr;

    if (isHeldForReport (frames))
    {
        // The warm-up goes on meanwhile; the fade stays at 0.
        fadeInHold -= std::min (fadeInHold, frames);
        swapFade->process (frames);
        fadeScalar = 0.0f;
        return true;
    }

    if (fadeInHold >= frames)
    {
        // The fade-out left the fade at 0, where it stays until the hold is over.
        swapFade->process (frames);
        fadeScalar = 0.0f;
        fadeInHold -= frames;

        if (fadeInHold == 0)
            swapFade->setTarget (1.0f, gainRampTime);

        return true;
    }

    if (fadeInHold > 0)
    {
        // The fade-in starts inside this block: silence up to there, then the first of the ramp.
        const auto held = fadeInHold;
        fadeInHold = 0;
        swapFade->setTarget (1.0f, gainRampTime);
        swapFade->process (frames - held);

        auto* fade = heldFade.data();
        std::fill (fade, fade + held, 0.0f);

        if (swapFade->isRamping())
            std::copy (swapFade->getBuffer(), swapFade->getBuffer() + (frames - held), fade + held);
        else
            std::fill (fade + held, fade + frames, swapFade->getOutput());

        fadeCurve = fade;
        return true;
    }

    swapFade->process (frames);
    fadeScalar = swapFade->getOutput();

    if (swapFade->isRamping())
        fadeCurve = swapFade->getBuffer();

    const bool fading = fadeCurve != nullptr || fadeScalar != 1.0f;

    if (!fading)
        inputUnfaded = false;

    return fading;
}

void QNTPublicDSP::applyFade (QNTAudioBuffer<float>& buffer, unsigned frames) noexcept
{
    for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
    {
        if (fadeCurve != nullptr)
            vQNT_simd->vMul (fadeCurve, buffer.getWritePointer (c), frames);
        else
            vQNT_simd->vsMul (buffer.getReadPointer (c), fadeScalar, buffer.getWritePointer (c), frames);
    }
}

void QNTPublicDSP::runNormal (QNTAbstractDSP& dsp, unsigned frames, bool hasSidechain, bool fading) noexcept
{
    if (fading && !inputUnfaded)
        applyFade (*baseInput, frames);

    applyGain (*preGain, *baseMainInput, frames);
    dsp.process (baseMainInput.get(), baseOutput.get(), baseSidechain.get(), frames, hasSidechain);
    dsp.postProcess (baseOutput.get(), frames);
    applyGain (*postGain, *baseOutput, frames);
    bypass->mix (*baseOutput, frames, toCount (latency.load()));

    if (fading)
        applyFade (*baseOutput, frames);
}

void QNTPublicDSP::runHQ (QNTAbstractDSP& dsp, unsigned frames, bool hasSidechain, bool fading) noexcept
{
    if (fading && !inputUnfaded)
        applyFade (*baseInput, frames);

    applyGain (*preGain, *baseMainInput, frames);

    unsigned upFrames = 0;
    auto& up = resamplers->inputUp;

    if (up.isSetUp() && frames <= up.getMaxInputFrames())
        up.processSrc (baseMainInput.get(), frames, upMainInput.get(), &upFrames);

    auto& sidechainUp = resamplers->sidechainUp;

    if (upSidechain != nullptr && sidechainUp.isSetUp() && frames <= sidechainUp.getMaxInputFrames())
    {
        // A key nobody reads is not converted, only kept as the filter's history, so that it
        // resumes seamlessly when the instance reads it again.
        unsigned sidechainFrames = 0;

        if (dsp.readsSidechain())
            sidechainUp.processSrc (baseSidechain.get(), frames, upSidechain.get(), &sidechainFrames);
        else
            sidechainUp.skipSrc (baseSidechain.get(), frames);
    }

    dsp.process (upMainInput.get(), upOutput.get(), upSidechain.get(), upFrames, hasSidechain);

    if (padLatency && dsp.getLatencySanitizer() != nullptr)
        padLatency (dsp, *upOutput, upFrames);

    unsigned downFrames = upFrames;
    auto& down = resamplers->outputDown;

    if (down.isSetUp() && upFrames <= down.getMaxInputFrames())
        down.processSrc (upOutput.get(), upFrames, baseOutput.get(), &downFrames);

    dsp.postProcess (baseOutput.get(), downFrames);
    applyGain (*postGain, *baseOutput, frames);
    bypass->mix (*baseOutput, frames, toCount (latency.load()));

    if (fading)
        applyFade (*baseOutput, downFrames);
}

void QNTPublicDSP::copyOut (QNTAudioBuffer<float>& out, unsigned frames) noexcept
{
    const auto channels = std::min (out.getNumChannels(), baseOutput->getNumChannels());

    // Sanitised inputs keep every state finite; this only makes sure the host never receives
    // anything else, whatever an instance does.
    for (unsigned c = 0; c < channels; ++c)
        copySanitised (baseOutput->getReadPointer (c), out.getWritePointer (c), frames);
}

void QNTPublicDSP::process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain,
                            unsigned frames, bool hasSidechain) noexcept
{
    frames = std::min (frames, baseInput->getNumFrames());

    if (frames == 0)
        return;

    retryDeferredJob();
    abandonFailedBuild();
    // A key the instance does not read is not copied in: the normal path keeps no history of it.
    // The HQ path's up-sampler does, and a pending swap may bring an instance that reads it; a swap
    // becomes pending only on this thread, before a block (requestHQ), so the choice holds for the
    // whole block.
    const bool keyWanted = hqActive.load() || swapPending.load() || activeDSP->readsSidechain();
    fillInput (in, sidechain, frames, hasSidechain, keyWanted);
    const bool sidechainPresent = hasSidechain && baseSidechain != nullptr;

    const vQNT_dazftzSentry denormalGuard;

    updateTargets (*activeDSP);
    blockProcessed = true;

    bypass->pushDry (*baseMainInput, frames);
    bypass->crossfade.process (frames);

    // The first silent block of a change tells the host the new latency: it re-aligns the track
    // for it while nothing sounds (see isHeldForReport), and offline the report goes out while the
    // block below waits for the build.
    if (swapPending.load() && hqRequested.load() != hqActive.load() && !announced.load() && !buildFailed.load() &&
        swapFade->getOutput() == 0.0f)
        announceLatency (modeLatencies[hqRequested.load() ? 1 : 0]);

    // Offline going on silent would leave as much silence in the rendered audio as the build takes.
    waitForBuild();
    completeDSPSwap (true, true);
    auto& dsp = *activeDSP;

    dsp.beginBlock();
    const bool fading = advanceSwapFade (frames);

    if (hqActive.load())
        runHQ (dsp, frames, sidechainPresent, fading);
    else
        runNormal (dsp, frames, sidechainPresent, fading);

    dsp.endBlock();
    bypassSnap = false;

    if (out != nullptr)
        copyOut (*out, frames);
}

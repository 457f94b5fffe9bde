// The processor's preparation, reset and audio block.

#include "framework/processor/audio/KVXAudioProcessor.h"

#include "dsp/host/QNTPublicDSP.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/chain/makeQNT0007HostBinding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace juce
{
namespace
{
constexpr unsigned hqParameter = QNT0007Parameters::hqMode;

int busChannels (const AudioProcessor& p, bool isInput, int bus)
{
    const auto* b = p.getBus (isInput, bus);
    return b != nullptr ? b->getNumberOfChannels() : 0;
}

// JUCE keeps the latency that its format wrappers read in a private field, written only by
// setLatencySamples, which also calls every listener under a lock (and, in some wrappers, the
// host). An explicit instantiation may name a private member: the one legal way to let the audio
// thread change the value alone.
template <int AudioProcessor::*field> struct LatencyFieldAccess
{
    friend int AudioProcessor::*latencyField() noexcept { return field; }
};

int AudioProcessor::*latencyField() noexcept;
template struct LatencyFieldAccess<&AudioProcessor::latencySamples>;
} // namespace

void KVXAudioProcessor::showLatencyWithoutNotifying (int samples) noexcept
{
    std::atomic_ref<int> (this->*latencyField()).store (samples);
}

//==============================================================================
std::shared_ptr<QNTPublicDSP> KVXAudioProcessor::makeDSPHost (const QNTAbstractDSP::HostConfig& config, bool hqOn)
{
    auto binding = makeQNT0007HostBinding();
    binding.makeDSP = dspFactory;
    return std::make_shared<QNTPublicDSP> (config, hqOn, std::move (binding));
}

void KVXAudioProcessor::connectDSPHost (QNTPublicDSP& host)
{
    // A swap completes on the audio thread; the latency report (listener locks, host notification)
    // and the publication (one writer per triple buffer) belong to the message thread.
    host.dspSwapped.connect (
        [this]
        {
            // Format wrappers that read the latency with every block (LV2) see it change with the
            // block whose audio has it; the host is told later, from the message thread.
            showLatencyWithoutNotifying (getReportedLatency());
            asyncUpdates.post (
                [this] (LockFreeAsyncUpdateQueue*)
                {
                    updateLatency();
                    publishAudioParamsForUI();
                });
        },
        this);

    // Emitted on the thread that noticed (audio or preparation): a count any thread can read.
    host.dspBuildFailed.connect ([this] { dspBuildFailures.fetch_add (1); }, this);

    host.dspSwappedForUI.connect (
        [this] { asyncUpdates.post ([this] (LockFreeAsyncUpdateQueue*) { publishAudioParamsForUI(); }); }, this);
}

QNTAbstractDSP::HostConfig KVXAudioProcessor::gatherConfig (double sampleRate, int maxBlock) const
{
    const auto layout = getBusesLayout();
    const auto mainIn = layout.inputBuses.isEmpty() ? AudioChannelSet::disabled() : layout.inputBuses[0];
    const auto mainOut = layout.outputBuses.isEmpty() ? AudioChannelSet::disabled() : layout.outputBuses[0];
    const auto sidechain = layout.inputBuses.size() >= 2 ? layout.inputBuses[1] : AudioChannelSet::disabled();

    QNTAbstractDSP::HostConfig c;
    c.maxBlockSize = maxBlock;
    c.sampleRate = sampleRate;
    c.numInputChannels = busChannels (*this, true, 0);
    c.numOutputChannels = busChannels (*this, false, 0);
    c.numSidechainChannels = sidechain.size();
    c.inputLayout = layoutCodeForChannelSet (mainIn);
    c.outputLayout = layoutCodeForChannelSet (mainOut);
    c.sidechainLayout = layoutCodeForChannelSet (sidechain);

    for (const auto type : mainIn.getChannelTypes())
        c.inputChannelTypes.push_back (static_cast<int> (type));

    const auto wrapper = static_cast<int> (wrapperType);
    c.wrapperType = wrapper >= 1 && wrapper <= 8 ? wrapper : 0;
    return c;
}

void KVXAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Nothing leaves a host callback: a DSP host that cannot be built (QNTSRC refuses rates below
    // 8 kHz, for one) leaves the processor passing its input through, and says why.
    try
    {
        prepareDSPHost (sampleRate, maximumExpectedSamplesPerBlock);
    }
    catch (const std::exception& e)
    {
        passThroughAfterFailedPreparation (sampleRate, maximumExpectedSamplesPerBlock, e.what());
    }
    catch (...)
    {
        passThroughAfterFailedPreparation (sampleRate, maximumExpectedSamplesPerBlock, "unknown exception");
    }
}

void KVXAudioProcessor::passThroughAfterFailedPreparation (double sampleRate, int maxBlock, const char* reason)
{
    const auto text = "cannot process at " + String (sampleRate) + " Hz with blocks of " + String (maxBlock) +
                      " frames (" + String::fromUTF8 (reason) + "); the input passes through unprocessed";

    std::shared_ptr<QNTPublicDSP> released;
    {
        const ScopedLock lockedAgainstBlocks (getCallbackLock());

        {
            std::lock_guard<std::mutex> guard (dspHostMutex);
            std::swap (dspHost, released);
        }

        for (auto* p : parameters)
            p->dspHost.reset();

        processingFailed = false;
        processingError.set (text.toRawUTF8());
        preparedSampleRate = sampleRate;
        publishAudioParamsForUI();
        setLatencySamples (0);

        // A MIDI map loaded meanwhile still reaches the working map.
        audioQueue.drain (this);
    }

    // The previous DSP host, if any, goes here, outside the lock: its work thread is joined.
}

void KVXAudioProcessor::prepareDSPHost (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Refused before anything is built: below the range the sample-rate converters cannot run,
    // and far above it building alone would take minutes and gigabytes (50 MHz: 90 s, 17 GB).
    if (!(sampleRate >= minimumSampleRate && sampleRate <= maximumSampleRate))
        throw std::runtime_error ("the sample rate is outside 8000 to 768000 Hz");

    const auto config = gatherConfig (sampleRate, maximumExpectedSamplesPerBlock);

    {
        const ScopedLock lockedAgainstBlocks (getCallbackLock());

        // A DSP host that threw during a block is not trusted again: a new one is built.
        if (dspHost != nullptr && dspHost->getConfig() == config && !processingFailed.load())
        {
            // The reset may complete a pending HQ change; the host reads the latency when this returns.
            dspHost->reset();
            updateLatency();

            if (const auto& active = dspHost->getActiveDSP())
                active->setSuppressResetOnPlay (isNonRealtime());

            return;
        }
    }

    // Built before the callback lock is taken: designing the filters takes a while, and the old
    // host may go on playing meanwhile. A throw reaches prepareToPlay, which drops the old host
    // (it was prepared for another configuration) and passes the input through.
    std::shared_ptr<QNTPublicDSP> replaced;
    {
        std::lock_guard<std::mutex> guard (dspHostMutex);
        replaced = makeDSPHost (config, parameters[hqParameter]->getValue() == 1.0f);
    }

    // Nothing the audio block uses changes while a block runs: hosts that prepare on another
    // thread than they render on are held off by the lock the plug-in client renders under.
    const ScopedLock lockedAgainstBlocks (getCallbackLock());

    {
        std::lock_guard<std::mutex> guard (dspHostMutex);
        std::swap (dspHost, replaced);
    }

    for (auto* p : parameters)
        p->dspHost = dspHost;

    publishAudioParamsForUI();
    updateLatency();
    connectDSPHost (*dspHost);

    if (const auto& active = dspHost->getActiveDSP())
        active->setSuppressResetOnPlay (isNonRealtime());

    const auto frames = static_cast<unsigned> (std::max (maximumExpectedSamplesPerBlock, 1));
    inputWork = QNTAudioBuffer<float> (static_cast<unsigned> (config.numInputChannels));
    inputWork.setSize (frames);
    outputWork = QNTAudioBuffer<float> (static_cast<unsigned> (config.numOutputChannels));
    outputWork.setSize (frames);
    sidechainWork = QNTAudioBuffer<float> (static_cast<unsigned> (config.numSidechainChannels));
    sidechainWork.setSize (frames);
    preparedBlockSize = static_cast<int> (frames);
    preparedSampleRate = sampleRate;
    processingFailed = false;
    processingError.clear();

    applyLayoutRules (config);
    audioQueue.drain (this);
}

void KVXAudioProcessor::applyLayoutRules (const QNTAbstractDSP::HostConfig& config)
{
    for (unsigned i = 0; i < numParameters; ++i)
    {
        auto* p = parameters[i];
        const auto& r = QNT0007Parameters::descriptor (i);

        if (!r.layoutRules.empty())
        {
            const auto* rule = r.findLayoutRule (config.inputLayout, config.outputLayout);

            if (rule == nullptr || (rule->mode != 0 && rule->mode != 2))
            {
                if (!p->available.load() || !p->linkEnabled.load())
                {
                    p->available = true;
                    const auto v = p->getDefaultValue();
                    p->setValue (v);
                    p->sendValueChangedMessageToListeners (v);
                }

                if (rule != nullptr)
                    p->forced = false;
            }
            else
            {
                const auto n = normaliseParameter (i, rule->getValue());
                p->setValue (n);
                p->sendValueChangedMessageToListeners (n);
                p->available = false;
                p->forced = rule->mode == 2;
            }
        }

        p->excludedValues.clear();

        for (const auto& [value, allowed] : r.layoutExcludedValues)
        {
            const std::pair<int32_t, int32_t> channels{config.numInputChannels, config.numOutputChannels};

            if (std::find (allowed.begin(), allowed.end(), channels) == allowed.end())
                p->excludedValues.insert (static_cast<float> (value));
        }
    }
}

int KVXAudioProcessor::getReportedLatency() const
{
    if (dspHost == nullptr)
        return 0;

    if (dspHost->isSwapPending() && dspHost->isUpcomingReady())
        return dspHost->getPendingLatency();

    return dspHost->getLatency();
}

void KVXAudioProcessor::updateLatency()
{
    if (dspHost == nullptr)
        return;

    const auto value = getReportedLatency();

    // The audio thread may have shown the value already (at a swap); the listeners still need it.
    if (getLatencySamples() != value)
        setLatencySamples (value);
    else if (notifiedLatency != value)
        updateHostDisplay (AudioProcessorListener::ChangeDetails().withLatencyChanged (true));

    notifiedLatency = value;
}

void KVXAudioProcessor::publishAudioParamsForUI()
{
    AudioParamsForUI record;

    if (const auto host = dspHost)
    {
        if (const auto active = host->getActiveDSP())
        {
            const auto& c = host->getConfig();
            record.runningBlockSize = active->getBlockSize();
            record.hostBlockSize = c.maxBlockSize;
            record.runningSampleRate = active->getSampleRate();
            record.hostSampleRate = c.sampleRate;
            record.numInputChannels = static_cast<unsigned> (c.numInputChannels);
            record.numOutputChannels = c.numOutputChannels;
            record.latency = getReportedLatency();
            record.inputLayout = c.inputLayout;
            record.outputLayout = c.outputLayout;
            record.meterMessaging = active->getMeterMessaging();
        }
    }

    timerParams.write (record);
    renderParams.write (record);
}

//==============================================================================
void KVXAudioProcessor::reset()
{
    // reset drives the DSP host like a block does: keep it out of a running block.
    const ScopedLock lockedAgainstBlocks (getCallbackLock());

    if (dspHost == nullptr)
        return;

    try
    {
        readParameters();
        dspValues[0].valid = false;
        dspValues[numParameters].valid = false;
        sendParameters (*dspHost);
        dspHost->reset();
        postMeterRestartToSketch();

        // A reset starts afresh: blocks that stopped at an exception process again.
        if (processingFailed.exchange (false))
            processingError.clear();
    }
    catch (const std::exception& e)
    {
        processingFailed = true;
        processingError.set ("reset failed, the input passes through unprocessed: ", e.what());
    }
    catch (...)
    {
        processingFailed = true;
        processingError.set ("reset failed, the input passes through unprocessed: unknown exception");
    }
}

float KVXAudioProcessor::quantiseForAudio (unsigned index, float real) noexcept
{
    return parameters[index]->quantiseCached (real);
}

void KVXAudioProcessor::readParameters()
{
    for (unsigned i = 0; i < numParameters; ++i)
    {
        auto* p = parameters[i];

        if (QNT0007Parameters::descriptor (i).alwaysBright == 1)
            dspValues[numParameters + i] = {quantiseForAudio (i, p->takePreviousValueForAudio()), true};

        dspValues[i] = {quantiseForAudio (i, p->getRealValue()), true};
    }
}

void KVXAudioProcessor::sendParameters (QNTPublicDSP& host)
{
    for (unsigned i = 0; i < numParameters; ++i)
    {
        auto& current = dspValues[i];
        auto& previous = dspValues[numParameters + i];

        // NaN never equals itself and so counts as a change.
        if (previous.valid && current.valid && !(previous.value == current.value))
            host.setParameter (i, false, previous.value);

        if (current.valid)
            host.setParameter (i, false, current.value);

        current.valid = false;
        previous.valid = false;
    }
}

//==============================================================================
void KVXAudioProcessor::processBlock (AudioBuffer<float>& buffer, MidiBuffer& midi)
{
    processBlockGuarded (buffer, midi, processing);
}

void KVXAudioProcessor::processBlockBypassed (AudioBuffer<float>& buffer, MidiBuffer& midi)
{
    processBlockGuarded (buffer, midi, bypassed);
}

void KVXAudioProcessor::processBlockGuarded (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state) noexcept
{
    // Nothing a lower layer (or the host's play head) throws reaches the host. The block keeps
    // what it had written; the following blocks pass their input through until a preparation or
    // a reset starts afresh. The reason is recorded once, in fixed storage.
    try
    {
        processBlockInternal (buffer, midi, state);
    }
    catch (const std::exception& e)
    {
        processingFailed = true;
        processingError.setIfClear ("processing stopped at an exception, the input passes through unprocessed: ",
                                    e.what());
    }
    catch (...)
    {
        processingFailed = true;
        processingError.setIfClear ("processing stopped at an unknown exception, the input passes through unprocessed");
    }
}

void KVXAudioProcessor::passThrough (AudioBuffer<float>& buffer) const noexcept
{
    // The main input is in the first channels already; an output channel without an input
    // channel of its own (mono to stereo) takes the input's, never a sidechain channel.
    const int m = std::min (busChannels (*this, true, 0), buffer.getNumChannels());
    const int k = std::min (busChannels (*this, false, 0), buffer.getNumChannels());

    for (int c = m; c < k; ++c)
    {
        if (m > 0)
            buffer.copyFrom (c, 0, buffer, c % m, 0, buffer.getNumSamples());
        else
            buffer.clear (c, 0, buffer.getNumSamples());
    }
}

bool KVXAudioProcessor::applyMidiMap (const MidiMapEvent& event, const MidiTable& map)
{
    const auto found = map.find (event.type, event.number);

    if (found < 0 || found >= static_cast<int> (numParameters))
        return false;

    const auto i = static_cast<unsigned> (found);
    auto* p = parameters[i];
    float v = 0.0f;

    if (event.type == KVXMidiMap::note && p->getNumSteps() == 2)
    {
        if (!event.isNoteOnOrOff)
            return false;

        v = event.isNoteOn ? 1.0f : 0.0f;
    }
    else if (event.type == KVXMidiMap::note && event.isNoteOnOrOff && !event.isNoteOn)
    {
        v = 0.0f;
    }
    else
    {
        v = quantiseParameterValue (i, denormaliseParameter (i, event.value));
    }

    if (!p->isValidValue (v))
        return false;

    // Kept in position order, and in arrival order within a position; a full list drops the change.
    if (midiChanges.size() < midiChangeCapacity)
    {
        const auto at = std::upper_bound (midiChanges.begin(), midiChanges.end(), event.position,
                                          [] (int position, const MidiChange& c) { return position < c.position; });
        midiChanges.insert (at, {event.position, normaliseParameter (i, v), i});
    }

    return true;
}

int KVXAudioProcessor::frameRateCodeFor (int baseRate, bool pullDown, bool drop) noexcept
{
    switch (baseRate)
    {
        case 24:
            return pullDown ? 1 : 2;
        case 25:
            return 3;
        case 30:
            return pullDown ? (drop ? 5 : 4) : (drop ? 7 : 6);
        case 48:
            return pullDown ? 8 : 9;
        case 50:
            return 10;
        case 60:
            return pullDown ? (drop ? 12 : 11) : (drop ? 14 : 13);
        case 100:
            return 15;
        case 120:
            return pullDown ? (drop ? 17 : 16) : (drop ? 19 : 18);
        default:
            return 0;
    }
}

void KVXAudioProcessor::updateHostData()
{
    hostData = HostData();

    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (!position.hasValue())
        return;

    hostData.isPlaying = position->getIsPlaying();
    hostData.sendPlayState = true;

    if (const auto rate = position->getFrameRate())
        hostData.frameRateCode = frameRateCodeFor (rate->getBaseRate(), rate->isPullDown(), rate->isDrop());

    if (const auto seconds = position->getTimeInSeconds())
        hostData.timeInSeconds = *seconds;

    const auto bpm = position->getBpm();
    const auto ppq = position->getPpqPosition();

    if (bpm.hasValue() && ppq.hasValue())
    {
        hostData.position = *ppq;
        hostData.tempo = *bpm;
    }
}

void KVXAudioProcessor::postHostTimeToSketch() noexcept
{
    // A display that comes later gets the pair at once, even while the transport stands still.
    if (!sketchQueue.accepts())
    {
        postedPosition = std::numeric_limits<double>::quiet_NaN();
        return;
    }

    if (!hostData.position.isValid() || !hostData.tempo.isValid())
        return;

    const double position = hostData.position.get();
    const double tempo = hostData.tempo.get();

    if (position == postedPosition && tempo == postedTempo)
        return;

    // Two doubles fit std::function's own storage: the push copies without allocating. A full
    // ring drops the post, and the pair is posted again with the next block.
    if (sketchQueue.push ([position, tempo] (KVXSketchPostTarget* target)
                          { target->hostTimeChanged (position, tempo); }))
    {
        postedPosition = position;
        postedTempo = tempo;
    }
}

void KVXAudioProcessor::postMeterRestartToSketch() noexcept
{
    if (sketchQueue.accepts())
        sketchQueue.push ([] (KVXSketchPostTarget* target) { target->metersRestarted(); });
}

void KVXAudioProcessor::postTransportToEditor (const QNTPublicDSP& host) noexcept
{
    // The callables capture only the value they carry and read the receivers when they run, so
    // they stay small enough for std::function to keep them in place.
    if (hostData.sendPlayState && hostData.isPlaying != host.isPlaying())
        postToEditor (renderQueue,
                      [playing = hostData.isPlaying] (KVXAudioProcessorEditor* editor)
                      {
                          if (const auto* binding = getEditorBinding();
                              binding != nullptr && binding->playState != nullptr)
                              binding->playState (editor, playing);
                      });

    if (hostData.tempo.isValid() && hostData.position.isValid())
        postToEditor (timerQueue,
                      [bpm = hostData.tempo.get()] (KVXAudioProcessorEditor* editor)
                      {
                          if (const auto* binding = getEditorBinding();
                              binding != nullptr && binding->hostTempo != nullptr)
                              binding->hostTempo (editor, bpm);
                      });
}

void KVXAudioProcessor::startMeasurement() noexcept
{
    auto& usage = *processingUsage;

    if (!usage.enabled.load())
        return;

    if (usage.meanPercent.load() == -1.0f)
        usage.count = 0;

    usage.start =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
            .count();
    usage.timing = true;
}

void KVXAudioProcessor::endMeasurement (int numFrames, double sampleRate) noexcept
{
    auto& usage = *processingUsage;

    if (!usage.timing)
        return;

    usage.timing = false;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
            .count();
    const auto x = static_cast<double> (now - usage.start) * 1e-6 / numFrames * sampleRate * 0.1;
    usage.addMeasurement (x);
}

void KVXAudioProcessor::postLearntMap()
{
    // The map goes through fixed storage; the function carries only the processor, so posting
    // allocates nothing, and one function waits at a time: it takes the newest map when it runs.
    learntMaps.write (midiMap);

    if (!learntMapQueued.exchange (true))
        if (!asyncUpdates.post ([this] (LockFreeAsyncUpdateQueue*) { takeLearntMap(); }))
            learntMapQueued = false;
}

void KVXAudioProcessor::takeLearntMap()
{
    // Cleared first: a map learnt while this runs posts a function of its own.
    learntMapQueued = false;
    const auto* table = learntMaps.read();

    if (table == nullptr)
        return;

    // Entries the table has no slot for (only a state written elsewhere holds them, and they can
    // never match a message) stay as they were stored.
    auto map = table->toMap();

    for (const auto& [key, index] : pluginState.getMidiMap())
        if (MidiTable::slotOf (key.first, key.second) < 0)
            map.emplace (key, index);

    pluginState.setMidiMap (map);
    midiMapChanged.emit();
}

void KVXAudioProcessor::postMidiChangeNotice (int count)
{
    if (count == 0)
        return;

    // One notice waits at a time; it delivers every flag set before it runs.
    if (!midiNoticeQueued.exchange (true))
        if (!asyncUpdates.post (
                [this] (LockFreeAsyncUpdateQueue*)
                {
                    midiNoticeQueued = false;

                    for (auto* p : parameters)
                        p->deliverMidiChange();
                }))
            midiNoticeQueued = false;
}

void KVXAudioProcessor::processBlockInternal (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state)
{
    audioQueue.drain (this);

    // A request for the message thread that the work thread could not take at once.
    asyncUpdates.retryRequest();

    auto* host = dspHost.get();

    if (host == nullptr || processingFailed.load())
    {
        passThrough (buffer);
        return;
    }

    // Format wrappers set it right before the block (LV2 and VST3 with every block): an export
    // may hold this block up for an HQ Mode build, a real-time block never waits.
    host->setNonRealtime (isNonRealtime());

    const int n = buffer.getNumSamples();
    const int m = busChannels (*this, true, 0);
    const int k = busChannels (*this, false, 0);

    const bool learning = midiLearnActive.load();
    const int target = midiLearnTarget.load();
    midiChanges.clear();

    bool hasCandidate = false;
    MidiMapEvent candidate;

    for (const auto metadata : midi)
    {
        const auto event = KVXMidiMap::classify (metadata.data, metadata.numBytes, metadata.samplePosition, n);

        if (!applyMidiMap (event, midiMap) && learning && target != -1)
        {
            candidate = event;
            hasCandidate = true;
        }
    }

    // "hq" is never learnt, and a target that is not a parameter never reaches the map.
    if (hasCandidate && candidate.type != KVXMidiMap::other && target != static_cast<int> (hqParameter) &&
        target >= 0 && target < static_cast<int> (numParameters))
    {
        if (midiMap.set (candidate.type, candidate.number, static_cast<unsigned> (target)))
        {
            postLearntMap();
            applyMidiMap (candidate, midiMap);
        }
    }

    bypassState = state;
    updateHostData();
    postHostTimeToSketch();
    postTransportToEditor (*host);

    if (n > 0)
    {
        const bool hasSidechain = getBusCount (true) >= 2 && getBus (true, 1) != nullptr;
        const int sidechainChannels = hasSidechain ? busChannels (*this, true, 1) : 0;

        startMeasurement();
        runPieces (*host, buffer, n, m, k, hasSidechain ? sidechainChannels : -1);
        endMeasurement (n, host->getConfig().sampleRate);
    }

    int changed = 0;

    for (const auto& change : midiChanges)
    {
        parameters[change.index]->midiChanged = true;
        ++changed;
    }

    postMidiChangeNotice (changed);
}

void KVXAudioProcessor::runPieces (QNTPublicDSP& host, AudioBuffer<float>& buffer, int numFrames, int mainInputs,
                                   int mainOutputs, int sidechainChannels)
{
    const bool hasSidechain = sidechainChannels >= 0;
    const int hostChannels = buffer.getNumChannels();
    const double rate = host.getConfig().sampleRate;

    // Hosts other than Audio Unit hosts may pass more frames than they prepared for: every piece
    // is cut to the prepared size.
    const int largestPiece = std::max (
        1, static_cast<int> (inputWork.getNumFrames() > 0 ? inputWork.getNumFrames() : outputWork.getNumFrames()));

    size_t nextChange = 0;
    int start = 0;
    bool firstPiece = true;

    while (start < numFrames)
    {
        while (nextChange < midiChanges.size() && midiChanges[nextChange].position <= start)
        {
            const auto& change = midiChanges[nextChange++];
            parameters[change.index]->setValue (change.normalised);
        }

        const int end = nextChange < midiChanges.size() ? midiChanges[nextChange].position : numFrames;

        for (int p = start; p < end;)
        {
            const int frames = std::min (end - p, largestPiece);

            readParameters();

            if (bypassState.isValid() && bypassState.get() == bypassed)
            {
                dspValues[numParameters].valid = false;
                dspValues[0] = {0.0f, true};
            }

            if (auto* active = host.getActiveDSP().get())
            {
                const double d = static_cast<double> (p) / rate;

                if (hostData.timeInSeconds.isValid())
                    active->setTimeInSeconds (hostData.timeInSeconds.get() + d);

                if (hostData.position.isValid() && hostData.tempo.isValid())
                {
                    const auto tempo = hostData.tempo.get();
                    active->setTempoAndPosition (hostData.position.get() + tempo / 60.0 * d, tempo);
                }

                if (firstPiece && hostData.frameRateCode.isValid())
                    active->setFrameRateCode (hostData.frameRateCode.get());
            }

            if (firstPiece && hostData.sendPlayState)
                host.setPlaying (hostData.isPlaying);

            sendParameters (host);

            for (int c = 0; c < static_cast<int> (inputWork.getNumChannels()); ++c)
            {
                auto* dest = inputWork.getWritePointer (static_cast<unsigned> (c));

                if (c < mainInputs && c < hostChannels)
                    std::memcpy (dest, buffer.getReadPointer (c, p), sizeof (float) * static_cast<size_t> (frames));
                else
                    std::memset (dest, 0, sizeof (float) * static_cast<size_t> (frames));
            }

            for (int c = 0; c < sidechainChannels && c < static_cast<int> (sidechainWork.getNumChannels()); ++c)
            {
                auto* dest = sidechainWork.getWritePointer (static_cast<unsigned> (c));
                const int source = mainInputs + c;

                if (source < hostChannels)
                    std::memcpy (dest, buffer.getReadPointer (source, p),
                                 sizeof (float) * static_cast<size_t> (frames));
                else
                    std::memset (dest, 0, sizeof (float) * static_cast<size_t> (frames));
            }

            host.process (&inputWork, &outputWork, hasSidechain ? &sidechainWork : nullptr,
                          static_cast<unsigned> (frames), hasSidechain);

            for (int c = 0; c < mainOutputs && c < hostChannels && c < static_cast<int> (outputWork.getNumChannels());
                 ++c)
                std::memcpy (buffer.getWritePointer (c, p), outputWork.getReadPointer (static_cast<unsigned> (c)),
                             sizeof (float) * static_cast<size_t> (frames));

            firstPiece = false;
            p += frames;
        }

        start = end;
    }
}
} // namespace juce

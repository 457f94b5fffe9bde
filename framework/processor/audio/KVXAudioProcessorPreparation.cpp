// The processor's preparation and reset: building the DSP host, the per-layout parameter rules,
// the latency report and the configuration record published to the editor.

#include "framework/processor/audio/KVXAudioProcessor.h"

#include "dsp/host/QNTPublicDSP.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/chain/makeQNT0007HostBinding.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace juce
{
namespace
{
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
    // The VST3 host hears of a latency change only from the message thread; the LV2 host reads it
    // after every block.
    host.setLatencyReportDeferred (wrapperType == wrapperType_VST3);

    // A change of the latency comes on the audio thread (ahead of a swap, in silence, and at the
    // swap); the latency report (listener locks, host notification) and the publication (one
    // writer per triple buffer) belong to the message thread. Format wrappers that read the
    // latency with every block (LV2) see it change with the block that shows it.
    const auto reportLatency = [this] (bool publish)
    {
        showLatencyWithoutNotifying (getReportedLatency());
        asyncUpdates.post (
            [this, publish] (LockFreeAsyncUpdateQueue*)
            {
                updateLatency();

                if (const auto reported = dspHost)
                    reported->latencyReportHeard();

                if (publish)
                    publishAudioParamsForUI();
            });
    };

    host.latencyAnnounced.connect ([reportLatency] { reportLatency (false); }, this);
    host.dspSwapped.connect ([reportLatency] { reportLatency (true); }, this);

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
    c.numInputChannels = busChannels (true, 0);
    c.numOutputChannels = busChannels (false, 0);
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
        replaced = makeDSPHost (config, parameters[QNT0007Parameters::hqMode]->getValue() == 1.0f);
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

int KVXAudioProcessor::getReportedLatency() const { return dspHost == nullptr ? 0 : dspHost->getReportedLatency(); }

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
} // namespace juce

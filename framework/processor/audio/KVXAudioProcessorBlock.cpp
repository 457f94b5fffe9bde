// The processor's audio block: the host's blocks cut into pieces the DSP host was prepared for,
// with the parameters, MIDI changes and host transport sent before each piece.

#include "framework/processor/audio/KVXAudioProcessor.h"

#include "dsp/host/QNTPublicDSP.h"
#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace juce
{
// Forwards the real value to the parameter's own cached quantiser. readParameters uses it for both
// the current value and the taken previous value.
float KVXAudioProcessor::quantiseForAudio (unsigned index, float real) noexcept
{
    return parameters[index]->quantiseCached (real);
}

// Fills dspValues, whose first numParameters slots hold current values and whose next
// numParameters slots hold previous values. A previous value is stored only for parameters whose
// descriptor has alwaysBright equal to 1. Each stored slot is marked valid for sendParameters.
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

// Sends each parameter's valid slots to the DSP host and then invalidates both slots. Example:
// previous 0.2 and current 0.5 send 0.2 and then 0.5. Equal values send only the current value,
// once.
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

        // With the flags cleared, a second call without a new readParameters sends nothing.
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

// The state argument tells bypassed blocks from processed ones. processBlockInternal stores it in
// bypassState for runPieces.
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
        // From the next block on, processBlockInternal sees this flag and only calls passThrough.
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

// Channels below m are left untouched. Example: mono in, stereo out gives m = 1 and k = 2, so
// channel 1 copies channel 0. With no main input, every output channel is cleared.
void KVXAudioProcessor::passThrough (AudioBuffer<float>& buffer) const noexcept
{
    // The main input is in the first channels already; an output channel without an input
    // channel of its own (mono to stereo) takes the input's, never a sidechain channel.
    const int m = std::min (busChannels (true, 0), buffer.getNumChannels());
    const int k = std::min (busChannels (false, 0), buffer.getNumChannels());

    for (int c = m; c < k; ++c)
    {
        if (m > 0)
            buffer.copyFrom (c, 0, buffer, c % m, 0, buffer.getNumSamples());
        else
            buffer.clear (c, 0, buffer.getNumSamples());
    }
}

// Maps a base rate and its pull-down and drop flags to a code. Rates 25, 50 and 100 ignore both
// flags, and any unlisted rate gives 0. Example: 30 with pull-down and drop gives 5.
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

// hostData is rebuilt for every block, so a value the play head stops reporting is not carried
// over. Without a play head or a position, every field stays unset and sendPlayState stays false.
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

    // Position and tempo are kept only as a pair, because runPieces needs both to advance the
    // position within the block.
    if (bpm.hasValue() && ppq.hasValue())
    {
        hostData.position = *ppq;
        hostData.tempo = *bpm;
    }
}

// Timing starts only while measuring is enabled. A mean of -1 restarts the count. The timing flag
// tells endMeasurement that a start was taken.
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
    // Elapsed milliseconds as a percentage of the block's duration. Example: 512 frames at 48000
    // Hz last 10.667 ms, so 1 ms of work gives 1 / 512 × 48000 × 0.1 = 9.375.
    const auto x = static_cast<double> (now - usage.start) * 1e-6 / numFrames * sampleRate * 0.1;
    usage.addMeasurement (x);
}

void KVXAudioProcessor::processBlockInternal (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state)
{
    // Draining first lets a MIDI map posted from the message thread take effect before readMidi
    // applies it to this block.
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
    const int m = busChannels (true, 0);
    const int k = busChannels (false, 0);

    // readMidi fills midiChanges, which runPieces consumes and postMidiChangeNotice reports
    // afterwards.
    readMidi (midi, n);

    bypassState = state;
    updateHostData();
    postHostTimeToSketch();
    postTransportToEditor (*host);

    if (n > 0)
    {
        // A second input bus counts as a sidechain even with zero channels. Passing -1 is what
        // tells runPieces there is none.
        const bool hasSidechain = getBusCount (true) >= 2 && getBus (true, 1) != nullptr;
        const int sidechainChannels = hasSidechain ? busChannels (true, 1) : 0;

        // Only runPieces is timed, and nothing is measured for an empty block.
        startMeasurement();
        runPieces (*host, buffer, n, m, k, hasSidechain ? sidechainChannels : -1);
        endMeasurement (n, host->getConfig().sampleRate);
    }

    postMidiChangeNotice();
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
        // Changes at or before start take effect before this segment, and the next change marks
        // where the segment ends. Example: changes at 0 and 100 with 256 frames and largestPiece
        // 128 give pieces 0–100, 100–228 and 228–256.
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

            // While bypassed, parameter 0 is sent as 0 whatever its stored value, and its previous
            // value is not sent.
            if (bypassState.isValid() && bypassState.get() == bypassed)
            {
                dspValues[numParameters].valid = false;
                dspValues[0] = {0.0f, true};
            }

            if (auto* active = host.getActiveDSP().get())
            {
                // The piece's offset from the block start, in seconds. Example: p = 480 at 48000
                // Hz gives 0.01 s, which at 120 bpm advances the position by 0.02 quarter notes.
                const double d = static_cast<double> (p) / rate;

                if (hostData.timeInSeconds.isValid())
                    active->setTimeInSeconds (hostData.timeInSeconds.get() + d);

                if (hostData.position.isValid() && hostData.tempo.isValid())
                {
                    const auto tempo = hostData.tempo.get();
                    active->setTempoAndPosition (hostData.position.get() + tempo / 60.0 * d, tempo);
                }

                // The frame rate and play state are sent once per block, with its first piece.
                if (firstPiece && hostData.frameRateCode.isValid())
                    active->setFrameRateCode (hostData.frameRateCode.get());
            }

            if (firstPiece && hostData.sendPlayState)
                host.setPlaying (hostData.isPlaying);

            sendParameters (host);

            // Work channels that have no host input are zeroed, so the DSP gets silence there
            // instead of the previous piece's samples.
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
                // Sidechain channels follow the main inputs in the host buffer.
                const int source = mainInputs + c;

                if (source < hostChannels)
                    std::memcpy (dest, buffer.getReadPointer (source, p),
                                 sizeof (float) * static_cast<size_t> (frames));
                else
                    std::memset (dest, 0, sizeof (float) * static_cast<size_t> (frames));
            }

            host.process (&inputWork, &outputWork, hasSidechain ? &sidechainWork : nullptr,
                          static_cast<unsigned> (frames), hasSidechain);

            // Copying stops at the smallest of the three channel counts. Any other buffer channels
            // keep what they held.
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

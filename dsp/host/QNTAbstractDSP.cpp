/*
 * Implements the shared base of every DSP instance. The constructor derives the running block size
 * and rate from the host configuration and oversampling factor, builds five block configurations
 * around one shared resetter, and seeds every parameter from its spec row. Setters and beginBlock
 * raise per-block change flags and edges, which endBlock clears, so flags describe exactly one
 * host block. Every setter and block hook forwards to the children in order. takeOverStateFrom
 * lets a replacement instance inherit parameters, transport and edges between blocks.
 */
#include "dsp/host/QNTAbstractDSP.h"

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr unsigned meterSubIndices = 20;
constexpr unsigned meterRingCapacity = 46;

// A two-state flag of the transport or the meters moving to now: its edges and its change flag
// collect every move within the block, until settleToggle at the block's end.
void noteToggle (bool now, bool& state, bool& was, bool& changed, bool& rose, bool& fell) noexcept
{
    // Setting the value a flag already holds leaves its edges untouched, so repeated calls within
    // a block add nothing.
    if (now == state)
        return;

    // was ends up as the state before the latest move, not the block's start: setPlaying(true)
    // then setPlaying(false) from false leaves rose and fell both set, was true and state false.
    was = state;
    rose |= !state && now;
    fell |= state && !now;
    state = now;
    changed = true;
}

void settleToggle (bool state, bool& was, bool& changed, bool& rose, bool& fell) noexcept
{
    // After settling, was equals the state, so the next block starts with no pending edge.
    changed = rose = fell = false;
    was = state;
}
} // namespace

// A factor of 0 scales like 1, and a negative maxBlockSize clamps to 0: maxBlockSize 512 at 48000
// Hz with factor 2 gives blockSize 1024 at 96000 Hz and base 512 at 48000. The configurations read
// blockSize, sampleRate, resetter and numInputs, so these must stay declared before them in the
// header.
QNTAbstractDSP::QNTAbstractDSP (const HostConfig& hostConfig, unsigned factor, const QNTParameterSpec* specs,
                                unsigned parameterCount, unsigned numOutputValues, unsigned numMeters,
                                ValueTransform transform, ValueTransform inverse)
    : config (hostConfig),
      blockSize (static_cast<unsigned> (std::max (hostConfig.maxBlockSize, 0)) * std::max (factor, 1u)),
      sampleRate (hostConfig.sampleRate * static_cast<double> (std::max (factor, 1u))),
      numInputs (hostConfig.numInputChannels), numOutputs (hostConfig.numOutputChannels),
      numSidechainInputs (hostConfig.numSidechainChannels), oversamplingFactor (factor),
      baseBlockSize (factor != 0 ? blockSize / factor : blockSize),
      baseSampleRate (factor != 0 ? sampleRate / static_cast<double> (factor) : sampleRate),
      numParameters (parameterCount), valueTransform (std::move (transform)), inverseTransform (std::move (inverse)),
      resetter (std::make_shared<QNTResetter>()), audioConfig{blockSize, sampleRate, resetter,
                                                              std::max (numInputs, numOutputs)},
      inputConfig{blockSize, sampleRate, resetter, numInputs}, monoConfig{blockSize, sampleRate, resetter, 1},
      stereoConfig{blockSize, sampleRate, resetter, 2}, baseRateConfig{baseBlockSize, baseSampleRate, resetter,
                                                                       std::max (numInputs, numOutputs)},
      outputValues (numOutputValues, 0.0f),
      meterMessaging (std::make_shared<MeterMessaging> (numMeters, meterSubIndices, meterRingCapacity)),
      isOversampled (factor != 0)
{
    parameters.resize (numParameters);

    for (unsigned i = 0; i < numParameters; ++i)
    {
        auto& state = parameters[i];
        // Without spec rows every parameter starts at 0. Otherwise specs must hold at least
        // numParameters rows.
        state.value = state.previousValue = specs != nullptr ? specs[i].defaultValue : 0.0f;
        // The first block sees every parameter as changed and so applies all of them.
        state.changed = true;
    }
}

QNTAbstractDSP::~QNTAbstractDSP() = default;

void QNTAbstractDSP::processDouble (QNTAudioBuffer<double>*, QNTAudioBuffer<double>*, QNTAudioBuffer<double>*, unsigned,
                                    bool)
{
    throw std::runtime_error ("Unimplemented 64-bit process function!");
}

void QNTAbstractDSP::postProcess (QNTAudioBuffer<float>*, unsigned) noexcept {}

void QNTAbstractDSP::reset()
{
    // Blocks are reset before onReset runs, so onReset can rely on cleared block state.
    resetter->resetAll();
    onReset();

    for (auto& child : children)
        child->reset();
}

void QNTAbstractDSP::resetMeters() {}

unsigned QNTAbstractDSP::getLatency() const noexcept
{
    unsigned total = 0;

    for (const auto& child : children)
        total += child->getLatency();

    // Children's latency is summed recursively, so a nested child counts through its parent.
    return total + static_cast<unsigned> (latency);
}

unsigned QNTAbstractDSP::getTailSamples() const noexcept { return 0; }

void QNTAbstractDSP::beginBlock() noexcept
{
    // Without a meter transport the meters count as inactive.
    const bool nowActive = meterMessaging != nullptr && meterMessaging->isActive();
    noteToggle (nowActive, metersActive, metersWereActive, metersActiveChanged, metersActivated, metersDeactivated);

    // playStateChanged starts true while playing starts false, so only a real start of playback
    // resets, never the first block alone.
    if (playStateChanged && playing && !suppressResetOnPlay)
        onReset();

    for (auto& child : children)
        child->beginBlock();
}

void QNTAbstractDSP::endBlock() noexcept
{
    const auto settle = [] (ParameterState& state)
    {
        state.changed = state.rose = state.fell = false;
        // previousValue catches up with value, so a parameter untouched next block shows no
        // difference.
        state.previousValue = state.value;
    };

    for (auto& state : parameters)
        settle (state);

    for (auto& [id, state] : extraParameters)
        settle (state);

    settleToggle (playing, wasPlaying, playStateChanged, startedPlaying, stoppedPlaying);
    settleToggle (metersActive, metersWereActive, metersActiveChanged, metersActivated, metersDeactivated);

    // tempoChanged is not an edge like the others: each setTempoAndPosition call overwrites it
    // rather than accumulating.
    tempoChanged = false;

    for (auto& child : children)
        child->endBlock();
}

void QNTAbstractDSP::onReset() {}

void QNTAbstractDSP::setParameter (unsigned index, bool applyTransform, float value) noexcept
{
    // An index beyond the table is a caller's slip; on the audio thread it is ignored, not a crash.
    if (index >= numParameters)
        return;

    // Calling an empty transform would throw on the audio thread; without one the value stands.
    const auto v = applyTransform && valueTransform ? valueTransform (index, value) : value;
    auto& state = parameters[index];

    // Equality is tested on the transformed value, so a new raw value that maps to the stored one
    // raises no flags. rose and fell accumulate, so both can be set after an up-and-down within
    // one block.
    if (v != state.value)
    {
        const auto old = state.value;
        state.previousValue = old;
        state.value = v;
        state.rose |= v > old;
        state.fell |= v < old;
        state.changed = true;
    }

    for (auto& child : children)
        child->setParameter (index, applyTransform, value);
}

void QNTAbstractDSP::setTempoAndPosition (double newPosition, double newTempo) noexcept
{
    // A NaN compares unequal to everything, so it always counts as a change.
    tempoChanged = !(newTempo == tempo);
    tempo = newTempo;
    position = newPosition;

    for (auto& child : children)
        child->setTempoAndPosition (newPosition, newTempo);
}

void QNTAbstractDSP::setPlaying (bool isPlaying) noexcept
{
    noteToggle (isPlaying, playing, wasPlaying, playStateChanged, startedPlaying, stoppedPlaying);

    for (auto& child : children)
        child->setPlaying (isPlaying);
}

void QNTAbstractDSP::setTimeInSeconds (double seconds) noexcept
{
    timeInSeconds = seconds;

    for (auto& child : children)
        child->setTimeInSeconds (seconds);
}

void QNTAbstractDSP::setSuppressResetOnPlay (bool suppress) noexcept
{
    suppressResetOnPlay = suppress;

    for (auto& child : children)
        child->setSuppressResetOnPlay (suppress);
}

void QNTAbstractDSP::setFrameRateCode (int code) noexcept
{
    frameRateCode = code;

    for (auto& child : children)
        child->setFrameRateCode (code);
}

void QNTAbstractDSP::takeOverStateFrom (const QNTAbstractDSP& previous) noexcept
{
    if (&previous != this)
    {
        // Element by element rather than by assigning the vector, which may allocate when the
        // sizes differ.
        std::copy_n (previous.parameters.begin(), std::min (parameters.size(), previous.parameters.size()),
                     parameters.begin());

        position = previous.position;
        tempo = previous.tempo;
        // Edge flags are copied too, so a replacement taking over mid-transport change still sees
        // the edge in its next block.
        tempoChanged = previous.tempoChanged;
        playing = previous.playing;
        wasPlaying = previous.wasPlaying;
        playStateChanged = previous.playStateChanged;
        startedPlaying = previous.startedPlaying;
        stoppedPlaying = previous.stoppedPlaying;
        timeInSeconds = previous.timeInSeconds;
        frameRateCode = previous.frameRateCode;
        metersActive = previous.metersActive;
        metersWereActive = previous.metersWereActive;
        metersActiveChanged = previous.metersActiveChanged;
        metersActivated = previous.metersActivated;
        metersDeactivated = previous.metersDeactivated;
        suppressResetOnPlay = previous.suppressResetOnPlay;
    }

    // Raised for self as well, which makes takeOverStateFrom(*this) a way to reapply every
    // parameter.
    for (auto& state : parameters)
        state.changed = true;

    // The setters reach the children too, so each child carries on from its counterpart.
    if (&previous != this)
        for (size_t i = 0; i < std::min (children.size(), previous.children.size()); ++i)
            children[i]->takeOverStateFrom (*previous.children[i]);
}

void QNTAbstractDSP::setOwnLatency (int samples) noexcept
{
    // Later calls are ignored even with a different value, so the first latency reported stays
    // fixed.
    if (!latencySet)
    {
        latency = samples;
        latencySet = true;
    }
}

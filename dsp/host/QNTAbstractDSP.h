#pragma once

#include "dsp/metering/MeterMessaging.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/host/QNTAudioConfig.h"
#include "dsp/host/QNTParameterRow.h"
#include "dsp/host/QNTResetter.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

template <typename T> class QNTLatencySanitizer;

/** Base of every signal-processing instance the DSP host runs.

    Holds what every instance shares: the host configuration and the running block size and rate
    (scaled by the oversampling factor), one ParameterState per parameter whose change flags live
    for one block, the host transport with its edges, the resetter every block registers with and
    the configurations to build blocks from, the meter transport, and published output values.

    Built (fully, before it is published) on the message thread or the host's work thread; after
    that every setter and block hook runs on the audio thread, allocates nothing and never throws.
    Calling order per host block: setters, beginBlock, process, postProcess, endBlock.
*/
class QNTAbstractDSP
{
public:
    /** The host's configuration of the plug-in: block size, rate, buses and wrapper. */
    struct HostConfig
    {
        /** Largest frames the host passes in one call. */
        int maxBlockSize = 0;

        /** Host sample rate in Hz. */
        double sampleRate = 0.0;

        /** Channels of the main input bus. */
        int numInputChannels = 0;

        /** Channels of the main output bus. */
        int numOutputChannels = 0;

        /** Channels of the sidechain bus, 0 without one. */
        int numSidechainChannels = 0;

        /** Layout codes of the main input, main output and sidechain buses (0 mono, 1 stereo, -1 other). */
        int inputLayout = -1;
        int outputLayout = -1;
        int sidechainLayout = -1;

        /** One channel-type code per main input channel, in bus order. */
        std::vector<int> inputChannelTypes;

        /** Plug-in wrapper kind in JUCE's numbering (5 is AAX), 0 when undefined. */
        int wrapperType = 0;

        /** Equal when every field, every channel type included, is equal. */
        bool operator== (const HostConfig&) const = default;
    };

    /** One parameter's real value and its per-block change flags. */
    struct ParameterState
    {
        /** Current real value, in the parameter's unit. */
        float value = 0.0f;

        /** Value before the last change in this block; equals value after endBlock. */
        float previousValue = 0.0f;

        /** Set to something different during this block (or a new instance took over). */
        bool changed = false;

        /** Reserved; never raised. */
        bool snapOnNextSet = false;

        /** At least one change in this block went up. */
        bool rose = false;

        /** At least one change in this block went down. */
        bool fell = false;
    };

    /** A per-parameter value conversion (index, value) -> value. */
    using ValueTransform = std::function<float (unsigned, float)>;

    /** Builds the instance for the host configuration, running at oversamplingFactor times the host
        rate (0: not oversampled). Parameters start at the default values of the parameter rows, all
        flagged as changed. Creates the resetter, the block configurations and a meter transport
        for numMeters meter ids (20 sub indices, rings of 46), inactive. Throws std::bad_alloc.
    */
    QNTAbstractDSP (const HostConfig& config, unsigned oversamplingFactor, const QNTParameterSpec* specs,
                    unsigned numParameters, unsigned numOutputValues, unsigned numMeters, ValueTransform valueTransform,
                    ValueTransform inverseTransform);

    virtual ~QNTAbstractDSP();

    QNTAbstractDSP (const QNTAbstractDSP&) = delete;
    QNTAbstractDSP& operator= (const QNTAbstractDSP&) = delete;

    /** Double-precision processing; not provided. Throws std::runtime_error
        "Unimplemented 64-bit process function!".
    */
    virtual void processDouble (QNTAudioBuffer<double>* in, QNTAudioBuffer<double>* out,
                                QNTAudioBuffer<double>* sidechain, unsigned frames, bool hasSidechain);

    /** Processes one block at the running rate; sidechain is null without sidechain channels. */
    virtual void process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain,
                          unsigned frames, bool hasSidechain) noexcept = 0;

    /** Whether the next process call reads its sidechain input at the current parameters; the host
        skips converting a sidechain nobody reads. True here. Audio thread.
    */
    virtual bool readsSidechain() const noexcept { return true; }

    /** Runs after process at the host rate (after down-sampling). Empty here. */
    virtual void postProcess (QNTAudioBuffer<float>* out, unsigned frames) noexcept;

    /** Resets every registered block in registration order, then onReset, then the children. */
    virtual void reset();

    /** Clears the meters' held values; called on a rising Reset Meters parameter. Empty here. */
    virtual void resetMeters();

    /** Latency in running-rate samples: the children's plus the instance's own. */
    virtual unsigned getLatency() const noexcept;

    /** Tail in samples; 0 here. */
    virtual unsigned getTailSamples() const noexcept;

    /** Raises the meter edges and, on a start of playback, calls onReset. Then the children. */
    virtual void beginBlock() noexcept;

    /** Clears every per-block flag and edge. Then the children. */
    virtual void endBlock() noexcept;

    /** Called by reset and at the start of playback; empty here. */
    virtual void onReset();

    /** Stores a parameter's real value (through the value transform when applyTransform is set
        and the instance has one; without one the value is stored as it comes) and raises its
        change flags. An index beyond the parameter count is ignored. The transform must not throw.
    */
    void setParameter (unsigned index, bool applyTransform, float value) noexcept;

    /** Stores the host position (quarter notes) and tempo (bpm); flags a tempo change. */
    void setTempoAndPosition (double newPosition, double newTempo) noexcept;

    /** Stores the transport state and raises its edges when it changes. */
    void setPlaying (bool isPlaying) noexcept;

    /** Stores the host time in seconds. */
    void setTimeInSeconds (double seconds) noexcept;

    /** Makes this instance carry on where another instance of the same product left off, when it
        replaces that one between two blocks: copies the parameter states and the transport (tempo,
        position, play state and its edges, time, frame rate, meter activity and its edges, the
        reset-on-play setting), then flags every parameter as changed so the instance applies them
        all in its next block; each child takes over from the other's child at the same place.
        Parameters beyond the shorter of the two tables keep their own states. Taking over from
        itself only raises the flags. Audio thread: allocates nothing.
    */
    void takeOverStateFrom (const QNTAbstractDSP& previous) noexcept;

    /** When set, starting playback does not call onReset. */
    void setSuppressResetOnPlay (bool suppress) noexcept;

    /** Stores the host frame-rate code. */
    void setFrameRateCode (int code) noexcept;

    /** The parameter states, indexed by parameter index. */
    const std::vector<ParameterState>& getParameters() const noexcept { return parameters; }

    /** The running block size and sample rate. */
    unsigned getBlockSize() const noexcept { return blockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The host's block size and sample rate. */
    unsigned getBaseBlockSize() const noexcept { return baseBlockSize; }
    double getBaseSampleRate() const noexcept { return baseSampleRate; }

    /** The meter transport shared with the views. */
    const std::shared_ptr<MeterMessaging>& getMeterMessaging() const noexcept { return meterMessaging; }

    /** True when the instance runs oversampled. */
    bool getIsOversampled() const noexcept { return isOversampled; }

    /** Values published by process (host meter values). */
    const std::vector<float>& getOutputValues() const noexcept { return outputValues; }

    /** The padding delay of an oversampled instance, or null. */
    QNTLatencySanitizer<float>* getLatencySanitizer() const noexcept { return latencySanitizer.get(); }

    /** The configuration the instance was built for. */
    const HostConfig& getConfig() const noexcept { return config; }

protected:
    /** Sets the instance's own latency in running-rate samples; only the first call counts. */
    void setOwnLatency (int samples) noexcept;

    HostConfig config;
    unsigned blockSize;
    double sampleRate;
    int numInputs;
    int numOutputs;
    int numSidechainInputs;
    unsigned oversamplingFactor;
    unsigned baseBlockSize;
    double baseSampleRate;
    unsigned numParameters;
    ValueTransform valueTransform;
    ValueTransform inverseTransform;
    std::vector<ParameterState> parameters;
    std::shared_ptr<QNTResetter> resetter;
    QNTAudioConfig audioConfig;
    QNTAudioConfig inputConfig;
    QNTAudioConfig monoConfig;
    QNTAudioConfig stereoConfig;
    QNTAudioConfig baseRateConfig;
    std::vector<float> outputValues;
    std::shared_ptr<MeterMessaging> meterMessaging;
    bool isOversampled;
    int latency = 0;
    bool latencySet = false;
    double position = 0.0;
    double tempo = 0.0;
    bool tempoChanged = false;
    bool playing = false;
    bool wasPlaying = false;
    bool playStateChanged = true;
    bool startedPlaying = false;
    bool stoppedPlaying = false;
    double timeInSeconds = 0.0;
    int frameRateCode = 0;
    bool metersActive = false;
    bool metersWereActive = false;
    bool metersActiveChanged = true;
    bool metersActivated = false;
    bool metersDeactivated = false;
    bool suppressResetOnPlay = false;
    std::map<int, ParameterState> extraParameters;
    std::vector<std::shared_ptr<QNTAbstractDSP>> children;
    // Shared rather than unique: the sanitizer's type belongs to the engine above this layer, and a
    // shared pointer carries its deleter from where the engine creates it.
    std::shared_ptr<QNTLatencySanitizer<float>> latencySanitizer;
};

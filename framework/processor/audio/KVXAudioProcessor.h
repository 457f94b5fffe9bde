#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/KVXTripleBuffer.h"
#include "dsp/host/QNTAbstractDSP.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/handover/QNTChecked.h"
#include "dsp/host/QNTSingleFunctionWorkThread.h"
#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/processor/parameters/KVXAudioParamsForUI.h"
#include "framework/processor/audio/KVXCPUUsage.h"
#include "framework/processor/handover/KVXEditorBinding.h"
#include "framework/processor/handover/KVXFunctionQueue.h"
#include "framework/processor/audio/KVXProcessingError.h"
#include "framework/processor/handover/KVXSketchPostTarget.h"
#include "framework/processor/handover/KVXLockFreeAsyncUpdateQueue.h"
#include "framework/processor/midi/KVXMidiLearn.h"
#include "framework/processor/midi/KVXMidiMap.h"
#include "framework/processor/parameters/KVXParameterManager.h"
#include "framework/processor/state/KVXPluginState.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/processor/undo/KVXUndoManager.h"
#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QNTPublicDSP;
class KVDrawingJSON;

namespace juce
{
class KVXAudioProcessorEditor;

/** The plug-in instance: the processor the host creates through JUCE's plug-in client.

    Owns the parameters, the plug-in state with its MIDI map, the undo and parameter managers,
    the preset controller, the DSP host, the thread hand-over queues and the processing-time
    records. Construction, destruction, state and the host-facing properties run on the message
    thread; preparation and reset on the host's preparing thread, serialised with the audio block
    by the callback lock; the audio block on the audio thread.
*/
class KVXAudioProcessor : public AudioProcessor, public KVXSignals::Trackable
{
public:
    /** The plug-in state element and its MIDI-map cache. */
    using KVXPluginState = juce::KVXPluginState;

    /** Work rings between threads. */
    template <typename C> using FunctionQueue = KVXFunctionQueue<C>;

    /** Runs audio-thread work on the message thread. */
    using LockFreeAsyncUpdateQueue = KVXLockFreeAsyncUpdateQueue<QNTSingleFunctionWorkThread>;

    /** What the editor needs to know of the running DSP. */
    using AudioParamsForUI = KVXAudioParamsForUI;

    /** Processing-time statistics. */
    using CPUUsage = KVXCPUUsage;

    /** Key type of the MIDI map. */
    using MidiMessageType = KVXMidiMap::MessageType;

    /** One classified MIDI message. */
    using MidiMapEvent = KVXMidiMap::Event;

    /** The MIDI map: (type, number) to parameter index. */
    using MidiMap = KVXMidiMap::Map;

    /** The audio thread's fixed-size form of the MIDI map. */
    using MidiTable = KVXMidiMap::Table;

    /** Builds the DSP instances the DSP host runs, for a configuration and an oversampling factor. */
    using DSPFactory = std::function<std::shared_ptr<QNTAbstractDSP> (const QNTAbstractDSP::HostConfig&, unsigned)>;

    /** The block's mode. */
    enum BypassState : int
    {
        bypassed = 0,
        processing = 1
    };

    /** Number of host parameters. */
    static constexpr unsigned numParameters = QNT0007ParameterSpecs::count;

    /** The sample rates the processor runs at, in Hz; at any other it passes its input through. */
    static constexpr double minimumSampleRate = 8000.0;
    static constexpr double maximumSampleRate = 768000.0;

    /** Host transport of the current block. */
    struct HostData
    {
        bool isPlaying = false;           /**< The host transport runs. */
        bool sendPlayState = false;       /**< isPlaying is still to be sent to the DSP host. */
        QNTChecked<double> tempo;         /**< Beats per minute. */
        QNTChecked<int> frameRateCode;    /**< Frame-rate code. */
        QNTChecked<double> timeInSeconds; /**< Host time at the block start, s. */
        QNTChecked<double> position;      /**< Host position at the block start, quarter notes. */
    };

    /** One parameter value for the DSP host; real, quantised. */
    struct DSPValue
    {
        float value = 0.0f;
        bool valid = false;
    };

    /** A value MIDI sets at a sample position of the block. */
    struct MidiChange
    {
        int position = 0;     /**< Sample position in the block. */
        float normalised = 0; /**< New normalised value. */
        unsigned index = 0;   /**< Parameter index. */
    };

    /** Builds the instance: buses, queues, state, managers, presets and the parameters with
        the favourite preset's values as defaults. No DSP host exists until preparation. */
    KVXAudioProcessor();

    /** The same, reading these preset files in place of the user file and the factory file, so a
        test or tool never reads or writes the user's own presets. Message thread. */
    explicit KVXAudioProcessor (std::vector<KVXPresetFile> presetFiles);

    ~KVXAudioProcessor() override;

    //==============================================================================
    // Host-facing properties and JUCE's processing, state and layout calls.

    /** "Corvane Limiter". */
    const String getName() const override;
    /** Shorter and shorter names for hosts with little room, longest first. */
    StringArray getAlternateDisplayNames() const override;

    /** Builds (or, for an unchanged configuration, resets) the DSP host, the work buffers and the
        per-layout parameter rules; reports the latency. Preparing thread, under the callback lock.
        Nothing it meets is thrown to the host: when the DSP host cannot be built (a sample rate
        the plug-in cannot run at, say) the processor passes its input through unprocessed,
        reports a latency of 0 and records why (getProcessingError). */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    /** Keeps everything until the next preparation; does nothing, so nothing can leave it. */
    void releaseResources() override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    /** A processing block. Audio thread. */
    void processBlock (AudioBuffer<float>& buffer, MidiBuffer& midi) override;

    /** A block while the host bypasses the plug-in: "power" is held at 0. Audio thread. */
    void processBlockBypassed (AudioBuffer<float>& buffer, MidiBuffer& midi) override;

    /** 0: the limiter has no tail. */
    double getTailLengthSeconds() const override;
    /** True: MIDI moves mapped parameters. */
    bool acceptsMidi() const override;

    /** False. */
    bool producesMidi() const override;

    /** Re-sends the parameters (not "power") and resets the DSP host. Under the callback lock.
        Also starts processing again after the audio block caught an exception; an exception of
        its own is caught, recorded, and leaves the processor passing its input through. */
    void reset() override;

    /** The window the registered editor binding builds; null when none is registered or the
        factory fails (nothing it throws reaches the host). Message thread. */
    AudioProcessorEditor* createEditor() override;

    /** True exactly when an editor factory is registered. JUCE's wrappers take a true answer as
        the promise of a window: the LV2 one dereferences createEditor's result unchecked. */
    bool hasEditor() const override;

    /** Registers what the editor library lends the processor: its factory and the receivers of
        the work posted to the window; null removes it. The table must outlive every processor.
        Call it on the message thread before a host asks for a window. */
    static void setEditorBinding (const KVXEditorBinding* binding) noexcept;

    /** The registered editor binding, or null. Any thread. */
    static const KVXEditorBinding* getEditorBinding() noexcept;

    /** One program, 0, without a name; changing it does nothing. */
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const String getProgramName (int) override;
    void changeProgramName (int, const String&) override;

    /** "MYPLUGINSETTINGS" with the normalised values and a copy of the plug-in state, in
        JUCE's binary XML form; empty if it cannot be made. Never throws. Message thread. */
    void getStateInformation (MemoryBlock& destination) override;

    /** Restores the plug-in state first (its known attributes only), then all parameters
        (telling their listeners; a stored value that is not a finite number keeps the current
        one, others are limited to 0..1). A block that KVXStateReader refuses, that does not parse
        or that has another root is ignored. Never throws. Message thread. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** No response curve, for every type. */
    CurveData getResponseCurve (CurveData::Type) const override;

    /** Mono to mono, mono to stereo or stereo to stereo, with a sidechain equal to the main
        input, mono or disabled. While the sidechain bus is disabled, the mono or stereo layout a
        request gives it is only the one it would come back with, and is not held against the
        main buses. */
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** The control-surface page table file, "DigiPageTable.xml". */
    String getPageFileName() const;

    //==============================================================================
    /** (main input, main output) layout codes of the richest supported default layout. */
    static std::pair<int32_t, int32_t> defaultLayoutPair();

    /** The set of a layout code; the disabled set outside 0..24. */
    static AudioChannelSet channelSetForLayoutCode (int code);

    /** The code of a set; -1 for any other set. */
    static int layoutCodeForChannelSet (const AudioChannelSet& set);

    /** Makes the favourite preset's values the parameters' defaults. Message thread. */
    void updateParameterDefaultsFromFavorite();

    /** Hands the stored MIDI map to the audio thread and announces it. Message thread. */
    void midiMapUpdated();

    /** Publishes the running configuration to the editor's two readers. */
    void publishAudioParamsForUI();

    /** Reports the DSP host's latency to the host: sets it and tells the listeners when it differs
        from what they were last told. Message thread, or the preparing thread. */
    void updateLatency();

    /** The latency the processor reports: the DSP host's, the new mode's from the silence of a change on. */
    int getReportedLatency() const;

    /** The block behind processBlock and processBlockBypassed. Audio thread. */
    void processBlockInternal (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state);

    /** Adds the change a classified message makes through the map; false when it makes none. */
    bool applyMidiMap (const MidiMapEvent& event, const MidiTable& map);

    /** Why the processor passes its input through unprocessed (a sample rate it cannot run at,
        an exception caught at the host boundary); empty while it processes. Any thread. */
    String getProcessingError() const { return processingError.get(); }

    /** How many times an instance the DSP host asked for (an HQ Mode change) could not be built.
        The playing instance went on each time, and a later change tries again. Any thread. */
    int getDSPBuildFailures() const noexcept { return dspBuildFailures.load(); }

    /** Reads the host transport into hostData. Audio thread. */
    void updateHostData();

    /** Posts the block's transport position and tempo to the display when they differ from the
        pair last posted. Audio thread; allocates nothing, never waits. */
    void postHostTimeToSketch() noexcept;

    /** Posts a meter restart to the display. Thread that resets, under the callback lock. */
    void postMeterRestartToSketch() noexcept;
    /** Posts what the window shows of the block's transport: the play state when it differs from
        the one the DSP host last received (drawing thread), the tempo when the host gave tempo and
        position (window timer). Each goes only to a queue whose consumer is active. Audio thread;
        allocates nothing. */
    void postTransportToEditor (const QNTPublicDSP& host) noexcept;

    /** The frame-rate code of a host frame rate. */
    static int frameRateCodeFor (int baseRate, bool pullDown, bool drop) noexcept;

    /** The editor-timer and drawing-thread readers of the published record. */
    const AudioParamsForUI* readAudioParamsForTimer() { return timerParams.read(); }
    const AudioParamsForUI* readAudioParamsForRenderer() { return renderParams.read(); }

    /** The prepared largest block; 0 before preparation. */
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    //==============================================================================
    /** The DSP host; null until the first preparation, replaced only by preparation. */
    std::shared_ptr<QNTPublicDSP> dspHost;

    /** Held while preparation replaces dspHost. */
    std::mutex dspHostMutex;

    /** The stored MIDI map changed (loaded or learnt). Message thread. */
    KVXSignals::Signal<void()> midiMapChanged;

    /** Audio thread to the editor's timer; gated. */
    FunctionQueue<KVXAudioProcessorEditor> timerQueue{true};

    /** Audio thread and reset to the editor's drawing thread; gated. */
    FunctionQueue<KVXAudioProcessorEditor> renderQueue{true};

    /** Message thread to the audio thread, drained at every block and preparation. */
    FunctionQueue<KVXAudioProcessor> audioQueue{false};

    /** Host time (audio thread) and meter restarts (reset) to the product display's drawing
        thread; gated. */
    FunctionQueue<KVXSketchPostTarget> sketchQueue{true};

private:
    KVXTripleBuffer<AudioParamsForUI> timerParams;
    KVXTripleBuffer<AudioParamsForUI> renderParams;
    QNTAudioBuffer<float> inputWork;
    QNTAudioBuffer<float> outputWork;
    QNTAudioBuffer<float> sidechainWork;

public:
    /** The parameters by index; JUCE's parameter list owns them. */
    std::array<KVXAudioParameter*, numParameters> parameters{};

    /** The saved "PluginState" element and its MIDI-map cache. Message thread. */
    KVXPluginState pluginState;

    /** Undo history. Message thread. */
    KVXUndoManager undoManager;

    /** Change actions and A/B compare. Message thread. */
    KVXParameterManager parameterManager;

    /** The preset list; shared with the editor. Message thread. */
    std::shared_ptr<KVXPresetController> presetController;

    /** Keeps the editor's drawing document alive; filled once by the first editor. */
    std::unique_ptr<std::shared_ptr<KVDrawingJSON>> drawingDocument;
    std::once_flag drawingDocumentOnce;

    /** Processing-time statistics of the audio block. */
    std::shared_ptr<CPUUsage> processingUsage;

    /** Drawing-time statistics of the editor's frames. */
    std::shared_ptr<CPUUsage> drawingUsage;

private:
    HostData hostData;

    /** The transport pair last posted to the display (audio thread); NaN until the first post. */
    double postedPosition = std::numeric_limits<double>::quiet_NaN();
    double postedTempo = std::numeric_limits<double>::quiet_NaN();
    std::array<DSPValue, 2 * numParameters> dspValues{};

public:
    /** The mode of the current block; invalid before the first block. Audio thread. */
    QNTChecked<BypassState> bypassState;

    /** Runs audio-thread work (learnt maps, MIDI change notices, swap reports) on the message thread. */
    LockFreeAsyncUpdateQueue asyncUpdates;

    /** MIDI learn is on; written by the editor, read once per block. */
    std::atomic<bool> midiLearnActive{false};

    /** The parameter MIDI learn binds to; -1 for none. */
    std::atomic<int> midiLearnTarget{-1};

    /** The audio thread's working MIDI map. */
    MidiTable midiMap;

    /** Builds the DSP host's instances: the product's limiter. Set before preparation; a test may
        put a failing one here. */
    DSPFactory dspFactory;

private:
    static BusesProperties makeBuses();

    // Pushes into a gated ring only while its consumer is active. The callable must be stored
    // inside the std::function: the audio thread posts and must not allocate.
    template <typename F> static void postToEditor (FunctionQueue<KVXAudioProcessorEditor>& ring, F&& function) noexcept
    {
        static_assert (FunctionQueue<KVXAudioProcessorEditor>::storesInPlace<F>,
                       "a function the audio thread posts must fit inside std::function");

        if (ring.accepts())
            ring.push (std::forward<F> (function));
    }

    void readParameters();
    void sendParameters (QNTPublicDSP& host);
    void applyLayoutRules (const QNTAbstractDSP::HostConfig& config);
    QNTAbstractDSP::HostConfig gatherConfig (double sampleRate, int maxBlock) const;
    void runPieces (QNTPublicDSP& host, AudioBuffer<float>& buffer, int numFrames, int mainInputs, int mainOutputs,
                    int sidechainChannels);
    void startMeasurement() noexcept;
    void endMeasurement (int numFrames, double sampleRate) noexcept;
    void readMidi (const MidiBuffer& midi, int numFrames);
    void postMidiChangeNotice();
    void postLearntMap();
    void takeLearntMap();
    void prepareDSPHost (double sampleRate, int maximumExpectedSamplesPerBlock);
    void passThroughAfterFailedPreparation (double sampleRate, int maxBlock, const char* reason);
    void processBlockGuarded (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state) noexcept;
    void passThrough (AudioBuffer<float>& buffer) const noexcept;
    float quantiseForAudio (unsigned index, float real) noexcept;
    std::shared_ptr<QNTPublicDSP> makeDSPHost (const QNTAbstractDSP::HostConfig& config, bool hqOn);
    void connectDSPHost (QNTPublicDSP& host);
    void showLatencyWithoutNotifying (int samples) noexcept;
    static String stateAttributeName (const KVXAudioParameter& p);
    int busChannels (bool isInput, int bus) const noexcept;

    // The latency the listeners were last told of; message thread and preparation.
    int notifiedLatency = 0;

    // MIDI changes of the block, ordered by position; reserved once so a block never allocates.
    static constexpr size_t midiChangeCapacity = 4096;
    std::vector<MidiChange> midiChanges;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    // Learning, and learnt maps on their way to the message thread.
    KVXMidiLearn midiLearn;

    // One MIDI change notice waits in the async queue at a time, so the ring never fills with them.
    std::atomic<bool> midiNoticeQueued{false};

    // Set when a block caught an exception; blocks pass the input through until the next
    // preparation or reset.
    std::atomic<bool> processingFailed{false};
    KVXProcessingError processingError;
    std::atomic<int> dspBuildFailures{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVXAudioProcessor)
};
} // namespace juce

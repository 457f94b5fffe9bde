#pragma once

#include "dsp/QNTAbstractDSP.h"
#include "dsp/QNTAudioBuffer.h"
#include "dsp/QNTSingleFunctionWorkThread.h"
#include "framework/processor/KVXAudioParameter.h"
#include "framework/processor/KVXAudioParamsForUI.h"
#include "framework/processor/KVXCPUUsage.h"
#include "framework/processor/KVXFunctionQueue.h"
#include "framework/processor/KVXLockFreeAsyncUpdateQueue.h"
#include "framework/processor/KVXMidiMap.h"
#include "framework/processor/KVXParameterManager.h"
#include "framework/processor/KVXPluginState.h"
#include "framework/processor/KVXPresetController.h"
#include "framework/processor/KVXSignals.h"
#include "framework/processor/KVXUndoManager.h"
#include "framework/processor/QNTChecked.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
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

    Owns the 22 parameters, the plug-in state with its MIDI map, the undo and parameter managers,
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
    template <typename C>
    using FunctionQueue = KVXFunctionQueue<C>;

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

    /** The block's mode. */
    enum BypassState : int
    {
        bypassed = 0,
        processing = 1
    };

    /** Number of host parameters. */
    static constexpr unsigned numParameters = 22;

    /** Host transport of the current block. */
    struct HostData
    {
        bool isPlaying = false;            /**< The host transport runs. */
        bool sendPlayState = false;        /**< isPlaying is still to be sent to the DSP host. */
        QNTChecked<double> tempo;          /**< Beats per minute. */
        QNTChecked<int> frameRateCode;     /**< Frame-rate code. */
        QNTChecked<double> timeInSeconds;  /**< Host time at the block start, s. */
        QNTChecked<double> position;       /**< Host position at the block start, quarter notes. */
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

    /** Builds the instance: buses, queues, state, managers, presets and the 22 parameters with
        the favourite preset's values as defaults. No DSP host exists until preparation. */
    KVXAudioProcessor ();

    ~KVXAudioProcessor () override;

    //==============================================================================
    const String getName () const override;
    StringArray getAlternateDisplayNames () const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources () override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock (AudioBuffer<float>& buffer, MidiBuffer& midi) override;
    void processBlockBypassed (AudioBuffer<float>& buffer, MidiBuffer& midi) override;
    double getTailLengthSeconds () const override;
    bool acceptsMidi () const override;
    bool producesMidi () const override;
    void reset () override;
    AudioProcessorEditor* createEditor () override;
    bool hasEditor () const override;
    int getNumPrograms () override;
    int getCurrentProgram () override;
    void setCurrentProgram (int) override;
    const String getProgramName (int) override;
    void changeProgramName (int, const String&) override;
    void getStateInformation (MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    CurveData getResponseCurve (CurveData::Type) const override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    String getPageFileName () const;

    //==============================================================================
    /** (main input, main output) layout codes of the richest supported default layout. */
    static std::pair<int32_t, int32_t> defaultLayoutPair ();

    /** The set of a layout code; the disabled set outside 0..24. */
    static AudioChannelSet channelSetForLayoutCode (int code);

    /** The code of a set; -1 for any other set. */
    static int layoutCodeForChannelSet (const AudioChannelSet& set);

    /** Makes the favourite preset's values the parameters' defaults. Message thread. */
    void updateParameterDefaultsFromFavorite ();

    /** Hands the stored MIDI map to the audio thread and announces it. Message thread. */
    void midiMapUpdated ();

    /** Publishes the running configuration to the editor's two readers. */
    void publishAudioParamsForUI ();

    /** Reports the DSP host's latency to the host (told only when it changed). */
    void updateLatency ();

    /** The latency the processor reports: the upcoming DSP's while a swap waits with it ready. */
    int getReportedLatency () const;

    /** The block behind processBlock and processBlockBypassed. Audio thread. */
    void processBlockInternal (AudioBuffer<float>& buffer, MidiBuffer& midi, BypassState state);

    /** Adds the change a classified message makes through the map; false when it makes none. */
    bool applyMidiMap (const MidiMapEvent& event, const MidiMap& map);

    /** Reads the host transport into hostData. Audio thread. */
    void updateHostData ();

    /** The frame-rate code of a host frame rate. */
    static int frameRateCodeFor (int baseRate, bool pullDown, bool drop) noexcept;

    /** The editor-timer and drawing-thread readers of the published record. */
    const AudioParamsForUI* readAudioParamsForTimer () { return timerParams.read(); }
    const AudioParamsForUI* readAudioParamsForRenderer () { return renderParams.read(); }

    /** The prepared largest block; 0 before preparation. */
    int getPreparedBlockSize () const noexcept { return preparedBlockSize; }

    //==============================================================================
    std::shared_ptr<QNTPublicDSP> dspHost;
    std::mutex dspHostMutex;
    KVXSignals::Signal<void ()> midiMapChanged;
    FunctionQueue<KVXAudioProcessorEditor> timerQueue {true};
    FunctionQueue<KVXAudioProcessorEditor> renderQueue {true};
    FunctionQueue<KVXAudioProcessor> audioQueue {false};

private:
    KVXTripleBuffer<AudioParamsForUI> timerParams;
    KVXTripleBuffer<AudioParamsForUI> renderParams;
    QNTAudioBuffer<float> inputWork;
    QNTAudioBuffer<float> outputWork;
    QNTAudioBuffer<float> sidechainWork;

public:
    std::array<KVXAudioParameter*, numParameters> parameters {};
    KVXPluginState pluginState;
    KVXUndoManager undoManager;
    KVXParameterManager parameterManager;
    std::shared_ptr<KVXPresetController> presetController;
    std::unique_ptr<std::shared_ptr<KVDrawingJSON>> drawingDocument;
    std::once_flag drawingDocumentOnce;
    std::shared_ptr<CPUUsage> processingUsage;
    std::shared_ptr<CPUUsage> drawingUsage;

private:
    HostData hostData;
    std::array<DSPValue, 2 * numParameters> dspValues {};

public:
    QNTChecked<BypassState> bypassState;
    LockFreeAsyncUpdateQueue asyncUpdates;
    std::atomic<bool> midiLearnActive {false};
    std::atomic<int> midiLearnTarget {-1};
    MidiMap midiMap;

private:
    static BusesProperties makeBuses ();
    void readParameters ();
    void sendParameters (QNTPublicDSP& host);
    void applyLayoutRules (const QNTAbstractDSP::HostConfig& config);
    QNTAbstractDSP::HostConfig gatherConfig (double sampleRate, int maxBlock) const;
    void runPieces (QNTPublicDSP& host, AudioBuffer<float>& buffer, int numFrames, int mainInputs, int mainOutputs,
                    int sidechainChannels);
    void startMeasurement () noexcept;
    void endMeasurement (int numFrames, double sampleRate) noexcept;
    void postMidiChangeNotice (int count);
    void postLearntMap ();
    float quantiseForAudio (unsigned index, float real) noexcept;
    std::shared_ptr<QNTPublicDSP> makeDSPHost (const QNTAbstractDSP::HostConfig& config, bool hqOn);
    void connectDSPHost (QNTPublicDSP& host);

    // MIDI changes of the block, ordered by position; reserved once so a block never allocates.
    static constexpr size_t midiChangeCapacity = 4096;
    std::vector<MidiChange> midiChanges;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVXAudioProcessor)
};
} // namespace juce

/*
 * Builds the plug-in instance and answers the host outside the audio block: buses, wiring of the
 * preset controller and parameter manager, fixed properties, layout choice and checks, and the
 * state chunk. The constructor connects the controller's and state's signals before building the
 * preset list, so any signal the build emits is already handled. A favourite change rewrites
 * parameter defaults, and a loaded state reaches midiMapUpdated, which hands a new MIDI table to
 * the audio thread through audioQueue. The chunk is one XML root with a copy of the state element
 * plus one attribute per parameter.
 */
#include "framework/processor/KVXAudioProcessor.h"

#include "dsp/QNTPublicDSP.h"
#include "framework/processor/KVXChannelLayouts.h"
#include "product/QNT0007Constants.h"
#include "product/QNT0007DSP.h"

#include <algorithm>

namespace juce
{
// The sidechain takes the same channel set as the main input, and all three buses start enabled.
AudioProcessor::BusesProperties KVXAudioProcessor::makeBuses ()
{
    const auto [in, out] = KVXAudioProcessor::defaultLayoutPair();
    return AudioProcessor::BusesProperties()
        .withInput ("Input", KVXAudioProcessor::channelSetForLayoutCode (in), true)
        .withOutput ("Output", KVXAudioProcessor::channelSetForLayoutCode (out), true)
        .withInput ("Sidechain", KVXAudioProcessor::channelSetForLayoutCode (in), true);
}

//==============================================================================
KVXAudioProcessor::KVXAudioProcessor () : KVXAudioProcessor (KVXPresetController::defaultPresetFiles()) {}

// The preset controller's host lambdas capture this and read pluginState only when called; the DSP
// factory builds the product DSP for a host config and oversampling factor.
KVXAudioProcessor::KVXAudioProcessor (std::vector<KVXPresetFile> presetFiles)
    : AudioProcessor (makeBuses()),
      parameterManager (*this, undoManager),
      presetController (std::make_shared<KVXPresetController> (KVXPresetController::Host {
          this, [this] { return pluginState.element.getStringAttribute ("LastPresetRecorded"); },
          [this] { return pluginState.getParameterLockStates(); }})),
      processingUsage (std::make_shared<CPUUsage>()),
      drawingUsage (std::make_shared<CPUUsage>()),
      dspFactory ([] (const QNTAbstractDSP::HostConfig& c, unsigned oversampling) -> std::shared_ptr<QNTAbstractDSP>
                  { return std::make_shared<QNT0007DSP> (c, oversampling); })
{
    midiChanges.reserve (midiChangeCapacity);

    // A new instance records no last preset, the current version as its instantiation version, and
    // every lock as false, since a value-initialised array holds only false.
    pluginState.element.setAttribute ("LastPresetRecorded", String());
    pluginState.element.setAttribute ("InstantiationVersion", String (QNT0007Constants::version()));
    pluginState.setParameterLockStates ({});

    parameterManager.setPresetController (presetController);

    // Each preset change is bracketed by the parameter manager's begin and end calls, and a new
    // preset identifier is written into the state element.
    presetController->presetChangeBegin.connect (&KVXParameterManager::beginChangeAction, &parameterManager);
    presetController->presetChangeEnd.connect (&KVXParameterManager::endChangeAction, &parameterManager);
    presetController->presetUuidChanged.connect (&KVXPluginState::setLastPresetRecorded, &pluginState);
    // A favourite change rewrites the defaults, and a loaded state sends its MIDI map to the audio
    // thread again.
    presetController->favoriteChanged.connect (&KVXAudioProcessor::updateParameterDefaultsFromFavorite, this);
    pluginState.stateLoaded.connect (&KVXAudioProcessor::midiMapUpdated, this);

    presetController->buildPresetFileList (std::move (presetFiles));

    // The controller's defaults, not the favourite record's raw values: a stored value that has no
    // finite real form (a non-positive time constant) must not become a NaN default, and without a
    // named favourite the product's defaults hold, never the first preset's.
    const auto defaults = presetController->getFavoriteDefaults();

    for (unsigned i = 0; i < numParameters; ++i)
    {
        // Created with new because addParameter takes ownership; the array keeps the same pointers
        // for access by index.
        auto* parameter = new KVXAudioParameter (i, defaults[i]);
        parameters[i] = parameter;
        addParameter (parameter);
    }
}

KVXAudioProcessor::~KVXAudioProcessor () = default;

//==============================================================================
const String KVXAudioProcessor::getName () const
{
    return QNT0007Constants::productName();
}

StringArray KVXAudioProcessor::getAlternateDisplayNames () const
{
    StringArray names;

    for (const auto& name : QNT0007Constants::alternateDisplayNames())
        names.add (name);

    return names;
}

double KVXAudioProcessor::getTailLengthSeconds () const { return 0.0; }
bool KVXAudioProcessor::acceptsMidi () const { return true; }
bool KVXAudioProcessor::producesMidi () const { return false; }
// A single program, so the program calls ignore their arguments and change nothing.
int KVXAudioProcessor::getNumPrograms () { return 1; }
int KVXAudioProcessor::getCurrentProgram () { return 0; }
void KVXAudioProcessor::setCurrentProgram (int) {}
const String KVXAudioProcessor::getProgramName (int) { return {}; }
void KVXAudioProcessor::changeProgramName (int, const String&) {}
String KVXAudioProcessor::getPageFileName () const { return "DigiPageTable.xml"; }
// Releases nothing (the DSP host and the buffers stay for the next preparation), so nothing can
// throw out of it to the host.
void KVXAudioProcessor::releaseResources () {}

// The editor does not exist yet; the plug-in shows the host's generic controls meanwhile.
AudioProcessorEditor* KVXAudioProcessor::createEditor () { return nullptr; }
bool KVXAudioProcessor::hasEditor () const { return false; }

AudioProcessor::CurveData KVXAudioProcessor::getResponseCurve (CurveData::Type) const
{
    return {};
}

//==============================================================================
std::pair<int32_t, int32_t> KVXAudioProcessor::defaultLayoutPair ()
{
    // The choice changes only to a candidate with strictly more total channels, so on a tie the
    // earlier candidate stays; with per-code counts a for 0 and b for 1, the sums compared are 2a,
    // a+b and 2b.
    std::pair<int32_t, int32_t> choice {-1, -1};
    const std::pair<int32_t, int32_t> candidates[] = {{0, 0}, {0, 1}, {1, 1}};

    const auto channels = [] (std::pair<int32_t, int32_t> p)
    {
        return QNT0007Constants::layoutChannelCount (p.first) + QNT0007Constants::layoutChannelCount (p.second);
    };

    for (const auto& candidate : candidates)
        if (candidate.first < 2 && candidate.second < 2 && channels (candidate) > channels (choice))
            choice = candidate;

    return choice;
}

AudioChannelSet KVXAudioProcessor::channelSetForLayoutCode (int code)
{
    return KVXChannelLayouts::channelSetForLayoutCode (code);
}

int KVXAudioProcessor::layoutCodeForChannelSet (const AudioChannelSet& set)
{
    return KVXChannelLayouts::layoutCodeForChannelSet (set);
}

bool KVXAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto in = layout.getMainInputChannelSet();
    const auto out = layout.getMainOutputChannelSet();
    // A layout without a second input bus counts its sidechain as disabled; the sidechain passes
    // only when it equals the main input or its code is 0.
    const auto sidechain = layout.inputBuses.size() >= 2 ? layout.inputBuses[1] : AudioChannelSet::disabled();

    if (sidechain != in && layoutCodeForChannelSet (sidechain) != 0)
        return false;

    // The main pair must be one of the three pairs defaultLayoutPair chooses from.
    const std::pair<int, int> codes {layoutCodeForChannelSet (in), layoutCodeForChannelSet (out)};
    return codes == std::pair<int, int> {0, 0} || codes == std::pair<int, int> {0, 1}
           || codes == std::pair<int, int> {1, 1};
}

//==============================================================================
void KVXAudioProcessor::updateParameterDefaultsFromFavorite ()
{
    // Only the defaults change; current parameter values stay as they are.
    const auto defaults = presetController->getFavoriteDefaults();

    for (unsigned i = 0; i < numParameters; ++i)
        parameters[i]->setDefaultRealValue (defaults[i]);
}

void KVXAudioProcessor::midiMapUpdated ()
{
    // The table is made here and travels inside the function (allocated on this thread); the
    // audio thread only copies it into its own, so taking a new map never allocates there. The
    // function stays in its slot until this thread reuses the slot.
    const auto table = MidiTable::fromMap (pluginState.getMidiMap());
    audioQueue.push ([table] (KVXAudioProcessor* p) { p->midiMap = table; });
    // Listeners hear of the change once the table is queued, not once the audio thread has taken
    // it.
    midiMapChanged.emit();
}

//==============================================================================
void KVXAudioProcessor::getStateInformation (MemoryBlock& destination)
{
    // setStateInformation checks this tag without regard to case; the state element is copied
    // whole as a child.
    XmlElement root ("MYPLUGINSETTINGS");
    root.addChildElement (new XmlElement (pluginState.element));

    const auto& list = getParameters();

    // Bounded by both the registered list and numParameters, skipping parameters without an ID;
    // getValue is the normalised value, saved as a double.
    for (int i = 0; i < std::min (list.size(), static_cast<int> (numParameters)); ++i)
        if (auto* p = dynamic_cast<AudioProcessorParameterWithID*> (list[i]))
            root.setAttribute ("_" + p->getParameterID(), static_cast<double> (p->getValue()));

    destination.reset();
    copyXmlToBinary (root, destination);
}

void KVXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = getXmlFromBinary (data, sizeInBytes);

    // Unreadable data or another root tag leaves state and parameters unchanged.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("MYPLUGINSETTINGS"))
        return;

    for (auto* child : root->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("PluginState"))
        {
            // Only the first PluginState child is loaded; load emits stateLoaded, so the MIDI map
            // goes to the audio thread before the parameters are set.
            pluginState.load (*child);
            break;
        }
    }

    for (auto* p : parameters)
    {
        auto v = static_cast<double> (p->getValue());
        const auto name = "_" + p->getParameterID();

        // A missing attribute keeps the current value, which is still set and announced; text that
        // is no number reads as 0, so "0.25" sets 0.25 and "abc" sets 0.
        if (root->hasAttribute (name))
            v = root->getStringAttribute (name).getDoubleValue();

        p->setValue (static_cast<float> (v));
        p->sendValueChangedMessageToListeners (static_cast<float> (v));
    }
}
} // namespace juce

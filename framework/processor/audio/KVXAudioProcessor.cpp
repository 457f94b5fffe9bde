#include "framework/processor/audio/KVXAudioProcessor.h"

#include "dsp/host/QNTPublicDSP.h"
#include "framework/processor/audio/KVXChannelLayouts.h"
#include "framework/processor/state/KVXStateReader.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/chain/makeQNT0007HostBinding.h"

#include <algorithm>
#include <cmath>

namespace juce
{
AudioProcessor::BusesProperties KVXAudioProcessor::makeBuses()
{
    const auto [in, out] = KVXAudioProcessor::defaultLayoutPair();
    return AudioProcessor::BusesProperties()
        .withInput ("Input", KVXAudioProcessor::channelSetForLayoutCode (in), true)
        .withOutput ("Output", KVXAudioProcessor::channelSetForLayoutCode (out), true)
        .withInput ("Sidechain", KVXAudioProcessor::channelSetForLayoutCode (in), true);
}

//==============================================================================
KVXAudioProcessor::KVXAudioProcessor() : KVXAudioProcessor (KVXPresetController::defaultPresetFiles()) {}

KVXAudioProcessor::KVXAudioProcessor (std::vector<KVXPresetFile> presetFiles)
    : AudioProcessor (makeBuses()), parameterManager (*this, undoManager),
      presetController (std::make_shared<KVXPresetController> (KVXPresetController::Host{
          this, [this] { return pluginState.element.getStringAttribute ("LastPresetRecorded"); },
          [this] { return pluginState.getParameterLockStates(); }})),
      processingUsage (std::make_shared<CPUUsage>()), drawingUsage (std::make_shared<CPUUsage>()),
      dspFactory (makeQNT0007HostBinding().makeDSP)
{
    midiChanges.reserve (midiChangeCapacity);

    pluginState.element.setAttribute ("LastPresetRecorded", String());
    pluginState.element.setAttribute ("InstantiationVersion", String (QNT0007Constants::version()));
    pluginState.setParameterLockStates ({});

    parameterManager.setPresetController (presetController);

    presetController->presetChangeBegin.connect (&KVXParameterManager::beginChangeAction, &parameterManager);
    presetController->presetChangeEnd.connect (&KVXParameterManager::endChangeAction, &parameterManager);
    presetController->presetUuidChanged.connect (&KVXPluginState::setLastPresetRecorded, &pluginState);
    presetController->favoriteChanged.connect (&KVXAudioProcessor::updateParameterDefaultsFromFavorite, this);
    pluginState.stateLoaded.connect (&KVXAudioProcessor::midiMapUpdated, this);

    presetController->buildPresetFileList (std::move (presetFiles));

    // The controller's defaults, not the favourite record's raw values: a stored value that has no
    // finite real form (a non-positive time constant) must not become a NaN default, and without a
    // named favourite the product's defaults hold, never the first preset's.
    const auto defaults = presetController->getFavoriteDefaults();

    for (unsigned i = 0; i < numParameters; ++i)
    {
        auto* parameter = new KVXAudioParameter (i, defaults[i], wrapperType);
        parameters[i] = parameter;
        addParameter (parameter);
    }
}

KVXAudioProcessor::~KVXAudioProcessor() = default;

//==============================================================================
const String KVXAudioProcessor::getName() const { return QNT0007Constants::productName(); }

StringArray KVXAudioProcessor::getAlternateDisplayNames() const
{
    StringArray names;

    for (const auto& name : QNT0007Constants::alternateDisplayNames())
        names.add (name);

    return names;
}

double KVXAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KVXAudioProcessor::acceptsMidi() const { return true; }
bool KVXAudioProcessor::producesMidi() const { return false; }
int KVXAudioProcessor::getNumPrograms() { return 1; }
int KVXAudioProcessor::getCurrentProgram() { return 0; }
void KVXAudioProcessor::setCurrentProgram (int) {}
const String KVXAudioProcessor::getProgramName (int) { return {}; }
void KVXAudioProcessor::changeProgramName (int, const String&) {}
String KVXAudioProcessor::getPageFileName() const { return "DigiPageTable.xml"; }
// Releases nothing (the DSP host and the buffers stay for the next preparation), so nothing can
// throw out of it to the host.
void KVXAudioProcessor::releaseResources() {}

namespace
{
std::atomic<const KVXEditorBinding*> editorBinding{nullptr};
}

void KVXAudioProcessor::setEditorBinding (const KVXEditorBinding* binding) noexcept { editorBinding.store (binding); }

const KVXEditorBinding* KVXAudioProcessor::getEditorBinding() noexcept { return editorBinding.load(); }

bool KVXAudioProcessor::hasEditor() const
{
    const auto* binding = getEditorBinding();
    return binding != nullptr && binding->createEditor != nullptr;
}

AudioProcessorEditor* KVXAudioProcessor::createEditor()
{
    const auto* binding = getEditorBinding();

    if (binding == nullptr || binding->createEditor == nullptr)
        return nullptr;

    // A host callback: a window that cannot be built is no window, never an exception in the host.
    try
    {
        return binding->createEditor (*this);
    }
    catch (...)
    {
        return nullptr;
    }
}

AudioProcessor::CurveData KVXAudioProcessor::getResponseCurve (CurveData::Type) const { return {}; }

//==============================================================================
std::pair<int32_t, int32_t> KVXAudioProcessor::defaultLayoutPair()
{
    std::pair<int32_t, int32_t> choice{-1, -1};
    const std::pair<int32_t, int32_t> candidates[] = {{0, 0}, {0, 1}, {1, 1}};

    const auto channels = [] (std::pair<int32_t, int32_t> p)
    { return QNT0007Constants::layoutChannelCount (p.first) + QNT0007Constants::layoutChannelCount (p.second); };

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

int KVXAudioProcessor::busChannels (bool isInput, int bus) const noexcept
{
    const auto* b = getBus (isInput, bus);
    return b != nullptr ? b->getNumberOfChannels() : 0;
}

bool KVXAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto in = layout.getMainInputChannelSet();
    const auto out = layout.getMainOutputChannelSet();
    const auto sidechain = layout.inputBuses.size() >= 2 ? layout.inputBuses[1] : AudioChannelSet::disabled();

    // A disabled sidechain carries no audio, so its layout does not matter. VST3 hosts name a bus
    // they switched off by the layout they last gave it (JUCE's hosting does), which need not be
    // the one the plug-in last had: while the bus is off, a mono or stereo set there is only what
    // it would come back with, and the main buses may change beside it.
    const auto* sidechainBus = getBus (true, 1);
    const bool sidechainOff =
        sidechain.isDisabled() || (sidechainBus != nullptr && !sidechainBus->isEnabled() &&
                                   (sidechain == AudioChannelSet::mono() || sidechain == AudioChannelSet::stereo()));

    if (!sidechainOff && sidechain != in && layoutCodeForChannelSet (sidechain) != 0)
        return false;

    const std::pair<int, int> codes{layoutCodeForChannelSet (in), layoutCodeForChannelSet (out)};
    return codes == std::pair<int, int>{0, 0} || codes == std::pair<int, int>{0, 1} ||
           codes == std::pair<int, int>{1, 1};
}

//==============================================================================
void KVXAudioProcessor::updateParameterDefaultsFromFavorite()
{
    const auto defaults = presetController->getFavoriteDefaults();

    for (unsigned i = 0; i < numParameters; ++i)
        parameters[i]->setDefaultRealValue (defaults[i]);
}

//==============================================================================
// By index, not by host id: the LV2 build names its parameters differently, and a state saved by
// any format must load in every other.
String KVXAudioProcessor::stateAttributeName (const KVXAudioParameter& p) { return "_" + String (p.getIndex()); }

void KVXAudioProcessor::getStateInformation (MemoryBlock& destination)
{
    // A host callback: nothing may escape into the host. A state that cannot be written is
    // handed back empty, which a later load ignores.
    try
    {
        XmlElement root ("MYPLUGINSETTINGS");
        root.addChildElement (new XmlElement (pluginState.element));

        for (auto* p : parameters)
            root.setAttribute (stateAttributeName (*p), static_cast<double> (p->getValue()));

        MemoryBlock block;
        copyXmlToBinary (root, block);
        destination.swapWith (block);
    }
    catch (...)
    {
        destination.reset();
    }
}

void KVXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host callback: nothing may escape into the host. Everything is read before anything
    // changes, so a failure while reading leaves the instance as it was.
    try
    {
        const auto root = KVXStateReader::parseBlob (data, sizeInBytes);

        if (root == nullptr || !root->getTagName().equalsIgnoreCase ("MYPLUGINSETTINGS"))
            return;

        const XmlElement* loadedState = nullptr;

        for (auto* child : root->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("PluginState"))
            {
                loadedState = child;
                break;
            }
        }

        std::array<float, numParameters> values{};

        for (size_t i = 0; i < numParameters; ++i)
        {
            auto* p = parameters[i];
            auto v = static_cast<double> (p->getValue());
            const auto name = stateAttributeName (*p);

            // A stored value that is not a finite number keeps the current one, as from a host;
            // one beyond the normalised range is taken as its nearest end.
            if (root->hasAttribute (name))
                if (const auto stored = root->getStringAttribute (name).getDoubleValue();
                    KVXAudioParameter::isUsableValue (stored))
                    v = std::clamp (stored, 0.0, 1.0);

            values[i] = static_cast<float> (v);
        }

        if (loadedState != nullptr)
            pluginState.load (*loadedState);

        for (size_t i = 0; i < numParameters; ++i)
        {
            parameters[i]->setValue (values[i]);
            parameters[i]->sendValueChangedMessageToListeners (values[i]);
        }
    }
    catch (...)
    {
        // Only a failed allocation or a listener can throw here; the state read so far stands.
    }
}
} // namespace juce

#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <lilv/lilv.h>

// JUCE's copy of the LV2 headers comes first on the include path; its atom helpers' macros trip
// one of our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr const char* pluginUri = "https://www.quintrel.com/corvane-lim";

/** The LV2 bundle the build placed beside the tests. */
juce::File findBundle()
{
    const auto buildDir =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto artefacts = buildDir.getChildFile ("plugin").getChildFile ("CorvaneLimiter_artefacts");

    for (const auto& found : artefacts.findChildFiles (juce::File::findDirectories, true, "Corvane Limiter.lv2"))
        return found;

    return {};
}

/** Main input left/right, then sidechain left/right: a hot sine the limiter works on, and a
    quieter, slower one in the sidechain, so that the sidechain settings change the audio too. */
float inputSample (int channel, int64_t frame)
{
    const auto t = static_cast<double> (frame);

    if (channel < 2)
        return static_cast<float> (2.0 * std::sin (0.02 * t + channel));

    return static_cast<float> (0.5 * std::sin (0.005 * t + channel));
}

/** The value a host writes for a real value: the value in the row's unit, a choice's index. */
float lv2ValueFor (unsigned, float real) { return real; }

/** URIs to small integers, as an LV2 host's urid:map feature hands them out. */
class UridMap
{
public:
    /** The URID of a URI, mapping it when it is new. */
    LV2_URID find (const char* uri) const { return const_cast<UridMap*> (this)->map (uri); }

    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);

        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature{this, [] (LV2_URID_Map_Handle h, const char* uri)
                            { return static_cast<UridMap*> (h)->map (uri); }};
    LV2_URID_Unmap unmapFeature{this, [] (LV2_URID_Unmap_Handle h, LV2_URID u)
                                { return static_cast<UridMap*> (h)->unmap (u); }};

private:
    std::vector<std::string> uris;
};

/** The built bundle read by lilv, and nothing else: neither the user's ~/.lv2 nor the system's
    LV2 folders. */
class LV2World
{
public:
    LV2World() : world (lilv_world_new())
    {
        const auto folder = findBundle();
        bundleFound = folder.isDirectory();

        auto* bundle = lilv_new_file_uri (world, nullptr, (folder.getFullPathName() + "/").toRawUTF8());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        auto* uri = lilv_new_uri (world, pluginUri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);

        // Reading the ports loads the plug-in's data (dsp.ttl) into the world.
        if (plugin != nullptr)
            lilv_plugin_get_num_ports (plugin);
    }

    ~LV2World() { lilv_world_free (world); }

    LV2World (const LV2World&) = delete;
    LV2World& operator= (const LV2World&) = delete;

    /** One object of a subject and predicate, as text (URI or literal); empty when there is none. */
    std::string get (const LilvNode* subject, const char* predicate) const
    {
        auto* p = lilv_new_uri (world, predicate);
        auto* value = lilv_world_get (world, subject, p, nullptr);
        lilv_node_free (p);

        if (value == nullptr)
            return {};

        std::string text = lilv_node_is_uri (value) ? lilv_node_as_uri (value) : lilv_node_as_string (value);
        lilv_node_free (value);
        return text;
    }

    /** Every object of the plug-in for a predicate. */
    std::vector<std::string> pluginObjects (const char* predicate) const
    {
        std::vector<std::string> found;
        auto* subject = lilv_new_uri (world, pluginUri);
        auto* p = lilv_new_uri (world, predicate);
        auto* nodes = lilv_world_find_nodes (world, subject, p, nullptr);

        LILV_FOREACH (nodes, it, nodes)
        found.emplace_back (lilv_node_as_uri (lilv_nodes_get (nodes, it)));

        lilv_nodes_free (nodes);
        lilv_node_free (p);
        lilv_node_free (subject);
        return found;
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    bool bundleFound = false;
};

/** A small LV2 host for one instance: the features JUCE's wrapper requires (urid:map, options
    with the largest block, bounded block length), every port connected, and parameters set with
    patch:Set messages on the control input, as hosts do. */
class LV2Instance
{
public:
    LV2Instance (const LV2World& w) : world (w)
    {
        for (auto& buffer : audio)
            buffer.resize (blockSize);

        options[0] = {LV2_OPTIONS_INSTANCE,      0,        urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &maxBlock};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};

        const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};
        instance = lilv_plugin_instantiate (world.plugin, rate, features);

        if (instance == nullptr)
            return;

        const char* audioSymbols[] = {"audio_in_1", "audio_in_2",  "audio_in_3",
                                      "audio_in_4", "audio_out_1", "audio_out_2"};

        for (size_t i = 0; i < audio.size(); ++i)
            connect (audioSymbols[i], audio[i].data());

        connect ("in", controlIn.data());
        connect ("out", controlOut.data());
        connect ("latency", &latency);
        connect ("freeWheeling", &freeWheeling);
        connect ("enabled", &enabled);

        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lilv_instance_activate (instance);
    }

    ~LV2Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    LV2Instance (const LV2Instance&) = delete;
    LV2Instance& operator= (const LV2Instance&) = delete;

    bool isValid() const { return instance != nullptr; }

    /** Sends a patch:Set with the next block. */
    void set (const std::string& parameterUri, float value) { pending.push_back ({parameterUri, value}); }

    /** Sends a patch:Get (no subject: the instance) with the next block. */
    void requestValues() { getPending = true; }

    /** What the plug-in's state interface stored, by key URI: the value's bytes and type URI,
        as a host keeps it in a session (URIDs do not survive from one instance to another). */
    using SavedState = std::map<std::string, std::pair<std::vector<char>, std::string>>;

    /** The plug-in's state, saved through its state interface. */
    SavedState saveState()
    {
        SavedState saved;
        const auto* state =
            static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

        if (state == nullptr)
            return saved;

        struct Store
        {
            SavedState& saved;
            UridMap& urids;
        } store{saved, urids};
        const auto storeValue =
            [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto& s = *static_cast<Store*> (h);
            const auto* bytes = static_cast<const char*> (value);
            s.saved[s.urids.unmap (key)] = {std::vector<char> (bytes, bytes + size), s.urids.unmap (type)};
            return LV2_STATE_SUCCESS;
        };

        state->save (lilv_instance_get_handle (instance), storeValue, &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                     nullptr);
        return saved;
    }

    /** Restores a state saved by another instance, between blocks, as a host loading a session
        does. False when the plug-in refuses it. */
    bool restoreState (const SavedState& saved)
    {
        const auto* state =
            static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

        if (state == nullptr)
            return false;

        struct Retrieve
        {
            const SavedState& saved;
            UridMap& urids;
        } retrieve{saved, urids};
        const auto retrieveValue = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                                       uint32_t* flags) -> const void*
        {
            auto& r = *static_cast<Retrieve*> (h);
            const auto found = r.saved.find (r.urids.unmap (key) != nullptr ? r.urids.unmap (key) : "");

            if (found == r.saved.end())
                return nullptr;

            *size = found->second.first.size();
            *type = r.urids.map (found->second.second.c_str());
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.first.data();
        };

        return state->restore (lilv_instance_get_handle (instance), retrieveValue, &retrieve, 0, nullptr) ==
               LV2_STATE_SUCCESS;
    }

    /** A value the plug-in reported in its last block: the atom's type and its number. */
    struct Reported
    {
        std::string type;
        double value = 0.0;
    };

    /** The patch:Set messages of the plug-in's control output after the last block, by URI. */
    std::map<std::string, Reported> reported() const
    {
        std::map<std::string, Reported> found;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (controlOut.data());

        // The SDK's iteration macro, written out: its declaration draws a warning of its own.
        for (auto* event = lv2_atom_sequence_begin (&sequence->body);
             !lv2_atom_sequence_is_end (&sequence->body, sequence->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (event->body.type != urids.find (LV2_ATOM__Object))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype != urids.find (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urids.find (LV2_PATCH__property), &property, urids.find (LV2_PATCH__value),
                                 &value, 0);

            if (property == nullptr || value == nullptr)
                continue;

            Reported r;
            r.type = urids.unmap (value->type);

            if (value->type == urids.find (LV2_ATOM__Float))
                r.value = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            else if (value->type == urids.find (LV2_ATOM__Int))
                r.value = reinterpret_cast<const LV2_Atom_Int*> (value)->body;
            else if (value->type == urids.find (LV2_ATOM__Bool))
                r.value = reinterpret_cast<const LV2_Atom_Bool*> (value)->body;

            found[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] = r;
        }

        return found;
    }

    /** Runs one block of the shared input; the two output channels land in out. */
    void run (int64_t firstFrame, juce::AudioBuffer<float>& out)
    {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < blockSize; ++i)
                audio[static_cast<size_t> (c)][static_cast<size_t> (i)] = inputSample (c, firstFrame + i);

        writeControlInput();
        auto* outSequence = reinterpret_cast<LV2_Atom_Sequence*> (controlOut.data());
        outSequence->atom.type = 0;
        outSequence->atom.size = static_cast<uint32_t> (controlOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

        lilv_instance_run (instance, blockSize);

        for (int c = 0; c < 2; ++c)
            std::memcpy (out.getWritePointer (c), audio[static_cast<size_t> (4 + c)].data(),
                         blockSize * sizeof (float));
    }

    /** What the latency port holds after the last block. */
    float latency = -1.0f;

private:
    void connect (const char* symbol, void* data)
    {
        auto* s = lilv_new_string (world.world, symbol);
        const auto* port = lilv_plugin_get_port_by_symbol (world.plugin, s);
        lilv_node_free (s);
        ASSERT_NE (port, nullptr) << symbol;
        lilv_instance_connect_port (instance, lilv_port_get_index (world.plugin, port), data);
    }

    void writeControlInput()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()),
                                   controlIn.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        if (getPending)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Get));
            lv2_atom_forge_pop (&forge, &object);
            getPending = false;
        }

        for (const auto& [uri, value] : pending)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids.map (uri.c_str()));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }

        lv2_atom_forge_pop (&forge, &sequence);
        pending.clear();
    }

    const LV2World& world;
    UridMap urids;
    int32_t maxBlock = blockSize;
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature{LV2_URID__map, &urids.mapFeature};
    LV2_Feature unmapFeature{LV2_URID__unmap, &urids.unmapFeature};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge{};
    std::vector<std::vector<float>> audio = std::vector<std::vector<float>> (6);
    std::vector<uint64_t> controlIn = std::vector<uint64_t> (8192);
    std::vector<uint64_t> controlOut = std::vector<uint64_t> (8192);
    float freeWheeling = 0.0f;
    float enabled = 1.0f;
    std::vector<std::pair<std::string, float>> pending;
    bool getPending = false;
};

/** The processor built directly, driven as a host would, as the reference. */
struct DirectRender
{
    DirectRender()
    {
        host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                        juce::AudioChannelSet::stereo());
        host.prepare (rate, blockSize);
    }

    void run (int64_t firstFrame, juce::AudioBuffer<float>& out)
    {
        juce::AudioBuffer<float> buffer (4, blockSize);

        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, inputSample (c, firstFrame + i));

        host.render (buffer);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, 0, buffer, c, 0, blockSize);
    }

    juce::KVXAudioProcessor processor;
    AUStyleHost host{processor};
};

class LV2Test : public ::testing::Test
{
protected:
    LV2Test() { useTemporaryHome(); }

    void SetUp() override
    {
        ASSERT_TRUE (world.bundleFound) << "the LV2 bundle was not built";
        ASSERT_NE (world.plugin, nullptr);
    }

    /** The plug-in's writable parameters by label. */
    std::map<std::string, std::vector<std::string>> parametersByLabel() const
    {
        std::map<std::string, std::vector<std::string>> byLabel;

        for (const auto& uri : world.pluginObjects (LV2_PATCH__writable))
        {
            auto* node = lilv_new_uri (world.world, uri.c_str());
            byLabel[world.get (node, "http://www.w3.org/2000/01/rdf-schema#label")].push_back (uri);
            lilv_node_free (node);
        }

        return byLabel;
    }

    /** The URI of the parameter of a row, found by its label. */
    std::string uriOf (unsigned index) const
    {
        const auto byLabel = parametersByLabel();
        const auto found = byLabel.find (QNT0007Parameters::descriptor (index).name);
        return found != byLabel.end() && found->second.size() == 1 ? found->second.front() : std::string();
    }

    /** Every parameter in what the plug-in reported, each in the type its description declares,
        holding the value in `changed` (the row's unit) or else the product's default. */
    void expectEveryValueReported (const std::map<std::string, LV2Instance::Reported>& reported,
                                   const std::map<unsigned, float>& changed) const
    {
        EXPECT_EQ (reported.size(), QNT0007Parameters::count);

        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
        {
            const auto& row = QNT0007Parameters::descriptor (i);
            SCOPED_TRACE (row.name);
            const auto found = reported.find (uriOf (i));
            ASSERT_NE (found, reported.end());

            const bool onOff =
                row.valueKind == 1 && row.choiceNames.size() == 2 && std::string (row.choiceNames[0]) == "Off";
            const auto type = std::string ("http://lv2plug.in/ns/ext/atom#") + (onOff                ? "Bool"
                                                                                : row.valueKind == 1 ? "Int"
                                                                                                     : "Float");
            EXPECT_EQ (found->second.type, type);
            const auto expected = changed.count (i) != 0 ? changed.at (i) : row.defaultValue;
            EXPECT_NEAR (found->second.value, expected, 1.0e-5 * std::max (1.0, std::abs ((double)expected)));
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
    LV2World world;
};

/** `blocks` stereo blocks of `source` (an LV2 instance or the processor run the same way), one
    after the other in one buffer. */
template <typename Source> juce::AudioBuffer<float> renderBlocks (Source& source, int blocks)
{
    juce::AudioBuffer<float> all (2, blocks * blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        source.run (static_cast<int64_t> (b) * blockSize, block);

        for (int c = 0; c < 2; ++c)
            all.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }

    return all;
}

} // namespace

TEST_F (LV2Test, DescribesEveryParameterOnceWithItsShortIdNameRangeAndDefault)
{
    const auto byLabel = parametersByLabel();
    EXPECT_EQ (world.pluginObjects (LV2_PATCH__writable).size(), QNT0007Parameters::count);

    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
    {
        const auto& row = QNT0007Parameters::descriptor (i);
        SCOPED_TRACE (row.name);

        const auto found = byLabel.find (row.name);
        ASSERT_NE (found, byLabel.end());
        ASSERT_EQ (found->second.size(), 1u);

        // The symbol is the short id, the same in every build, so saved host automation keeps it.
        const auto& uri = found->second.front();
        EXPECT_EQ (uri, std::string (pluginUri) + ":" + row.ids.at (0));

        auto* node = lilv_new_uri (world.world, uri.c_str());
        const auto number = [&] (const char* predicate) { return std::stod (world.get (node, predicate)); };

        // The file holds six significant digits. A choice is its index, up to its last valid one.
        const auto tolerance = [] (double v) { return 1.0e-5 * std::max (1.0, std::abs (v)); };
        const double minimum = row.minimum;
        const double maximum = i == QNT0007Parameters::topBarReadout ? 2.0 : row.maximum;
        const double defaultValue = lv2ValueFor (i, row.defaultValue);
        EXPECT_NEAR (number (LV2_CORE__minimum), minimum, tolerance (minimum));
        EXPECT_NEAR (number (LV2_CORE__maximum), maximum, tolerance (maximum));
        EXPECT_NEAR (number (LV2_CORE__default), defaultValue, tolerance (defaultValue));
        lilv_node_free (node);
    }
}

TEST_F (LV2Test, MaintainerMailboxIsAMailAddressNotTheDescriptionFile)
{
    auto* plugin = lilv_new_uri (world.world, pluginUri);
    auto* maintainerPredicate = lilv_new_uri (world.world, "http://usefulinc.com/ns/doap#maintainer");
    auto* maintainer = lilv_world_get (world.world, plugin, maintainerPredicate, nullptr);
    ASSERT_NE (maintainer, nullptr);

    const auto mailbox = world.get (maintainer, "http://xmlns.com/foaf/0.1/mbox");
    EXPECT_EQ (mailbox.rfind ("mailto:", 0), 0u) << mailbox;

    lilv_node_free (maintainer);
    lilv_node_free (maintainerPredicate);
    lilv_node_free (plugin);
}

TEST_F (LV2Test, EachParameterSetByItsUriChangesTheAudioAsThroughTheProcessor)
{
    struct Case
    {
        unsigned index;
        float real;        // the setting, in the row's unit
        bool changesAudio; // with this input and the other settings at their defaults
    };

    using P = QNT0007Parameters;
    const Case cases[] = {
        {P::masterOnOff, 0.0f, true},
        {P::threshold, -12.0f, true},
        {P::ratio, 0.0f, true},
        {P::color, 150.0f, true},
        {P::warmth, 50.0f, true},
        {P::attackTimeConstant, 4.0f, true},
        {P::releaseTimeConstant, 8.0f, true},
        {P::outputGain, -6.0f, true},
        {P::autoGain, -6.0f, false},
        {P::linkMode, 1.0f, true},
        {P::linkSideGain, 0.0f, false},
        {P::linkAmount, 0.0f, false},
        {P::sidechainListen, 1.0f, true},
        {P::sidechainSource, 1.0f, true},
        {P::sidechainTrim, -12.0f, false},
        {P::sidechainHPF, 200.0f, true},
        {P::hqMode, 1.0f, true},
        {P::masterMix, 50.0f, true},
        {P::topBarReadout, 5.0f, false},
        {P::resetMeters, 1.0f, false},
        {P::preprocessInputGain, 6.0f, true},
        {P::postprocessOutputGain, -6.0f, true},
    };

    constexpr int blocks = 12;
    const auto render = [] (auto& source) { return renderBlocks (source, blocks); };

    const auto maxDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    };

    DirectRender defaults;
    const auto reference = render (defaults);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (QNT0007Parameters::descriptor (c.index).name);

        const auto uri = uriOf (c.index);
        ASSERT_FALSE (uri.empty());

        LV2Instance lv2 (world);
        ASSERT_TRUE (lv2.isValid());
        lv2.set (uri, lv2ValueFor (c.index, c.real));
        const auto viaLV2 = render (lv2);

        DirectRender direct;
        direct.processor.parameters[c.index]->setValueNotifyingHost (normaliseParameter (c.index, c.real));
        const auto viaProcessor = render (direct);

        // The same processor code on both sides, with the same latency: sample for sample.
        EXPECT_LE (maxDifference (viaLV2, viaProcessor), 1.0e-6f);

        if (c.changesAudio)
        {
            EXPECT_GT (maxDifference (viaLV2, reference), 1.0e-4f);
        }
    }
}

TEST_F (LV2Test, LatencyPortFollowsHQModeFromTheFirstSilentBlock)
{
    const auto hqUri = uriOf (QNT0007Parameters::hqMode);
    ASSERT_FALSE (hqUri.empty());

    // The latencies of both modes, from the processor prepared alike.
    DirectRender normal;
    const auto normalLatency = normal.processor.getLatencySamples();
    DirectRender hq;
    hq.processor.parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (1.0f);
    hq.host.prepare (rate, blockSize * 2);
    hq.host.prepare (rate, blockSize);
    const auto hqLatency = hq.processor.getLatencySamples();
    ASSERT_NE (normalLatency, hqLatency);

    LV2Instance lv2 (world);
    ASSERT_TRUE (lv2.isValid());
    juce::AudioBuffer<float> out (2, blockSize);

    constexpr int blocksBeforeChange = 8;
    int64_t frame = 0;

    for (int b = 0; b < blocksBeforeChange; ++b, frame += blockSize)
    {
        lv2.run (frame, out);
        ASSERT_EQ (lv2.latency, static_cast<float> (normalLatency));
    }

    // The change fades the output to exactly 0. The first block that starts silent carries the new
    // latency, so the host re-aligns while nothing sounds, and sound stays away until the host has
    // read the port after that block and two more. The wait for the build is bounded by blocks, not
    // by time.
    lv2.set (hqUri, 1.0f);
    const auto changeFrame = frame;
    std::vector<float> latencies;
    int firstSilentBlock = -1;
    bool silent = false;
    int64_t soundBack = -1;

    for (int b = 0; b < 5000 && (soundBack < 0 || frame < soundBack + 20 * blockSize); ++b, frame += blockSize)
    {
        lv2.run (frame, out);
        latencies.push_back (lv2.latency);

        if (firstSilentBlock < 0 && out.findMinMax (0, 0, blockSize) == juce::Range<float>())
            firstSilentBlock = b;

        for (int i = 0; i < blockSize && soundBack < 0; ++i)
        {
            if (silent && out.getSample (0, i) != 0.0f)
                soundBack = frame + i;

            silent = silent || out.getSample (0, i) == 0.0f;
        }
    }

    ASSERT_GE (soundBack, 0) << "no swap";
    ASSERT_GT (firstSilentBlock, 0) << "no silent block";
    EXPECT_GE (soundBack, changeFrame + (firstSilentBlock + 3) * blockSize)
        << "sound back before the host could re-align";

    for (int b = 0; b < static_cast<int> (latencies.size()); ++b)
    {
        SCOPED_TRACE ("block " + std::to_string (b) + " after the change, first silent " +
                      std::to_string (firstSilentBlock));
        EXPECT_EQ (latencies[static_cast<size_t> (b)],
                   static_cast<float> (b < firstSilentBlock ? normalLatency : hqLatency));
    }
}

TEST_F (LV2Test, SwitchesAndChoicesAreDeclaredWithTheirTypeLabelsAndUnits)
{
    using P = QNT0007Parameters;
    constexpr const char* atom = "http://lv2plug.in/ns/ext/atom#";
    constexpr const char* units = "http://lv2plug.in/ns/extensions/units#";

    const struct Case
    {
        unsigned index;
        std::string range;                                // atom type
        std::string unit;                                 // units:unit URI, "x" for the multiplier's own unit, or none
        std::vector<std::pair<std::string, int>> choices; // scale points: label and value
    } cases[] = {
        {P::masterOnOff, "Bool", "", {{"Off", 0}, {"On", 1}}},
        {P::threshold, "Float", "db", {}},
        {P::ratio, "Int", "", {{"2:1", 0}, {"4:1", 1}, {"8:1", 2}, {"20:1", 3}}},
        {P::color, "Float", "pc", {}},
        {P::attackTimeConstant, "Float", "x", {}},
        {P::linkMode, "Int", "", {{"Left/Right", 0}, {"Mid/Side", 1}}},
        {P::sidechainListen, "Bool", "", {{"Off", 0}, {"On", 1}}},
        {P::sidechainSource, "Int", "", {{"Internal", 0}, {"External", 1}}},
        {P::sidechainHPF, "Float", "hz", {}},
        {P::hqMode, "Bool", "", {{"Off", 0}, {"On", 1}}},
        {P::topBarReadout, "Int", "", {{"Max GR", 0}, {"LUFS (LT)", 1}, {"Loudness Range", 2}}},
        {P::resetMeters, "Bool", "", {{"Off", 0}, {"On", 1}}},
        {P::preprocessInputGain, "Float", "db", {}},
    };

    auto* rangePredicate = lilv_new_uri (world.world, "http://www.w3.org/2000/01/rdf-schema#range");
    auto* unitPredicate = lilv_new_uri (world.world, "http://lv2plug.in/ns/extensions/units#unit");
    auto* scalePointPredicate = lilv_new_uri (world.world, LV2_CORE__scalePoint);
    auto* portPropertyPredicate = lilv_new_uri (world.world, LV2_CORE__portProperty);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (P::descriptor (c.index).name);
        const auto uri = uriOf (c.index);
        ASSERT_FALSE (uri.empty());
        auto* node = lilv_new_uri (world.world, uri.c_str());

        EXPECT_EQ (world.get (node, "http://www.w3.org/2000/01/rdf-schema#range"), atom + c.range);

        // Port properties belong to ports; a parameter carrying them is an invalid description.
        EXPECT_FALSE (lilv_world_ask (world.world, node, portPropertyPredicate, nullptr));

        auto* unit = lilv_world_get (world.world, node, unitPredicate, nullptr);

        if (c.unit.empty())
            EXPECT_EQ (unit, nullptr);
        else if (c.unit == "x")
            EXPECT_TRUE (unit != nullptr && lilv_node_is_blank (unit) &&
                         world.get (unit, "http://lv2plug.in/ns/extensions/units#symbol") == "x");
        else
            EXPECT_TRUE (unit != nullptr && lilv_node_is_uri (unit) &&
                         std::string (lilv_node_as_uri (unit)) == units + c.unit);

        lilv_node_free (unit);

        std::vector<std::pair<std::string, int>> points;
        auto* found = lilv_world_find_nodes (world.world, node, scalePointPredicate, nullptr);

        LILV_FOREACH (nodes, it, found)
        {
            const auto* point = lilv_nodes_get (found, it);
            const auto value = world.get (point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value");
            points.emplace_back (world.get (point, "http://www.w3.org/2000/01/rdf-schema#label"), std::stoi (value));
            EXPECT_EQ (value.find ('.'), std::string::npos) << "a choice's value is an integer";
        }

        lilv_nodes_free (found);
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ (points, c.choices);
        lilv_node_free (node);
    }

    lilv_node_free (portPropertyPredicate);
    lilv_node_free (scalePointPredicate);
    lilv_node_free (unitPredicate);
    lilv_node_free (rangePredicate);
}

TEST_F (LV2Test, NoPresetWithoutANameIsOffered)
{
    auto* presetClass = lilv_new_uri (world.world, "http://lv2plug.in/ns/ext/presets#Preset");
    auto* related = lilv_plugin_get_related (world.plugin, presetClass);
    int nameless = 0;

    LILV_FOREACH (nodes, it, related)
    {
        const auto* preset = lilv_nodes_get (related, it);
        lilv_world_load_resource (world.world, preset);
        nameless += world.get (preset, "http://www.w3.org/2000/01/rdf-schema#label").empty() ? 1 : 0;
    }

    EXPECT_EQ (nameless, 0);
    lilv_nodes_free (related);
    lilv_node_free (presetClass);
}

TEST_F (LV2Test, EveryValueIsReportedWithTheFirstBlockAndWhenTheHostAsks)
{
    LV2Instance lv2 (world);
    ASSERT_TRUE (lv2.isValid());
    juce::AudioBuffer<float> out (2, blockSize);

    // The values a new instance holds: the product's defaults (no favourite preset here).
    lv2.run (0, out);
    expectEveryValueReported (lv2.reported(), {});

    lv2.run (blockSize, out);
    EXPECT_TRUE (lv2.reported().empty()) << "nothing changed, nothing reported";

    lv2.set (uriOf (QNT0007Parameters::ratio), 1.0f);
    lv2.run (2 * blockSize, out);
    lv2.requestValues();
    lv2.run (3 * blockSize, out);
    expectEveryValueReported (lv2.reported(), {{QNT0007Parameters::ratio, 1.0f}});
}

TEST_F (LV2Test, EveryValueOfARestoredStateIsReportedWithTheNextBlock)
{
    // A host loading a session runs the new instance before it restores the state (Ardour runs
    // it once to read its latency), so the first block's report has gone by then.
    using P = QNT0007Parameters;
    const struct Case
    {
        std::string what;
        std::map<unsigned, float> saved; // values set in the saved instance, in the rows' units; others default
    } cases[] = {
        {"values that differ from a new instance's",
         {{P::masterOnOff, 0.0f},
          {P::threshold, -6.0f},
          {P::ratio, 2.0f},
          {P::attackTimeConstant, 4.0f},
          {P::linkMode, 1.0f},
          {P::sidechainHPF, 120.0f},
          {P::masterMix, 50.0f},
          {P::topBarReadout, 2.0f}}},
        {"a state equal to a new instance's", {}},
    };

    juce::AudioBuffer<float> out (2, blockSize);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LV2Instance source (world);
        ASSERT_TRUE (source.isValid());

        for (const auto& [index, value] : c.saved)
            source.set (uriOf (index), lv2ValueFor (index, value));

        source.run (0, out);
        const auto saved = source.saveState();
        ASSERT_FALSE (saved.empty());

        LV2Instance restored (world);
        ASSERT_TRUE (restored.isValid());
        restored.run (0, out);
        restored.run (blockSize, out);
        ASSERT_TRUE (restored.reported().empty());

        ASSERT_TRUE (restored.restoreState (saved));
        restored.run (2 * blockSize, out);
        expectEveryValueReported (restored.reported(), c.saved);
    }
}

TEST_F (LV2Test, AValueThatIsNoNumberIsIgnored)
{
    constexpr int blocks = 6;
    const auto render = [] (auto& source) { return renderBlocks (source, blocks); };

    DirectRender defaults;
    const auto reference = render (defaults);

    for (const auto offered : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE (offered);
        LV2Instance lv2 (world);
        ASSERT_TRUE (lv2.isValid());
        lv2.set (uriOf (QNT0007Parameters::threshold), offered);
        lv2.set (uriOf (QNT0007Parameters::attackTimeConstant), offered);
        const auto viaLV2 = render (lv2);

        float largest = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < viaLV2.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (viaLV2.getSample (c, i) - reference.getSample (c, i)));

        EXPECT_LE (largest, 1.0e-6f);
    }
}

/*
 * Tests how raw MIDI becomes typed events, how the MIDI map is stored as text and held in a
 * fixed-slot table, how plugin state reads lock flags and the MIDI map and cleans up loaded XML,
 * how host frame rates map to codes, and what a processor does with bound messages in a block.
 * Most tests loop over a Case array under SCOPED_TRACE, so a failing entry is reported by name.
 * MidiMappingTest puts a table straight into the processor and renders one block through
 * AUStyleHost. The state tests go through setState instead, which shows that a loaded map reaches
 * the audio thread only at the next block. The learning test pumps the message loop until the
 * learnt map is announced back to the stored state.
 */
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/midi/KVXMidiMap.h"
#include "framework/processor/state/KVXPluginState.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using juce::KVXMidiMap;

namespace
{
// Passes the raw bytes and byte count of a JUCE message, so cases can be built with JUCE's factory
// functions and still reach the byte-level classifier.
KVXMidiMap::Event classify (const juce::MidiMessage& m, int position, int frames)
{
    return KVXMidiMap::classify (m.getRawData(), m.getRawDataSize(), position, frames);
}
} // namespace

TEST (KVXMidiMapTest, ClassifiesMessages)
{
    const struct Case
    {
        const char* name;
        juce::MidiMessage message;
        // position is the sample offset handed to classify and frames is the block length.
        int position, frames;
        KVXMidiMap::MessageType type;
        // Controller or note number; pitch bend always gives -1, and the kinds classed as other
        // give 0.
        int number;
        float value; // exact: the divisions are the single-precision ones
        bool noteOn, noteOnOrOff;
        // The cases show the offset clamped into 0 to frames - 1: -5 becomes 0, 600 becomes 511
        // for 512 frames, and an empty block gives 0.
        int expectedPosition;
    } cases[] = {
        {"controller", juce::MidiMessage::controllerEvent (3, 7, 127), 10, 512, KVXMidiMap::controller, 7, 1.0f, false,
         false, 10},
        {"controller half", juce::MidiMessage::controllerEvent (16, 1, 64), 0, 512, KVXMidiMap::controller, 1,
         64.0f / 127.0f, false, false, 0},
        {"pitch bend fully up", juce::MidiMessage::pitchWheel (1, 16383), 0, 512, KVXMidiMap::pitchBend, -1, 1.0f,
         false, false, 0},
        {"pitch bend centre", juce::MidiMessage::pitchWheel (9, 8192), 0, 512, KVXMidiMap::pitchBend, -1,
         8192.0f / 16383.0f, false, false, 0},
        {"note on", juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 5, 512, KVXMidiMap::note, 60,
         100.0f / 127.0f, true, true, 5},
        {"note on at velocity 0", juce::MidiMessage (0x90, 60, 0), 5, 512, KVXMidiMap::note, 60, 0.0f, false, true, 5},
        {"note off", juce::MidiMessage::noteOff (2, 61, static_cast<juce::uint8> (30)), 5, 512, KVXMidiMap::note, 61,
         30.0f / 127.0f, false, true, 5},
        {"polyphonic aftertouch", juce::MidiMessage::aftertouchChange (1, 60, 127), 5, 512, KVXMidiMap::note, 60, 1.0f,
         false, false, 5},
        {"channel pressure", juce::MidiMessage::channelPressureChange (1, 90), 5, 512, KVXMidiMap::other, 0, 0.0f,
         false, false, 5},
        {"program change", juce::MidiMessage::programChange (1, 3), 5, 512, KVXMidiMap::other, 0, 0.0f, false, false,
         5},
        {"before the block", juce::MidiMessage::controllerEvent (1, 7, 0), -5, 512, KVXMidiMap::controller, 7, 0.0f,
         false, false, 0},
        {"after the block", juce::MidiMessage::controllerEvent (1, 7, 0), 600, 512, KVXMidiMap::controller, 7, 0.0f,
         false, false, 511},
        {"empty block", juce::MidiMessage::controllerEvent (1, 7, 0), 40, 0, KVXMidiMap::controller, 7, 0.0f, false,
         false, 0},
    };

    // Controller and note values are data byte / 127, so 64 gives 64/127. Pitch bend is the 14-bit
    // value / 16383, so centre 8192 lands just above 0.5. A note on at velocity 0 has isNoteOn
    // false but isNoteOnOrOff true. Polyphonic aftertouch is typed as a note without being either.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto e = classify (c.message, c.position, c.frames);
        EXPECT_EQ (e.type, c.type);
        EXPECT_EQ (e.number, c.number);
        // Exact float equality holds because each expected value uses the same single-precision
        // division as the classifier.
        EXPECT_EQ (e.value, c.value);
        EXPECT_EQ (e.isNoteOn, c.noteOn);
        EXPECT_EQ (e.isNoteOnOrOff, c.noteOnOrOff);
        EXPECT_EQ (e.position, c.expectedPosition);
    }
}

TEST (KVXMidiMapTest, ReadsStoredText)
{
    // Builds a controller key so expected maps stay short.
    const auto cc = [] (int n) { return KVXMidiMap::Key{KVXMidiMap::controller, n}; };

    const struct Case
    {
        const char* text;
        KVXMidiMap::Map expected;
    } cases[] = {
        {"", {}},
        {"[]", {}},
        {"{}", {}},
        {"null", {}},
        {"not json", {}},
        {"[[[1,7],3],[[1,7],4]]", {{cc (7), 4u}}},
        {R"([[[1,7],3],"x",[[2,60],0]])", {{cc (7), 3u}}},
        {R"({"a":[[1,7],3],"b":[[0,-1],2]})", {{cc (7), 3u}, {{KVXMidiMap::pitchBend, -1}, 2u}}},
        {"[[[3,0],5]]", {{{KVXMidiMap::other, 0}, 5u}}},
        // Entries the audio thread could not use are dropped; reading goes on after them.
        {"[[[1,7],22],[[1,8],21]]", {{cc (8), 21u}}},
        {"[[[1,7],-1],[[1,8],0]]", {{cc (8), 0u}}},
        {"[[[4,7],1],[[-1,7],1],[[1,9],2]]", {{cc (9), 2u}}},
    };

    // Stored text is a JSON array of [[type, number], parameter] pairs, or an object whose values
    // are such pairs. Type 0 is pitch bend, 1 controller, 2 note and 3 other. A later duplicate
    // key replaces an earlier one. A member that is not a pair ends reading, so after "x" the note
    // entry is lost. An entry with an unknown type, or a parameter outside 0 to 21, is skipped and
    // reading continues. Anything that is not an array or object gives an empty map.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (KVXMidiMap::fromText (c.text), c.expected);
    }

    // toText writes entries in key order, type first and then number, so pitch bend comes before
    // controller 7 and note 60. An empty map writes "[]", and reading the text back gives the same
    // map.
    const KVXMidiMap::Map learnt{{cc (7), 3u}, {{KVXMidiMap::note, 60}, 0u}, {{KVXMidiMap::pitchBend, -1}, 21u}};
    EXPECT_EQ (KVXMidiMap::toText (learnt), "[[[0,-1],21],[[1,7],3],[[2,60],0]]");
    EXPECT_EQ (KVXMidiMap::toText ({}), "[]");
    EXPECT_EQ (KVXMidiMap::fromText (KVXMidiMap::toText (learnt)), learnt);
}

TEST (KVXPluginStateTest, ReadsLockFlagsUpToTheFirstBadMember)
{
    const struct Case
    {
        const char* text;
        // Indices expected to read back as locked; all others must read false.
        std::vector<int> locked;
    } cases[] = {
        {R"({"0":true,"1":true,"2":"yes","3":true})", {0, 1}},
        {R"({"1":true})", {}},
        {"not json", {}},
        {"[true,true]", {}},
        {R"({"0":false,"1":false,"2":false,"3":false,"4":false,"5":false,"6":false,"7":false,"8":false,"9":false,"10":false,)"
         R"("11":false,"12":false,"13":false,"14":false,"15":false,"16":false,"17":false,"18":false,"19":false,"20":true,"21":true})",
         {20, 21}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::KVXPluginState state;
        state.element.setAttribute ("ParameterLockStates", c.text);
        const auto locks = state.getParameterLockStates();

        // All 22 flags are checked. In the second case "1" alone gives no locks, because reading
        // starts at "0" and stops at the first index whose member is missing or not a boolean. The
        // fifth case shows every index up to 21 being read when all members are booleans.
        for (int i = 0; i < 22; ++i)
            EXPECT_EQ (locks[static_cast<size_t> (i)],
                       std::find (c.locked.begin(), c.locked.end(), i) != c.locked.end())
                << i;
    }

    // setParameterLockStates followed by getParameterLockStates returns the same 22 flags.
    juce::KVXPluginState state;
    std::array<bool, 22> locks{};
    locks[3] = locks[21] = true;
    state.setParameterLockStates (locks);
    EXPECT_EQ (state.getParameterLockStates(), locks);
}

TEST (KVXPluginStateTest, CachesTheMidiMapUntilAStateIsLoaded)
{
    juce::KVXPluginState state;
    int loads = 0;
    // Counts stateLoaded signals, so the test can show that load emits exactly one.
    state.stateLoaded.connect ([&loads] { ++loads; }, &state);

    // getMidiMap parses the attribute once and keeps the result. Changing the attribute afterwards
    // does not change what it returns.
    state.element.setAttribute ("MidiMap", "[[[1,7],3]]");
    const auto first = state.getMidiMap();
    state.element.setAttribute ("MidiMap", "[[[1,8],4]]");
    EXPECT_EQ (state.getMidiMap(), first);

    juce::XmlElement loaded ("pluginstate");
    loaded.setAttribute ("MidiMap", "[[[1,9],5]]");
    // Loading replaces the element and refreshes the cached map, so the next getMidiMap sees
    // controller 9.
    state.load (loaded);

    EXPECT_EQ (loads, 1);
    EXPECT_EQ (state.getMidiMap(), (KVXMidiMap::Map{{{KVXMidiMap::controller, 9}, 5u}}));
    // load writes a version attribute when the loaded element has none. With no lock flags in the
    // loaded element, none are written.
    EXPECT_EQ (state.element.getStringAttribute ("InstantiationVersion"), "3.6.4");
    EXPECT_FALSE (state.element.hasAttribute ("ParameterLockStates"));
}

// A loaded element is kept only as text this program writes itself: JUCE's one-line writer
// crashed on a kept element holding text followed by a child with children.
TEST (KVXPluginStateTest, LoadKeepsOnlyKnownAttributesInTheirWrittenForm)
{
    const struct Case
    {
        const char* name;
        const char* xml;
        std::vector<std::pair<const char*, const char*>> expected; // every attribute kept, in order
    } cases[] = {
        {"text and unknown children",
         R"(<PluginState LastPresetRecorded="u">text<x><y/></x>more<z a="1"/></PluginState>)",
         {{"LastPresetRecorded", "u"}, {"InstantiationVersion", "3.6.4"}}},
        {"unknown attributes and attributes in another order",
         R"(<PluginState Foo="1" AdvancedPaneIsOpen="1" InstantiationVersion="3.10.0" LastPresetRecorded=""/>)",
         {{"LastPresetRecorded", ""}, {"InstantiationVersion", "3.10.0"}, {"AdvancedPaneIsOpen", "1"}}},
        {"pane flags other than 0 and 1",
         R"(<PluginState InstantiationVersion="3.15.0" AdvancedPaneOpen="2" AdvancedPaneIsOpen="true"/>)",
         {{"InstantiationVersion", "3.15.0"}}},
        {"lock flags read up to the first bad member",
         R"(<PluginState InstantiationVersion="3.15.0" ParameterLockStates='{"0":true,"1":true,"2":"yes","3":true}'/>)",
         {{"InstantiationVersion", "3.15.0"},
          {"ParameterLockStates",
           R"({"0":true,"1":true,"10":false,"11":false,"12":false,"13":false,"14":false,)"
           R"("15":false,"16":false,"17":false,"18":false,"19":false,"2":false,"20":false,)"
           R"("21":false,"3":false,"4":false,"5":false,"6":false,"7":false,"8":false,"9":false})"}}},
        {"lock flags that are not JSON",
         R"(<PluginState InstantiationVersion="3.15.0" ParameterLockStates="[[["/>)",
         {{"InstantiationVersion", "3.15.0"},
          {"ParameterLockStates",
           R"({"0":false,"1":false,"10":false,"11":false,"12":false,"13":false,"14":false,)"
           R"("15":false,"16":false,"17":false,"18":false,"19":false,"2":false,"20":false,)"
           R"("21":false,"3":false,"4":false,"5":false,"6":false,"7":false,"8":false,"9":false})"}}},
        {"MIDI map without the entries it drops",
         R"(<PluginState InstantiationVersion="3.15.0" MidiMap="[[[1,7],30],[[1,8],1],&quot;x&quot;,[[2,60],0]]"/>)",
         {{"InstantiationVersion", "3.15.0"}, {"MidiMap", "[[[1,8],1]]"}}},
    };

    // The expected attribute order shows that load rebuilds the element in a fixed order. Unknown
    // attributes, text and child elements are dropped, and so are pane flags other than "0" and
    // "1". Lock flags are rewritten as all 22 booleans with keys in string order. The MIDI map
    // keeps only the entries it can read: parameter 30 is out of range, and "x" ends reading
    // before the note entry.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto loaded = juce::parseXML (c.xml);
        // Every case is well-formed XML, so a null here would mean the test itself is broken; the
        // test stops instead of dereferencing it.
        ASSERT_NE (loaded, nullptr);

        juce::KVXPluginState state;
        state.load (*loaded);

        EXPECT_EQ (state.element.getTagName(), "PluginState");
        EXPECT_EQ (state.element.getNumChildElements(), 0);
        ASSERT_EQ (state.element.getNumAttributes(), static_cast<int> (c.expected.size()));

        for (int i = 0; i < state.element.getNumAttributes(); ++i)
        {
            EXPECT_EQ (state.element.getAttributeName (i), c.expected[static_cast<size_t> (i)].first);
            EXPECT_EQ (state.element.getAttributeValue (i), c.expected[static_cast<size_t> (i)].second);
        }

        // The kept element must survive the single-line writer and parse back. This is the check
        // that the element contains nothing but known attributes.
        EXPECT_NE (juce::parseXML (state.element.toString (juce::XmlElement::TextFormat().singleLine())), nullptr);
    }
}

TEST (KVXAudioProcessorFrameRateTest, CodesForHostFrameRates)
{
    const struct Case
    {
        int base;
        bool pullDown, drop;
        int code;
    } cases[] = {
        {24, true, false, 1},   {24, false, false, 2},  {25, false, true, 3},    {30, true, true, 5},
        {30, true, false, 4},   {30, false, true, 7},   {30, false, false, 6},   {48, true, false, 8},
        {48, false, false, 9},  {50, false, false, 10}, {60, true, true, 12},    {60, true, false, 11},
        {60, false, true, 14},  {60, false, false, 13}, {100, true, true, 15},   {120, true, true, 17},
        {120, true, false, 16}, {120, false, true, 19}, {120, false, false, 18}, {23, false, false, 0},
    };

    // Each base rate, pull-down and drop combination in the table has its own code. A base rate
    // the function does not handle, such as 23, gives 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.base << " pull-down " << c.pullDown << " drop " << c.drop);
        // frameRateCodeFor is static, so no processor is needed.
        EXPECT_EQ (juce::KVXAudioProcessor::frameRateCodeFor (c.base, c.pullDown, c.drop), c.code);
    }
}

//==============================================================================
namespace
{
/** A prepared stereo processor whose working MIDI map is set directly. */
class MidiMappingTest : public ::testing::Test
{
protected:
    // Unlike the sketch-post fixture, this one prepares at 48 kHz with 256 frames without
    // negotiating layouts first.
    MidiMappingTest()
    {
        useTemporaryHome();
        processor = std::make_unique<juce::KVXAudioProcessor>();
        host = std::make_unique<AUStyleHost> (*processor);
        host->prepare (48000.0, 256);
    }

    ~MidiMappingTest() override
    {
        host.reset();
        processor.reset();
    }

    // Installs the table directly, bypassing plugin state. It sets the starting real value through
    // its normalised form, renders one 256-frame block with the messages at offsets 0, 10, 20 and
    // so on, and returns the parameter's real value afterwards.
    float renderWith (const KVXMidiMap::Map& map, unsigned index, float startReal,
                      std::vector<juce::MidiMessage> messages)
    {
        // fromMap leaves out keys that have no slot, so only messages a block can carry end up
        // bound.
        processor->midiMap = KVXMidiMap::Table::fromMap (map);
        processor->parameters[index]->setValueNotifyingHost (normaliseParameter (index, startReal));

        juce::AudioBuffer<float> buffer (4, 256);
        buffer.clear();
        juce::MidiBuffer midi;

        for (size_t i = 0; i < messages.size(); ++i)
            midi.addEvent (messages[i], static_cast<int> (10 * i));

        host->render (buffer, midi);
        return processor->parameters[index]->getRealValue();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<juce::KVXAudioProcessor> processor;
    std::unique_ptr<AUStyleHost> host;
};
} // namespace

TEST_F (MidiMappingTest, BoundMessagesSetTheirParameters)
{
    using juce::MidiMessage;
    // Three parameters of different kinds: a threshold, an attack constant, and a two-state
    // sidechain listen.
    constexpr unsigned th = QNT0007Parameters::threshold;
    constexpr unsigned cat = QNT0007Parameters::attackTimeConstant;
    constexpr unsigned scl = QNT0007Parameters::sidechainListen;
    const KVXMidiMap::Key cc7{KVXMidiMap::controller, 7};
    const KVXMidiMap::Key note60{KVXMidiMap::note, 60};
    const KVXMidiMap::Key bend{KVXMidiMap::pitchBend, -1};

    const struct Case
    {
        const char* name;
        KVXMidiMap::Map map;
        unsigned index;
        float start;
        std::vector<MidiMessage> messages;
        // Real value expected after the block. Value 0 on a controller gives threshold's lowest
        // value, -36. Channel does not matter, since channel 16 at 127 still reaches 0. The
        // pitch-bend expectation goes through denormalise and then quantise, so exact equality
        // holds. An aftertouch bound to a note key leaves the two-state parameter as it was, and
        // an entry naming parameter 30 changes nothing.
        float expected;
    } cases[] = {
        {"controller to its lowest value", {{cc7, th}}, th, -6.0f, {MidiMessage::controllerEvent (1, 7, 0)}, -36.0f},
        {"controller on another channel", {{cc7, th}}, th, -6.0f, {MidiMessage::controllerEvent (16, 7, 127)}, 0.0f},
        {"last of two at one position wins",
         {{cc7, th}},
         th,
         -6.0f,
         {MidiMessage::controllerEvent (1, 7, 0), MidiMessage::controllerEvent (1, 7, 127)},
         0.0f},
        {"pitch bend centre",
         {{bend, th}},
         th,
         -6.0f,
         {MidiMessage::pitchWheel (1, 8192)},
         quantiseParameterValue (th, denormaliseParameter (th, 8192.0f / 16383.0f))},
        {"note on sets a two-state parameter",
         {{note60, scl}},
         scl,
         0.0f,
         {MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (90))},
         1.0f},
        {"note off clears it", {{note60, scl}}, scl, 1.0f, {MidiMessage::noteOff (1, 60)}, 0.0f},
        {"aftertouch leaves it", {{note60, scl}}, scl, 1.0f, {MidiMessage::aftertouchChange (1, 60, 0)}, 1.0f},
        {"note off sets 0 dB threshold", {{note60, th}}, th, -12.0f, {MidiMessage::noteOff (1, 60)}, 0.0f},
        {"note off is no valid attack constant", {{note60, cat}}, cat, 2.0f, {MidiMessage::noteOff (1, 60)}, 2.0f},
        {"unbound controller", {{cc7, th}}, th, -6.0f, {MidiMessage::controllerEvent (1, 8, 0)}, -6.0f},
        {"entry beyond the parameters", {{cc7, 30u}}, th, -6.0f, {MidiMessage::controllerEvent (1, 7, 0)}, -6.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Compared exactly, as every expected value is already a quantised real value.
        EXPECT_EQ (renderWith (c.map, c.index, c.start, c.messages), c.expected);
    }
}

TEST_F (MidiMappingTest, LoadedMapReachesTheAudioThreadAtTheNextBlock)
{
    int announcements = 0;
    // Counts midiMapChanged, which fires when setState loads a map.
    processor->midiMapChanged.connect ([&announcements] { ++announcements; }, processor.get());

    // Builds the binary state as a host would pass it: a settings root holding a PluginState child
    // with the map attribute.
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", "[[[1,7],1],[[1,8],40]]");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    host->setState (block);

    EXPECT_EQ (announcements, 1);
    // The working table is still empty right after setState; the audio thread picks up the new map
    // at the start of its next block.
    EXPECT_TRUE (processor->midiMap.empty());

    juce::AudioBuffer<float> buffer (4, 64);
    buffer.clear();
    host->render (buffer);

    // Parameter 40 is out of range, so only controller 7 to parameter 1 reaches the table.
    EXPECT_EQ (processor->midiMap.toMap(), (KVXMidiMap::Map{{{KVXMidiMap::controller, 7}, 1u}}));
}

TEST_F (MidiMappingTest, NothingIsPublishedOrReportedBeforePreparation)
{
    juce::KVXAudioProcessor fresh;
    // Before preparation there is nothing for the timer to read.
    EXPECT_EQ (fresh.readAudioParamsForTimer(), nullptr);

    // A record published before preparation still exists, but it has zero sizes, layouts of -1 and
    // an expired meter link.
    fresh.publishAudioParamsForUI();
    const auto* record = fresh.readAudioParamsForRenderer();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->hostBlockSize, 0);
    EXPECT_EQ (record->latency, 0);
    EXPECT_EQ (record->inputLayout, -1);
    EXPECT_EQ (record->outputLayout, -1);
    EXPECT_TRUE (record->meterMessaging.expired());

    // Without a DSP host a block leaves the audio as the host gave it.
    juce::AudioBuffer<float> buffer (4, 32);
    buffer.clear();
    // One non-zero sample is enough to detect any change the block might make.
    buffer.setSample (0, 3, 0.5f);
    AUStyleHost freshHost (fresh);
    freshHost.render (buffer);
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
}

TEST (KVXMidiMapTest, TableHasASlotForEveryKeyAMessageCanHave)
{
    using Table = KVXMidiMap::Table;
    const auto cc = [] (int n) { return KVXMidiMap::Key{KVXMidiMap::controller, n}; };

    // Slot layout shown by these checks: slot 0 is pitch bend, slots 1 to 256 are controllers 0 to
    // 255, notes start at 257, and the single other key is the last slot. Any key outside these
    // gives -1.
    EXPECT_EQ (Table::slotOf (KVXMidiMap::pitchBend, -1), 0);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::pitchBend, 0), -1);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::controller, 0), 1);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::controller, 255), 256);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::controller, 256), -1);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::note, -1), -1);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::note, 0), 257);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::other, 0), Table::numSlots - 1);
    EXPECT_EQ (Table::slotOf (KVXMidiMap::other, 1), -1);

    // keyOf is the inverse of slotOf for every slot.
    for (int slot = 0; slot < Table::numSlots; ++slot)
    {
        const auto key = Table::keyOf (slot);
        EXPECT_EQ (Table::slotOf (key.first, key.second), slot);
    }

    // Every message's key has a slot: the classification never gives another.
    for (int status = 0x80; status <= 0xff; ++status)
        for (const int d1 : {0, 1, 64, 127, 200, 255})
        {
            const juce::uint8 bytes[] = {static_cast<juce::uint8> (status), static_cast<juce::uint8> (d1), 64};
            const auto e = KVXMidiMap::classify (bytes, 3, 0, 16);
            EXPECT_GE (Table::slotOf (e.type, e.number), 0) << status << " " << d1;
        }

    const KVXMidiMap::Map map{
        {cc (7), 3u}, {{KVXMidiMap::note, 60}, 0u}, {{KVXMidiMap::pitchBend, -1}, 21u}, {{KVXMidiMap::other, 0}, 5u}};
    // fromMap then toMap gives back the same map. find returns the bound parameter, or -1 for an
    // unbound key or one without a slot.
    const auto table = Table::fromMap (map);
    EXPECT_EQ (table.toMap(), map);
    EXPECT_EQ (table.find (KVXMidiMap::controller, 7), 3);
    EXPECT_EQ (table.find (KVXMidiMap::controller, 8), -1);
    EXPECT_EQ (table.find (KVXMidiMap::controller, 900), -1);
    EXPECT_FALSE (table.empty());
    EXPECT_TRUE (Table().empty());

    // Keys no message can have are left out; binding replaces.
    auto withForeign = map;
    withForeign[cc (300)] = 4u;
    withForeign[{KVXMidiMap::other, 2}] = 4u;
    EXPECT_EQ (Table::fromMap (withForeign), table);

    auto learnt = table;
    // set binds an existing key to a new parameter. It refuses a key with no slot and the
    // out-of-range parameter 255, and leaves the table unchanged when it refuses.
    EXPECT_TRUE (learnt.set (KVXMidiMap::controller, 7, 9u));
    EXPECT_FALSE (learnt.set (KVXMidiMap::controller, 300, 9u));
    EXPECT_FALSE (learnt.set (KVXMidiMap::controller, 8, 255u));
    EXPECT_EQ (learnt.find (KVXMidiMap::controller, 7), 9);
    // Tables compare by content, so the rebinding makes learnt differ from the original.
    EXPECT_NE (learnt, table);
}

TEST_F (MidiMappingTest, LearningKeepsStoredEntriesNoMessageCanMatch)
{
    // A state written elsewhere may hold keys no message has; the working table leaves them out,
    // and learning a binding does not drop them from the stored map.
    juce::XmlElement root ("MYPLUGINSETTINGS");
    // Controller 300 and other 4 have no slot, so only controller 7 reaches the working table.
    root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", "[[[1,300],5],[[3,4],6],[[1,7],1]]");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    host->setState (block);

    int announcements = 0;
    processor->midiMapChanged.connect ([&announcements] { ++announcements; }, processor.get());
    // Fields set directly, standing in for the editor turning learning on with parameter 2
    // focused.
    processor->midiLearnActive = true;
    processor->midiLearnTarget = 2;

    juce::AudioBuffer<float> buffer (4, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // During learning, this controller is the block's only candidate, so it is the one bound to
    // the target.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 10), 3);
    host->render (buffer, midi);

    EXPECT_EQ (processor->midiMap.toMap(),
               (KVXMidiMap::Map{{{KVXMidiMap::controller, 7}, 1u}, {{KVXMidiMap::controller, 9}, 2u}}));
    // The learnt table is written back to the stored map on the message thread, so the test pumps
    // the loop until the announcement arrives before reading the state.
    ASSERT_TRUE (AUStyleHost::pumpUntil ([&] { return announcements == 1; }));
    // The stored map keeps both slotless entries alongside the kept and the learnt bindings.
    EXPECT_EQ (processor->pluginState.getMidiMap(), (KVXMidiMap::Map{{{KVXMidiMap::controller, 300}, 5u},
                                                                     {{KVXMidiMap::other, 4}, 6u},
                                                                     {{KVXMidiMap::controller, 7}, 1u},
                                                                     {{KVXMidiMap::controller, 9}, 2u}}));
}

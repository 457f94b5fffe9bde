/*
 * Feeds setStateInformation hand-made and randomly damaged state blobs and checks that each is
 * loaded in part or refused whole, with parameters in range, finite audio and no slow load.
 * realState builds a genuine saved state. craftedBlobs derives targeted blobs from it: deep
 * nesting, declarations, length fields, the VST3 wrapper's trailer and stated sizes, bad values
 * and huge counts. fuzzedBlob applies one to three random damages from a fixed seed, so every run
 * sees the same blobs. The first test loads every blob into one prepared instance, checks that the
 * resulting save reloads to the same text, and restores the real state before the next blob; the
 * second checks which attributes five texts leave behind.
 */
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/state/KVXStateReader.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

using juce::KVXAudioProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// Random blobs added after the crafted ones.
constexpr int fuzzedCount = 10000;
// Not a speed goal: a bound far above any sound case (a few ms, ~100 ms on a loaded machine) that
// still catches the super-linear parses the size and depth caps exist for, which took minutes.
constexpr auto perCaseBound = std::chrono::seconds (5);

/** A blob handed to setStateInformation, with the size the host states when it is not the
    blob's own (a host, or JUCE's VST3 wrapper, can state another). */
struct Blob
{
    std::string name;
    juce::MemoryBlock bytes;
    std::optional<int> statedSize;
};

// Layout shared with textOf and the length fixes below: a fixed 32-bit header word, a 32-bit
// length counting the trailing zero, the text, then one zero byte; e.g. "ab" gives 11 bytes with
// length 3.
juce::MemoryBlock blobOfText (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The + 1 counts the zero byte written last.
    out.writeInt (static_cast<int> (text.size() + 1));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}

std::string repeated (const std::string& part, int times)
{
    std::string text;
    text.reserve (part.size() * static_cast<size_t> (times));

    for (int i = 0; i < times; ++i)
        text += part;

    return text;
}

std::string textOf (const juce::MemoryBlock& blob)
{
    // Skips the 8 header bytes and drops the final zero byte, so the blob must be at least 9 bytes
    // long.
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

void setLengthField (juce::MemoryBlock& blob, juce::uint32 length)
{
    // Writes the length little-endian into bytes 4 to 7; a blob shorter than the header is left
    // alone.
    if (blob.getSize() >= 8)
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
}

/** A state as a user's project holds it: changed parameters, a MIDI map, locks and pane flags. */
juce::MemoryBlock realState()
{
    // A fresh processor given non-default parameters, a MIDI map, two locks and pane flags, so a
    // damaged load can visibly change the saved state.
    KVXAudioProcessor p;
    p.parameters[QNT0007Parameters::threshold]->setValueNotifyingHost (0.3f);
    p.parameters[QNT0007Parameters::outputGain]->setValueNotifyingHost (0.8f);
    p.parameters[QNT0007Parameters::masterMix]->setValueNotifyingHost (0.5f);
    p.pluginState.setMidiMap ({{{juce::KVXMidiMap::controller, 7}, 3u}, {{juce::KVXMidiMap::note, 60}, 0u}});
    std::array<bool, 22> locks{};
    locks[2] = locks[9] = true;
    p.pluginState.setParameterLockStates (locks);
    p.pluginState.element.setAttribute ("AdvancedPaneOpen", 1);
    p.pluginState.element.setAttribute ("AdvancedPaneIsOpen", 1);

    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** The size JUCE's VST3 wrapper hands the processor when the private-data trailer of a state of
    n bytes claims privateSize bytes: its unsigned arithmetic wraps, then narrows to int. */
int wrapperStatedSize (size_t n, juce::uint64 privateSize)
{
    const auto identifierSize = std::strlen ("JUCEPrivateData");
    auto size = static_cast<juce::uint64> (n);
    // With the identifier's 15 bytes and two 64-bit fields, 31 bytes plus privateSize are taken
    // off n in unsigned 64-bit arithmetic, and narrowing keeps the low 32 bits; e.g. n = 1000 with
    // privateSize 2^31 - 1 gives 970 - 2^31, which reads as -2147482678.
    size -= privateSize + identifierSize + sizeof (juce::uint64);
    size -= sizeof (juce::uint64);
    return static_cast<int> (size);
}

/** The blobs made by hand: the four ways loading once crashed or hung, and their neighbours. */
std::vector<Blob> craftedBlobs (const juce::MemoryBlock& real)
{
    const auto text = textOf (real);
    const auto stateStart = text.find ("<PluginState");
    // The "/>" that closes the PluginState element; this splice needs the real state to write that
    // element self-closing.
    const auto insideState = text.find ("/>", stateStart);
    std::vector<Blob> blobs;

    const auto withText = [&] (const std::string& name, const std::string& t) {
        blobs.push_back ({name, blobOfText (t), {}});
    };
    const auto withStateContent = [&] (const std::string& name, const std::string& content) {
        // Replaces that "/>" with ">content</PluginState>", so the content becomes the element's
        // children.
        withText (name,
                  text.substr (0, insideState) + ">" + content + "</PluginState>" + text.substr (insideState + 2));
    };

    // Deep nesting, within the bytes a blob may hold and beyond.
    for (const int depth : {5000, 100000, 1000000})
    {
        withStateContent ("PluginState holding elements " + std::to_string (depth) + " deep, closed",
                          repeated ("<a>", depth) + repeated ("</a>", depth));
        withStateContent ("PluginState holding elements " + std::to_string (depth) + " deep, never closed",
                          repeated ("<a>", depth));
    }

    withText ("root nested 100000 deep", "<MYPLUGINSETTINGS _1=\"0.5\">" + repeated ("<PluginState>", 100000));
    // Below the root and PluginState, maximumDepth - 1 nested elements give the depth the label
    // calls one level deeper than allowed.
    withStateContent ("one level deeper than allowed", repeated ("<a>", juce::KVXStateReader::maximumDepth - 1) +
                                                           repeated ("</a>", juce::KVXStateReader::maximumDepth - 1));

    // Declarations.
    withText ("DOCTYPE with an entity", R"(<!DOCTYPE x [<!ENTITY a "&#65;&#65;&#65;">]><MYPLUGINSETTINGS _1="&a;"/>)");
    withText ("DOCTYPE with an entity before the real state", R"(<!DOCTYPE x [<!ENTITY a "&#65;&#65;&#65;">]>)" + text);
    withText ("DOCTYPE naming a file", R"(<!DOCTYPE x SYSTEM "/etc/passwd"><MYPLUGINSETTINGS _1="&a;"/>)");
    // Places the declaration just before PluginState, inside the root element.
    withText ("entity declared inside the root",
              text.substr (0, stateStart) + "<!ENTITY a 'b'>" + text.substr (stateStart));

    // Text and unknown children in the plug-in state (the writer crashed on text followed by a
    // child with children).
    withStateContent ("PluginState with text and unknown children", "text<x><y/></x>more<z a=\"1\">t</z>");
    withStateContent ("PluginState with CDATA and a comment", "<![CDATA[<x>]]><!-- c --><x/>");

    // Sizes.
    for (const juce::uint32 length : {0x7fffffffu, 0x80000000u, 0xffffffffu})
    {
        auto b = real;
        setLengthField (b, length);
        blobs.push_back ({"length field " + std::to_string (length), b, {}});
    }

    // The real state followed by a 64-bit zero, a serialised private-data tree and its identifier,
    // the trailer the label names.
    juce::MemoryOutputStream trailer;
    trailer.write (real.getData(), real.getSize());
    trailer.writeInt64 (0);
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (trailer);
    trailer << "JUCEPrivateData";
    const auto withTrailer = trailer.getMemoryBlock();
    blobs.push_back ({"state with the VST3 wrapper's private-data trailer", withTrailer, {}});

    // Private sizes just below 2^31, at 2^31 and just below 2^63 go through wrapperStatedSize to
    // give the size the host passes.
    for (const juce::uint64 privateSize :
         {(juce::uint64 (1) << 31) - 1, juce::uint64 (1) << 31, (juce::uint64 (1) << 63) - 1})
        blobs.push_back ({"size the VST3 wrapper states for private data of " + std::to_string (privateSize),
                          withTrailer, wrapperStatedSize (withTrailer.getSize(), privateSize)});

    // A negative and a zero stated size with intact bytes.
    blobs.push_back ({"negative size", real, -1});
    blobs.push_back ({"size 0", real, 0});

    // Values.
    for (const auto* value : {"nan", "inf", "-inf", "1e999", "-1e999", "-5", "7", "abc", ""})
    {
        std::string t = "<MYPLUGINSETTINGS";

        for (int i = 0; i < 22; ++i)
            t += " _" + std::to_string (i) + "=\"" + value + "\"";

        withText (std::string ("every parameter stored as \"") + value + "\"", t + "/>");
    }

    // Counts and sizes within what a blob may hold, then beyond it.
    for (const int count : {5000, 1000000})
    {
        const auto n = std::to_string (count);
        withText (n + " attributes in PluginState",
                  text.substr (0, insideState) + repeated (" a=\"\"", count) + text.substr (insideState));
        withText (n + " attributes in the root", "<MYPLUGINSETTINGS" + repeated (" a=\"\"", count) + "/>");
        withText ("MIDI map nested " + n + " deep",
                  "<MYPLUGINSETTINGS><PluginState MidiMap=\"" + repeated ("[", count) + "\"/></MYPLUGINSETTINGS>");
        withText ("lock flags nested " + std::to_string (count / 20) + " deep",
                  "<MYPLUGINSETTINGS><PluginState ParameterLockStates=\"" + repeated ("{&quot;0&quot;:", count / 20) +
                      "\"/></MYPLUGINSETTINGS>");
    }

    // Texts that end inside a character reference or a multi-byte character.
    withText ("numeric reference cut off at the end", "<MYPLUGINSETTINGS _1=\"&#x");
    withText ("multi-byte character cut off at the end", "<MYPLUGINSETTINGS _1=\"\xf7");

    return blobs;
}

/** A blob made from the real one by one to three random damages. */
Blob fuzzedBlob (const juce::MemoryBlock& real, std::mt19937& rng, int index)
{
    static const char* const snippets[] = {"<",
                                           ">",
                                           "/>",
                                           "</",
                                           "\"",
                                           "'",
                                           "&",
                                           "&#x",
                                           "&#",
                                           "&amp;",
                                           "&a;",
                                           "<!--",
                                           "-->",
                                           "<![CDATA[",
                                           "]]>",
                                           "<?",
                                           "?>",
                                           "<a>",
                                           "<a/>",
                                           "</a>",
                                           "<PluginState>",
                                           "</PluginState>",
                                           "text",
                                           " _1=\"nan\"",
                                           " _2=\"-1e999\"",
                                           "\xf7",
                                           "\xc0\x80",
                                           R"(<!DOCTYPE x [<!ENTITY a "&#65;&#65;&#65;">]>)",
                                           "<!ENTITY a 'b'>",
                                           " MidiMap=\"[[[1,7],99]]\""};

    std::string bytes (static_cast<const char*> (real.getData()), real.getSize());
    std::optional<int> statedSize;
    std::string name = "fuzzed " + std::to_string (index) + ":";
    const auto pick = [&rng] (size_t n) { return std::uniform_int_distribution<size_t> (0, n - 1) (rng); };
    // One to three damages; pick (n) draws uniformly from 0 to n - 1.
    const auto damages = 1 + pick (3);

    for (size_t d = 0; d < damages; ++d)
    {
        // Any position from the start to one past the end.
        const auto where = pick (bytes.size() + 1);

        // Eight kinds: values 0 to 6 are the named cases and only 7 reaches default.
        switch (pick (8))
        {
            case 0:
                for (auto n = 1 + pick (8); n > 0 && !bytes.empty(); --n)
                    bytes[pick (bytes.size())] ^= static_cast<char> (1 + pick (pick (4) == 0 ? 255 : 127));
                name += " flips";
                break;
            case 1:
                // Truncation to any length from 0 to the full size.
                bytes.resize (pick (bytes.size() + 1));
                name += " truncation";
                break;
            case 2:
                // 1 to 16 bytes, a quarter of them any byte value and the rest printable ASCII 32
                // to 126.
                for (auto n = 1 + pick (16); n > 0; --n)
                    bytes.insert (std::min (where, bytes.size()), 1,
                                  static_cast<char> (pick (4) == 0 ? pick (256) : 32 + pick (95)));
                name += " random insertion";
                break;
            case 3:
            {
                const auto* snippet = snippets[pick (std::size (snippets))];
                bytes.insert (std::min (where, bytes.size()), snippet);
                name += std::string (" insertion of ") + snippet;
                break;
            }
            case 4:
            {
                static const juce::uint32 lengths[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
                // Half the time one of the extreme lengths, otherwise within 10 of the current
                // text length.
                const auto length = pick (2) == 0 ? lengths[pick (std::size (lengths))]
                                                  : static_cast<juce::uint32> (bytes.size() - 9 + pick (21) - 10);
                if (bytes.size() >= 8)
                    for (int b = 0; b < 4; ++b)
                        bytes[static_cast<size_t> (4 + b)] = static_cast<char> ((length >> (8 * b)) & 0xff);
                name += " length field " + std::to_string (length);
                break;
            }
            case 5:
                // Removes up to 63 bytes; erase stops at the end of the string.
                bytes.erase (std::min (where, bytes.size()), pick (64));
                name += " deletion";
                break;
            case 6:
            {
                const auto from = pick (bytes.size() + 1);
                // Up to 127 bytes from any position; substr stops at the end, and a start at the
                // end gives an empty chunk.
                const auto chunk = bytes.substr (from, pick (128));
                bytes.insert (std::min (where, bytes.size()), chunk);
                name += " duplication";
                break;
            }
            default:
                // The stated size lies within the bytes at this point, but later damages may
                // shrink them.
                statedSize = static_cast<int> (pick (bytes.size() + 1));
                name += " stated size " + std::to_string (*statedSize);
                break;
        }

        // Usually the header's length follows the damage, as a writer of the damaged text would
        // set it, so the damage reaches the parser rather than only cutting the text short.
        if (pick (4) != 0 && bytes.size() >= 9)
        {
            // The length excludes the 8-byte header and the trailing byte, as blobOfText counts
            // it.
            const auto length = static_cast<juce::uint32> (bytes.size() - 9);

            for (int b = 0; b < 4; ++b)
                bytes[static_cast<size_t> (4 + b)] = static_cast<char> ((length >> (8 * b)) & 0xff);
        }
    }

    // Clamps a stated size that later damages left larger than the bytes, so the host never states
    // more than the block holds.
    if (statedSize && *statedSize > static_cast<int> (bytes.size()))
        statedSize = static_cast<int> (bytes.size());

    return {name, juce::MemoryBlock (bytes.data(), bytes.size()), statedSize};
}

// Renders one block of four-channel sines, shifted per channel and continued across blocks by
// blockIndex, and checks only channels 0 and 1 for non-finite samples.
bool outputIsFinite (AUStyleHost& host, int blockIndex)
{
    juce::AudioBuffer<float> buffer (4, blockSize);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (
                c, i,
                0.9f * std::sin (0.05f * static_cast<float> (blockIndex * blockSize + i) + static_cast<float> (c)));

    host.render (buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            if (!std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}
} // namespace

// Every blob is given to the same prepared instance, as a host loads project after project.
TEST (KVXAudioProcessorStateFuzzTest, DamagedStatesAreReadOrIgnored)
{
    // A temporary home folder and JUCE initialisation are set up before any processor is made.
    useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI gui;

    const auto real = realState();
    auto blobs = craftedBlobs (real);
    // Fixed seed, so a failing blob can be found again by its name.
    std::mt19937 rng (20240615);

    for (int i = 0; i < fuzzedCount; ++i)
        blobs.push_back (fuzzedBlob (real, rng, i));

    KVXAudioProcessor p;
    AUStyleHost host (p);
    // Three stereo sets are negotiated before preparing at 48 kHz with blocks of 256 samples.
    ASSERT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                 juce::AudioChannelSet::stereo()));
    host.prepare (rate, blockSize);

    std::vector<std::string> slow;
    auto slowest = std::chrono::steady_clock::duration::zero();
    int loadedCount = 0;

    for (size_t b = 0; b < blobs.size(); ++b)
    {
        const auto& blob = blobs[b];
        SCOPED_TRACE (blob.name);
        // Without a stated size the host states the blob's own byte count.
        const auto size = blob.statedSize.value_or (static_cast<int> (blob.bytes.getSize()));
        juce::MemoryBlock before;
        // Saved before loading, to tell whether the blob changed anything.
        p.getStateInformation (before);

        // The timing covers both the load and the next save.
        const auto start = std::chrono::steady_clock::now();
        p.setStateInformation (blob.bytes.getData(), size);
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        const auto elapsed = std::chrono::steady_clock::now() - start;

        slowest = std::max (slowest, elapsed);

        if (elapsed > perCaseBound)
            slow.push_back (blob.name + ": " +
                            std::to_string (std::chrono::duration<double, std::milli> (elapsed).count()) + " ms");

        // Counts the blobs whose save differs from the state before, i.e. that loaded something.
        loadedCount += saved != before ? 1 : 0;

        for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
        {
            const auto& row = QNT0007Parameters::descriptor (i);
            const auto normalised = p.parameters[i]->getValue();
            const auto value = p.parameters[i]->getRealValue();
            // Both the normalised value and the real value must stay inside their bounds after any
            // load.
            ASSERT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << "parameter " << i << " at " << normalised;
            ASSERT_TRUE (value >= row.minimum && value <= row.maximum) << "parameter " << i << " at " << value;
        }

        ASSERT_TRUE (outputIsFinite (host, static_cast<int> (b)));
        // No child element of the plug-in state survives a load, whatever the blob held.
        ASSERT_EQ (p.pluginState.element.getNumChildElements(), 0);

        // The next save loads and saves again unchanged.
        ASSERT_NE (juce::KVXStateReader::parseBlob (saved.getData(), static_cast<int> (saved.getSize())), nullptr);
        p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        juce::MemoryBlock again;
        p.getStateInformation (again);
        ASSERT_EQ (textOf (again), textOf (saved));

        // Back to the real state, so each damage starts from it.
        p.setStateInformation (real.getData(), static_cast<int> (real.getSize()));
    }

    EXPECT_TRUE (slow.empty()) << slow.size() << " blobs took over " << perCaseBound.count()
                               << " s, first: " << (slow.empty() ? "" : slow.front());

    // The damage must reach the loading code, not only the refusals (about one blob in nine
    // loads something; most damage leaves malformed UTF-8 or XML, which is refused).
    EXPECT_GT (loadedCount, fuzzedCount / 20);

    std::cout << blobs.size() << " blobs, " << loadedCount << " changed the saved state; slowest "
              << std::chrono::duration<double, std::milli> (slowest).count() << " ms\n";
}

// What the four causes now do: the blob loads what it can, or is refused whole.
TEST (KVXAudioProcessorStateFuzzTest, CraftedStatesLoadTheirKnownPartsOrNothing)
{
    useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI gui;

    // _1 = 0.75 lets a case show whether the root's parameters were taken.
    const std::string root = R"(<MYPLUGINSETTINGS _1="0.75">)";
    const std::string state = R"(<PluginState LastPresetRecorded="loaded" InstantiationVersion="3.15.0")";

    const struct Case
    {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"plain", root + state + "/></MYPLUGINSETTINGS>", true},
        {"text and unknown children in PluginState",
         root + state + ">text<x><y/></x>more</PluginState></MYPLUGINSETTINGS>", true},
        {"unknown elements deep inside PluginState",
         root + state + ">" + repeated ("<a>", 10) + repeated ("</a>", 10) + "</PluginState></MYPLUGINSETTINGS>", true},
        {"nested 100000 deep inside PluginState",
         root + state + ">" + repeated ("<a>", 100000) + "</PluginState></MYPLUGINSETTINGS>", false},
        {"DOCTYPE with an entity",
         R"(<!DOCTYPE x [<!ENTITY a "&#65;&#65;&#65;">]>)" + root + state + "/></MYPLUGINSETTINGS>", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance per case, so each blob is judged against defaults.
        KVXAudioProcessor p;
        const auto before = p.parameters[1]->getValue();
        const auto blob = blobOfText (c.text);
        p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        const auto reread = juce::KVXStateReader::parseBlob (saved.getData(), static_cast<int> (saved.getSize()));
        ASSERT_NE (reread, nullptr);
        const auto* savedState = reread->getChildByName ("PluginState");
        ASSERT_NE (savedState, nullptr);
        // Whether the text loaded or not, the saved PluginState holds no children.
        EXPECT_EQ (savedState->getNumChildElements(), 0);

        // A loaded text keeps its attribute and moves parameter 1; a refused one does neither.
        EXPECT_EQ (savedState->getStringAttribute ("LastPresetRecorded") == "loaded", c.loads);
        EXPECT_EQ (p.parameters[1]->getValue() != before, c.loads);
    }
}

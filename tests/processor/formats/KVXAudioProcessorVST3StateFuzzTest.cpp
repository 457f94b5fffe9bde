#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "processor/VST3TestSupport.h"

#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

// Damaged project states handed to the built VST3 through JUCE's hosting, as a host restores a
// project: the component's bytes (the processor's state with the wrapper's private-data trailer:
// an 8-byte zero, the private data, its 8-byte size, then "JUCEPrivateData") damaged, the host's
// own wrapping left intact so the damage reaches the plug-in.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int fuzzedCount = 10000;
const std::string trailerMagic = "JUCEPrivateData";

std::string componentBytes (const juce::MemoryBlock& hostState)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

juce::MemoryBlock hostStateOf (const std::string& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock (component.data(), component.size()).toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

/** The 8 bytes of the trailer's size field, little-endian, at the end of the component bytes. */
void setTrailerSize (std::string& bytes, juce::uint64 size)
{
    if (bytes.size() < trailerMagic.size() + 8)
        return;

    const auto at = bytes.size() - trailerMagic.size() - 8;

    for (size_t b = 0; b < 8; ++b)
        bytes[at + b] = static_cast<char> ((size >> (8 * b)) & 0xff);
}

class VST3StateFuzzTest : public ::testing::Test
{
protected:
    VST3StateFuzzTest() { useTemporaryHome(); }

    /** The hosted instance's component bytes with a user's changes. */
    std::string realComponent (juce::AudioPluginInstance& plugin)
    {
        auto& parameters = plugin.getParameters();
        parameters[static_cast<int> (QNT0007Parameters::threshold)]->setValueNotifyingHost (0.3f);
        parameters[static_cast<int> (QNT0007Parameters::outputGain)]->setValueNotifyingHost (0.8f);
        parameters[static_cast<int> (QNT0007Parameters::masterMix)]->setValueNotifyingHost (0.5f);
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return componentBytes (state);
    }

    static std::string savedComponent (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return componentBytes (state);
    }

    static bool outputIsFinite (juce::AudioPluginInstance& plugin, int blockIndex)
    {
        juce::AudioBuffer<float> buffer (
            std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (
                    c, i,
                    0.9f * std::sin (0.05f * static_cast<float> (blockIndex * blockSize + i) + static_cast<float> (c)));

        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

// A trailer whose size field claims more than the bytes before it, or too short a trailer, is
// damage: the whole state is refused and the instance keeps what it had.
TEST_F (VST3StateFuzzTest, ADamagedTrailerIsRefusedAndTheInstanceKeepsItsState)
{
    auto plugin = corvane_vst3_test::loadBundle (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    const auto real = realComponent (*plugin);
    ASSERT_GT (real.size(), trailerMagic.size() + 16);
    ASSERT_EQ (real.substr (real.size() - trailerMagic.size()), trailerMagic);
    const auto before = real.size() - trailerMagic.size() - 16;

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    const auto withSize = [&] (juce::uint64 size)
    {
        auto bytes = real;
        setTrailerSize (bytes, size);
        return bytes;
    };

    const Case cases[] = {
        {"size one past the bytes before it", withSize (before + 1)},
        {"size of the whole state", withSize (real.size())},
        {"size 2^31", withSize (0x80000000ull)},
        {"size 2^63", withSize (0x8000000000000000ull)},
        {"size all ones", withSize (~0ull)},
        {"size all ones minus the trailer", withSize (~0ull - trailerMagic.size() - 15)},
        {"trailer alone", std::string (8, '\0') + trailerMagic},
        {"trailer alone with a size", std::string ("\x10\0\0\0\0\0\0\0", 8) + trailerMagic},
    };

    // Another instance's state first, so a refusal shows as keeping it.
    plugin->getParameters()[static_cast<int> (QNT0007Parameters::threshold)]->setValueNotifyingHost (0.7f);
    const auto kept = savedComponent (*plugin);
    ASSERT_NE (kept, real);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto state = hostStateOf (c.bytes);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (savedComponent (*plugin), kept);
        EXPECT_TRUE (outputIsFinite (*plugin, 0));
    }

    // The same trailer with its own size loads.
    const auto state = hostStateOf (withSize (0));
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (savedComponent (*plugin), real);
}

// Damaged copies of a real state, seeded: each is loaded or refused, never read outside its bytes
// (the sanitizer build runs this too), never hangs; the output stays finite and the real state
// always restores afterwards.
TEST_F (VST3StateFuzzTest, DamagedStatesThroughTheFormatAreLoadedOrRefused)
{
    auto plugin = corvane_vst3_test::loadBundle (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    const auto real = realComponent (*plugin);
    const auto realState = hostStateOf (real);
    std::mt19937 rng (20261217);
    const auto pick = [&rng] (size_t n) { return std::uniform_int_distribution<size_t> (0, n - 1) (rng); };
    int changed = 0;

    for (int index = 0; index < fuzzedCount; ++index)
    {
        auto bytes = real;
        std::string name = "fuzzed " + std::to_string (index) + ":";

        for (auto damages = 1 + pick (3); damages > 0; --damages)
        {
            const auto where = pick (bytes.size() + 1);

            switch (pick (8))
            {
                case 0:
                    for (auto n = 1 + pick (8); n > 0 && !bytes.empty(); --n)
                        bytes[pick (bytes.size())] ^= static_cast<char> (1 + pick (255));
                    name += " flips";
                    break;
                case 1:
                    bytes.resize (pick (bytes.size() + 1));
                    name += " truncation";
                    break;
                case 2:
                    for (auto n = 1 + pick (16); n > 0; --n)
                        bytes.insert (std::min (where, bytes.size()), 1, static_cast<char> (pick (256)));
                    name += " insertion";
                    break;
                case 3:
                    bytes.erase (std::min (where, bytes.size()), pick (64));
                    name += " deletion";
                    break;
                case 4:
                {
                    const auto chunk = bytes.substr (pick (bytes.size() + 1), pick (128));
                    bytes.insert (std::min (where, bytes.size()), chunk);
                    name += " duplication";
                    break;
                }
                case 5:
                {
                    static const juce::uint64 sizes[] = {1ull,          8ull,       0x7fffffffull, 0x80000000ull,
                                                         0xffffffffull, 1ull << 63, ~0ull};
                    const auto size = pick (2) == 0 ? sizes[pick (std::size (sizes))]
                                                    : static_cast<juce::uint64> (pick (bytes.size() + 64));
                    setTrailerSize (bytes, size);
                    name += " trailer size " + std::to_string (size);
                    break;
                }
                case 6:
                {
                    // A character of the processor's text (after its 8-byte header) changed for one
                    // a writer could have put there, so the damage reaches the processor's reading.
                    static const std::string printable = "0123456789.-+eE \"=<>/aZ";
                    const auto textEnd = std::min (bytes.size(), real.size() - trailerMagic.size() - 17);

                    if (textEnd > 9)
                        for (auto n = 1 + pick (3); n > 0; --n)
                            bytes[8 + pick (textEnd - 9)] = printable[pick (printable.size())];

                    name += " text change";
                    break;
                }
                default:
                    // The trailer's magic kept at the very end of shortened or lengthened bytes.
                    bytes = bytes.substr (0, pick (bytes.size() + 1)) + trailerMagic;
                    name += " magic at the end";
                    break;
            }
        }

        SCOPED_TRACE (name);
        const auto state = hostStateOf (bytes);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        changed += savedComponent (*plugin) != real ? 1 : 0;

        for (auto* parameter : plugin->getParameters())
            ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f);

        if (index % 50 == 0)
        {
            ASSERT_TRUE (outputIsFinite (*plugin, index));
        }

        plugin->setStateInformation (realState.getData(), static_cast<int> (realState.getSize()));
        ASSERT_EQ (savedComponent (*plugin), real);
    }

    // The damage reaches the loading code, not only the refusals (most damage leaves malformed
    // UTF-8 or XML, which the processor refuses; about one blob in fifty loads something).
    EXPECT_GT (changed, fuzzedCount / 100);
    std::cout << fuzzedCount << " damaged states, " << changed << " changed the instance's state\n";
}

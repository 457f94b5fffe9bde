// corvane-render: renders a WAV file (or a built-in demo signal) through the plug-in processor, as
// a host runs it, and prints a one-line JSON summary. See printUsage for the options.

#include "WavFile.h"

#include "dsp/QNTAudioBuffer.h"
#include "dsp/QNTPublicDSP.h"
#include "framework/processor/KVXAudioProcessor.h"
#include "product/QNT0007DSP.h"
#include "product/QNT0007ParameterSpecs.h"
#include "product/QNT0007Parameters.h"
#include "product/QNTLoudnessMeter.h"
#include "product/QNTParameterConversions.h"

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace
{
using P = QNT0007Parameters;

constexpr unsigned defaultBlockSize = 512;
constexpr unsigned largestBlockSize = 8192;
constexpr double lowestRate = 22050.0;
constexpr double highestRate = 384000.0;

struct Options
{
    bool help = false;
    bool demo = false;
    unsigned blockSize = defaultBlockSize;
    std::string inputPath;
    std::string outputPath;
    std::vector<std::pair<unsigned, float>> settings;
};

void printUsage (std::ostream& out)
{
    out << "Usage: corvane-render [options] IN.wav OUT.wav\n"
           "       corvane-render [options] --demo OUT.wav\n"
           "\n"
           "Renders IN.wav (PCM 8/16/24/32-bit or float, mono or stereo, 22.05 to 384 kHz) through the\n"
           "Corvane Limiter plug-in, as a host plays it, into OUT.wav (32-bit float, same rate,\n"
           "channels and length; the latency the plug-in reports is taken out, so OUT lines up with\n"
           "IN), then prints one line of JSON: the reported latency in samples, the output's sample\n"
           "peak in dBFS, the limiter's largest gain reduction in dB (0 or negative), and the output's\n"
           "integrated loudness in LUFS and loudness range in LU (null when the programme is too\n"
           "short or too quiet to measure). Nothing is routed to the sidechain input: it is silent,\n"
           "so with scs=1 (External) nothing is limited. Parameters not set start at the product's\n"
           "defaults; your own presets are never read or written.\n"
           "\n"
           "Options:\n"
           "  --set ID=VALUE  set a parameter by its short id, in its own unit, e.g. --set th=-6\n"
           "                  (power, th, rt, co, wm, cat, cre, out, auto, lm, lsg, la, scl, scs,\n"
           "                  sct, scf, hq, mix, tbr, rstm, ppig, ppog); may be repeated\n"
           "  --block N       block size in frames, 1 to 8192 (default 512)\n"
           "  --hq            HQ Mode (2x oversampling), the same as --set hq=1\n"
           "  --demo          render an 8 s stereo demo signal made by the tool instead of IN.wav\n"
           "  --help          show this text\n";
}

[[noreturn]] void usageError (const std::string& message)
{
    throw std::invalid_argument (message);
}

std::string formatRange (float low, float high)
{
    const auto text = [] (float v)
    {
        std::string s = std::to_string (v);
        s.erase (s.find_last_not_of ('0') + 1);

        if (! s.empty() && s.back() == '.')
            s.pop_back();

        return s;
    };

    return text (low) + " to " + text (high);
}

std::pair<unsigned, float> parseSetting (const std::string& text)
{
    const auto equals = text.find ('=');

    if (equals == std::string::npos || equals == 0)
        usageError ("--set needs ID=VALUE, got '" + text + "'");

    const auto id = text.substr (0, equals);
    const auto valueText = text.substr (equals + 1);
    const auto& ids = P::indicesById();
    const auto found = ids.find (id);

    if (found == ids.end())
        usageError ("unknown parameter id '" + id + "'");

    size_t used = 0;
    float value = 0.0f;

    try
    {
        value = std::stof (valueText, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }

    if (used == 0 || used != valueText.size() || ! std::isfinite (value))
        usageError ("value '" + valueText + "' for '" + id + "' is not a number");

    const auto& row = QNT0007ParameterSpecs::rows[found->second];

    if (value < row.minimum || value > row.maximum)
        usageError ("value " + valueText + " for '" + id + "' is outside " + formatRange (row.minimum, row.maximum));

    return { found->second, value };
}

Options parseOptions (int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];

        const auto next = [&] () -> std::string
        {
            if (i + 1 >= argc)
                usageError (argument + " needs a value");

            return argv[++i];
        };

        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
        }
        else if (argument == "--demo")
        {
            options.demo = true;
        }
        else if (argument == "--hq")
        {
            options.settings.emplace_back (P::hqMode, 1.0f);
        }
        else if (argument == "--set")
        {
            options.settings.push_back (parseSetting (next()));
        }
        else if (argument.rfind ("--set=", 0) == 0)
        {
            options.settings.push_back (parseSetting (argument.substr (6)));
        }
        else if (argument == "--block")
        {
            const auto text = next();
            const bool digits = ! text.empty() && text.size() < 6 && std::all_of (text.begin(), text.end(), [] (char ch) { return ch >= '0' && ch <= '9'; });
            const auto size = digits ? std::stoul (text) : 0ul;

            if (size < 1 || size > largestBlockSize)
                usageError ("--block needs a whole number from 1 to " + std::to_string (largestBlockSize) + ", got '" + text + "'");

            options.blockSize = static_cast<unsigned> (size);
        }
        else if (argument.size() > 1 && argument[0] == '-')
        {
            usageError ("unknown option '" + argument + "'");
        }
        else
        {
            positional.push_back (argument);
        }
    }

    if (options.help)
        return options;

    const size_t expected = options.demo ? 1 : 2;

    if (positional.size() != expected)
        usageError (options.demo ? "--demo needs exactly one output file" : "needs an input and an output file");

    options.inputPath = options.demo ? std::string() : positional[0];
    options.outputPath = positional.back();
    return options;
}

// A short piece that gives the limiter something to do: a kick on every beat, a noise snare on
// the off-beats and a sustained chord, peaking near full scale.
WavFile makeDemo()
{
    constexpr unsigned rate = 48000;
    constexpr double seconds = 8.0;
    constexpr double beat = 0.5;
    const auto frames = static_cast<size_t> (seconds * rate);

    WavFile demo;
    demo.sampleRate = rate;
    demo.channels.assign (2, std::vector<float> (frames));
    unsigned seed = 2024u;

    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double inBeat = std::fmod (t, beat);
        const double inOffBeat = std::fmod (t + beat / 2.0, beat);

        const double kickPhase = 2.0 * std::numbers::pi * (50.0 * inBeat + 70.0 * 0.03 * (1.0 - std::exp (-inBeat / 0.03)));
        const double kick = 0.9 * std::exp (-inBeat / 0.12) * std::sin (kickPhase);

        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double> (seed >> 8) / 16777216.0 * 2.0 - 1.0;
        const double snare = 0.5 * std::exp (-inOffBeat / 0.06) * noise;

        double chord = 0.0;

        for (const double f : { 110.0, 164.81, 220.0, 277.18 })
            chord += 0.07 * std::sin (2.0 * std::numbers::pi * f * t);

        demo.channels[0][i] = static_cast<float> (kick + 0.8 * snare + chord);
        demo.channels[1][i] = static_cast<float> (kick + 0.6 * snare + 0.9 * chord);
    }

    return demo;
}

nlohmann::json optionalNumber (std::optional<double> value, double scale = 10.0)
{
    if (! value || ! std::isfinite (*value))
        return nullptr;

    return std::round (*value * scale) / scale;
}

// The plug-in keeps its user presets (and the favourite that sets its defaults) under HOME. The
// tool gives it an empty private home for the length of the render, so the user's own presets
// are never read or written and every render starts from the product's defaults.
class PrivateHome
{
public:
    PrivateHome()
    {
        const auto temporary = std::filesystem::temp_directory_path();
        auto pattern = (temporary / "corvane-render-XXXXXX").string();

        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot make a temporary folder in '" + temporary.string() + "'");

        folder = pattern;

        if (const char* home = std::getenv ("HOME"))
            previous = home;

        if (setenv ("HOME", folder.c_str(), 1) != 0)
        {
            removeFolder();
            throw std::runtime_error ("cannot point HOME at a temporary folder");
        }
    }

    ~PrivateHome()
    {
        if (previous)
            setenv ("HOME", previous->c_str(), 1);
        else
            unsetenv ("HOME");

        removeFolder();
    }

    PrivateHome (const PrivateHome&) = delete;
    PrivateHome& operator= (const PrivateHome&) = delete;

private:
    void removeFolder() noexcept
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    std::filesystem::path folder;
    std::optional<std::string> previous;
};

struct Loudness
{
    std::optional<double> integrated; // LUFS
    std::optional<double> range;      // LU
};

// Loudness of the rendered output as a whole, measured the way the plug-in's own meter does.
Loudness measureLoudness (const WavFile& audio, unsigned blockSize)
{
    const auto numChannels = static_cast<unsigned> (audio.channels.size());
    QNTLoudnessMeter meter (numChannels, static_cast<double> (audio.sampleRate), blockSize);
    QNTAudioBuffer<double> block (numChannels);
    block.setSize (blockSize);

    for (size_t start = 0; start < audio.getNumFrames(); start += blockSize)
    {
        const auto n = static_cast<unsigned> (std::min<size_t> (blockSize, audio.getNumFrames() - start));

        for (unsigned c = 0; c < numChannels; ++c)
            for (unsigned i = 0; i < n; ++i)
                block.getWritePointer (c)[i] = static_cast<double> (audio.channels[c][start + i]);

        meter.process (block, n);
    }

    Loudness result;
    float reading = 0.0f;

    if (meter.getReported (QNTLoudnessMeter::integrated, reading))
        result.integrated = reading;

    if (meter.getReported (QNTLoudnessMeter::loudnessRange, reading))
        result.range = reading;

    return result;
}

int run (const Options& options)
{
    const auto input = options.demo ? makeDemo() : WavFile::read (options.inputPath);
    const auto numChannels = static_cast<unsigned> (input.channels.size());

    if (numChannels != 1 && numChannels != 2)
        throw std::runtime_error ("'" + options.inputPath + "': " + std::to_string (numChannels) + " channels; only mono and stereo are supported");

    if (input.sampleRate < lowestRate || input.sampleRate > highestRate)
        throw std::runtime_error ("'" + options.inputPath + "': sample rate " + std::to_string (input.sampleRate)
                                  + " Hz is outside 22050 to 384000 Hz");

    // Declared in this order so that the processor goes first and the private home last.
    const PrivateHome home;
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    auto processor = std::make_unique<juce::KVXAudioProcessor>();

    // Main input and output as the file, and a sidechain of the same width, as a host offers it.
    const auto channelSet = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    auto layout = processor->getBusesLayout();
    layout.inputBuses.set (0, channelSet);
    layout.outputBuses.set (0, channelSet);

    if (layout.inputBuses.size() > 1)
        layout.inputBuses.set (1, channelSet);

    if (! processor->setBusesLayout (layout))
        throw std::runtime_error ("the plug-in refuses the " + std::string (numChannels == 1 ? "mono" : "stereo") + " layout");

    // Set before preparation, so that HQ Mode is built at once rather than faded in later.
    for (const auto& [index, value] : options.settings)
        processor->parameters[index]->setValueNotifyingHost (normaliseParameter (index, value));

    const auto rate = static_cast<double> (input.sampleRate);
    const auto blockSize = static_cast<int> (options.blockSize);
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    if (processor->dspHost == nullptr)
        throw std::runtime_error ("the plug-in could not prepare for " + std::to_string (input.sampleRate) + " Hz");

    // As a host does before it starts: the first block applies every setting without ramps.
    processor->reset();

    const auto latency = static_cast<size_t> (std::max (processor->getLatencySamples(), 0));
    const size_t length = input.getNumFrames();
    const size_t total = length + latency;

    WavFile output;
    output.sampleRate = input.sampleRate;
    output.channels.assign (numChannels, std::vector<float> (length));

    // Main input channels first, then the sidechain's, which nothing feeds.
    const int bufferChannels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    juce::AudioBuffer<float> storage (bufferChannels, blockSize);
    juce::MidiBuffer noMidi;
    float peak = 0.0f;

    // The input followed by latency frames of silence; the first latency frames of output are
    // dropped, so the output lines up with the input.
    for (size_t start = 0; start < total; start += options.blockSize)
    {
        const auto n = static_cast<int> (std::min<size_t> (options.blockSize, total - start));
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), bufferChannels, n);
        block.clear();

        for (unsigned c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                if (const auto frame = start + static_cast<size_t> (i); frame < length)
                    block.setSample (static_cast<int> (c), i, input.channels[c][frame]);

        {
            const juce::ScopedLock lockedLikeAHost (processor->getCallbackLock());
            processor->processBlock (block, noMidi);
        }

        for (int i = 0; i < n; ++i)
        {
            const size_t frame = start + static_cast<size_t> (i);

            if (frame < latency || frame - latency >= length)
                continue;

            for (unsigned c = 0; c < numChannels; ++c)
            {
                const float sample = block.getSample (static_cast<int> (c), i);
                output.channels[c][frame - latency] = sample;
                peak = std::max (peak, std::abs (sample));
            }
        }
    }

    output.write (options.outputPath);

    float heldReduction = 0.0f;

    if (const auto* limiter = dynamic_cast<const QNT0007DSP*> (processor->dspHost->getActiveDSP().get()))
        heldReduction = limiter->getHeldMaximumGainReduction();

    const auto loudness = measureLoudness (output, options.blockSize);

    nlohmann::json summary;
    summary["latency_samples"] = latency;
    summary["sample_peak_dbfs"] = optionalNumber (peak > 0.0f ? std::optional (20.0 * std::log10 (static_cast<double> (peak))) : std::nullopt, 100.0);
    summary["max_gain_reduction_db"] = optionalNumber (static_cast<double> (heldReduction), 100.0);
    summary["integrated_lufs"] = optionalNumber (loudness.integrated);
    summary["loudness_range_lu"] = optionalNumber (loudness.range);
    std::cout << summary.dump() << std::endl;
    return EXIT_SUCCESS;
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        const auto options = parseOptions (argc, argv);

        if (options.help)
        {
            printUsage (std::cout);
            return EXIT_SUCCESS;
        }

        return run (options);
    }
    catch (const std::invalid_argument& error)
    {
        std::cerr << "corvane-render: " << error.what() << "\n(corvane-render --help lists the options)" << std::endl;
        return 2;
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvane-render: " << error.what() << std::endl;
        return 1;
    }
}

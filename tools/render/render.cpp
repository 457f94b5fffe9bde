// corvane-render: renders a WAV file (or a built-in demo signal) through the limiter and prints a
// one-line JSON summary. See printUsage for the options.

#include "WavFile.h"

#include "dsp/QNTAudioBuffer.h"
#include "product/QNT0007DSP.h"
#include "product/QNT0007ParameterSpecs.h"
#include "product/QNT0007Parameters.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
    bool hq = false;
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
           "Corvane Limiter into OUT.wav (32-bit float, same rate, channels and length; the limiter's\n"
           "latency is taken out, so OUT lines up with IN), then prints one line of JSON: the latency\n"
           "in samples, the output's sample peak in dBFS, the largest gain reduction in dB (0 or\n"
           "negative), the integrated loudness in LUFS and the loudness range in LU (null when the\n"
           "programme is too short or too quiet to measure).\n"
           "\n"
           "Options:\n"
           "  --set ID=VALUE  set a parameter by its short id, in its own unit, e.g. --set th=-6\n"
           "                  (th, rt, co, wm, cat, cre, out, auto, lm, lsg, la, scl, scs, sct, scf,\n"
           "                  mix, tbr, rstm; power, hq, ppig and ppog only at their defaults);\n"
           "                  may be repeated\n"
           "  --block N       block size in frames, 1 to 8192 (default 512)\n"
           "  --hq            HQ Mode (2x oversampling)\n"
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

    // Master On/Off, HQ Mode and the two gain trims belong to the plug-in processor around the
    // limiter, which this tool does not run yet.
    const bool hostParameter = found->second == P::masterOnOff || found->second == P::hqMode || found->second == P::preprocessInputGain
                               || found->second == P::postprocessOutputGain;

    if (hostParameter && value != row.defaultValue)
        usageError ("'" + id + "' is not available in offline rendering yet");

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
            options.hq = true;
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

    if (options.hq)
        usageError ("--hq is not available in offline rendering yet");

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

int run (const Options& options)
{
    const auto input = options.demo ? makeDemo() : WavFile::read (options.inputPath);
    const auto numChannels = static_cast<unsigned> (input.channels.size());

    if (numChannels != 1 && numChannels != 2)
        throw std::runtime_error ("'" + options.inputPath + "': " + std::to_string (numChannels) + " channels; only mono and stereo are supported");

    if (input.sampleRate < lowestRate || input.sampleRate > highestRate)
        throw std::runtime_error ("'" + options.inputPath + "': sample rate " + std::to_string (input.sampleRate)
                                  + " Hz is outside 22050 to 384000 Hz");

    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = static_cast<int> (options.blockSize);
    config.sampleRate = static_cast<double> (input.sampleRate);
    config.numInputChannels = config.numOutputChannels = static_cast<int> (numChannels);
    config.inputLayout = config.outputLayout = static_cast<int> (numChannels) - 1;
    config.inputChannelTypes.assign (numChannels, 0);

    QNT0007DSP limiter (config, 0);

    for (const auto& [index, value] : options.settings)
        limiter.setParameter (index, true, value);

    limiter.reset();

    const auto latency = limiter.getLatency();
    const size_t length = input.getNumFrames();
    const size_t total = length + latency;

    WavFile output;
    output.sampleRate = input.sampleRate;
    output.channels.assign (numChannels, std::vector<float> (length));

    QNTAudioBuffer<float> in (numChannels), out (numChannels);
    in.setSize (options.blockSize);
    out.setSize (options.blockSize);
    float peak = 0.0f;

    // The input followed by latency frames of silence; the first latency frames of output are
    // dropped, so the output lines up with the input.
    for (size_t start = 0; start < total; start += options.blockSize)
    {
        const auto n = static_cast<unsigned> (std::min<size_t> (options.blockSize, total - start));

        for (unsigned c = 0; c < numChannels; ++c)
            for (unsigned i = 0; i < n; ++i)
                in.getWritePointer (c)[i] = start + i < length ? input.channels[c][start + i] : 0.0f;

        limiter.beginBlock();
        limiter.process (&in, &out, nullptr, n, false);
        limiter.endBlock();

        for (unsigned i = 0; i < n; ++i)
        {
            const size_t frame = start + i;

            if (frame < latency || frame - latency >= length)
                continue;

            for (unsigned c = 0; c < numChannels; ++c)
            {
                const float sample = out.getReadPointer (c)[i];
                output.channels[c][frame - latency] = sample;
                peak = std::max (peak, std::abs (sample));
            }
        }
    }

    output.write (options.outputPath);

    const auto& loudness = limiter.getLoudnessMeter();
    float integrated = 0.0f;
    float range = 0.0f;
    const bool haveIntegrated = loudness.getReported (QNTLoudnessMeter::integrated, integrated);
    const bool haveRange = loudness.getReported (QNTLoudnessMeter::loudnessRange, range);

    nlohmann::json summary;
    summary["latency_samples"] = latency;
    summary["sample_peak_dbfs"] = optionalNumber (peak > 0.0f ? std::optional (20.0 * std::log10 (static_cast<double> (peak))) : std::nullopt, 100.0);
    summary["max_gain_reduction_db"] = optionalNumber (static_cast<double> (limiter.getHeldMaximumGainReduction()), 100.0);
    summary["integrated_lufs"] = optionalNumber (haveIntegrated ? std::optional<double> (integrated) : std::nullopt);
    summary["loudness_range_lu"] = optionalNumber (haveRange ? std::optional<double> (range) : std::nullopt);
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

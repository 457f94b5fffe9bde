#include "Renderer.h"

#include "DemoSignal.h"
#include "WavReader.h"
#include "WavWriter.h"

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/host/QNTPublicDSP.h"
#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/chain/QNT0007DSP.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/metering/QNTLoudnessMeter.h"
#include "product/parameters/QNTParameterConversions.h"

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using P = QNT0007Parameters;

static_assert (std::atomic<int>::is_always_lock_free, "the stop flag is set from a signal handler");

nlohmann::json optionalNumber (std::optional<double> value, double scale = 10.0)
{
    if (!value || !std::isfinite (*value))
        return nullptr;

    // Adding zero turns a negative zero (a value just below zero, rounded) into a plain zero.
    return std::round (*value * scale) / scale + 0.0;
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

// A percentage on one terminal line, rewritten when it changes, or the time rendered when the
// length is not known; silent when stderr is not a terminal, so logs and pipes get only the
// messages that matter.
class Progress
{
public:
    Progress (std::optional<std::uint64_t> expectedFrames, unsigned sampleRate)
        : total (expectedFrames), rate (sampleRate)
    {
    }

    ~Progress() { clear(); }

    void update (std::uint64_t frames) noexcept
    {
        if (!enabled || total == std::uint64_t (0))
            return;

        // In percent of the total, or in tenths of a second rendered.
        const auto step = total ? std::min<std::uint64_t> (frames * 100 / *total, 100) : frames * 10 / rate;

        if (step == shown)
            return;

        shown = step;

        if (total)
            std::fprintf (stderr, "\rcorvane-render: %d%%", static_cast<int> (step));
        else
            std::fprintf (stderr, "\rcorvane-render: %llu.%u s rendered", static_cast<unsigned long long> (step / 10),
                          static_cast<unsigned> (step % 10));

        std::fflush (stderr);
    }

    void clear() noexcept
    {
        if (enabled && shown)
        {
            std::fputs ("\r\033[K", stderr);
            std::fflush (stderr);
            shown.reset();
        }
    }

private:
    const bool enabled = ::isatty (STDERR_FILENO) == 1;
    const std::optional<std::uint64_t> total;
    const unsigned rate;
    std::optional<std::uint64_t> shown;
};

std::string sourceName (const RenderOptions& options)
{
    return options.demo ? std::string ("the demo") : "'" + options.inputPath + "'";
}

// The render itself, once the source and the output are open: the processor as a host runs it,
// block by block, and the summary of what reached the output.
std::string renderInto (WavWriter& writer, AudioSource& source, const WavReader* file, const RenderOptions& options,
                        const std::atomic<int>& stopSignal)
{
    const auto numChannels = source.getNumChannels();
    const auto sampleRate = source.getSampleRate();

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

    if (!processor->setBusesLayout (layout))
        throw std::runtime_error ("the plug-in refuses the " + std::string (numChannels == 1 ? "mono" : "stereo") +
                                  " layout");

    // Set before preparation, so that HQ Mode is built at once rather than faded in later.
    for (const auto& [index, value] : options.settings)
        processor->parameters[index]->setValueNotifyingHost (normaliseParameter (index, value));

    const auto rate = static_cast<double> (sampleRate);
    const auto blockSize = static_cast<int> (options.blockSize);
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    if (processor->dspHost == nullptr)
        throw std::runtime_error ("the plug-in could not prepare for " + std::to_string (sampleRate) + " Hz");

    // As a host does before it starts: the first block applies every setting without ramps.
    processor->reset();

    const auto latency = static_cast<std::uint64_t> (std::max (processor->getLatencySamples(), 0));

    // Main input channels first, then the sidechain's, which nothing feeds.
    const int bufferChannels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    juce::AudioBuffer<float> storage (bufferChannels, blockSize);
    storage.clear();
    float* const* channels = storage.getArrayOfWritePointers();
    const float* outputs[2]{};
    juce::MidiBuffer noMidi;

    QNTLoudnessMeter meter (numChannels, rate, options.blockSize);
    QNTAudioBuffer<double> meterBlock (numChannels);
    meterBlock.setSize (options.blockSize);

    Progress progress (source.getExpectedFrames(), sampleRate);
    float peak = 0.0f;
    std::uint64_t inputFrames = 0;
    std::uint64_t processedFrames = 0;
    bool inputEnded = false;

    // The input followed by latency frames of silence; the first latency frames of output are
    // dropped, so the output lines up with the input.
    for (;;)
    {
        throwIfStopRequested (stopSignal);
        size_t got = 0;

        if (!inputEnded)
        {
            got = source.read (channels, options.blockSize);
            inputFrames += got;
            inputEnded = got < options.blockSize;

            if (inputEnded && file != nullptr && file->isShort())
            {
                progress.clear();
                std::cerr << "corvane-render: warning: '" << file->getPath() << "': the header announces "
                          << file->getDeclaredFrames().value_or (0) << " frames but the file holds " << inputFrames
                          << "; rendering those" << std::endl;
            }
        }

        for (unsigned c = 0; c < numChannels; ++c)
            std::fill (channels[c] + got, channels[c] + options.blockSize, 0.0f);

        const auto n =
            static_cast<int> (std::min<std::uint64_t> (options.blockSize, inputFrames + latency - processedFrames));

        if (n == 0)
            break;

        for (int c = static_cast<int> (numChannels); c < bufferChannels; ++c)
            std::fill (channels[c], channels[c] + n, 0.0f);

        {
            juce::AudioBuffer<float> block (channels, bufferChannels, n);
            const juce::ScopedLock lockedLikeAHost (processor->getCallbackLock());
            processor->processBlock (block, noMidi);
        }

        const auto skip = static_cast<int> (
            std::min<std::uint64_t> (latency - std::min (latency, processedFrames), static_cast<std::uint64_t> (n)));
        const auto count = n - skip;
        processedFrames += static_cast<std::uint64_t> (n);

        if (count > 0)
        {
            for (unsigned c = 0; c < numChannels; ++c)
            {
                outputs[c] = channels[c] + skip;
                const auto range = juce::FloatVectorOperations::findMinAndMax (outputs[c], count);
                peak = std::max ({peak, -range.getStart(), range.getEnd()});

                auto* measured = meterBlock.getWritePointer (c);

                for (int i = 0; i < count; ++i)
                    measured[i] = static_cast<double> (outputs[c][i]);
            }

            meter.process (meterBlock, static_cast<unsigned> (count));
            writer.write (outputs, static_cast<size_t> (count));
        }

        progress.update (inputFrames);
    }

    throwIfStopRequested (stopSignal);
    progress.clear();
    writer.commit();

    // The summary reports what reached the output: with Master On/Off off the output is the dry
    // input, whatever the limiter, still running behind the switch, would have done.
    float heldReduction = 0.0f;
    const bool masterOn = processor->parameters[P::masterOnOff]->getRealValue() != 0.0f;

    if (const auto* limiter = dynamic_cast<const QNT0007DSP*> (processor->dspHost->getActiveDSP().get());
        limiter != nullptr && masterOn)
        heldReduction = limiter->getHeldMaximumGainReduction();

    float reading = 0.0f;
    std::optional<double> integrated;
    std::optional<double> range;

    if (meter.getReported (QNTLoudnessMeter::integrated, reading))
        integrated = reading;

    if (meter.getReported (QNTLoudnessMeter::loudnessRange, reading))
        range = reading;

    nlohmann::json summary;
    summary["latency_samples"] = latency;
    summary["sample_peak_dbfs"] = optionalNumber (
        peak > 0.0f ? std::optional (20.0 * std::log10 (static_cast<double> (peak))) : std::nullopt, 100.0);
    summary["max_gain_reduction_db"] = optionalNumber (static_cast<double> (heldReduction) + 0.0, 100.0);
    summary["integrated_lufs"] = optionalNumber (integrated);
    summary["loudness_range_lu"] = optionalNumber (range);
    return summary.dump();
}
} // namespace

std::string renderThroughPlugin (const RenderOptions& options, const std::atomic<int>& stopSignal)
{
    std::unique_ptr<AudioSource> source;
    WavReader* file = nullptr;

    if (options.demo)
    {
        source = std::make_unique<DemoSignal>();
    }
    else
    {
        auto reader = std::make_unique<WavReader> (options.inputPath, stopSignal);
        file = reader.get();
        source = std::move (reader);

        for (const auto& warning : file->getWarnings())
            std::cerr << "corvane-render: warning: '" << options.inputPath << "': " << warning << std::endl;
    }

    const auto numChannels = source->getNumChannels();
    const auto sampleRate = source->getSampleRate();

    if (numChannels != 1 && numChannels != 2)
        throw std::runtime_error (sourceName (options) + ": " + std::to_string (numChannels) +
                                  " channels; only mono and stereo are supported");

    // Every rate the plug-in runs at; at any other it would only pass the input through.
    using Processor = juce::KVXAudioProcessor;

    if (sampleRate < Processor::minimumSampleRate || sampleRate > Processor::maximumSampleRate)
        throw std::runtime_error (sourceName (options) + ": sample rate " + std::to_string (sampleRate) +
                                  " Hz is outside 8000 to 768000 Hz");

    // Compared as files, not names, so that a link to the input is found too.
    if (struct stat output{}; file != nullptr && !options.overwriteInput &&
                              ::stat (options.outputPath.c_str(), &output) == 0 && file->isSameFile (output))
        throw std::runtime_error ("'" + options.outputPath + "': is the same file as the input '" + options.inputPath +
                                  "' (--overwrite-input replaces it)");

    // Made before anything is rendered, so that an output that cannot be written fails at once.
    WavWriter writer (options.outputPath, sampleRate, numChannels, stopSignal);

    // An output file is refused at once when the input announces more than a WAV header can
    // count, not minutes later once that much has been rendered. A FIFO or device is written as
    // the render goes, its header saying "unknown", until the writer reaches the same limit.
    if (const auto frames = source->getExpectedFrames();
        frames && !writer.isDirect() && !WavWriter::holds (*frames, numChannels))
        throw std::runtime_error (sourceName (options) + ": " + std::to_string (*frames) +
                                  " frames are more than a WAV output file holds as 32-bit float (4 GB)");

    try
    {
        return renderInto (writer, *source, file, options, stopSignal);
    }
    catch (const RenderStopped& stopped)
    {
        if (writer.isDirect())
            throw RenderStopped (stopped.signal, "stopped; the output received only part of the render");

        throw;
    }
}

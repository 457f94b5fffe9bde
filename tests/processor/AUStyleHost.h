#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Drives a processor the way an Audio Unit host does: it negotiates the bus layout, prepares
    with the rate and the largest block, renders main input and sidechain in one buffer under the
    callback lock, switches to processBlockBypassed while bypassed, resets, gets and sets state,
    records latency changes and pumps the message loop.
*/
class AUStyleHost : private juce::AudioProcessorListener
{
public:
    explicit AUStyleHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }

    ~AUStyleHost() override { processor.removeListener (this); }

    /** Asks for main input, main output and sidechain sets; false when the processor refuses. */
    bool negotiate (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out,
                    const juce::AudioChannelSet& sidechain)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.set (0, in);
        layout.outputBuses.set (0, out);

        if (layout.inputBuses.size() > 1)
            layout.inputBuses.set (1, sidechain);

        return processor.setBusesLayout (layout);
    }

    /** Prepares for a rate and a largest block. */
    void prepare (double rate, int maxBlock)
    {
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.prepareToPlay (rate, maxBlock);
    }

    /** Renders one block in place: main input channels first, then the sidechain. */
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const juce::ScopedLock lock (processor.getCallbackLock());

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }

    /** Renders one block without MIDI. */
    void render (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer none;
        render (buffer, none);
    }

    /** The host's bypass switch. */
    void setBypass (bool shouldBypass) { bypassed = shouldBypass; }

    /** The host resets the unit. */
    void reset() { processor.reset(); }

    /** The saved state. */
    juce::MemoryBlock getState()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** Restores a saved state. */
    void setState (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    /** Runs the message loop for a while, so work handed to the message thread happens. */
    static void pump (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds or the time is up, and returns the
        condition's last answer. Work that other threads hand to the message thread may take long
        on a loaded machine (CTest runs many test processes at once): wait for the effect, not for
        a fixed time. */
    template <typename Condition> static bool pumpUntil (Condition&& condition, int timeoutMilliseconds = 30000)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() - start >= static_cast<juce::uint32> (timeoutMilliseconds))
                return condition();

            pump (5);
        }

        return true;
    }

    /** Every latency the processor reported, in order. */
    std::vector<int> latencyReports;

    /** For each report, whether it came on the message thread. */
    std::vector<bool> latencyReportedOnMessageThread;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
        {
            latencyReports.push_back (processor.getLatencySamples());
            latencyReportedOnMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread());
        }
    }

    juce::AudioProcessor& processor;
    bool bypassed = false;
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** A processor with plain 0..1 parameters, so listeners can be tested without the product. */
class PlainTestProcessor : public juce::AudioProcessor
{
public:
    explicit PlainTestProcessor (int numParameters, float initialValue = 0.25f)
    {
        for (int i = 0; i < numParameters; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID (juce::String (i), 1),
                                                         "p" + juce::String (i), 0.0f, 1.0f, initialValue));
    }

    /** Sets a value as a control would, telling the listeners. */
    void set (int index, float value) { getParameters()[index]->setValueNotifyingHost (value); }

    /** The current normalised value. */
    float get (int index) const { return getParameters()[index]->getValue(); }

    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

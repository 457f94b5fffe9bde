#pragma once

#include "processor/StubAudioProcessor.h"

/** A processor with plain 0..1 parameters, so listeners can be tested without the product. */
class PlainTestProcessor : public StubAudioProcessor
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
};

#include "framework/processor/KVXAudioProcessor.h"

/** The entry point every plug-in format wrapper calls to create an instance. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter ()
{
    return new juce::KVXAudioProcessor();
}

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/processor/audio/KVXAudioProcessor.h"

/** The entry point every plug-in format wrapper calls to create an instance. The window's factory
    is registered first, so that every instance can open its window. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    juce::registerEditorBinding();
    return new juce::KVXAudioProcessor();
}

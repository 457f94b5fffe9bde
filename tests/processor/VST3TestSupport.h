#pragma once

// The built VST3 bundle, hosted through JUCE's own VST3 hosting as a host program does.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace corvane_vst3_test
{
/** The VST3 bundle the build placed beside the tests. */
inline juce::File findBundle()
{
    const auto buildDir =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto artefacts = buildDir.getChildFile ("plugin").getChildFile ("CorvaneLimiter_artefacts");

    for (const auto& found : artefacts.findChildFiles (juce::File::findDirectories, true, "Corvane Limiter.vst3"))
        return found;

    return {};
}

/** A new instance of the built plug-in; empty (with a test failure) when it cannot be made. */
inline std::unique_ptr<juce::AudioPluginInstance> loadBundle (double rate, int blockSize)
{
    const auto bundle = findBundle();
    EXPECT_TRUE (bundle.isDirectory()) << "the VST3 bundle was not built";

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*descriptions[0], rate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
} // namespace corvane_vst3_test

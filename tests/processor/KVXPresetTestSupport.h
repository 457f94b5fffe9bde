#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "processor/TemporaryHome.h"
#include "processor/StubAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <string>
#include <vector>

/** A processor with 22 plain 0..1 parameters (normalised value = stored value) and stereo or
    mono main buses, standing in for the plug-in instance the preset controller serves. */
class PresetTestProcessor : public StubAudioProcessor
{
public:
    explicit PresetTestProcessor (int mainChannels = 2, float initialValue = 0.5f)
        : StubAudioProcessor (
              BusesProperties()
                  .withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (mainChannels), true)
                  .withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (mainChannels), true))
    {
        for (int i = 0; i < 22; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID (juce::String (i), 1),
                                                         "p" + juce::String (i),
                                                         juce::NormalisableRange<float> (0.0f, 1.0f), initialValue));
    }

    /** The current normalised value of parameter i. */
    float get (int i) const { return getParameters()[i]->getValue(); }

    /** Sets parameter i without telling anybody. */
    void set (int i, float value) { getParameters()[i]->setValue (value); }
};

/** A fresh folder below the system's temporary folder, removed with everything in it. */
class TemporaryPresetFolder
{
public:
    TemporaryPresetFolder()
        // A unique name, not the first free one: CTest runs test cases as parallel processes, and two
        // of them could otherwise pick the same free name at once and share (then delete) a folder.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("KVXPresetTest-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TemporaryPresetFolder() { folder.deleteRecursively(); }

    TemporaryPresetFolder (const TemporaryPresetFolder&) = delete;
    TemporaryPresetFolder& operator= (const TemporaryPresetFolder&) = delete;

    /** A file (or folder) path inside. */
    juce::File operator/ (const char* relative) const { return folder.getChildFile (relative); }

    /** The folder itself. */
    const juce::File folder;
};

/** The exact bytes of a file ("<missing>" when there is none). */
inline std::string fileBytes (const juce::File& file)
{
    if (!file.existsAsFile())
        return "<missing>";

    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** Writes bytes to a file as they are, creating its folder. */
inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();

    if (bytes.empty())
    {
        // replaceWithData deletes the file when there is nothing to write.
        file.deleteFile();
        file.create();
        return;
    }

    file.replaceWithData (bytes.data(), bytes.size());
}

/** Plain JSON written with single quotes for readability: ' becomes ". */
inline std::string quoted (std::string text)
{
    for (auto& c : text)
        if (c == '\'')
            c = '"';

    return text;
}

/** Text with every line feed turned into CR LF, as the preset writer stores it. */
inline std::string crlf (const std::string& text)
{
    std::string result;

    for (const auto c : text)
    {
        if (c == '\n')
            result += '\r';

        result += c;
    }

    return result;
}

/** Stands in for the plug-in instance around one preset controller, under the process's private
    home: a processor, the lock flags and "LastPresetRecorded" of its plug-in state (kept up to date
    from presetUuidChanged, as the processor's connection does), and a log of every signal of the
    controller, in order. */
class PresetHarness : public KVXSignals::Trackable
{
public:
    explicit PresetHarness (int mainChannels = 2)
        : home (useTemporaryHome()), processor (mainChannels),
          controller (std::make_shared<juce::KVXPresetController> (juce::KVXPresetController::Host{
              &processor, [this] { return lastPresetRecorded; }, [this] { return locks; }}))
    {
        auto& c = *controller;
        c.favoriteChanged.connect ([this] { log.push_back ("favoriteChanged"); }, this);
        c.presetModifiedChanged.connect (
            [this] (bool m) { log.push_back (std::string ("modified:") + (m ? "1" : "0")); }, this);
        c.presetNameChanged.connect ([this] (const juce::String& name, bool fromApply)
                                     { log.push_back ("name:" + name.toStdString() + (fromApply ? ":apply" : "")); },
                                     this);
        c.presetUuidChanged.connect (
            [this] (const juce::String& uuid)
            {
                lastPresetRecorded = uuid;
                log.push_back ("uuid:" + uuid.toStdString());
            },
            this);
        c.presetChangeBegin.connect ([this] (juce::String uuid) { log.push_back ("begin:" + uuid.toStdString()); },
                                     this);
        c.presetSelected.connect ([this] (unsigned i) { log.push_back ("selected:" + std::to_string (i)); }, this);
        c.sectionExpanded.connect ([this] (unsigned i) { log.push_back ("expanded:" + std::to_string (i)); }, this);
        c.presetChangeEnd.connect ([this] (juce::String uuid) { log.push_back ("end:" + uuid.toStdString()); }, this);
        c.presetsReloaded.connect ([this] { log.push_back ("reloaded"); }, this);
    }

    /** Reads exactly these files (absolute paths; an empty path leaves the entry out). */
    void useFiles (const juce::File& user, const juce::File& factory)
    {
        controller->presetFiles.clear();

        if (user != juce::File())
            controller->presetFiles.push_back ({1, user.getFullPathName()});

        if (factory != juce::File())
            controller->presetFiles.push_back ({0, factory.getFullPathName()});
    }

    /** The process's private home: an operation that falls back to the default user file
        never reaches the real one. */
    juce::File home;
    PresetTestProcessor processor;
    std::array<bool, 22> locks{};
    juce::String lastPresetRecorded;
    std::vector<std::string> log;
    std::shared_ptr<juce::KVXPresetController> controller;
};

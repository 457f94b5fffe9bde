#pragma once

// Preset-browser fixtures: a preset controller over a user and a factory file written into the
// process's private home, synthetic row mouse events, and the order of a user file's presets.

#include "editor/EditorUITestSupport.h"
#include "processor/KVXPresetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace corvane_editor_test
{
/** A preset as a line of a fixture file. */
struct FixturePreset
{
    std::string name;
    std::string uuid;
    std::string note;
};

/** A section of a fixture file. */
struct FixtureSection
{
    std::string name;
    std::vector<FixturePreset> presets;
};

/** The JSON text of a preset file holding these sections, with the favourite named when given. */
inline std::string presetFileText (const std::vector<FixtureSection>& sections, const std::string& favorite = {})
{
    juce::Array<juce::var> sectionList;

    for (const auto& section : sections)
    {
        juce::Array<juce::var> presets;

        for (const auto& preset : section.presets)
        {
            auto* object = new juce::DynamicObject();
            object->setProperty ("name", juce::String (preset.name));
            object->setProperty ("uuid", juce::String (preset.uuid));

            if (!preset.note.empty())
                object->setProperty ("note", juce::String (preset.note));

            auto* values = new juce::DynamicObject();
            values->setProperty ("1", -6);
            object->setProperty ("values", juce::var (values));
            presets.add (juce::var (object));
        }

        auto* object = new juce::DynamicObject();
        object->setProperty ("section", juce::String (section.name));
        object->setProperty ("presets", presets);
        sectionList.add (juce::var (object));
    }

    auto* product = new juce::DynamicObject();

    if (!favorite.empty())
        product->setProperty ("favorite", juce::String (favorite));

    product->setProperty ("sections", sectionList);
    auto* root = new juce::DynamicObject();
    root->setProperty ("RW5M", juce::var (product));
    return juce::JSON::toString (juce::var (root)).toStdString();
}

/** Writes a user preset file of `count` presets in sections of 25 where the plug-in looks for it
    in the current home, every third preset with a note: a list as long as a user's. */
inline void writeUserPresetList (int count)
{
    std::vector<FixtureSection> sections;

    for (int i = 0; i < count; ++i)
    {
        if (i % 25 == 0)
            sections.push_back ({"Section " + std::to_string (i / 25 + 1), {}});

        sections.back().presets.push_back ({"Preset " + std::to_string (i + 1), juce::Uuid().toString().toStdString(),
                                            i % 3 == 0 ? "A note that wraps onto a second line of the row" : ""});
    }

    const auto file = juce::File ("~/Music/Quintrel/QntUserPresets.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (presetFileText (sections));
}

/** The uuids of the presets of each section of a preset file, in file order. */
inline std::vector<std::vector<std::string>> fileOrder (const juce::File& file)
{
    std::vector<std::vector<std::string>> order;
    const auto root = juce::JSON::parse (file);

    if (const auto* sections = root["RW5M"]["sections"].getArray())
        for (const auto& section : *sections)
        {
            auto& uuids = order.emplace_back();

            if (const auto* presets = section["presets"].getArray())
                for (const auto& preset : *presets)
                    uuids.push_back (preset["uuid"].toString().toStdString());
        }

    return order;
}

/** A controller that has loaded a user and a factory file of these sections. */
struct PresetFixture
{
    PresetFixture (const std::vector<FixtureSection>& user, const std::vector<FixtureSection>& factory,
                   const std::string& favorite = {})
        : userFile (folder / "user/QntUserPresets.json"), factoryFile (folder / "KVPresets.json")
    {
        writeBytes (userFile, presetFileText (user, favorite));
        writeBytes (factoryFile, presetFileText (factory));
        harness.useFiles (userFile, factoryFile);
        harness.controller->loadAllPresets();
    }

    juce::KVXPresetController& controller() { return *harness.controller; }

    TemporaryPresetFolder folder;
    juce::File userFile;
    juce::File factoryFile;
    PresetHarness harness;
};

/** A mouse event on `component` at `position`, pressed at `downAt`, with `mods`. */
inline juce::MouseEvent rowEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                                  juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, 1,
                             dragged);
}

/** Press, one drag by `dy` and release on `row`, with the left button (or `mods`). */
inline void dragRow (juce::Component& row, float dy,
                     juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const juce::Point<float> start{5.0f, 5.0f};
    row.mouseDown (rowEvent (row, start, start, mods, false));
    row.mouseDrag (rowEvent (row, start.translated (0.0f, dy), start, mods, true));
    row.mouseUp (rowEvent (row, start.translated (0.0f, dy), start, mods, true));
}
} // namespace corvane_editor_test

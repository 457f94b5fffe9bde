#pragma once

#include "framework/processor/presets/KVXPresetRecord.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace juce
{
/** Turns the text of one preset file (user or factory, one format) into sections and preset
    records, appended to the preset controller's lists.

    Reading never writes anything: a file that still keys its presets by the legacy product
    number is read as if it used the product code, in memory only. Message thread.
*/
class KVXPresetFileReader
{
public:
    /** Main-bus channel counts of the instance, for presets restricted to some layouts; 0 for a
        missing bus. */
    struct Layout
    {
        /** Channels of the main input bus. */
        int mainInputChannels = 0;

        /** Channels of the main output bus. */
        int mainOutputChannels = 0;
    };

    /** Reads non-empty file text and appends what it keeps: the favourite uuid to `favorites`,
        each section that keeps at least one preset to `sections`, each kept preset to `presets`.
        isUser marks every appended section and record. Throws (nlohmann's parse and type
        errors) on text that is not JSON and on members of the wrong type; whatever was appended
        before the failure stays. */
    static void read (const String& text, bool isUser, Layout layout, std::vector<KVXPresetSection>& sections,
                      std::vector<KVXPresetRecord>& presets, std::vector<std::string>& favorites);
};
} // namespace juce

#pragma once

#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <string>

namespace juce
{
class KVXAudioProcessor;

/** The plug-in's settings as a web address on the product page, and back.

    The text is the product page address, "/", the version and, when any parameter differs from
    its product default, "?" followed by key=value pairs of those parameters in index order, the
    values in the parameter's own unit. Pasting such a text sets all parameters (those it does
    not mention to their defaults) as one undoable change. The editor's copy and paste commands,
    its web-page buttons, the preset dialogs and the diagnostics text all use this one format.

    Lives beside the processor rather than in the editor because it needs nothing but the
    processor and the product tables, and so it can be used and tested without a window.
    Message thread only.
*/
class KVXSettingsUrl
{
public:
    /** One value per parameter, in index order, in each parameter's own unit. */
    using Values = std::array<float, QNT0007ParameterSpecs::count>;

    /** Each parameter's display value: its stored value rounded to the display step and limited
        to its range. Message thread. */
    static Values collectParameterValues (const KVXAudioProcessor& processor);

    /** The settings address of these values; "power" is never written. Any thread. */
    static String buildSettingsUrl (const Values& values);

    /** The settings address of the processor's current values. Message thread. */
    static String currentSettingsUrl (const KVXAudioProcessor& processor)
    {
        return buildSettingsUrl (collectParameterValues (processor));
    }

    /** Reads a pasted text and sets every parameter from it as one undo step: the values it gives
        to the parameters it names, the product default to the others. A text without "?" (no
        settings address at all) therefore resets everything. A value that is not a number
        ("nan") counts as not given; infinite or out-of-range values are limited to the range.
        Listeners and the host are told each parameter's own value after the change, so they
        never see a value outside 0..1, nor one a disabled parameter ignored. Message thread. */
    static void applySettingsText (KVXAudioProcessor& processor, const String& text);

    /** The settings key of every parameter mapped to its index; a key two parameters share maps
        to the later one. */
    static const std::map<std::string, unsigned>& keyIndices();

private:
    static void applyPieces (KVXAudioProcessor& processor, const String& settings, const char* pieceBreak,
                             const char* valueBreak, std::array<bool, QNT0007ParameterSpecs::count>& mentioned);
    static void applyRealValue (KVXAudioProcessor& processor, unsigned index, double real);
};
} // namespace juce

#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
/** What the parameter manager needs of the preset list: the modified flag of the selected preset
    and the means to restore a selection that a stored parameter state names.

    The preset controller implements it; the parameter manager holds it weakly, so it may go away
    first. Message thread.
*/
class KVXPresetSelection
{
public:
    /** Nothing to release here. */
    virtual ~KVXPresetSelection() = default;

    /** Whether the current values differ from the selected preset. */
    virtual bool isPresetModified() const = 0;

    /** Selects the preset with this uuid without recording undo and without setting values, then
        imposes the given modified flag and announces it; an unknown uuid does nothing. */
    virtual void selectPresetByUuid (const String& uuid, bool modified) = 0;

    /** Sets the modified flag and announces it when it changed. */
    virtual void restorePresetModified (bool modified) = 0;
};
} // namespace juce

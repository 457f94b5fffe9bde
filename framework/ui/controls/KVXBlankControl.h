#pragma once

#include "framework/ui/controls/KVXControl.h"

namespace juce
{
/** The control of a parameter whose look is all artwork: a focusable, hoverable region that edits
    its parameter by the base's mouse, wheel and keys and draws only what the base painter draws.
    Message thread.
*/
class KVXBlankControl : public KVXControl
{
public:
    /** Binds the region to a parameter; an index above 21 throws std::out_of_range "array::at". */
    KVXBlankControl (KVXAudioParameter* parameter, unsigned index);
    ~KVXBlankControl() override;

    JUCE_DECLARE_NON_COPYABLE (KVXBlankControl)
};
} // namespace juce

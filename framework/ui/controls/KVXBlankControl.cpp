/*
 * Binds an artwork-only control with fixed entry settings and default tap settings, then reads the
 * parameter's usability once.
 */
#include "framework/ui/controls/KVXBlankControl.h"

namespace juce
{
KVXBlankControl::KVXBlankControl (KVXAudioParameter* p, unsigned i)
    : KVXControl (p, i, EntrySettings{1, false, false, false, false}, TapSettings{})
{
    refreshParameterState();
}

KVXBlankControl::~KVXBlankControl() = default;
} // namespace juce

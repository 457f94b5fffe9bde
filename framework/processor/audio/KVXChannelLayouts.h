#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{
/** The channel-layout codes 0..24 shared by the host configuration, the per-layout parameter
    rules and the editor; -1 stands for any other set, the disabled set included. Any thread.
*/
struct KVXChannelLayouts
{
    /** Highest code. */
    static constexpr int lastCode = 24;

    /** The code of the set holding exactly the same channel types; -1 when none does. */
    static int layoutCodeForChannelSet (const AudioChannelSet& set);

    /** The set of a code 0..24; the disabled (empty) set for any other code. */
    static AudioChannelSet channelSetForLayoutCode (int code);
};
} // namespace juce

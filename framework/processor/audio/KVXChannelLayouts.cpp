/*
 * Converts between the layout codes 0..24 and JUCE channel sets. Each code's set is built by
 * adding the channel types from the table in order. The reverse lookup rebuilds each code's set in
 * turn and compares it with the given set.
 */
#include "framework/processor/audio/KVXChannelLayouts.h"

#include <array>
#include <initializer_list>

namespace juce
{
namespace
{
// JUCE's channel-type numbers per code; a set is compared by its channel types alone, so the sets
// JUCE has no creator for are built from these lists too.
const std::array<std::initializer_list<int>, KVXChannelLayouts::lastCode + 1> layoutChannelTypes{{
    {3},
    {1, 2},
    {1, 2, 3},
    {1, 2, 3, 9},
    {1, 2, 5, 6},
    {1, 2, 3, 5, 6},
    {1, 2, 3, 4, 5, 6},
    {1, 2, 3, 4, 5, 6, 28, 29},
    {1, 2, 3, 4, 5, 6, 13, 15, 16, 18},
    {1, 2, 3, 5, 6, 9},
    {1, 2, 3, 4, 5, 6, 9},
    {1, 2, 3, 10, 11, 20, 21},
    {1, 2, 3, 5, 6, 7, 8},
    {1, 2, 3, 10, 11, 20, 21, 28, 29},
    {1, 2, 3, 10, 11, 13, 15, 16, 18, 20, 21},
    {1, 2, 3, 10, 11, 13, 15, 16, 18, 20, 21, 28, 29},
    {1, 2, 3, 4, 10, 11, 20, 21},
    {1, 2, 3, 4, 5, 6, 7, 8},
    {1, 2, 3, 4, 10, 11, 20, 21, 28, 29},
    {1, 2, 3, 4, 10, 11, 13, 15, 16, 18, 20, 21},
    {1, 2, 3, 4, 10, 11, 13, 15, 16, 18, 20, 21, 28, 29},
    {1, 2, 3, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23},
    {1, 2, 3, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23, 28, 29},
    {1, 2, 3, 4, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23},
    {1, 2, 3, 4, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23, 28, 29},
}};
} // namespace

AudioChannelSet KVXChannelLayouts::channelSetForLayoutCode (int code)
{
    // A code such as -1 or 25 has no table row, so it gets the disabled set instead of an
    // out-of-range read.
    if (code < 0 || code > lastCode)
        return AudioChannelSet::disabled();

    AudioChannelSet set;

    for (const auto type : layoutChannelTypes[static_cast<size_t> (code)])
        set.addChannel (static_cast<AudioChannelSet::ChannelType> (type));

    return set;
}

int KVXChannelLayouts::layoutCodeForChannelSet (const AudioChannelSet& set)
{
    // The search builds up to 25 sets, one per code, and returns the first match. Every table row
    // has at least one channel, so the disabled set matches none of them and gives -1.
    for (int code = 0; code <= lastCode; ++code)
        if (channelSetForLayoutCode (code) == set)
            return code;

    return -1;
}
} // namespace juce

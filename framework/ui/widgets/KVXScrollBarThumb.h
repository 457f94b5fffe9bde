#pragma once

#include "framework/ui/handover/QNTAtomicRecord16.h"

#include <cstdint>

namespace juce
{
/** Where a scroll bar's thumb is, as its painter draws it: the record the message thread hands to
    the drawing thread whole, in one 16-byte atomic (`KVXScrollBarThumbWord`). All in pixels along
    the bar's axis. Kept free of JUCE so the hand-over can be checked on its own.
*/
struct KVXScrollBarThumb
{
    int32_t areaLength = 0;     ///< length of the thumb area; below 1 nothing is drawn
    int32_t start = 0;          ///< first pixel of the thumb
    int32_t size = 0;           ///< thumb length
    int32_t twiceThickness = 0; ///< 2 × min(width, height); the thumb is drawn only when below areaLength
};

/** The thumb word: written by the message thread, read by the drawing thread. */
using KVXScrollBarThumbWord = QNTAtomicRecord16<KVXScrollBarThumb>;
} // namespace juce

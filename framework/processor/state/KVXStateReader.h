#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace juce
{
/** Reads the state blob a host hands back, whatever its condition.

    The blob is JUCE's binary XML form (the 8-byte header of AudioProcessor::copyXmlToBinary, then
    the text). JUCE's XML parser recurses once per nesting level, loops forever on some entity
    declarations and reads past the text's end on some malformed character references, so the text
    is scanned first and handed to the parser only when it is plain XML of the kind JUCE writes:
    no DOCTYPE or other declaration, elements no deeper than maximumDepth, character references
    that are complete and name a Unicode character. Any other blob is refused as a whole.
    Pure functions; message thread in practice, safe on any.
*/
struct KVXStateReader
{
    /** How deep elements may nest. A state is two levels deep (the root and "PluginState"); the
        room above that lets a state with unknown children still load (they are dropped later). */
    static constexpr int maximumDepth = 16;

    /** The most text a blob may hold, in bytes. A state holds a few kilobytes (the largest MIDI
        map has some 260 entries). JUCE's parser takes time growing with the square of the
        character references in one attribute or text, so far larger blobs are refused to keep
        every load short. */
    static constexpr int maximumTextBytes = 1 << 16;

    /** How deep the JSON texts of a state ("MidiMap", "ParameterLockStates") may nest; they need
        three levels. The JSON parser's time and memory grow badly with nesting. */
    static constexpr int maximumJsonDepth = 64;

    /** The root element of a blob, parsed the way AudioProcessor::getXmlFromBinary parses it
        (magic 0x21324356, a length above 0, the shorter of that length and the bytes present);
        null when the blob is too short, has another magic, holds more than maximumTextBytes, is
        refused by isSafeToParse or does not parse. Never throws except std::bad_alloc. */
    static std::unique_ptr<XmlElement> parseBlob (const void* data, int sizeInBytes);

    /** True when JUCE's XML parser can read the text safely and to a whole root element: valid
        UTF-8; comments and processing instructions around the root; elements with quoted
        attributes, text, CDATA and references (an unknown name reads as text, never as elements),
        nested at most maximumDepth deep. Anything the parser would not finish cleanly is refused,
        a root cut short included. Reads up to the root's end or the text's first zero. */
    static bool isSafeToParse (const String& text);

    /** True when a JSON text's arrays and objects nest at most limit deep (brackets inside
        strings do not count). Text that is not JSON may pass; the JSON parser then refuses it. */
    static bool isShallowJson (const String& text, int limit);
};
} // namespace juce

#pragma once

#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace juce
{
/** The MIDI map of the processor: which incoming MIDI messages move which parameters.

    A key is a message type and a number (controller or note; the channel is not part of it), the
    value a parameter index. This class holds the vocabulary shared by the plug-in state, the audio
    block and the editor: the key types, the stored text form and the classification of a message.
    Pure functions; any thread (the classification allocates nothing).
*/
struct KVXMidiMap
{
    /** The kind of message a key matches. */
    enum MessageType : int
    {
        pitchBend = 0,  /**< 0xE0..0xEF; number -1. */
        controller = 1, /**< 0xB0..0xBF; number = controller. */
        note = 2,       /**< note off, note on and polyphonic aftertouch; number = note. */
        other = 3       /**< anything else; number 0, never learnt. */
    };

    /** (type, number). */
    using Key = std::pair<MessageType, int>;

    /** Key to parameter index, ordered by type, then number. */
    using Map = std::map<Key, unsigned>;

    /** Number of parameters a map entry may name; entries naming another index are not kept. */
    static constexpr unsigned parameterCount = QNT0007ParameterSpecs::count;

    /** One classified MIDI message of a block. */
    struct Event
    {
        int position = 0;           /**< Sample position, clamped to 0 .. max (frames, 1) - 1. */
        MessageType type = other;   /**< Key type. */
        int number = 0;             /**< Controller or note number; -1 pitch bend; 0 other. */
        float value = 0.0f;         /**< Normalised 0..1 value carried by the message. */
        bool isNoteOn = false;      /**< A note-on with a velocity above 0. */
        bool isNoteOnOrOff = false; /**< A note-on or note-off (not aftertouch). */
    };

    /** Classifies raw MIDI bytes at a sample position of a block of frames. Audio thread. */
    static Event classify (const uint8* data, int numBytes, int samplePosition, int frames) noexcept;

    /** The compact JSON text of a map: [[[type,number],index],...] in key order; "[]" when empty. */
    static std::string toText (const Map& map);

    /** The audio thread's form of a map: one slot for every key a MIDI message can have (pitch
        bend, controllers and notes 0..255 of the message's data byte, the "other" key), so looking
        a message up, learning a binding and replacing the whole map take fixed storage and never
        allocate. A key no message can have (a number outside 0..255, a pitch bend whose number is
        not -1, an "other" key whose number is not 0) has no slot; such entries can only come from
        a state written elsewhere and could never match. Copied as a whole between threads.
    */
    class Table
    {
    public:
        /** Pitch bend, 256 controllers, 256 notes, other. */
        static constexpr int numSlots = 1 + 256 + 256 + 1;

        /** An empty table. */
        Table() noexcept { slots.fill (none); }

        /** The slot of a key; -1 for a key no message can have. */
        static int slotOf (MessageType type, int number) noexcept;

        /** The key of a slot. */
        static Key keyOf (int slot) noexcept;

        /** The parameter index bound to the key; -1 when the key is unbound or has no slot. */
        int find (MessageType type, int number) const noexcept;

        /** Binds the key to a parameter index, replacing an earlier binding; false, changing
            nothing, for a key without slot or an index above 254. */
        bool set (MessageType type, int number, unsigned index) noexcept;

        /** True when nothing is bound. */
        bool empty() const noexcept;

        /** The table of a map; entries the table cannot hold are left out. */
        static Table fromMap (const Map& map);

        /** The bound keys as a map. Allocates: not for the audio thread. */
        Map toMap() const;

        bool operator== (const Table& other) const noexcept { return slots == other.slots; }
        bool operator!= (const Table& other) const noexcept { return slots != other.slots; }

    private:
        static constexpr uint8_t none = 0xff;
        std::array<uint8_t, numSlots> slots;
    };

    /** Reads the stored text. Text that is empty, not JSON or nested deeper than
        KVXStateReader::maximumJsonDepth gives an empty map; the walk stops at
        the first element that is not [[type, number], index], keeping what came before it. An entry
        whose index is not a parameter (above 21) or whose type is not one of the four is dropped,
        so the audio thread never meets one. */
    static Map fromText (const String& text);
};
} // namespace juce

/*
 * Turns raw MIDI bytes into classified events, gives each key a fixed slot of a byte table so the
 * audio thread can look up and bind messages without allocating, and converts maps to and from the
 * stored JSON text. A stored text becomes a Map with fromText and a Table with fromMap for the
 * audio block. A learnt Table goes back to storage through toMap and toText.
 */
#include "framework/processor/midi/KVXMidiMap.h"

#include "framework/processor/state/KVXStateReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace juce
{
namespace
{
float clampUnit (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
} // namespace

KVXMidiMap::Event KVXMidiMap::classify (const uint8* data, int numBytes, int samplePosition, int frames) noexcept
{
    Event e;
    // The position always lands inside the block: with 512 frames a position of 600 becomes 511,
    // and with 0 frames every position becomes 0.
    e.position = std::clamp (samplePosition, 0, std::max (frames, 1) - 1);

    if (numBytes < 1)
        return e;

    const int status = data[0];
    const int d1 = numBytes > 1 ? data[1] : 0;
    // A short message reads its missing data bytes as 0, so a controller message without a value
    // byte classifies with value 0.
    const int d2 = numBytes > 2 ? data[2] : 0;

    if (status >= 0xb0 && status <= 0xbf)
    {
        e.type = controller;
        e.number = d1;
        e.value = clampUnit (static_cast<float> (d2) / 127.0f);
    }
    else if (status >= 0xe0 && status <= 0xef)
    {
        e.type = pitchBend;
        e.number = -1;
        // Pitch bend carries 14 bits, low byte first: data bytes 0 and 64 give 8192 / 16383, about
        // 0.5, and 127 and 127 give exactly 1.
        e.value = clampUnit (static_cast<float> (d2 * 128 + d1) / 16383.0f);
    }
    else if (status >= 0x80 && status <= 0xaf)
    {
        e.type = note;
        e.number = d1;
        e.value = clampUnit (static_cast<float> (d2) / 127.0f);
        // Status 0xA0..0xAF is a note key but neither on nor off, and a note-on with velocity 0
        // counts as off.
        e.isNoteOnOrOff = status <= 0x9f;
        e.isNoteOn = status >= 0x90 && status <= 0x9f && d2 > 0;
    }

    return e;
}

int KVXMidiMap::Table::slotOf (MessageType type, int number) noexcept
{
    switch (type)
    {
        case pitchBend:
            // Slot layout: 0 is pitch bend, 1..256 controllers, 257..512 notes and 513 other, so
            // controller 7 lands in slot 8 and note 60 in slot 317.
            return number == -1 ? 0 : -1;
        case controller:
            return number >= 0 && number <= 255 ? 1 + number : -1;
        case note:
            return number >= 0 && number <= 255 ? 257 + number : -1;
        case other:
            return number == 0 ? numSlots - 1 : -1;
        default:
            return -1;
    }
}

KVXMidiMap::Key KVXMidiMap::Table::keyOf (int slot) noexcept
{
    // Inverse of slotOf for slots 0..513; a negative slot reads as pitch bend and any slot above
    // 513 as other.
    if (slot <= 0)
        return {pitchBend, -1};

    if (slot <= 256)
        return {controller, slot - 1};

    if (slot <= 512)
        return {note, slot - 257};

    return {other, 0};
}

int KVXMidiMap::Table::find (MessageType type, int number) const noexcept
{
    const auto slot = slotOf (type, number);

    if (slot < 0 || slots[static_cast<size_t> (slot)] == none)
        return -1;

    return slots[static_cast<size_t> (slot)];
}

bool KVXMidiMap::Table::set (MessageType type, int number, unsigned index) noexcept
{
    const auto slot = slotOf (type, number);

    // The byte value none marks an unbound slot, so only indices 0..254 can be stored.
    if (slot < 0 || index >= none)
        return false;

    slots[static_cast<size_t> (slot)] = static_cast<uint8_t> (index);
    return true;
}

bool KVXMidiMap::Table::empty() const noexcept
{
    return std::all_of (slots.begin(), slots.end(), [] (uint8_t s) { return s == none; });
}

KVXMidiMap::Table KVXMidiMap::Table::fromMap (const Map& map)
{
    Table table;

    for (const auto& [key, index] : map)
        table.set (key.first, key.second, index);

    return table;
}

KVXMidiMap::Map KVXMidiMap::Table::toMap() const
{
    Map map;

    // Walking the slots in order already yields Map order (pitch bend, controllers by number,
    // notes, other), and each slot gives a distinct key.
    for (int slot = 0; slot < numSlots; ++slot)
        if (slots[static_cast<size_t> (slot)] != none)
            map.emplace (keyOf (slot), slots[static_cast<size_t> (slot)]);

    return map;
}

std::string KVXMidiMap::toText (const Map& map)
{
    auto array = nlohmann::json::array();

    for (const auto& [key, index] : map)
        array.push_back (
            nlohmann::json::array ({nlohmann::json::array ({static_cast<int> (key.first), key.second}), index}));

    return array.dump();
}

KVXMidiMap::Map KVXMidiMap::fromText (const String& text)
{
    Map map;

    if (text.isEmpty() || !KVXStateReader::isShallowJson (text, KVXStateReader::maximumJsonDepth))
        return map;

    nlohmann::json parsed;

    try
    {
        parsed = nlohmann::json::parse (text.toStdString(), nullptr, true, false);
    }
    catch (const nlohmann::json::exception&)
    {
        return map;
    }

    std::vector<const nlohmann::json*> elements;

    // An array or object gives its elements (an object's values), any other non-null value is
    // tried as a single entry, and null gives none.
    if (parsed.is_array() || parsed.is_object())
        for (const auto& element : parsed)
            elements.push_back (&element);
    else if (!parsed.is_null())
        elements.push_back (&parsed);

    for (const auto* element : elements)
    {
        std::pair<std::pair<int, int>, unsigned> entry;

        try
        {
            entry = element->get<std::pair<std::pair<int, int>, unsigned>>();
        }
        catch (const nlohmann::json::exception&)
        {
            break;
        }

        const auto type = entry.first.first;

        // A state written elsewhere may name a parameter or a type that does not exist; the audio
        // thread indexes the parameters with the entry, so such entries are never let through.
        if (entry.second >= parameterCount || type < pitchBend || type > other)
            continue;

        // A repeated key keeps the index of its last entry.
        map[{static_cast<MessageType> (type), entry.first.second}] = entry.second;
    }

    return map;
}
} // namespace juce

#pragma once

#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace juce
{
/** One parameter's entry in a preset: its normalised value, or nothing when the preset does not
    set the parameter. */
struct KVXPresetValue
{
    /** Normalised value; not limited to 0..1 (a file may hold a value beyond the range). 0 when
        absent. */
    float value = 0.0f;

    /** False: the preset leaves this parameter alone. */
    bool present = false;

    /** Same presence and bitwise-equal value. */
    bool operator== (const KVXPresetValue& other) const noexcept
    {
        return present == other.present && value == other.value;
    }
};

/** One preset as the preset list holds it, read from the user or the factory preset file.

    A plain value: copying shares the reference-counted texts and copies the values. Message
    thread, like the list that holds it.
*/
struct KVXPresetRecord
{
    /** Number of entries in `values`: one per parameter. */
    static constexpr size_t valueCount = QNT0007ParameterSpecs::count;

    /** Index of the preset's section in the controller's section list. */
    uint32_t sectionIndex = 0;

    /** Display name. */
    String name;

    /** Free text; empty when the file has none. */
    String note;

    /** Identity of the preset; empty when the file has none. */
    String uuid;

    /** Exactly valueCount entries, indexed by parameter index. */
    std::vector<KVXPresetValue> values = std::vector<KVXPresetValue> (valueCount);

    /** 1: read from the user file; 0: from the factory file. */
    uint32_t isUser = 0;
};

/** A titled, contiguous run of presets from one preset file. Message thread. */
struct KVXPresetSection
{
    /** The section's title; empty when the file gives none. */
    String name;

    /** The preset browser shows the section open. */
    bool expanded = false;

    /** Index in the preset list of the section's first preset. */
    uint32_t firstPreset = 0;

    /** Number of its presets; at least 1. */
    uint32_t presetCount = 0;

    /** firstPreset + presetCount. */
    uint32_t endPreset = 0;

    /** 1: from the user file; 0: from the factory file. */
    uint32_t isUser = 0;
};
} // namespace juce

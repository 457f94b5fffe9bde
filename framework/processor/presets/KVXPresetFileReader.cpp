#include "framework/processor/presets/KVXPresetFileReader.h"

#include "product/parameters/QNT0007Constants.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace juce
{
namespace
{
using Json = nlohmann::json;

// Arrays give their elements, objects their member values in key order, null nothing, and any
// other value stands for itself once: files written by hand are read as leniently as possible.
template <typename Visit> void forEachElement (const Json& container, Visit&& visit)
{
    if (container.is_null())
        return;

    if (container.is_array() || container.is_object())
    {
        for (const auto& element : container)
            visit (element);

        return;
    }

    visit (container);
}

const Json& memberOrNull (const Json& object, const char* key)
{
    static const Json null;

    if (!object.is_object())
        return null;

    const auto found = object.find (key);
    return found != object.end() ? *found : null;
}

// A channel count from a number or boolean; out-of-range numbers saturate instead of overflowing.
int32_t channelCount (const Json& value)
{
    if (value.is_number_float())
    {
        const auto number = std::trunc (value.get<double>());

        if (!(number > double (std::numeric_limits<int32_t>::min())))
            return std::numeric_limits<int32_t>::min();

        if (number > double (std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();

        return static_cast<int32_t> (number);
    }

    return value.get<int32_t>(); // integers and booleans; anything else throws
}

// Whether the preset's "channels" list (if any) admits the instance's main-bus layout.
bool admitsLayout (const Json& channels, KVXPresetFileReader::Layout layout)
{
    if (channels.is_null())
        return true;

    bool anyPair = false;
    bool matches = false;

    forEachElement (
        channels,
        [&] (const Json& pair)
        {
            if (pair.is_object() && pair.size() == 2)
                throw Json::type_error::create (
                    305, std::string ("cannot use operator[] with a numeric argument with ") + pair.type_name(), &pair);

            if (!pair.is_array() || pair.size() != 2)
                return;

            const auto inputs = channelCount (pair[0]);
            const auto outputs = channelCount (pair[1]);
            anyPair = true;
            matches = matches || (inputs == layout.mainInputChannels && outputs == layout.mainOutputChannels);
        });

    return !anyPair || matches;
}

String optionalText (const Json& preset, const char* key)
{
    const auto& value = memberOrNull (preset, key);
    return value.is_null() ? String() : String::fromUTF8 (value.get<std::string>().c_str());
}

std::vector<KVXPresetValue> readValues (const Json& preset)
{
    std::vector<KVXPresetValue> values (KVXPresetRecord::valueCount);
    const auto& stored = memberOrNull (preset, "values");

    for (unsigned i = 0; i < values.size(); ++i)
    {
        const auto& member = memberOrNull (stored, std::to_string (i).c_str());

        if (!member.is_number())
            continue;

        const auto number = member.get<double>();

        if (!(std::abs (number) <= double (std::numeric_limits<float>::max())))
            continue;

        const auto normalised = normaliseParameter (i, static_cast<float> (number));

        // A value the parameter cannot take (zero or less for a logarithmic one, or beyond the
        // float range) has no normalised form; it must not reach a parameter or its default.
        if (std::isfinite (normalised))
            values[i] = {normalised, true};
    }

    for (unsigned i = 0; i < values.size(); ++i)
    {
        const auto& descriptor = QNT0007Parameters::descriptor (i);

        if (!descriptor.presetLink)
            continue;

        const auto& linkSwitch = values.at (static_cast<size_t> (descriptor.linkSwitch));
        const auto& source = values.at (static_cast<size_t> (descriptor.linkSource));

        if (linkSwitch.present && linkSwitch.value == 1.0f && source.present)
            values[i] = {descriptor.linkInversion == 1 ? 1.0f - source.value : source.value, true};
    }

    return values;
}
void requireObjectOrNull (const Json& value)
{
    if (!value.is_object() && !value.is_null())
        throw Json::type_error::create (302, std::string ("type must be object, but is ") + value.type_name(), &value);
}

// Appends the preset unless its "channels" exclude the layout; a preset without a name throws.
void readPreset (const Json& preset, KVXPresetFileReader::Layout layout, uint32_t sectionIndex, uint32_t userFlag,
                 std::vector<KVXPresetRecord>& presets)
{
    requireObjectOrNull (preset);

    KVXPresetRecord record;
    record.name = String::fromUTF8 (memberOrNull (preset, "name").get<std::string>().c_str());
    record.note = optionalText (preset, "note");
    record.uuid = optionalText (preset, "uuid");

    if (!admitsLayout (memberOrNull (preset, "channels"), layout))
        return;

    record.values = readValues (preset);
    record.sectionIndex = sectionIndex;
    record.isUser = userFlag;
    presets.push_back (std::move (record));
}
} // namespace

void KVXPresetFileReader::read (const String& text, bool isUser, Layout layout, std::vector<KVXPresetSection>& sections,
                                std::vector<KVXPresetRecord>& presets, std::vector<std::string>& favorites)
{
    const auto document = Json::parse (text.toStdString(), nullptr, true, false);

    if (!document.is_object())
        return;

    const auto& productCode = QNT0007Constants::productCode();
    const auto& legacyKey = QNT0007Constants::productNumber();
    const auto product = document.find (productCode);
    const auto legacy = document.find (legacyKey);

    // Files keyed only by the product number predate the product code. They are read as they
    // are and never rewritten: the factory file sits in a read-only bundle and hosts read both
    // files while scanning.
    const Json* productObject = nullptr;

    if (product != document.end())
        productObject = &*product;
    else if (legacy != document.end())
        productObject = &*legacy;

    if (productObject == nullptr || !productObject->is_object())
        return;

    const auto& favorite = memberOrNull (*productObject, "favorite");

    if (!favorite.is_null() && !((favorite.is_object() || favorite.is_array()) && favorite.empty()))
        favorites.push_back (favorite.get<std::string>());

    const auto sectionList = productObject->find ("sections");

    if (sectionList == productObject->end())
        return;

    const auto userFlag = isUser ? 1u : 0u;
    auto base = static_cast<uint32_t> (presets.size());

    forEachElement (*sectionList,
                    [&] (const Json& section)
                    {
                        const auto& title = memberOrNull (section, "section");
                        const auto name =
                            title.is_string() ? String::fromUTF8 (title.get<std::string>().c_str()) : String();
                        requireObjectOrNull (section);

                        const auto sectionIndex = static_cast<uint32_t> (sections.size());
                        forEachElement (memberOrNull (section, "presets"), [&] (const Json& preset)
                                        { readPreset (preset, layout, sectionIndex, userFlag, presets); });

                        const auto end = static_cast<uint32_t> (presets.size());

                        if (end > base)
                        {
                            sections.push_back ({name, false, base, end - base, end, userFlag});
                            base = end;
                        }
                    });
}
} // namespace juce

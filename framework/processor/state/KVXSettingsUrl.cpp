#include "framework/processor/state/KVXSettingsUrl.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace
{
// The descriptors hold their keys as Latin-1; addresses and pasted texts are UTF-8.
std::string latin1ToUtf8 (const char* text)
{
    std::string utf8;

    for (auto* c = reinterpret_cast<const unsigned char*> (text); *c != 0; ++c)
    {
        if (*c < 0x80)
        {
            utf8 += static_cast<char> (*c);
        }
        else
        {
            utf8 += static_cast<char> (0xc0 | (*c >> 6));
            utf8 += static_cast<char> (0x80 | (*c & 0x3f));
        }
    }

    return utf8;
}

// Every split of a pasted text treats a double-quoted stretch as one piece.
StringArray split (const String& text, const char* breakCharacter)
{
    StringArray tokens;
    tokens.addTokens (text, breakCharacter, "\"");
    return tokens;
}
} // namespace

KVXSettingsUrl::Values KVXSettingsUrl::collectParameterValues (const KVXAudioProcessor& processor)
{
    Values values{};

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
        values[i] = quantiseParameterValue (i, processor.parameters[i]->getRealValue());

    return values;
}

String KVXSettingsUrl::buildSettingsUrl (const Values& values)
{
    String query;
    const auto& descriptors = QNT0007Parameters::descriptors();

    // "power" is read but never written: a shared address must not switch the receiver's plug-in off.
    for (unsigned i = 1; i < KVXAudioProcessor::numParameters; ++i)
    {
        const auto& d = descriptors[i];
        const auto value = values[i];

        if (value != d.defaultValue || std::isnan (value) || std::isnan (d.defaultValue))
            query << (query.isEmpty() ? "?" : "&") << String::fromUTF8 (latin1ToUtf8 (d.ids.front()).c_str()) << "="
                  << String (static_cast<double> (value));
    }

    return String (QNT0007Constants::productPage()) + "/" + String (QNT0007Constants::version()) + query;
}

const std::map<std::string, unsigned>& KVXSettingsUrl::keyIndices()
{
    static const auto indices = []
    {
        std::map<std::string, unsigned> map;

        for (const auto& d : QNT0007Parameters::descriptors())
            for (const auto* id : d.ids)
                map[latin1ToUtf8 (id)] = static_cast<unsigned> (d.index);

        return map;
    }();

    return indices;
}

void KVXSettingsUrl::applySettingsText (KVXAudioProcessor& processor, const String& text)
{
    std::array<bool, KVXAudioProcessor::numParameters> mentioned{};

    processor.parameterManager.beginChangeAction (
        processor.presetController != nullptr ? processor.presetController->getLastPresetUuid() : String());

    const auto parts = split (text, "?");

    if (!parts.isEmpty())
    {
        const auto settings = parts.size() > 1 ? parts[1] : String();

        // Both forms are always tried, so a text in either one is read whole.
        applyPieces (processor, settings, "&", "=", mentioned);
        applyPieces (processor, settings, "/", ":", mentioned);
    }

    const auto& descriptors = QNT0007Parameters::descriptors();

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
        if (!mentioned[i])
            applyRealValue (processor, i, static_cast<double> (descriptors[i].defaultValue));

    processor.parameterManager.endChangeAction ("");
}

void KVXSettingsUrl::applyPieces (KVXAudioProcessor& processor, const String& settings, const char* pieceBreak,
                                  const char* valueBreak, std::array<bool, QNT0007ParameterSpecs::count>& mentioned)
{
    const auto& keys = keyIndices();

    for (const auto& piece : split (settings, pieceBreak))
    {
        const auto keyAndValue = split (piece, valueBreak);

        if (keyAndValue.isEmpty())
            continue;

        const auto found = keys.find (keyAndValue[0].toStdString());

        if (found == keys.end())
            continue;

        // A bare key has an empty value, which reads as 0, as does any text without a leading number.
        const auto value = keyAndValue.size() > 1 ? keyAndValue[1] : String();
        mentioned[found->second] = true;
        applyRealValue (processor, found->second, value.getDoubleValue());
    }
}

void KVXSettingsUrl::applyRealValue (KVXAudioProcessor& processor, unsigned index, double real)
{
    const auto& d = QNT0007Parameters::descriptors()[index];

    // Limited here, in double precision, so that a value beyond the float range (1e39) becomes
    // the range's end instead of an infinity the product's conversions turn into NaN or a
    // normalised value far outside 0..1. A NaN is no value at all: the default stands in.
    if (std::isnan (real))
        real = static_cast<double> (d.defaultValue);

    real = std::clamp (real, static_cast<double> (d.minimum), static_cast<double> (d.maximum));

    auto normalised = normaliseParameter (index, static_cast<float> (real));
    normalised = std::isnan (normalised) ? 0.0f : std::clamp (normalised, 0.0f, 1.0f);

    auto* parameter = processor.parameters[index];
    parameter->setValue (normalised);

    // The parameter's own value: it rounded the offered one to its step, and a parameter that is
    // unavailable on this layout or switched off by a link ignored it altogether.
    parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
} // namespace juce

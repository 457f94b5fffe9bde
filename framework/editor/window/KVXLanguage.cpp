/*
 * Maps a display language to its stored name by table index, and to its translation key through
 * the parameter formatting's languageCode.
 */
#include "framework/editor/window/KVXLanguage.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"

#include <array>

namespace juce
{
std::string KVXLanguage::name (Language language)
{
    static constexpr std::array<const char*, 13> names{
        "English", "Korean",  "Japanese", "Portuguese",        "French",
        "Italian", "Spanish", "Arabic",   "ChineseSimplified", "ChineseTraditional",
        "Asemic",  "Hebrew",  "None"};

    const auto index = static_cast<uint32_t> (language);
    // A negative number turns huge when cast to unsigned, so it also fails the bound and gives
    // empty.
    return index < names.size() ? names[index] : std::string();
}

std::string KVXLanguage::code (Language language) { return ::languageCode (language).toStdString(); }
} // namespace juce

#pragma once

#include <cstdint>
#include <string>

namespace juce
{
/** The display languages of the editor, by the numbers the drawing document and the parameter
    formatting use. Any thread. */
struct KVXLanguage
{
    enum Language : int32_t
    {
        English = 0,
        Korean = 1,
        Japanese = 2,
        Portuguese = 3,
        French = 4,
        Italian = 5,
        Spanish = 6,
        Arabic = 7,
        ChineseSimplified = 8,
        ChineseTraditional = 9,
        Asemic = 10,
        Hebrew = 11,
        None = 12
    };

    /** The language's name ("English", ... "None"), which is also its stored text; empty for a
        number that is no language. */
    static std::string name (Language language);

    /** The language key of the translations ("en", ... "none"); empty for a number that is no
        language. */
    static std::string code (Language language);
};
} // namespace juce

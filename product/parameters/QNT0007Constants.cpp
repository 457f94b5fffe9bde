/*
 * Each accessor returns a reference to a function-local static that is built on its first call and
 * then kept for the program's life, so every later call returns the same object. Texts that
 * contain the version join the build's macros to fixed literals at compile time. A static
 * initialiser at the end of the file calls each accessor that owns a static, so all of them are
 * built while the plug-in is loaded. After that, readers only look values up.
 */
#include "product/parameters/QNT0007Constants.h"

#include "product/parameters/mapAt.h"

// The version is the project's, handed in by the build (CMake's project() version).
#if !defined(CORVANE_VERSION) || !defined(CORVANE_VERSION_MAJOR_MINOR)
#error "the build defines CORVANE_VERSION and CORVANE_VERSION_MAJOR_MINOR"
#endif

const std::string& QNT0007Constants::productCode()
{
    static const std::string text = "RW5M";
    return text;
}

const std::string& QNT0007Constants::productNumber()
{
    static const std::string text = "0007";
    return text;
}

const std::string& QNT0007Constants::productName()
{
    static const std::string text = "Corvane Limiter";
    return text;
}

const std::string& QNT0007Constants::version()
{
    static const std::string text = CORVANE_VERSION;
    return text;
}

const std::string& QNT0007Constants::fullTitle()
{
    // Adjacent string literals are joined at compile time, so the title is the fixed prefix
    // followed directly by the build's version text; a build that lacks the macro stops at the
    // #error above.
    static const std::string text = "Quintrel Corvane Limiter v" CORVANE_VERSION;
    return text;
}

const std::string& QNT0007Constants::webPathSegment()
{
    static const std::string text = "corvane-lim";
    return text;
}

const std::vector<std::string>& QNT0007Constants::webPathSegments()
{
    static const std::vector<std::string> segments{"corvane-lim"};
    return segments;
}

const std::string& QNT0007Constants::productPage()
{
    static const std::string text = "https://www.quintrel.com/corvane-lim";
    return text;
}

const std::string& QNT0007Constants::manualPage()
{
    // The page ends with the major and minor version only, so every patch release of one minor
    // version shares a manual address.
    static const std::string text = "https://www.quintrel.com/corvane-lim/manual/" CORVANE_VERSION_MAJOR_MINOR;
    return text;
}

const std::string& QNT0007Constants::textFontFile()
{
    static const std::string text = "/Library/Application Support/Quintrel/.assets/.textv.1";
    return text;
}

const std::string& QNT0007Constants::secondTextFontFile()
{
    static const std::string text = "/Library/Application Support/Quintrel/.assets/.text2v.1";
    return text;
}

const std::string& QNT0007Constants::languageFile()
{
    static const std::string text = "/Library/Application Support/Quintrel/v" CORVANE_VERSION "/0007_i18n.gz";
    return text;
}

const std::vector<std::string>& QNT0007Constants::alternateDisplayNames()
{
    // Maker prefix with name and major version, name with version, then ever shorter
    // abbreviations of the two words, initials with and without the version, a single initial.
    // clang-format off
    static const std::vector<std::string> names { "QNT Corvane Limiter 3", "Corvane Limiter 3", "Corvane Lim 3",
                                                  "Corvane Lm 3",          "Corv Lm 3",         "Cv Lm 3",
                                                  "CL 3",                  "CL3",               "CL",
                                                  "C" };
    // clang-format on
    return names;
}

// Keys are layout codes and values are channel counts. Code -1 maps to -1, so a layout that is
// none of the known ones still finds an entry. Several codes share a count: 3 and 4 both give 4,
// and 10, 11 and 12 all give 7.
const std::map<int32_t, int32_t>& QNT0007Constants::layoutChannelCounts()
{
    // clang-format off
    static const std::map<int32_t, int32_t> counts {
        { -1, -1 }, { 0, 1 },   { 1, 2 },   { 2, 3 },   { 3, 4 },   { 4, 4 },   { 5, 5 },   { 6, 6 },   { 7, 8 },
        { 8, 10 },  { 9, 6 },   { 10, 7 },  { 11, 7 },  { 12, 7 },  { 13, 9 },  { 14, 11 }, { 15, 13 }, { 16, 8 },
        { 17, 8 },  { 18, 10 }, { 19, 12 }, { 20, 14 }, { 21, 13 }, { 22, 15 }, { 23, 14 }, { 24, 16 },
    };
    // clang-format on

    return counts;
}

// The lookup is made on the table above: code 8 gives 10 and code -1 gives -1, while a code with
// no key is left to mapAt.
int32_t QNT0007Constants::layoutChannelCount (int32_t layoutCode) { return mapAt (layoutChannelCounts(), layoutCode); }

// Built when the plug-in is loaded, before any reader needs them.
[[maybe_unused]] static const bool constantsBuiltAtLoad = []
{
    // Every call here builds its static during the static initialisation of this file. No later
    // call on any thread has to construct one. The layout table comes first, though none of these
    // objects depends on another.
    QNT0007Constants::layoutChannelCounts();
    QNT0007Constants::productCode();
    QNT0007Constants::productNumber();
    QNT0007Constants::productName();
    QNT0007Constants::version();
    QNT0007Constants::fullTitle();
    QNT0007Constants::webPathSegment();
    QNT0007Constants::webPathSegments();
    QNT0007Constants::productPage();
    QNT0007Constants::manualPage();
    QNT0007Constants::textFontFile();
    QNT0007Constants::secondTextFontFile();
    QNT0007Constants::languageFile();
    QNT0007Constants::alternateDisplayNames();
    return true;
}();

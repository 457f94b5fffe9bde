#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** The product's names, version, web pages, installed-file paths, language lists and the channel
    count of every channel-layout code.

    Built once when the plug-in is loaded, never changed; any thread may read them.
*/
class QNT0007Constants
{
public:
    /** The four-character product code, "RW5M", used in preset files and page addresses. */
    static const std::string& productCode();

    /** The product number in the product's file names, "0007". */
    static const std::string& productNumber();

    /** "Corvane Limiter". */
    static const std::string& productName();

    /** The project's version, e.g. "3.15.0". */
    static const std::string& version();

    /** The maker, product and version: "Quintrel Corvane Limiter v" and the version. */
    static const std::string& fullTitle();

    /** The product's path segment on the maker's web site, "corvane-lim". */
    static const std::string& webPathSegment();

    /** The web path segments read by the editor's menu; one entry. */
    static const std::vector<std::string>& webPathSegments();

    /** Address of the product page. */
    static const std::string& productPage();

    /** Address of the manual of this version. */
    static const std::string& manualPage();

    /** The installed text font file. */
    static const std::string& textFontFile();

    /** The installed second text font file. */
    static const std::string& secondTextFontFile();

    /** The installed language file of this version. */
    static const std::string& languageFile();

    /** Ten shorter and shorter names of the product, longest first, for hosts with little room. */
    static const std::vector<std::string>& alternateDisplayNames();

    /** Channel count per channel-layout code (-1 for a layout that is none of the known ones). Any thread. */
    static const std::map<int32_t, int32_t>& layoutChannelCounts();

    /** The channel count of one layout code; an unknown code throws std::out_of_range
        "map::at:  key not found". Any thread. */
    static int32_t layoutChannelCount (int32_t layoutCode);

    /** Every language number the language preference knows, 13 entries. */
    static constexpr std::array<int32_t, 13> allLanguages{0, 6, 3, 4, 5, 1, 2, 7, 11, 8, 9, 10, 12};

    /** The language numbers the editor's language menu offers, in menu order. */
    static constexpr std::array<int32_t, 10> offeredLanguages{0, 6, 3, 4, 5, 7, 1, 2, 8, 9};
};

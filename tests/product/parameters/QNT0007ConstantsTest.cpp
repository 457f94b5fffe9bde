/*
 * Checks the fixed product data exposed as static members of QNT0007Constants: the table from
 * layout code to channel count, the identity and path strings, the shrinking list of display names
 * and the two language lists. Each test reads the accessors directly, with no setup and no order
 * between tests. A code outside the layout table must throw std::out_of_range carrying the map's
 * own message.
 */
#include "product/parameters/QNT0007Constants.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using C = QNT0007Constants;
using corvane_product_test::expectThrowsWithText;
} // namespace

TEST (QNT0007Constants, LayoutChannelCounts)
{
    struct Case
    {
        int32_t code;
        int32_t channels;
    };

    // clang-format off
    const Case cases[] = {
        { -1, -1 }, { 0, 1 },   { 1, 2 },   { 2, 3 },   { 3, 4 },   { 4, 4 },   { 5, 5 },   { 6, 6 },   { 7, 8 },
        { 8, 10 },  { 9, 6 },   { 10, 7 },  { 11, 7 },  { 12, 7 },  { 13, 9 },  { 14, 11 }, { 15, 13 }, { 16, 8 },
        { 17, 8 },  { 18, 10 }, { 19, 12 }, { 20, 14 }, { 21, 13 }, { 22, 15 }, { 23, 14 }, { 24, 16 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        EXPECT_EQ (C::layoutChannelCount (c.code), c.channels);
    }

    // Together with the per-code checks, equal sizes show the table holds exactly these 26 codes,
    // -1 through 24, and nothing else.
    EXPECT_EQ (C::layoutChannelCounts().size(), std::size (cases));

    // 25 is one past the highest code and -2 one below the lowest; the expected text is the
    // message std::map::at puts in its out_of_range, so an unknown code throws rather than
    // returning a default.
    for (int32_t missing : {25, -2, 100})
    {
        SCOPED_TRACE (missing);
        expectThrowsWithText<std::out_of_range> ([missing] { C::layoutChannelCount (missing); },
                                                 "map::at:  key not found");
    }
}

TEST (QNT0007Constants, ProductStrings)
{
    struct Case
    {
        const char* what;
        const std::string& actual;
        const char* expected;
    };

    const Case cases[] = {
        {"product code", C::productCode(), "RW5M"},
        {"product number", C::productNumber(), "0007"},
        {"product name", C::productName(), "Corvane Limiter"},
        {"version", C::version(), "3.15.0"},
        {"full title", C::fullTitle(), "Quintrel Corvane Limiter v3.15.0"},
        {"web path segment", C::webPathSegment(), "corvane-lim"},
        {"text font", C::textFontFile(), "/Library/Application Support/Quintrel/.assets/.textv.1"},
        {"second text font", C::secondTextFontFile(), "/Library/Application Support/Quintrel/.assets/.text2v.1"},
        {"language file", C::languageFile(), "/Library/Application Support/Quintrel/v3.15.0/0007_i18n.gz"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.actual, c.expected);
    }

    EXPECT_EQ (C::webPathSegments(), (std::vector<std::string>{"corvane-lim"}));

    // The pages hang off the maker's site under the product's segment; the manual is per minor version.
    auto endsWith = [] (const std::string& text, const std::string& tail)
    { return text.size() >= tail.size() && text.compare (text.size() - tail.size(), tail.size(), tail) == 0; };

    // endsWith compares sizes first, so the unsigned subtraction never wraps when the tail is
    // longer than the text.
    EXPECT_TRUE (endsWith (C::productPage(), "/corvane-lim")) << C::productPage();
    EXPECT_TRUE (endsWith (C::manualPage(), "/corvane-lim/manual/3.15")) << C::manualPage();
    // rfind starting at position 0 can only match at the beginning, so a result of 0 means
    // manualPage begins with productPage.
    EXPECT_EQ (C::manualPage().rfind (C::productPage(), 0), 0u) << "the manual lives under the product page";
}

TEST (QNT0007Constants, AlternateDisplayNamesShrink)
{
    const auto& names = C::alternateDisplayNames();
    const size_t lengths[] = {21, 17, 13, 12, 9, 7, 4, 3, 2, 1};

    // ASSERT rather than EXPECT, because on a size mismatch the loop below would index lengths out
    // of bounds.
    ASSERT_EQ (names.size(), std::size (lengths));

    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (names[i].size(), lengths[i]);
    }

    EXPECT_NE (names[0].find (C::productName()), std::string::npos);
    // productName is 15 characters, so the 17-character second entry is the name followed by two
    // more.
    EXPECT_EQ (names[1].rfind (C::productName(), 0), 0u);
    EXPECT_EQ (names.back(), "C");
}

TEST (QNT0007Constants, LanguageLists)
{
    // Thirteen distinct values with 0 the smallest and 12 the largest means every integer from 0
    // to 12 is present.
    const std::set<int32_t> all (C::allLanguages.begin(), C::allLanguages.end());
    EXPECT_EQ (all.size(), 13u);
    EXPECT_EQ (*all.begin(), 0);
    EXPECT_EQ (*all.rbegin(), 12);

    // Every offered language is a known one, each offered once, English first.
    const std::set<int32_t> offered (C::offeredLanguages.begin(), C::offeredLanguages.end());
    // A set as large as the list means the offered list has no duplicates.
    EXPECT_EQ (offered.size(), C::offeredLanguages.size());
    EXPECT_TRUE (std::includes (all.begin(), all.end(), offered.begin(), offered.end()));
    EXPECT_EQ (C::offeredLanguages.front(), 0);

    // Hebrew, "no language" and "none" are known but not offered.
    for (int32_t notOffered : {10, 11, 12})
        EXPECT_EQ (offered.count (notOffered), 0u) << notOffered;
}

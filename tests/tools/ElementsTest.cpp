#include "tools/drawgen/Elements.h"
#include "tools/drawgen/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace drawgen;

// Numbers are stored to hundredths, whole ones without a fraction (exact: the text is compared).
TEST (DrawingElements, NumbersAsStored)
{
    struct Case
    {
        double value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {12, "12"},   {12.3449, "12.34"}, {12.345001, "12.35"}, {-0.004, "0"},
        {0.5, "0.5"}, {-3.999, "-4"},     {430.5, "430.5"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (number (c.value).dump(), c.text);
    }
}

// Paths keep Skia's point order: one point for a move or line, two for a quadratic, three for a
// cubic, none for a close; a rounded rectangle is lines and cubics only.
TEST (DrawingElements, PathsAsPointsAndVerbs)
{
    sk::SkPath path;
    path.moveTo (0, 0).lineTo (10, 0).quadTo (15, 5, 10, 10).cubicTo (5, 12, 2, 12, 0, 10).close();

    Json element;
    writePath (element, path);
    EXPECT_EQ (element["sk_verbs"].dump(), "[0,1,2,4,5]");
    EXPECT_EQ (element["sk_pts"].dump(), "[[0,0],[10,0],[15,5],[10,10],[5,12],[2,12],[0,10]]");

    Json rounded;
    writePath (rounded, roundedRect (sk::SkRect::MakeXYWH (0, 0, 40, 20), 4));
    EXPECT_EQ (rounded["sk_verbs"].dump(), "[0,1,4,1,4,1,4,1,4,5]");

    sk::SkPath conic;
    conic.moveTo (0, 0).conicTo (5, 5, 10, 0, 0.5f);
    EXPECT_THROW (writePath (element, conic), std::runtime_error);
}

TEST (DrawingElements, ThemesShareAStyleThatDoesNotDiffer)
{
    const auto path = roundedRect (sk::SkRect::MakeXYWH (2, 3, 10, 5), 0);
    const auto same = filled ("same", path, {0xFF112233u, 0xFF112233u});
    const auto differing = filled ("differing", path, {0xFF112233u, 0xFF445566u});

    EXPECT_FALSE (same.contains ("dark"));
    EXPECT_EQ (differing["dark"]["fill"].dump(), "[\"f\",4282668390]");
    EXPECT_EQ (same["bounds"].dump(), "[2,3,10,5]");
}

// RFC 1321's test suite.
TEST (Md5, DigestsOfTheReferenceMessages)
{
    struct Case
    {
        std::string message, digest;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (md5Hex (c.message), c.digest) << c.message;
}

#pragma once

#include "framework/ui/canvas/fonts/SkFont.h"
#include "framework/ui/canvas/geometry/SkPath.h"

#include <map>
#include <string>

namespace drawgen
{
namespace sk = corvane::sk;

/** A text's outline on one line: the baseline at y = 0, the pen starting at x = 0. */
struct Outline
{
    sk::SkPath path;

    /** The pen's advance over the whole line. */
    float advance = 0;

    /** Top and bottom of the line's writing for centring it: the capitals' height above the
        baseline for Latin text, the ink's extent for the other scripts. */
    float top = 0, bottom = 0;
};

/** How a label is set: its size in points, the Latin weight on Roboto Flex's 'wght' axis, bold
    Noto faces for the other scripts, and extra space after every glyph (not for joined scripts). */
struct TextStyle
{
    float size = 10;
    float latinWeight = 500;
    bool bold = false;
    float tracking = 0;
};

/** Shapes labels with the product's shaper and turns their glyphs into outlines: Latin text in
    Roboto Flex, Korean, Japanese, Chinese, Arabic and Hebrew in Debian's Noto faces for the
    language (Latin letters inside them in Roboto Flex), Arabic and Hebrew right to left.
    Throws std::runtime_error when a font cannot be opened. */
class LabelOutliner
{
public:
    /** `fontsFolder` holds RobotoFlex-latin-standard.ttf. */
    explicit LabelOutliner (const std::string& fontsFolder);

    Outline outline (const std::string& utf8, const std::string& language, const TextStyle& style);

    /** True for the languages written right to left. */
    static bool rightToLeft (const std::string& language) { return language == "ar" || language == "he"; }

private:
    sk::sk_sp<sk::SkTypeface> latin (float weight);
    sk::sk_sp<sk::SkTypeface> native (const std::string& language, bool bold);

    std::string robotoFlexFile;
    std::map<float, sk::sk_sp<sk::SkTypeface>> latinFaces;
    std::map<std::string, sk::sk_sp<sk::SkTypeface>> nativeFaces;
};
} // namespace drawgen

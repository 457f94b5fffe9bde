#pragma once

// Skia-like paragraph module over the text adapter (see framework/ui/canvas/surface/SkTypes.h): the style of
// a run of text.

#include "framework/ui/canvas/paint/SkColor.h"
#include "framework/ui/canvas/fonts/SkFontStyle.h"
#include "framework/ui/canvas/surface/SkTypes.h"

#include <string>
#include <vector>

namespace corvane::sk::textlayout
{
/** An OpenType feature ("tnum") and its value (1 on, 0 off). */
struct FontFeature
{
    std::string fName;
    int fValue = 1;
    friend bool operator== (const FontFeature&, const FontFeature&) = default;
};

/** How a run of a paragraph looks: the families tried in order for each character, size, colour,
    weight/width/slant and OpenType features. Defaults as in Skia: "sans-serif", 14, white, normal
    style, no features. A value type; any thread. */
class TextStyle
{
public:
    SkColor getColor() const { return fColor; }
    void setColor (SkColor colour) { fColor = colour; }

    const std::vector<std::string>& getFontFamilies() const { return fFontFamilies; }
    void setFontFamilies (std::vector<std::string> families) { fFontFamilies = std::move (families); }

    SkScalar getFontSize() const { return fFontSize; }
    void setFontSize (SkScalar size) { fFontSize = size; }

    SkFontStyle getFontStyle() const { return fFontStyle; }
    void setFontStyle (SkFontStyle style) { fFontStyle = style; }

    const std::vector<FontFeature>& getFontFeatures() const { return fFontFeatures; }
    /** Asks for `name` (four characters) with `value` over this run. */
    void addFontFeature (const std::string& name, int value) { fFontFeatures.push_back ({name, value}); }
    void resetFontFeatures() { fFontFeatures.clear(); }

private:
    SkColor fColor = SK_ColorWHITE;
    std::vector<std::string> fFontFamilies{"sans-serif"};
    SkScalar fFontSize = 14;
    SkFontStyle fFontStyle;
    std::vector<FontFeature> fFontFeatures;
};
} // namespace corvane::sk::textlayout

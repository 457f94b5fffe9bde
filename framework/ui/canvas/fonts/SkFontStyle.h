/*
 * Holds a requested or actual font's weight, width class and slant as a plain value with defaults
 * 400, 5 and upright. The font managers read it through weight(), width() and slant(), and compare
 * it with == to detect the default request.
 */
#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): font styles.

namespace corvane::sk
{
/** Weight (100–1000, OpenType usWeightClass), width (1–9, OpenType usWidthClass) and slant of a
    requested or actual font. A value type; any thread. */
class SkFontStyle
{
public:
    enum Weight
    {
        kThin_Weight = 100,
        kExtraLight_Weight = 200,
        kLight_Weight = 300,
        kNormal_Weight = 400,
        kMedium_Weight = 500,
        kSemiBold_Weight = 600,
        kBold_Weight = 700,
        kExtraBold_Weight = 800,
        kBlack_Weight = 900,
    };

    enum Width
    {
        kUltraCondensed_Width = 1,
        kCondensed_Width = 3,
        kNormal_Width = 5,
        kExpanded_Width = 7,
        kUltraExpanded_Width = 9,
    };

    enum Slant
    {
        kUpright_Slant,
        kItalic_Slant,
        kOblique_Slant,
    };

    constexpr SkFontStyle() = default;
    // Values are stored as given, with no range check. The manager clamps width when building a
    // pattern.
    constexpr SkFontStyle (int w, int wd, Slant s) : fWeight (w), fWidth (wd), fSlant (s) {}

    static constexpr SkFontStyle Normal() { return {}; }
    static constexpr SkFontStyle Bold() { return {kBold_Weight, kNormal_Width, kUpright_Slant}; }
    static constexpr SkFontStyle Italic() { return {kNormal_Weight, kNormal_Width, kItalic_Slant}; }

    constexpr int weight() const { return fWeight; }
    constexpr int width() const { return fWidth; }
    constexpr Slant slant() const { return fSlant; }

    // Compares all three fields. Two styles equal only in weight and slant are still different, so
    // they miss the default-style shortcut.
    friend constexpr bool operator== (SkFontStyle a, SkFontStyle b)
    {
        return a.fWeight == b.fWeight && a.fWidth == b.fWidth && a.fSlant == b.fSlant;
    }

private:
    int fWeight = kNormal_Weight;
    int fWidth = kNormal_Width;
    Slant fSlant = kUpright_Slant;
};
} // namespace corvane::sk

/*
 * Assembles the product's constant table of parameter descriptors. For each index it merges the
 * compact spec row with three parallel local arrays: names and texts, control look, and colours
 * and geometry. It then adds the per-parameter extras that only some records have. Static asserts
 * tie every array's length to the parameter count and require the editor layout's presentation
 * order to name each parameter exactly once. descriptors() builds the table on its first call and
 * keeps it in a function-local static; indicesById() reads it to map ids to indices, and a
 * namespace-scope initialiser calls that at load.
 */
#include "product/parameters/QNT0007Parameters.h"

#include "product/layout/QNT0007EditorLayout.h"

#include <algorithm>
#include <stdexcept>

namespace
{
using Descriptor = QNTParameterDescriptor;

/** Names, texts, step count and version of one parameter; its id, range, default and steps are
    the compact row's, its presentation position the editor layout's. */
struct IdentityRow
{
    const char* name;
    const char* compactName;
    const char* unitText;
    const char* format;
    // Stored as given, not derived here from the range or steps; the on/off switches have 2 and
    // Top Bar Readout has 12, one per choice name.
    float stepCount;
    // In the descriptor's codes, value kind 1 marks the switches and choices, and display kind 1
    // marks the three logarithmic ranges: both time constants and the sidechain filter.
    int32_t valueKind, displayKind;
    // Brace order is patch, minor, major, the reverse of how a version is written.
    Descriptor::Version sinceVersion; // patch, minor, major
};

// So {1, 5, 3} is version 3.5.1, which asInteger turns into 3 x 65536 + 5 x 256 + 1 = 197889.
constexpr Descriptor::Version v3_5_1{1, 5, 3};
constexpr Descriptor::Version v3_10_0{0, 10, 3};
constexpr Descriptor::Version v3_12_0{0, 12, 3};

// clang-format off
constexpr IdentityRow identityRows[] {
    // name, compact name, unit, format, step count, value kind, display kind, since
    { "Master On/Off",           "MasterOnOff",           nullptr, "%1.0f",  2.0f,   1, 0, v3_5_1 },
    { "Threshold",               "Threshold",             "dB",    "%0.1f",  361.0f, 0, 0, v3_5_1 },
    { "Ratio",                   "Ratio",                 nullptr, "%1.0f",  4.0f,   1, 0, v3_5_1 },
    { "Color",                   "Color",                 "%",     "%1.0f",  201.0f, 0, 0, v3_5_1 },
    { "Warmth",                  "Warmth",                "%",     "%1.0f",  201.0f, 0, 0, v3_5_1 },
    { "Attack Time Constant",    "AttackTimeConstant",    "x",     "%0.1f",  79.75f, 0, 1, v3_5_1 },
    { "Release Time Constant",   "ReleaseTimeConstant",   "x",     "%0.1f",  79.75f, 0, 1, v3_5_1 },
    { "Output Gain",             "OutputGain",            "dB",    "%0.1f",  541.0f, 0, 0, v3_5_1 },
    { "Auto Gain",               "AutoGain",              "dB",    "%0.1f",  201.0f, 0, 0, v3_5_1 },
    { "Link Mode",               "LinkMode",              nullptr, "%1.0f",  2.0f,   1, 0, v3_5_1 },
    { "Link Side Gain",          "LinkSideGain",          "dB",    "%0.1f",  73.0f,  0, 0, v3_5_1 },
    { "Link Amount",             "LinkAmount",            "%",     "%1.0f",  101.0f, 0, 0, v3_5_1 },
    { "Sidechain Listen",        "SidechainListen",       nullptr, "%1.0f",  2.0f,   1, 0, v3_5_1 },
    { "Sidechain Source",        "SidechainSource",       nullptr, "%1.0f",  2.0f,   1, 0, v3_5_1 },
    { "Sidechain Trim",          "SidechainTrim",         "dB",    "%0.1f",  601.0f, 0, 0, v3_5_1 },
    { "Sidechain HPF",           "SidechainHPF",          "Hz",    "%1.0f",  231.0f, 0, 1, v3_5_1 },
    { "HQ Mode",                 "HQMode",                nullptr, "%1.0f",  2.0f,   1, 0, v3_5_1 },
    { "Master Mix",              "MasterMix",             "%",     "%1.0f",  101.0f, 0, 0, v3_5_1 },
    { "Top Bar Readout",         "TopBarReadout",         nullptr, "%1.0f",  12.0f,  1, 0, v3_10_0 },
    { "Reset Meters",            "ResetMeters",           nullptr, "%1.0f",  2.0f,   1, 0, v3_10_0 },
    { "Preprocess Input Gain",   "PreprocessInputGain",   nullptr, "+%0.1f", 601.0f, 0, 0, v3_12_0 },
    { "Postprocess Output Gain", "PostprocessOutputGain", nullptr, "+%0.1f", 601.0f, 0, 0, v3_12_0 },
};
// clang-format on

static_assert (std::size (identityRows) == QNT0007Parameters::count);

/** Each parameter's position in the presentation order, the inverse of the editor layout's list;
    -1 marks a parameter the list leaves out, which the check below refuses. */
constexpr auto presentationPositions = []
{
    // Every slot starts at -1 so that a parameter the layout never names is still visible to the
    // check below.
    std::array<int32_t, QNT0007Parameters::count> positions{};
    positions.fill (-1);

    // Inverts the list: if the order began {3, 0, ...}, slot 3 gets 0 and slot 0 gets 1. Because
    // this runs at compile time, .at on an index of count or more makes the lambda non-constant
    // and stops the build. A repeated index overwrites the earlier slot and leaves another at -1.
    for (size_t position = 0; position < QNT0007EditorLayout::presentationOrder.size(); ++position)
        positions.at (static_cast<size_t> (QNT0007EditorLayout::presentationOrder[position])) =
            static_cast<int32_t> (position);

    return positions;
}();

// With exactly count entries, all in range and no slot left at -1, no index can repeat, so the
// order is a permutation of 0..count-1.
static_assert (QNT0007EditorLayout::presentationOrder.size() == QNT0007Parameters::count &&
                   std::find (presentationPositions.begin(), presentationPositions.end(), -1) ==
                       presentationPositions.end(),
               "the presentation order must name every parameter once");

/** How the control of one parameter looks and behaves. */
struct ControlRow
{
    bool horizontal;
    int32_t controlStyle, unitCode, displayStyle, auxStyle;
    float cornerRadius;
    int32_t alwaysBright, focusClass;
    bool adaptiveDecimals;
    // Panel is 0 on the link and sidechain rows (indices 9 to 15) and -1 on every other row.
    int32_t trackLength, panel;
    bool auxFlag;
    int32_t labelFontId;
    float labelFontSize;
};

// clang-format off
constexpr ControlRow controlRows[] {
    // horizontal, control style, unit code, display style, aux style, corner radius, always bright,
    // focus class, adaptive decimals, track length, panel, aux flag, label font id, label font size
    { true,  1,  2, 5, 0, 23.0f, 0, 1, false, 46,  -1, false, 4, 18.0f },
    { false, 0,  4, 0, 0, 4.0f,  0, 0, false, 51,  -1, false, 4, 17.0f },
    { true,  0,  0, 0, 0, 4.0f,  0, 0, false, 34,  -1, false, 4, 17.0f },
    { false, 6,  1, 1, 0, 4.0f,  0, 0, false, 42,  -1, true,  4, 18.0f },
    { false, 6,  1, 1, 0, 4.0f,  0, 0, false, 46,  -1, true,  4, 18.0f },
    { false, 6,  9, 1, 0, 4.0f,  0, 0, false, 35,  -1, true,  4, 18.0f },
    { false, 6,  9, 1, 0, 4.0f,  0, 0, false, 35,  -1, true,  4, 18.0f },
    { false, 0,  4, 0, 0, 4.0f,  0, 0, false, 51,  -1, false, 4, 17.0f },
    { false, 6,  4, 1, 0, 4.0f,  0, 0, false, 52,  -1, true,  4, 18.0f },
    { true,  7,  0, 1, 0, 1.0f,  0, 2, false, 240, 0,  false, 0, 15.0f },
    { true,  6,  4, 1, 0, 4.0f,  0, 2, false, 52,  0,  true,  4, 18.0f },
    { true,  6,  1, 1, 0, 4.0f,  0, 2, false, 42,  0,  true,  4, 18.0f },
    { true,  1,  2, 4, 0, 2.0f,  0, 2, false, 30,  0,  false, 4, 18.0f },
    { true,  7,  0, 1, 0, 1.0f,  0, 2, false, 240, 0,  false, 0, 15.0f },
    { true,  6,  4, 1, 0, 4.0f,  0, 2, false, 52,  0,  true,  4, 18.0f },
    { true,  6,  5, 1, 0, 4.0f,  0, 2, false, 44,  0,  true,  4, 18.0f },
    { true,  2,  0, 0, 0, 1.0f,  0, 2, false, 30,  -1, true,  4, 18.0f },
    { true,  0,  1, 0, 0, 4.0f,  0, 0, true,  40,  -1, false, 4, 17.0f },
    { true,  13, 0, 0, 0, 3.0f,  0, 0, false, 162, -1, true,  4, 18.0f },
    { true,  1,  2, 0, 0, 1.0f,  1, 2, false, 26,  -1, true,  4, 18.0f },
    { false, 6,  4, 9, 2, 0.0f,  0, 2, false, 38,  -1, true,  5, 18.0f },
    { false, 6,  4, 9, 2, 0.0f,  0, 2, false, 38,  -1, true,  5, 18.0f },
};
// clang-format on

static_assert (std::size (controlRows) == QNT0007Parameters::count);

/** Colours and geometry of one control; offsets relative to the bounds. */
struct GeometryRow
{
    // Six-digit hex colours, which makeDescriptor passes to QNTColour::fromRGB.
    uint32_t primaryColour, secondaryColour;
    // Bounds are in editor coordinates; bounds origin plus bodyOffset gives where the body starts,
    // which is where most choice hit areas below begin.
    QNTRect bounds;
    QNTPoint bodyOffset;
    QNTSize bodySize;
    QNTPoint frameOffset;
    QNTSize frameSize;
};

// clang-format off
constexpr GeometryRow geometryRows[] {
    // primary, secondary, bounds, body offset, body size, frame offset, frame size
    { 0xFFFFFF, 0xFFFFFF, { 435, 203, 52, 52 },  { 3, 3 },      { 46, 46 },   { 1.5f, 1.5f }, { 49, 49 } },
    { 0x3E3E4E, 0x55556A, { 0, 0, 77, 286 },     { 0, 22 },     { 77, 227 },  { 1.5f, 2 },    { 73.5f, 282 } },
    { 0x3E3E4E, 0x55556A, { 77, 165, 276, 54 },  { 25, 0 },     { 226, 44 },  { 2, 2 },       { 272, 50 } },
    { 0x5E5E6E, 0xBABAC4, { 77, 219, 69, 67 },   { 12, 12.5f }, { 45, 26 },   { 2, 2 },       { 65, 63 } },
    { 0x5E5E6E, 0xBABAC4, { 146, 219, 69, 67 },  { 12, 12.5f }, { 45, 26 },   { 2, 2 },       { 65, 63 } },
    { 0x5E5E6E, 0xBABAC4, { 215, 219, 69, 67 },  { 12, 12.5f }, { 45, 26 },   { 2, 2 },       { 65, 63 } },
    { 0x5E5E6E, 0xBABAC4, { 284, 219, 69, 67 },  { 12, 12.5f }, { 45, 26 },   { 2, 2 },       { 65, 63 } },
    { 0x3E3E4E, 0x55556A, { 353, 0, 77, 219 },   { 0, 18 },     { 77, 168 },  { 2, 2 },       { 73.5f, 215 } },
    { 0x5E5E6E, 0xBABAC4, { 353, 219, 77, 67 },  { 12, 12.5f }, { 53, 26 },   { 2, 2 },       { 73.5f, 63 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 36, 240, 42 },  { 0, 0 },      { 240, 42 },  { 1.5f, 2 },    { 237, 38 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 78, 240, 52 },  { 124, 10 },   { 106, 32 },  { 1.5f, 2 },    { 237, 48 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 130, 240, 53 }, { 124, 10 },   { 106, 33 },  { 1.5f, 2 },    { 237, 49 } },
    { 0x5E5E6E, 0xBABAC4, { 696, 183, 36, 36 },  { 3, 3 },      { 30, 30 },   { 1.5f, 2 },    { 33, 32 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 219, 240, 42 }, { 0, 0 },      { 240, 42 },  { 1.5f, 2 },    { 237, 38 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 261, 240, 52 }, { 124, 10 },   { 106, 32 },  { 1.5f, 2 },    { 237, 48 } },
    { 0x5E5E6E, 0xBABAC4, { 492, 313, 240, 53 }, { 124, 10 },   { 106, 33 },  { 1.5f, 2 },    { 237, 49.5f } },
    { 0xFFFFFF, 0xFFFFFF, { 496, 366, 30, 22 },  { 0, 2 },      { 30, 18 },   { 0, 4 },       { 30, 14 } },
    { 0x3E3E4E, 0x55556A, { 0, 286, 430, 50 },   { 97, 0 },     { 236, 50 },  { 1.5f, 2 },    { 427, 46 } },
    { 0x5E5E6E, 0xBABAC4, { 79, 2, 166, 20 },    { 2, 2 },      { 162, 16 },  { 1.5f, 1.5f }, { 163, 17 } },
    { 0xFFFFFF, 0xFFFFFF, { 524, 366, 26, 22 },  { 0, 2 },      { 26, 18 },   { 0, 4 },       { 26, 14 } },
    { 0xFFFFFF, 0xFFFFFF, { 594, 366, 42, 21 },  { 3, 3 },      { 36, 15 },   { 1.5f, 1.5f }, { 39, 18 } },
    { 0xFFFFFF, 0xFFFFFF, { 636, 366, 42, 21 },  { 3, 3 },      { 36, 15 },   { 1.5f, 1.5f }, { 39, 18 } },
};
// clang-format on

static_assert (std::size (geometryRows) == QNT0007Parameters::count);

// Builds one base record from the four rows sharing the same index. The index must be below count,
// since none of the arrays is read with a bounds check. Fields not assigned here keep the struct's
// defaults (rangePartner and companion stay -1, for example) until the add functions below fill
// some of them.
Descriptor makeDescriptor (unsigned index)
{
    const auto& spec = QNT0007ParameterSpecs::rows[index];
    const auto& identity = identityRows[index];
    const auto& control = controlRows[index];
    const auto& geometry = geometryRows[index];

    Descriptor d;
    d.index = static_cast<int32_t> (index);
    // The record's presentation position, taken from the inverted layout list.
    d.order = presentationPositions[index];
    d.defaultValue = spec.defaultValue;
    d.minimum = spec.minimum;
    d.maximum = spec.maximum;
    d.horizontal = control.horizontal;
    d.mediumStep = spec.mediumStep;
    d.fineStep = spec.fineStep;
    d.coarseStep = spec.coarseStep;
    d.name = identity.name;
    d.compactName = identity.compactName;
    d.primaryColour = QNTColour::fromRGB (geometry.primaryColour);
    d.secondaryColour = QNTColour::fromRGB (geometry.secondaryColour);
    d.bounds = geometry.bounds;
    d.bodyOffset = geometry.bodyOffset;
    d.bodySize = geometry.bodySize;
    d.frameOffset = geometry.frameOffset;
    d.frameSize = geometry.frameSize;
    d.cornerRadius = control.cornerRadius;
    // Each record carries only the one spec id, so indicesById gets one entry per parameter.
    d.ids = {spec.id};
    d.unitCode = control.unitCode;
    d.controlStyle = control.controlStyle;
    d.displayStyle = control.displayStyle;
    d.auxStyle = control.auxStyle;
    // One label font whose attribute map holds a single entry, an empty name mapped to 0.
    d.labelFonts = {{control.labelFontId, control.labelFontSize, {{"", 0}}}};
    d.alwaysBright = control.alwaysBright;
    d.valueKind = identity.valueKind;
    d.displayKind = identity.displayKind;
    d.focusClass = control.focusClass;
    d.adaptiveDecimals = control.adaptiveDecimals;
    d.trackLength = control.trackLength;
    d.unitText = identity.unitText;
    d.format = identity.format;
    d.stepCount = identity.stepCount;
    d.panel = control.panel;
    d.sinceVersion = identity.sinceVersion;
    d.auxFlag = control.auxFlag;
    return d;
}

// Gives every choice the same rectangle; for example, both power choices share 438, 206, 46, 46.
std::vector<QNTRect> repeated (QNTRect area, size_t times) { return std::vector<QNTRect> (times, area); }

// Sets the bits from firstExcluded to bits - 1. excludedFrom (12, 3) sets bits 3..11, while
// excludedFrom (4, 4) and (2, 2) set none and only size the vector; a firstExcluded at or past
// bits leaves it all false.
std::vector<bool> excludedFrom (size_t bits, size_t firstExcluded)
{
    std::vector<bool> excluded (bits, false);

    for (auto n = firstExcluded; n < bits; ++n)
        excluded[n] = true;

    return excluded;
}

/** Choices, value labels, marks and hit areas: only the records that have any. */
void addChoicesAndMarks (std::array<Descriptor, QNT0007Parameters::count>& table)
{
    using P = QNT0007Parameters;

    // The hit area is the control's body in editor coordinates: bounds origin 435, 203 plus body
    // offset 3, 3 gives 438, 206, with size 46 x 46. The ratio, sidechain listen, HQ, readout and
    // reset areas follow the same sum.
    auto& power = table[P::masterOnOff];
    power.choiceNames = {"Off", "On"};
    power.longChoiceNames = {"Master On/Off: Off", "Master On/Off: On"};
    power.choiceHitAreas = repeated ({438, 206, 46, 46}, 2);

    // Threshold's control is vertical, so starts and ends run along y. The marks are 16 points
    // long and sit (241 - 14) / 3 = 75.667 points apart per 12 dB, which puts -24 at 165.333.
    // Stored order is not sorted by value.
    table[P::threshold].valueMarks = {
        {-36, 241, 257}, {0, 14, 30}, {-24, 165.3333f, 181.3333f}, {-12, 89.66666f, 105.6667f}};

    auto& ratio = table[P::ratio];
    ratio.choiceNames = {"2:1", "4:1", "8:1", "20:1"};
    ratio.longChoiceNames = {"Ratio: 2:1", "Ratio: 4:1", "Ratio: 8:1", "Ratio: 20:1"};
    ratio.choiceValues = {2, 4, 8, 20};
    ratio.excludedIntegers = excludedFrom (4, 4);
    ratio.choiceHitAreas = repeated ({102, 165, 226, 44}, 4);
    // Ratio marks carry choice indices 0..3, not the ratios themselves; they step (243 - 17) / 3 =
    // 75.333 points, so index 1 starts at 92.333.
    ratio.valueMarks = {{0, 17, 33}, {3, 243, 259}, {1, 92.33334f, 108.3333f}, {2, 167.6667f, 183.6667f}};

    // From 178 at -36 dB to 10 at +18 dB is 168 points for 54 dB, or 37.333 per 12 dB, so -24
    // starts at 140.667.
    table[P::outputGain].valueMarks = {
        {-36, 178, 194},
        {18, 10, 26},
        {0, 66, 82},
        {-24, 140.6667f, 156.6667f},
        {-12, 103.3333f, 119.3333f},
        {12, 28.66667f, 44.66667f},
    };

    // Shown as Off at exactly -20, the value that normalises to 0.
    table[P::autoGain].valueLabels = {{-20, "Off"}};

    auto& linkMode = table[P::linkMode];
    linkMode.choiceNames = {"Left/Right", "Mid/Side"};
    linkMode.longChoiceNames = {"Link Mode: Left/Right", "Link Mode: Mid/Side"};
    linkMode.excludedIntegers = excludedFrom (2, 2);
    // Two side-by-side 107.5-point areas inside the 492..732 bounds, one per mode, unlike the
    // shared areas above.
    linkMode.choiceHitAreas = {{500, 44, 107.5f, 26}, {616.5f, 44, 107.5f, 26}};

    auto& listen = table[P::sidechainListen];
    listen.choiceNames = {"Off", "On"};
    listen.longChoiceNames = {"Sidechain Listen: Off", "Sidechain Listen: On"};
    listen.choiceHitAreas = repeated ({699, 186, 30, 30}, 2);

    auto& source = table[P::sidechainSource];
    source.choiceNames = {"Internal", "External"};
    source.longChoiceNames = {"Sidechain Source: Internal", "Sidechain Source: External"};
    source.excludedIntegers = excludedFrom (2, 2);
    source.choiceHitAreas = {{500, 227, 107.5f, 26}, {616.5f, 227, 107.5f, 26}};

    auto& filter = table[P::sidechainHPF];
    filter.valueLabels = {{20, "Off"}};
    // Ascending, as a coarse step expects; 20 is both the first preferred value and the one
    // labelled Off.
    filter.preferredValues = {20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250};

    auto& hq = table[P::hqMode];
    hq.choiceNames = {"Off", "On"};
    hq.longChoiceNames = {"HQ Mode: Off", "HQ Mode: On"};
    hq.choiceHitAreas = repeated ({496, 368, 30, 18}, 2);

    // Horizontal marks 59 points apart per 25 %: 0 at 89, 25 at 148, up to 100 at 325.
    table[P::masterMix].valueMarks = {{0, 89, 105}, {100, 325, 341}, {50, 207, 223}, {25, 148, 164}, {75, 266, 282}};

    // Only the first three readouts exist; the reserved choices are kept so that stored values
    // keep their meaning, and are marked invalid.
    auto& readout = table[P::topBarReadout];
    // The twelve names match the row's step count of 12, while longChoiceNames below has only
    // three entries.
    readout.choiceNames = {"Max GR",     "LUFS (LT)",  "Loudness Range", "Reserved 1", "Reserved 2", "Reserved 3",
                           "Reserved 4", "Reserved 5", "Reserved 6",     "Reserved 7", "Reserved 8", "Reserved 9"};
    readout.longChoiceNames = {"Top Bar Readout: Max Gain Reduction", "Top Bar Readout: Long Term LUFS",
                               "Top Bar Readout: Loudness Range"};
    // Sets bits 3..11, so only the integers 0, 1 and 2 are valid values.
    readout.excludedIntegers = excludedFrom (12, 3);
    readout.choiceHitAreas = repeated ({81, 4, 162, 16}, 12);

    auto& reset = table[P::resetMeters];
    reset.choiceNames = {"Off", "On"};
    // A single long name, although there are two choices.
    reset.longChoiceNames = {"Reset Meters"};
    reset.choiceHitAreas = repeated ({524, 368, 26, 18}, 2);
}

/** Which controls and drawings a parameter switches off, and the per-layout rules. */
void addDependenciesAndLayoutRules (std::array<Descriptor, QNT0007Parameters::count>& table)
{
    using P = QNT0007Parameters;

    // Power at 0 (Off) disables every other parameter, 1 through count - 1.
    auto& power = table[P::masterOnOff];
    std::vector<int32_t> everyOther;

    for (int32_t i = 1; i < static_cast<int32_t> (P::count); ++i)
        everyOther.push_back (i);

    power.disableMap = {{0.0f, everyOther}};
    // The same 21 indices as everyOther, in a different order.
    power.dependents = {5, 8, 3, 16, 11, 9, 10, 17, 7, 21, 20, 2, 6, 19, 15, 12, 13, 14, 1, 18, 4};
    // At Off, only the threshold and ratio drawings are marked inactive.
    power.sketchDisableMap = {{0.0f, {1, 2}}};
    power.sketchDependents = {2, 1};

    // Link side gain only acts in Mid/Side mode.
    auto& linkMode = table[P::linkMode];
    // Key 0 is the Left/Right choice; keys are compared exactly, so only 0.0 matches.
    linkMode.disableMap = {{0.0f, {10}}};
    linkMode.dependents = {10};

    // The link parameters apply only to stereo in and stereo out; elsewhere they are held at 0.
    for (auto index : {P::linkMode, P::linkSideGain, P::linkAmount})
        table[index].layoutRules = {{{-1, -1}, {0, 0.0f, true}}, {{1, 1}, {1, 0.0f, false}}};
}

// The base records must be assigned first. Each makeDescriptor assignment replaces a whole record,
// so running the add functions before it would lose their fields.
std::array<Descriptor, QNT0007Parameters::count> makeTable()
{
    std::array<Descriptor, QNT0007Parameters::count> table;

    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
        table[i] = makeDescriptor (i);

    addChoicesAndMarks (table);
    addDependenciesAndLayoutRules (table);
    return table;
}
} // namespace

// The function-local static is initialised once, thread-safely under C++11 rules, and every call
// returns the same array.
const std::array<QNTParameterDescriptor, QNT0007Parameters::count>& QNT0007Parameters::descriptors()
{
    static const auto table = makeTable();
    return table;
}

const QNTParameterDescriptor& QNT0007Parameters::descriptor (unsigned index)
{
    // Rejects count and above with the same message std::array::at gives.
    if (index >= count)
        throw std::out_of_range ("array::at");

    return descriptors()[index];
}

// Holds one entry per id across all records; emplace keeps the first index if two records ever
// share an id.
const std::map<std::string, unsigned>& QNT0007Parameters::indicesById()
{
    static const auto indices = []
    {
        std::map<std::string, unsigned> map;

        for (const auto& d : descriptors())
            for (const auto* id : d.ids)
                map.emplace (id, static_cast<unsigned> (d.index));

        return map;
    }();

    return indices;
}

// Build the table when the plug-in is loaded, so that no reader (the audio thread included) is the
// first to touch it and pays for its allocations.
[[maybe_unused]] static const bool tableBuiltAtLoad = (QNT0007Parameters::indicesById(), true);

/*
 * Defines the product's four meter descriptors and its list of host meters as function-local
 * statics. The descriptors are filled field by field through a helper that turns 0xRRGGBB integers
 * into colours. A static initializer builds both when the plug-in is loaded, so later readers only
 * read. Lookups by key go through mapAt.
 */
#include "product/metering/QNT0007Meters.h"

#include "product/parameters/mapAt.h"

namespace
{
// Each argument lands in the descriptor field of the same name; the two colours pass through
// QNTColour::fromRGB, so each byte becomes that byte divided by 255.
QNTMeterDescriptor makeMeter (int32_t index, int32_t parameter, bool hasParameter, const char* name,
                              const char* compactName, QNTRect bounds, bool flagA, uint32_t primary, uint32_t secondary,
                              int32_t overlayParameter)
{
    QNTMeterDescriptor m;
    m.index = index;
    m.parameter = parameter;
    m.hasParameter = hasParameter;
    m.name = name;
    m.compactName = compactName;
    m.bounds = bounds;
    m.flagA = flagA;
    m.primaryColour = QNTColour::fromRGB (primary);
    m.secondaryColour = QNTColour::fromRGB (secondary);
    m.overlayParameter = overlayParameter;
    return m;
}
} // namespace

// Each map key is the Key enumerator whose value equals the descriptor's index argument, so
// descriptor (k).index == k.
const std::map<int32_t, QNTMeterDescriptor>& QNT0007Meters::descriptors()
{
    // The sidechain meter shares the threshold fader's rectangle and the input/output meter the
    // output fader's; the readout selector (parameter 18) sits over the history's top edge.
    static const std::map<int32_t, QNTMeterDescriptor> meters{
        {sidechainMeter,
         makeMeter (0, 1, true, "Sidechain Meter", "SidechainMeter", {0, 0, 77, 286}, true, 0x3E3E4E, 0x3E3E4E, 1)},
        {topBarDisplay,
         makeMeter (1, 0, false, "Top Bar Display", "TopBarDisplay", {247, 0, 94, 24}, false, 0x5E5E6E, 0xACACB8, 18)},
        {grHistory,
         makeMeter (2, 0, false, "GR History", "GRHistory", {77, 0, 276, 165}, true, 0x5E5E6E, 0xACACB8, 18)},
        {inputOutputMeter, makeMeter (3, 7, true, "Input Output Meter", "InputOutputMeter", {353, 0, 77, 219}, true,
                                      0x3E3E4E, 0x3E3E4E, 7)},
    };

    return meters;
}

const QNTMeterDescriptor& QNT0007Meters::descriptor (int32_t key) { return mapAt (descriptors(), key); }

const std::vector<QNT0007Meters::HostMeter>& QNT0007Meters::hostMeters()
{
    // The one host meter reports meter 2's kind as 2, the gain-reduction category.
    static const std::vector<HostMeter> meters{{"Gain Reduction", 2}};
    return meters;
}

// Built when the plug-in is loaded, before any reader needs them.
[[maybe_unused]] static const bool metersBuiltAtLoad =
    (QNT0007Meters::descriptors(), QNT0007Meters::hostMeters(), true);

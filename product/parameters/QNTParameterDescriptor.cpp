/*
 * Implements the descriptor's lookups: the layout rule that applies to an input/output pair,
 * exact-value checks in the two disable maps, and the bipolar test.
 */
#include "product/parameters/QNTParameterDescriptor.h"

#include "dsp/handover/QNTChecked.h"

#include <algorithm>

float QNTParameterDescriptor::LayoutRule::getValue() const { return readChecked (value, valueValid); }

const QNTParameterDescriptor::LayoutRule* QNTParameterDescriptor::findLayoutRule (int32_t inputLayout,
                                                                                  int32_t outputLayout) const
{
    if (layoutRules.empty())
        return nullptr;

    // Tries the most specific key first. For the link parameters, (1, 1) finds its own mode-1
    // rule, while (1, 2) misses three keys and gets (-1, -1), mode 0 held at 0.
    const LayoutKey keys[] = {{inputLayout, outputLayout}, {inputLayout, -1}, {-1, outputLayout}, {-1, -1}};

    for (const auto& key : keys)
        if (auto found = layoutRules.find (key); found != layoutRules.end())
            return &found->second;

    // Rules exist but none matches: the parameter applies on this layout, as under mode 1.
    static constexpr LayoutRule available{1, 0.0f, false};
    return &available;
}

// Float keys match only exactly, so 0.0001 never finds the 0.0 entry.
static bool listedFor (const std::map<float, std::vector<int32_t>>& map, float realValue, int32_t dependent)
{
    const auto entry = map.find (realValue);

    if (entry == map.end())
        return false;

    return std::find (entry->second.begin(), entry->second.end(), dependent) != entry->second.end();
}

bool QNTParameterDescriptor::disables (float realValue, int32_t dependent) const
{
    return listedFor (disableMap, realValue, dependent);
}

bool QNTParameterDescriptor::disablesDrawing (float realValue, int32_t dependent) const
{
    return listedFor (sketchDisableMap, realValue, dependent);
}

bool QNTParameterDescriptor::isBipolar() const { return valueKind == 0 && minimum < 0.0f && maximum > 0.0f; }

#pragma once

#include "product/layout/QNTProductGeometry.h"

#include <cstdint>
#include <vector>

/** One button of a product's HUD panel, bound to one parameter: each state sets the parameter to
    its value. Plain value; any thread may read it.
*/
struct QNTHUDItem
{
    /** One state of the button. */
    struct State
    {
        /** The parameter's real value in this state. */
        float value = 0.0f;

        /** Shown after the parameter's name in the tooltip; may be null. */
        const char* label = nullptr;
    };

    /** Two-state switch between a special value (state 1) and whatever other value the parameter
        had (state 0), which the button remembers. */
    bool remembersValue = false;

    /** The parameter, 0 to 21. */
    int32_t parameter = 0;

    /** The button's rectangle, editor coordinates. */
    QNTRect bounds;

    /** The states, in click order. */
    std::vector<State> states;
};

/** A product's HUD panel: its rectangle (editor coordinates) and its buttons. This product lists
    none, so its panel is empty and has a zero rectangle. */
struct QNTHUDDescription
{
    QNTRect panel;
    std::vector<QNTHUDItem> items;
};

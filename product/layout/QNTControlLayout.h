#pragma once

#include <cstdint>

/** The placement of one toolbar item of the editor. Plain value, any thread. */
struct QNTControlLayout
{
    /** Item key, equal to the record's key in the layout map. */
    int32_t key = 0;

    /** Left edge in editor points. */
    float x = 0.0f;

    /** Top edge in editor points. */
    float y = 0.0f;

    /** Width in points. */
    float width = 0.0f;

    /** Height in points. */
    float height = 0.0f;

    /** Size code read by the toolbar drawing. */
    int32_t sizeCode = 0;

    /** The bar the item sits in: 0 the middle column, 1 the preset bar, 2 the bottom bar. */
    int32_t bar = 0;
};

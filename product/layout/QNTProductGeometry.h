#pragma once

#include <cstdint>

/** A point or offset in editor points, origin at the editor's top left. */
struct QNTPoint
{
    /** Horizontal position in points. */
    float x = 0.0f;

    /** Vertical position in points, growing downwards. */
    float y = 0.0f;

    /** True when both coordinates are equal. */
    constexpr bool operator== (const QNTPoint&) const = default;
};

/** A width and height in editor points. */
struct QNTSize
{
    /** Width in points. */
    float width = 0.0f;

    /** Height in points. */
    float height = 0.0f;

    /** True when both extents are equal. */
    constexpr bool operator== (const QNTSize&) const = default;
};

/** A rectangle in editor points: top-left corner and extent. */
struct QNTRect
{
    /** Left edge in points. */
    float x = 0.0f;

    /** Top edge in points. */
    float y = 0.0f;

    /** Width in points. */
    float width = 0.0f;

    /** Height in points. */
    float height = 0.0f;

    /** True when all four values are equal. */
    constexpr bool operator== (const QNTRect&) const = default;
};

/** An RGB colour with components 0 to 1. */
struct QNTColour
{
    /** Red component, 0 to 1. */
    float red = 0.0f;

    /** Green component, 0 to 1. */
    float green = 0.0f;

    /** Blue component, 0 to 1. */
    float blue = 0.0f;

    /** Builds a colour from a 24-bit 0xRRGGBB value; each component is stored as n / 255. */
    static constexpr QNTColour fromRGB (uint32_t rgb)
    {
        return {static_cast<float> ((rgb >> 16) & 0xffu) / 255.0f, static_cast<float> ((rgb >> 8) & 0xffu) / 255.0f,
                static_cast<float> (rgb & 0xffu) / 255.0f};
    }

    /** True when all three components are equal. */
    constexpr bool operator== (const QNTColour&) const = default;
};

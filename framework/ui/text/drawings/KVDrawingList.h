#pragma once

#include "framework/ui/text/drawings/KVDrawingElement.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace juce
{
/** A drawing: elements drawn in order, all through one opacity.

    A value type owned by one painter or component at a time; drawn by its owner's drawing code.
*/
struct KVDrawingList
{
    /** The elements, bottom first. */
    std::vector<KVDrawingElement> elements;

    /** 0 to 1; below 1 the whole drawing is composited through one layer of this alpha. */
    float opacity = 1.0f;

    /** Draws every element; the canvas's state is left as it was. Drawing thread. */
    void draw (corvane::sk::SkCanvas* canvas) const;
};

/** Reads one entry of the drawing document (an array of elements; an object's member values in key
    order, a single value as one element, null as none) with the style named by `themeKey` ("dark";
    "default" for elements without it), leaving out every element that lists under
    "hideIfParametersVisible" a parameter missing from `hiddenParameters` (a visible one).

    The document is trusted data built with the plug-in, so a malformed element is a fault, and the
    whole list fails: a value of the wrong JSON type throws nlohmann's type_error 302, an element
    that is not an object type_error 305, a list with too few items ("shake", "blur", a point,
    "fill", "stroke", "dash", "shadow") or points without verbs std::out_of_range naming the key.
    Missing numbers of "bounds" are 0; an element with neither the theme's nor the "default" style
    has no fill and no outline. Any thread.
*/
KVDrawingList readDrawingList (const nlohmann::json& elements, const std::string& themeKey,
                               const std::set<unsigned>& hiddenParameters);
} // namespace juce

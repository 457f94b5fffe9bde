#pragma once

// Small helpers the control kinds share: texts of the descriptor, the extent of a drawing and the
// value a painter shows.

#include "framework/ui/controls/KVXControl.h"
#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>
#include <cmath>

namespace juce
{
/** A Latin-1 C string of the descriptor as a JUCE string; null gives an empty one. Any thread. */
inline String fromLatin1Text (const char* text)
{
    String s;

    for (auto* c = text; c != nullptr && *c != 0; ++c)
        s += static_cast<juce_wchar> (static_cast<unsigned char> (*c));

    return s;
}

/** The union of a drawing's element rectangles: an element's own rectangle when both its sides are
    positive, else its path's bounds; empty ones are skipped. Any thread. */
inline corvane::sk::SkRect drawingBounds (const KVDrawingList& drawing)
{
    auto bounds = corvane::sk::SkRect::MakeEmpty();

    for (const auto& element : drawing.elements)
    {
        const auto& own = element.bounds;
        bounds.join (own.width() > 0.0f && own.height() > 0.0f ? own : element.path.getBounds());
    }

    return bounds;
}

/** How far a value text is scaled down to fit a box's width less `inset` on each side: 1 when it
    fits, else the fitting factor, but never below `smallest`, which keeps it readable (what still
    does not fit is clipped by the caller). Drawing thread. */
inline float fittingTextScale (const KVXTextLine& line, float boxWidth, float inset, float smallest = 0.7f)
{
    const auto width = textLineBounds (line, corvane::sk::SkRect::MakeWH (0, 0)).width();
    const auto room = boxWidth - 2.0f * inset;

    if (width <= room || width <= 0.0f)
        return 1.0f;

    return std::max (smallest, room / width);
}

/** The real value a painter shows for its data: denormalised and display-quantised. Any thread. */
inline float displayedRealValue (unsigned index, const KVXControl::Painter::Data& data)
{
    return quantiseParameterValue (index, denormaliseParameter (index, data.value));
}
} // namespace juce

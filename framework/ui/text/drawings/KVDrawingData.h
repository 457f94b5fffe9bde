#pragma once

#include "framework/ui/text/drawings/KVDrawingJSON.h"

#include <memory>

namespace juce
{
/** The layout components' shared hold on the drawing document: one holder for all of them while
    any is alive, so the document they draw from stays the same between their paints.
*/
struct KVDrawingData
{
    /** The document held. */
    std::shared_ptr<KVDrawingJSON> json;

    /** The living holder, or a new one around KVDrawingJSON::sharedInstance when none lives. Any
        thread. */
    static std::shared_ptr<KVDrawingData> sharedInstance();
};
} // namespace juce

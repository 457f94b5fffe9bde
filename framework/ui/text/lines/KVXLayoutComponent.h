#pragma once

#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/skia/KVXTempJuceSkiaComponent.h"
#include "framework/ui/text/drawings/KVDrawingData.h"
#include "framework/ui/text/drawings/KVDrawingList.h"

#include <cstdint>
#include <memory>
#include <set>

namespace juce
{
/** The window's static artwork of one pane, the background and the labels of the control groups,
    drawn from the drawing document through JUCE's paint path. The editor makes one for the main
    pane and one for the advanced pane and renders both into its background image.

    Constructed and given data on the message thread; painted wherever JUCE paints it (the message
    thread or JUCE's GL thread), which is the single reader of the data mover.
*/
class KVXLayoutComponent : public KVXTempJuceSkiaComponent
{
public:
    /** What the drawing depends on; published whole from the message thread. */
    struct Data
    {
        /** An editor language number (0 English). */
        int32_t language = 0;

        /** 1 dark, any other value the default theme. */
        int32_t theme = 0;

        /** Indexes of the parameters whose hidden flag is set. */
        std::set<unsigned int> hiddenSet;
    };

    /** Takes the shared document holder and publishes (language, theme, no hidden parameters).
        Message thread. */
    KVXLayoutComponent (int32_t language, int32_t theme, bool advancedPane);

    /** Publishes `data` for the next paint and asks for a repaint of the whole component. Message
        thread. */
    void setData (const Data& data);

    /** Draws the background, then the group labels, rebuilding each list only when what it depends
        on changed since the last drawing. Painting thread. */
    void paintSkia (corvane::sk::SkCanvas* canvas) override;

private:
    const bool advancedPane;
    QNTDataMover<Data> mover;
    Data drawnData;            // painting thread, after construction
    KVDrawingList background;  // painting thread, after construction
    KVDrawingList clumpLabels; // painting thread, after construction
    KVDrawingList flagDrawing;
    std::shared_ptr<KVDrawingData> drawing;

    JUCE_DECLARE_NON_COPYABLE (KVXLayoutComponent)
};
} // namespace juce

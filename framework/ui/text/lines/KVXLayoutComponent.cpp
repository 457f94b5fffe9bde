/*
 * Draws the drawing document's background artwork with the group labels on top, rebuilding each
 * list only when its inputs change. setData writes new Data into mover, publishes it and requests
 * a repaint. paintSkia reads the newest published Data and compares it with drawnData to decide
 * what to rebuild. It then draws the background and the labels.
 */
#include "framework/ui/text/lines/KVXLayoutComponent.h"

#include <exception>
#include <utility>

namespace juce
{
KVXLayoutComponent::KVXLayoutComponent (int32_t language, int32_t theme, bool advancedPaneToUse)
    : advancedPane (advancedPaneToUse), drawing (KVDrawingData::sharedInstance())
{
    setInterceptsMouseClicks (false, false);
    mover.publish();

    // Both lists start empty, so the first paint rebuilds both of them.
    drawnData = Data{language, theme, {}};
    mover.writerData = drawnData;
    mover.publish();

    flagDrawing = drawing->json->readFlag ("arm");
}

void KVXLayoutComponent::setData (const Data& data)
{
    // The data is written and published before repaint, so the next paint sees it.
    mover.writerData = data;
    mover.publish();
    repaint();
}

void KVXLayoutComponent::paintSkia (corvane::sk::SkCanvas* canvas)
{
    const auto* newest = mover.read();

    if (newest == nullptr)
        return;

    const auto& data = *newest;
    const bool themeChanged = data.theme != drawnData.theme;
    const bool hiddenChanged = data.hiddenSet != drawnData.hiddenSet;
    // For example, a change of language alone rebuilds only the labels, and the background is
    // kept.
    const bool rebuildLabels =
        themeChanged || hiddenChanged || data.language != drawnData.language || clumpLabels.elements.empty();
    const bool rebuildBackground = themeChanged || hiddenChanged || background.elements.empty();

    // A malformed element throws out of the reader; on JUCE's GL thread nothing above would catch
    // it, so both lists stay as they were drawn last and the next paint tries again.
    try
    {
        // Both lists are built before either is assigned, so a throw from either reader leaves
        // both old lists in place.
        KVDrawingList labels, artwork;

        if (rebuildLabels)
            labels = drawing->json->readGroupLabels (advancedPane, data.language, data.theme, data.hiddenSet);

        if (rebuildBackground)
            artwork = drawing->json->readBackground (advancedPane, data.theme, data.hiddenSet);

        if (rebuildLabels)
            clumpLabels = std::move (labels);

        if (rebuildBackground)
            background = std::move (artwork);

        // drawnData moves forward only on success, so after a failed read the next paint sees the
        // same difference and rebuilds again.
        drawnData = data;
    }
    catch (const std::exception&)
    {
    }

    // The background is drawn first so that the labels sit over it.
    background.draw (canvas);
    clumpLabels.draw (canvas);
}
} // namespace juce

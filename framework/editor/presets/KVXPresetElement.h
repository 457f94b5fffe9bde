#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/lines/KVXParagraph.h"

#include <atomic>
#include <memory>
#include <string>

namespace juce
{
/** One row of the preset browser: the preset's name and note wrapped to the row's width, the
    selection highlight and the favourite star. It reports its mouse events to its section, which
    applies, reorders or asks for the menu.

    Message thread, except the painter's `paint` (drawing thread), which reads only the painter's
    atomics and the paragraph handed over whole through its slot.
*/
class KVXPresetElement : public KVXComponent, public KVXSignals::Trackable
{
public:
    class Painter;

    /** Width of the left gutter that holds the selection bar and the favourite star, points. */
    static constexpr int gutterWidth = 28;

    /** The row of `record`, which sits at `presetIndex` of the controller's list. Follows the
        controller's selection, modified flag and favourite from now on. */
    KVXPresetElement (std::shared_ptr<KVXPresetController> controller, const KVXPresetRecord& record,
                      unsigned presetIndex);

    ~KVXPresetElement() override;

    /** Lays the text out for `width` (reusing the last layout at the same width), sets the row's
        size and returns its height: the text's height plus 3 points. */
    int layoutForWidth (int width);

    /** Follows the controller's modified flag (the argument is ignored). */
    void updateModified (bool);

    /** Hands the selected index to the painter; the list asks for the repaint. */
    void setSelectedIndex (unsigned index);

    /** Hands the controller's favourite to the painter; nothing is repainted here. */
    void updateFavorite();

    /** The preset's index in the controller's whole list. */
    unsigned getPresetIndex() const noexcept { return presetIndex; }

    /** The preset's uuid. */
    const String& getUuid() const noexcept { return record.uuid; }

    /** True while this is the selected preset and the controller reports it modified. */
    bool isModified() const noexcept { return modified; }

    /** The painter, for its state. */
    Painter& getPainter() const noexcept { return *painter; }

    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;

    /** False: keys go on to the list. */
    bool keyPressed (const KeyPress&) override { return false; }

    /** Forgets the layout when the size changes from outside, so the next `layoutForWidth`
        builds the text again. */
    void resized() override;

    /** (uuid in UTF-8, the event, whether it is the release). */
    KVXSignals::Signal<void (std::string, const MouseEvent&, bool)> mouseEvent;

private:
    bool computeModified() const;

    std::shared_ptr<KVXPresetController> controller;
    KVXPresetRecord record;
    const unsigned presetIndex;
    int layoutWidth = 0;
    int textHeight = 0;
    bool laidOutSelected = false; // the text's ink depends on it
    bool modified = false;
    bool sizingItself = false;
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (KVXPresetElement)
};

/** Draws a row: highlight and darker bar when selected, the star when favourite, then the text.
    `paint` runs on the drawing thread; the fields are written on the message thread. */
class KVXPresetElement::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** -1 in either index means none. */
    Painter (int rowIndex, int selected, int favorite);

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** The laid-out text; empty until the first layout. */
    QNTSharedSlot<KVXParagraph> paragraph;

    /** The row's preset index. */
    const int index;

    /** The controller's selected and favourite indices as last handed over. */
    std::atomic<int> selectedIndex;
    std::atomic<int> favoriteIndex;
};
} // namespace juce

#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/editor/presets/KVXPresetElement.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/skia/KVXMetaComponentWithBackground.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** One section of the preset browser: a 20-point title bar with a disclosure button and the
    section's name, and below it, while expanded, one row per preset. In a section of the user file
    a vertical drag reorders the presets; the drag layer on top draws the drop line.

    Message thread, except the painters' `paint` (drawing thread), which read only atomics and the
    title shaped once before the painter was installed.
*/
class KVXHeaderElement : public KVXMetaComponentWithBackground, public KVXSignals::Trackable
{
public:
    class Painter;
    class DraggableElement;

    /** Height of the title bar, points. */
    static constexpr int barHeight = 20;

    /** The section at `sectionIndex` of the controller's sections with a row for each of its
        presets, expanded as the controller's flag says. */
    KVXHeaderElement (std::shared_ptr<KVXPresetController> controller, unsigned sectionIndex);

    ~KVXHeaderElement() override;

    /** Flips the section's expanded flag in the controller and shows or hides the rows (the
        click's arguments are ignored). An unknown section stays collapsed. */
    void toggleExpanded (unsigned, unsigned);

    /** Follows the controller opening section `index`. */
    void syncExpanded (unsigned index);

    /** A row's press, drag or release: applies, reorders or asks for the preset menu. */
    void handleRowMouse (std::string uuid, const MouseEvent& event, bool released);

    /** Any click on the bar toggles the section. */
    void mouseDown (const MouseEvent& event) override;

    /** False: keys go on to the list. */
    bool keyPressed (const KeyPress&) override { return false; }

    /** Stacks the rows below the bar and places the drag layer over them. */
    void resized() override;

    /** Ticks the rows (while showing or forced) and the disclosure button. */
    bool updateAnimations (bool force) override;

    unsigned getSectionIndex() const noexcept { return sectionIndex; }
    bool isReadOnly() const noexcept { return readOnly; }
    unsigned getFirstPresetIndex() const noexcept { return firstPresetIndex; }
    const std::vector<std::shared_ptr<KVXPresetElement>>& getRows() const noexcept { return rows; }
    KVXTextButton& getDisclosureButton() noexcept { return *disclosureButton; }
    DraggableElement& getDragLayer() noexcept { return *dragLayer; }
    Painter& getPainter() noexcept { return *painter; }

    /** The section was expanded or collapsed. */
    KVXSignals::Signal<void()> layoutChanged;

    /** A row asked for the preset menu: the preset's uuid. */
    KVXSignals::Signal<void (std::string)> presetMenuRequested;

private:
    void applyExpanded (bool expanded);
    std::optional<unsigned> dropTarget() const;

    std::shared_ptr<KVXPresetController> controller;
    const unsigned sectionIndex;
    bool readOnly = false;
    unsigned firstPresetIndex = 0;
    std::shared_ptr<KVXTextButton> disclosureButton;
    std::vector<std::shared_ptr<KVXPresetElement>> rows;
    std::unique_ptr<DraggableElement> dragLayer;
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (KVXHeaderElement)
};

/** Draws the title bar, the lines under it and along the bottom, and the title. */
class KVXHeaderElement::Painter : public KVXSkiaComponent::PainterBase
{
public:
    explicit Painter (KVXShapedText shapedTitle) : title (std::move (shapedTitle)) {}

    void paint (corvane::sk::SkCanvas* canvas) override;

    std::atomic<bool> expanded{false};
    std::atomic<bool> lastSection{false};

    /** Shaped once, before the painter is installed; read only afterwards. */
    const KVXShapedText title;
};

/** The layer over a section's rows that shows where a dragged row would land. Takes no clicks and
    no focus; hidden while no drag is going on. Message thread, except the painter. */
class KVXHeaderElement::DraggableElement : public KVXComponent
{
public:
    class Painter;

    explicit DraggableElement (std::vector<std::shared_ptr<KVXPresetElement>> sectionRows);
    ~DraggableElement() override;

    /** Starts dragging row `row` of the section; nothing with fewer than two rows or past the end. */
    void startDrag (unsigned row);

    /** Hides the layer and forgets the drag. */
    void endDrag();

    bool dragging = false;
    unsigned draggedRow = 0;
    int dragOffset = 0;
    std::vector<std::shared_ptr<KVXPresetElement>> rows;
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (DraggableElement)
};

/** Draws the drop line, 3 points wide, across the layer at `lineY` while `showLine` is set. */
class KVXHeaderElement::DraggableElement::Painter : public KVXSkiaComponent::PainterBase
{
public:
    void paint (corvane::sk::SkCanvas* canvas) override;

    std::atomic<int> lineY{0};
    std::atomic<bool> showLine{false};
};
} // namespace juce

/*
 * Builds and drives one preset-browser section: a title bar whose painter draws a shaded bar and
 * the section's name, the preset rows beneath it, and a drag layer over the rows. Expansion lives
 * in the controller's per-section flag. The constructor, toggleExpanded and syncExpanded all end
 * in applyExpanded, which shows or hides the rows, resizes the section and emits layoutChanged.
 * Row presses, drags and releases arrive through handleRowMouse. It applies the preset, starts a
 * drag on the layer, places the drop line using dropTarget and, on release, asks the controller to
 * move the preset. The painters read only atomics and the title, which is shaped before the
 * painter is installed.
 */
#include "framework/editor/presets/KVXHeaderElement.h"

#include "framework/ui/canvas/paint/SkGradientShader.h"
#include "framework/ui/colour/KVXLookAndFeel.h"

namespace juce
{
namespace sk = corvane::sk;

namespace
{
constexpr uint32_t outlineColour = 0xFF111111u;
const char* const collapsedGlyph = "\xee\x84\x94"; // U+E114
const char* const expandedGlyph = "\xee\x84\x93";  // U+E113

// One step of the section bar's shading: towards white in the dark theme, towards black otherwise.
uint32_t shade (uint32_t argb, float factor, bool dark)
{
    // The alpha byte is kept as it is; only the three colour channels are stepped.
    uint32_t result = argb & 0xFF000000u;

    for (const int shift : {16, 8, 0})
    {
        const float c = static_cast<float> ((argb >> shift) & 0xFFu);
        // Example with factor 0.8 and a channel of 128: not dark gives 128 × 0.8 = 102.4,
        // truncated to 102; dark gives 255 − 127 × 0.8 = 153.4, truncated to 153.
        const float stepped = dark ? 255.0f - (255.0f - c) * factor : c * factor;
        // For factors between 0 and 1 the stepped value stays within 0 to 255, so the shifted byte
        // never spills into the next channel.
        result |= static_cast<uint32_t> (stepped) << shift;
    }

    return result;
}

sk::SkPaint fillPaint (uint32_t argb)
{
    sk::SkPaint paint;
    paint.setColor (argb);
    return paint;
}

KVXShapedText shapeTitle (const KVXPresetController& controller, unsigned sectionIndex, uint32_t colour)
{
    KVXShapedText title;
    // An index past the controller's sections gives an empty title instead of reading out of
    // range.
    const String name = sectionIndex < controller.sections.size() ? controller.sections[sectionIndex].name : String();
    title.shape (name.toStdString(), KVXFont (0, colour, 0, outlineColour, 0, 14.0f), {0.0f, 0.0f});
    return title;
}
} // namespace

KVXHeaderElement::KVXHeaderElement (std::shared_ptr<KVXPresetController> controllerToUse, unsigned index)
    : controller (std::move (controllerToUse)), sectionIndex (index)
{
    // known guards every later access to sections[sectionIndex]; an unknown section gets no rows,
    // starts collapsed and is not read-only.
    const bool known = sectionIndex < controller->sections.size();
    // Only sections whose isUser is zero are read-only; they never get the drag layer as a child,
    // and handleRowMouse never reorders in them.
    readOnly = known && controller->sections[sectionIndex].isUser == 0;
    disclosureButton = std::make_shared<KVXTextButton> (0u, 2u);

    // The title is shaped before the painter is installed, so the drawing thread never sees it change.
    const uint32_t text = scaffold->findColour (KVXLookAndFeel::textColour);
    painter = std::make_shared<Painter> (shapeTitle (*controller, sectionIndex, text));
    setPainter (painter);

    if (known)
    {
        const auto& section = controller->sections[sectionIndex];
        // Row i stands for controller preset firstPreset + i; handleRowMouse uses the same sum to
        // turn a dragged row back into a preset index.
        firstPresetIndex = section.firstPreset;

        // The loop stops at presetCount or at the end of the controller's presets, whichever comes
        // first.
        for (unsigned i = 0; i < section.presetCount && firstPresetIndex + i < controller->presets.size(); ++i)
        {
            auto row = std::make_shared<KVXPresetElement> (controller, controller->presets[firstPresetIndex + i],
                                                           firstPresetIndex + i);
            row->mouseEvent.connect (&KVXHeaderElement::handleRowMouse, this);
            rows.push_back (std::move (row));
        }
    }

    // Each row is kept alive in heldChildren and marked visible before it is added; applyExpanded
    // further down sets the real visibility.
    for (const auto& row : rows)
    {
        heldChildren.push_back (row);
        row->setVisible (true);
        addChildComponent (*row);
    }

    // The layer gets its own copy of the row pointers, in the same order as rows.
    dragLayer = std::make_unique<DraggableElement> (rows);

    const KVXFont glyphFont (3, text, 1, outlineColour, 0, 13.0f);
    disclosureButton->setStateText (0, collapsedGlyph, glyphFont, false);
    disclosureButton->setStateText (1, expandedGlyph, glyphFont, false);
    disclosureButton->setWantsKeyboardFocus (false);
    disclosureButton->cycling = false;
    // The button is a barHeight square at the bar's left; Painter::paint starts the title at x =
    // barHeight, right of it.
    disclosureButton->setBounds (0, 0, barHeight, barHeight);
    disclosureButton->scaffold->setColour (2, 0x00000000u);
    disclosureButton->scaffold->setColour (4, 0x00000000u);
    disclosureButton->clickSignal.connect (&KVXHeaderElement::toggleExpanded, this);
    heldChildren.push_back (disclosureButton);
    addAndMakeVisible (*disclosureButton);

    // The section starts in the controller's stored expansion; an unknown section starts
    // collapsed.
    applyExpanded (known && controller->sections[sectionIndex].expanded);
    controller->sectionExpanded.connect (&KVXHeaderElement::syncExpanded, this);
    // Only the final section leaves out the one-point line along its bottom edge.
    painter->lastSection.store (known && sectionIndex + 1 == controller->sections.size());

    // A read-only section never has the layer as a child, so no drop line shows there.
    if (!readOnly)
        addChildComponent (*dragLayer);

    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
}

KVXHeaderElement::~KVXHeaderElement()
{
    // The drag layer is owned here, not by JUCE: take it out of the child list before it goes.
    removeAllChildren();
}

void KVXHeaderElement::toggleExpanded (unsigned, unsigned)
{
    bool expanded = false;

    // An unknown section's flag is left alone and the section collapses.
    if (sectionIndex < controller->sections.size())
    {
        auto& flag = controller->sections[sectionIndex].expanded;
        flag = !flag;
        expanded = flag;
    }

    applyExpanded (expanded);
}

void KVXHeaderElement::syncExpanded (unsigned index)
{
    // sectionExpanded reaches every header; each one reacts only to its own index.
    if (index != sectionIndex)
        return;

    applyExpanded (sectionIndex < controller->sections.size() && controller->sections[sectionIndex].expanded);
}

void KVXHeaderElement::applyExpanded (bool expanded)
{
    for (const auto& row : rows)
        row->setVisible (expanded);

    // Collapsed or empty, the section is just the bar; expanded, it reaches the bottom of the last
    // row as stacked by resized. For example, three 20-point rows from y = 21 give 81.
    const int height = !expanded ? barHeight : rows.empty() ? barHeight : rows.back()->getBottom();
    setBounds (getX(), getY(), getWidth(), height);
    disclosureButton->setState (expanded ? 1u : 0u, false);
    painter->expanded.store (expanded);
    layoutChanged.emit();
}

void KVXHeaderElement::mouseDown (const MouseEvent& event)
{
    // A right click on the bar (or one forwarded by its disclosure button) is no request to fold.
    if (event.mods.isPopupMenu())
        return;

    // The dirty flag makes the bar repaint with the new disclosure state.
    toggleExpanded (0, 0);
    scaffold->dirty.store (true);
}

std::optional<unsigned> KVXHeaderElement::dropTarget() const
{
    const int d = dragLayer->dragOffset;
    const unsigned r = dragLayer->draggedRow;

    if (r >= rows.size())
        return std::nullopt;

    // top is where the dragged row's top edge now sits; d is negative when dragging upwards.
    const int top = rows[r]->getY() + d;

    for (unsigned i = 0; i < rows.size(); ++i)
    {
        const auto& row = *rows[i];

        // Rows of height 20 at y = 21, 41, 61. Dragging row 2 up by 30 gives top = 31, exactly row
        // 0's midpoint, so t = 0. Dragging row 0 down by 30 gives top = 51, first reached at row
        // 1's midpoint, so t = 2.
        if (top <= row.getY() + row.getHeight() / 2)
        {
            // t is a slot between rows: slot i lies above row i, slot rows.size() below the last
            // row. Dragging down lands after the row reached, dragging up before it.
            const unsigned t = d >= 0 ? i + 1 : i;

            // Slots r and r + 1 both touch the dragged row, so dropping there would leave the
            // order unchanged.
            if (t == r || t == r + 1)
                return std::nullopt;

            return t;
        }
    }

    return std::nullopt;
}

void KVXHeaderElement::handleRowMouse (std::string uuid, const MouseEvent& event, bool released)
{
    // The list is rebuilt only on a later message-loop turn after a reload, so a row may still show
    // a preset that is gone: an event on it does nothing (applying it would throw out of the mouse
    // handler and end the host).
    if (!controller->findPresetIndex (String (uuid)).has_value())
    {
        // A stale row still ends the drag, so the layer does not stay visible with dragging set.
        if (released)
            dragLayer->endDrag();

        return;
    }

    if (released)
    {
        if (!readOnly && dragLayer->dragging)
        {
            const auto target = dropTarget();
            const unsigned dragged = dragLayer->draggedRow;
            // draggedRow counts within the section; adding firstPresetIndex gives the controller's
            // index.
            const unsigned index = firstPresetIndex + dragged;

            // After a reload the position may hold another preset: move only the one dragged.
            const bool stillThere = index < controller->presets.size() && dragged < rows.size() &&
                                    controller->presets[index].uuid == rows[dragged]->getUuid();

            if (target.has_value() && stillThere)
                controller->moveUserPreset (index, dragged < *target ? *target - 1 : *target);
        }

        // Every release ends the drag, whether a move was made or not.
        dragLayer->endDrag();
        return;
    }

    if (event.mods.isPopupMenu())
    {
        presetMenuRequested.emit (uuid);
        return;
    }

    // Every press and every drag event applies the row's preset before any drag handling.
    controller->applyPresetByUuid (uuid);

    // Read-only sections and presses without movement stop here; only drags in a user section go
    // on.
    if (readOnly || !event.mouseWasDraggedSinceMouseDown())
        return;

    if (!dragLayer->dragging)
    {
        // The first drag event finds the row by uuid; startDrag refuses sections with fewer than
        // two rows, which keep dragging false.
        for (unsigned i = 0; i < rows.size(); ++i)
            if (rows[i]->getUuid() == String (uuid))
            {
                dragLayer->startDrag (i);
                break;
            }
    }

    dragLayer->dragOffset = event.getDistanceFromDragStartY();
    auto& linePainter = *dragLayer->painter;

    if (const auto target = dropTarget(); target.has_value() && dragLayer->dragging)
    {
        // The line marks the target row's top in the layer's coordinates; the slot after the last
        // row puts it at the layer's bottom.
        linePainter.lineY.store (*target < rows.size() ? rows[*target]->getY() - dragLayer->getY()
                                                       : dragLayer->getHeight());
        linePainter.showLine.store (true);
    }
    else
    {
        linePainter.showLine.store (false);
    }

    dragLayer->scaffold->dirty.store (true);
}

void KVXHeaderElement::resized()
{
    // Rows start one point below the bar, leaving room for the line painted under it while
    // expanded.
    int y = barHeight + 1;

    for (const auto& row : rows)
    {
        row->setBounds (0, y, row->getWidth(), row->getHeight());
        y = row->getBottom();
    }

    // The layer covers everything below the bar; a section no taller than the bar gives it zero
    // height, not a negative one.
    dragLayer->setBounds (0, barHeight, getWidth(), std::max (getHeight() - barHeight, 0));
}

bool KVXHeaderElement::updateAnimations (bool force)
{
    bool changed = false;

    // Rows tick only while the section is on screen unless forced; the disclosure button ticks on
    // every call.
    if (isShownOnDesktop (*this) || force)
        for (const auto& row : rows)
            changed = row->updateAnimations (false) || changed;

    return disclosureButton->updateAnimations (force) || changed;
}

void KVXHeaderElement::Painter::paint (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || scaffold == nullptr)
        return;

    const float w = static_cast<float> (scaffold->bounds.getWidth());
    const float h = static_cast<float> (scaffold->bounds.getHeight());
    const bool dark =
        scaffold->lookAndFeel != nullptr && scaffold->lookAndFeel->getTheme() == KVXLookAndFeel::darkTheme;
    const uint32_t bar = scaffold->findColour (KVXLookAndFeel::frameworkColour8);
    // Both separator lines use one step further than the bar colour: darker in the light theme,
    // lighter in the dark one.
    const uint32_t line = shade (bar, 0.8f, dark);

    const sk::SkPoint points[2] = {{0.0f, 0.0f}, {0.0f, static_cast<float> (barHeight)}};
    const sk::SkColor colours[2] = {shade (bar, 0.9090909f, dark), shade (bar, 0.8695652f, dark)};
    sk::SkPaint gradient;
    gradient.setShader (sk::SkGradientShader::MakeLinear (points, colours, nullptr, 2, sk::SkTileMode::kClamp));
    canvas->drawRect (sk::SkRect::MakeXYWH (0.0f, 0.0f, w, static_cast<float> (barHeight)), gradient);

    // The bottom separator is the last point of the section's height, whatever that height is.
    if (!lastSection.load())
        canvas->drawRect (sk::SkRect::MakeLTRB (0.0f, h - 1.0f, w, h), fillPaint (line));

    if (expanded.load())
        canvas->drawRect (
            sk::SkRect::MakeLTRB (0.0f, static_cast<float> (barHeight), w, static_cast<float> (barHeight + 1)),
            fillPaint (line));

    title.draw (canvas, {0.0f, 0.0f}, {static_cast<float> (barHeight), 0.0f},
                {w + static_cast<float> (barHeight), static_cast<float> (barHeight)});
}

//==============================================================================
KVXHeaderElement::DraggableElement::DraggableElement (std::vector<std::shared_ptr<KVXPresetElement>> sectionRows)
    : rows (std::move (sectionRows)), painter (std::make_shared<Painter>())
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setPainter (painter);
    // The layer starts hidden, with no drag recorded.
    endDrag();
}

KVXHeaderElement::DraggableElement::~DraggableElement() = default;

void KVXHeaderElement::DraggableElement::startDrag (unsigned row)
{
    // A single row has nowhere to go, so no drag starts and dragging stays false.
    if (rows.size() < 2 || row >= rows.size())
        return;

    dragging = true;
    draggedRow = row;
    setVisible (true);
}

void KVXHeaderElement::DraggableElement::endDrag()
{
    setVisible (false);
    dragging = false;
    draggedRow = 0;
    dragOffset = 0;
}

void KVXHeaderElement::DraggableElement::Painter::paint (sk::SkCanvas* canvas)
{
    // handleRowMouse clears showLine whenever there is no drop target, so nothing is drawn then.
    if (canvas == nullptr || scaffold == nullptr || !showLine.load())
        return;

    sk::SkPaint paint;
    paint.setColor (scaffold->findColour (KVXLookAndFeel::frameworkColour1));
    paint.setStroke (true);
    paint.setStrokeWidth (3.0f);
    const float y = static_cast<float> (lineY.load());
    canvas->drawLine (0.0f, y, static_cast<float> (scaffold->bounds.getWidth()), y, paint);
}
} // namespace juce

#include "framework/editor/presets/KVXPresetElement.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/lines/KVXShapedText.h"

namespace juce
{
namespace sk = corvane::sk;

namespace
{
constexpr uint32_t outlineColour = 0xFF111111u;

uint32_t withAlpha (uint32_t argb, uint32_t alpha) { return (alpha << 24) | (argb & 0x00FFFFFFu); }

int favoriteOf (const KVXPresetController& controller)
{
    // Without a named favourite the index is only the fallback selection: no star then.
    return controller.hasFavorite ? static_cast<int> (controller.favoriteIndex) : -1;
}

int selectionOf (const KVXPresetController& controller)
{
    return controller.selectedIndex.has_value() ? static_cast<int> (*controller.selectedIndex) : -1;
}

/** The ink of a row's texts and star: the theme's text colour, except on the selection, whose
    fill is light in both themes: there a light (dark theme) text colour gives way to the dark ink
    at the same alpha, which alone reads on it. */
uint32_t rowInk (uint32_t text, bool selected)
{
    const auto channel = [text] (int shift) { return (text >> shift) & 0xFFu; };
    const bool lightInk = channel (16) + channel (8) + channel (0) > 3u * 0x80u;
    return selected && lightInk ? (text & 0xFF000000u) : text;
}

// Notes are set back from the names by their alpha, yet must still read on every row fill.
constexpr uint32_t noteAlpha = 0xB3;

sk::SkPaint fillPaint (uint32_t argb)
{
    sk::SkPaint paint;
    paint.setColor (argb);
    return paint;
}
} // namespace

KVXPresetElement::KVXPresetElement (std::shared_ptr<KVXPresetController> controllerToUse,
                                    const KVXPresetRecord& presetRecord, unsigned index)
    : controller (std::move (controllerToUse)), record (presetRecord), presetIndex (index)
{
    setWantsKeyboardFocus (true);
    modified = computeModified();
    painter =
        std::make_shared<Painter> (static_cast<int> (presetIndex), selectionOf (*controller), favoriteOf (*controller));
    setPainter (painter);

    controller->presetModifiedChanged.connect (&KVXPresetElement::updateModified, this);
    controller->presetSelected.connect (&KVXPresetElement::setSelectedIndex, this);
    controller->favoriteChanged.connect (&KVXPresetElement::updateFavorite, this);
}

KVXPresetElement::~KVXPresetElement() = default;

bool KVXPresetElement::computeModified() const
{
    // A list without a selection has no modified row (a controller with presets always selects).
    return controller->selectedIndex.has_value() && *controller->selectedIndex == presetIndex &&
           controller->presetModified;
}

int KVXPresetElement::layoutForWidth (int width)
{
    const bool selected = controller->selectedIndex.has_value() && *controller->selectedIndex == presetIndex;
    const uint32_t text = rowInk (scaffold->findColour (KVXLookAndFeel::textColour), selected);

    if (width != layoutWidth || selected != laidOutSelected)
    {
        laidOutSelected = selected;
        auto built = std::make_shared<KVXParagraph>();
        built->resetBuilder (false);
        built->addText (record.name.toStdString(), KVXFont (0, text, 0, outlineColour, 0, 14.0f));

        if (record.note.isNotEmpty())
        {
            // Thin space, en dash, thin space.
            built->addText ("\xe2\x80\x89\xe2\x80\x93\xe2\x80\x89",
                            KVXFont (1, withAlpha (text, 0x40), 1, outlineColour, 0, 14.0f));
            built->addText (record.note.toStdString(),
                            KVXFont (1, withAlpha (text, noteAlpha), 0, outlineColour, 0, 14.0f));
        }

        built->layout (static_cast<float> (width - getLookAndFeel().getDefaultScrollbarWidth() - gutterWidth));
        const auto* laidOut = built->getParagraph();
        textHeight = laidOut != nullptr ? static_cast<int> (laidOut->getHeight()) : 0;
        layoutWidth = width;
        painter->paragraph.store (std::move (built));
    }

    // The size set here is the one the layout was made for: it must not clear the cache.
    const int height = textHeight + 3;
    const ScopedValueSetter<bool> keep (sizingItself, true);
    setBounds (getX(), getY(), width, height);
    return height;
}

void KVXPresetElement::updateModified (bool)
{
    const bool now = computeModified();

    if (now == modified)
        return;

    modified = now;
    layoutWidth = 0;
    textHeight = 0;
    scaffold->dirty.store (true);
}

void KVXPresetElement::setSelectedIndex (unsigned index)
{
    painter->selectedIndex.store (static_cast<int> (index));

    // The text's ink follows the selection; its size does not change.
    if (layoutWidth != 0 && (index == presetIndex) != laidOutSelected)
        layoutForWidth (layoutWidth);
}

void KVXPresetElement::updateFavorite() { painter->favoriteIndex.store (favoriteOf (*controller)); }

void KVXPresetElement::mouseDown (const MouseEvent& event)
{
    mouseEvent.emit (record.uuid.toStdString(), event, false);
}

void KVXPresetElement::mouseDrag (const MouseEvent& event)
{
    mouseEvent.emit (record.uuid.toStdString(), event, false);
}

void KVXPresetElement::mouseUp (const MouseEvent& event) { mouseEvent.emit (record.uuid.toStdString(), event, true); }

void KVXPresetElement::resized()
{
    if (sizingItself)
        return;

    layoutWidth = 0;
    textHeight = 0;
}

//==============================================================================
KVXPresetElement::Painter::Painter (int rowIndex, int selected, int favorite)
    : index (rowIndex), selectedIndex (selected), favoriteIndex (favorite)
{
}

void KVXPresetElement::Painter::paint (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || scaffold == nullptr)
        return;

    const float w = static_cast<float> (scaffold->bounds.getWidth());
    const float h = static_cast<float> (scaffold->bounds.getHeight());

    if (selectedIndex.load() == index)
    {
        const uint32_t selection = scaffold->findColour (KVXLookAndFeel::frameworkColour7);
        canvas->drawRect (sk::SkRect::MakeXYWH (0.0f, 0.0f, w, h), fillPaint (selection));

        const auto darker = [selection] (int shift)
        { return static_cast<uint32_t> (static_cast<float> ((selection >> shift) & 0xFFu) * 0.8333333f) << shift; };
        const uint32_t bar = 0xFF000000u | darker (16) | darker (8) | darker (0);
        canvas->drawRect (sk::SkRect::MakeXYWH (0.0f, 0.0f, 4.0f, h), fillPaint (bar));
    }

    if (favoriteIndex.load() == index)
        drawSymbol (canvas, "\xee\xa4\x87",
                    rowInk (scaffold->findColour (KVXLookAndFeel::textColour), selectedIndex.load() == index),
                    sk::SkRect::MakeLTRB (4.0f, 0.0f, static_cast<float> (gutterWidth), 20.0f), 18.0f);

    if (const auto text = paragraph.load())
        text->paint (canvas, sk::SkRect::MakeXYWH (static_cast<float> (gutterWidth), 1.25f, w, h), 0, 0);
}
} // namespace juce

/*
 * A heads-up panel of cycling text buttons, one per item, each tied to one parameter.
 * setParameterValue maps an incoming normalised value to the button's state, and a click returns
 * through buttonClicked as a normalised valueRequestSignal. An item that remembers its value keeps
 * the last value other than its second state's value, so leaving that state restores it.
 * setLanguage reloads each state's drawing from the shared document. The panel's painter draws a
 * faint rounded backdrop behind the buttons.
 */
#include "framework/ui/controls/KVXHUDControl.h"

#include "framework/ui/controls/KVXControlDrawing.h"
#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// The button palette's "on" background and outline: the drawings alone show the state.
constexpr int32_t onBackground = 2, onOutline = 3;
constexpr int32_t roundedRectangle = 1;
} // namespace

KVXHUDControl::KVXHUDControl (const QNTHUDDescription& description)
    : panel (description.panel), items (description.items), remembered (items.size(), 0.0f),
      document (KVDrawingJSON::sharedInstance())
{
    for (size_t k = 0; k < items.size(); ++k)
    {
        const auto& item = items[k];

        // Each remembered value starts at the item's first state value.
        if (item.remembersValue && !item.states.empty())
            remembered[k] = item.states.front().value;

        auto button =
            std::make_unique<KVXTextButton> (unsigned (k), unsigned (std::max<size_t> (item.states.size(), 1)));
        button->cycling = true;
        auto& data = button->getPainter().mover.writerData;
        data.shape = roundedRectangle;
        button->getPainter().mover.publish();
        data.shadow = true;
        button->getPainter().mover.publish();
        button->scaffold->setColour (onBackground, 0x00000000);
        button->scaffold->setColour (onOutline, 0x00000000);
        // Button bounds are relative to the panel's origin.
        button->setBounds (int (item.bounds.x - panel.x), int (item.bounds.y - panel.y), int (item.bounds.width),
                           int (item.bounds.height));
        addAndMakeVisible (*button);
        button->clickSignal.connect (&KVXHUDControl::buttonClicked, this);
        buttons.push_back (std::move (button));
    }

    painter = std::make_shared<Painter>();
    setPainter (painter);
}

KVXHUDControl::~KVXHUDControl() = default;

void KVXHUDControl::setParameterValue (unsigned int index, float normalised)
{
    // Only the first item bound to the parameter is updated.
    for (size_t k = 0; k < items.size(); ++k)
    {
        const auto& item = items[k];

        if (item.parameter != int32_t (index))
            continue;

        auto a = quantiseParameterValue (index, denormaliseParameter (index, normalised));
        unsigned int state = 0;

        if (item.remembersValue)
        {
            // A remembering item shows state 1 only when the value equals the second state's
            // value; any other value is remembered and shows state 0.
            if (item.states.size() > 1 && a == item.states[1].value)
            {
                state = 1;
            }
            else
            {
                remembered[k] = a;
                state = 0;
            }
        }
        else
        {
            // Otherwise the real value picks the state directly: 2.7 gives 2, and negative values
            // give 0.
            state = static_cast<unsigned int> (std::max (std::trunc (a), 0.0f));
        }

        buttons[k]->setState (state, false);
        updateTooltip (state, k);
        return;
    }
}

void KVXHUDControl::setLanguage (int language)
{
    // Only states present both in the item and on the button get a drawing.
    for (size_t k = 0; k < items.size(); ++k)
        for (unsigned s = 0; s < items[k].states.size() && s < buttons[k]->getNumStates(); ++s)
        {
            auto data = std::make_shared<KVXTextButton::ButtonData>();
            data->drawing = std::make_unique<KVDrawingList> (document->readHudDrawing (unsigned (k), s, language));
            buttons[k]->setButtonData (s, std::move (data), false);
        }
}

bool KVXHUDControl::updateAnimations (bool force)
{
    for (auto& button : buttons)
        button->updateAnimations (force);

    // Returns false whatever the buttons do.
    return false;
}

void KVXHUDControl::buttonClicked (unsigned int state, unsigned int buttonId)
{
    for (size_t k = 0; k < items.size(); ++k)
    {
        // A click on a state the item does not have is ignored.
        if (buttons[k]->getButtonId() != buttonId || state >= items[k].states.size())
            continue;

        const auto& item = items[k];
        // With states 0 and 1 and 0.4 remembered, clicking state 0 sends 0.4; when the remembered
        // value equals the first state's value, that value is sent as it is.
        auto v = item.states[state].value;

        // Leaving the special value returns to the value the parameter had before it.
        if (item.remembersValue && item.states.size() > 1 && v != item.states[1].value &&
            remembered[k] != item.states[0].value)
            v = remembered[k];

        const auto index = unsigned (item.parameter);
        updateTooltip (state, k);
        valueRequestSignal.emit (index, normaliseParameter (index, v));
        return;
    }
}

void KVXHUDControl::updateTooltip (unsigned int state, size_t k)
{
    const auto& item = items[k];
    // The tooltip is the parameter's name, with the state's label appended after a separator when
    // the label is non-empty.
    auto text = fromLatin1Text (QNTControlTable::descriptor (unsigned (item.parameter)).name);

    if (state < item.states.size())
        if (const auto* label = item.states[state].label; label != nullptr && *label != 0)
            text << String (CharPointer_UTF8 (" \xe2\x80\x94 ")) << fromLatin1Text (label);

    buttons[k]->setTooltip (text);
}

void KVXHUDControl::Painter::paint (sk::SkCanvas* canvas)
{
    // Clipped to corners of radius 2, a faint fill and a blurred 1-point outline cover the
    // scaffold's area; nothing is drawn before a scaffold is set.
    if (scaffold == nullptr)
        return;

    const auto bounds = sk::SkRect::MakeWH (float (scaffold->bounds.getWidth()), float (scaffold->bounds.getHeight()));
    const auto shape = sk::SkRRect::MakeRectXY (bounds, 2.0f, 2.0f);
    const auto saved = canvas->save();
    canvas->clipRRect (shape, sk::SkClipOp::kIntersect, true);

    sk::SkPaint fill;
    fill.setAntiAlias (true);
    fill.setColor (0x0d000000);
    canvas->drawRect (bounds, fill);

    sk::SkPaint outline;
    outline.setAntiAlias (true);
    outline.setStroke (true);
    outline.setStrokeWidth (1.0f);
    outline.setColor (0x2b000000);
    outline.setMaskFilter (
        sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (1.0f)));
    canvas->drawRRect (shape, outline);
    canvas->restoreToCount (saved);
}
} // namespace juce

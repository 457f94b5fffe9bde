#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/widgets/text/KVXTextButton.h"
#include "product/metering/QNTHUDItem.h"

#include <memory>
#include <vector>

namespace juce
{
/** A small panel of multi-state buttons, one per HUD item, each bound to one parameter. A click
    cycles the button's states and asks, through `valueRequestSignal`, for the parameter value of
    the new state; the HUD never sets the parameter itself. A parameter change moves its button to
    the matching state. Each state shows its translated drawing and a tooltip of the parameter's
    name and the state's label.

    Everything but the painter's `paint` runs on the message thread.
*/
class KVXHUDControl : public KVXComponent, public KVXSignals::Trackable
{
public:
    class Painter;

    /** (parameter index, normalised value) a click asks the editor to set. */
    KVXSignals::Signal<void (unsigned int, float)> valueRequestSignal;

    /** Builds one button per item, placed relative to the panel. */
    explicit KVXHUDControl (const QNTHUDDescription& description);
    ~KVXHUDControl() override;

    /** A parameter changed: its first item's button takes the matching state, without animation. */
    void setParameterValue (unsigned int index, float normalised);

    /** Gives every state its drawing in a language (an editor language number). */
    void setLanguage (int language);

    /** Ticks every button; the buttons mark their own layers dirty, so this returns false. */
    bool updateAnimations (bool force) override;

    /** The items the panel was built from, in order. */
    const std::vector<QNTHUDItem>& getItems() const noexcept { return items; }

    /** The buttons, in item order. */
    const std::vector<std::unique_ptr<KVXTextButton>>& getButtons() const noexcept { return buttons; }

private:
    void buttonClicked (unsigned int state, unsigned int buttonId);
    void updateTooltip (unsigned int state, size_t item);

    QNTRect panel;
    std::vector<QNTHUDItem> items;
    std::vector<std::unique_ptr<KVXTextButton>> buttons;
    std::vector<float> remembered;
    std::shared_ptr<KVDrawingJSON> document;
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (KVXHUDControl)
};

/** The panel's backdrop: a faint fill and a soft outline in the component's size. Drawing thread. */
class KVXHUDControl::Painter : public KVXSkiaComponent::PainterBase
{
public:
    void paint (corvane::sk::SkCanvas* canvas) override;
};
} // namespace juce

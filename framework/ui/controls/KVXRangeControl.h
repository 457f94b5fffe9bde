#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/widgets/KVXFocusRing.h"
#include "framework/ui/widgets/KVXKeyHandler.h"

#include <atomic>
#include <memory>

namespace juce
{
/** Two parameters forming a range (a low and a high value on one scale), edited with two slider
    handles that face each other across a band. Dragging the band moves both handles; an arrow key
    steps both parameters; Tab leaves the pair, while the pair's own traverser goes from the low
    handle to the high one.

    Not a `KVXControl`: a plain Skia component owning two sliders (variants 1 and 2) as children.
    Everything but the painter's `paint` runs on the message thread.
*/
class KVXRangeControl : public KVXComponent, public KVXFocusRing, public KVXSignals::Trackable, public KVXKeyHandler
{
public:
    class Painter;
    class KVXKeyboardFocusTraverser;

    /** The range of parameter `lowIndex` (the low end) and `highIndex`; an index above 21 throws
        std::out_of_range "array::at". */
    KVXRangeControl (KVXAudioParameter* low, unsigned lowIndex, KVXAudioParameter* high, unsigned highIndex);
    ~KVXRangeControl() override;

    /** The two handles. */
    KVXSlider& getLowSlider() const noexcept { return *low; }
    KVXSlider& getHighSlider() const noexcept { return *high; }

    /** The band's middle line, component coordinates: the middle of the low descriptor's value
        rectangle. */
    float middleLine() const noexcept;

    void mouseDown (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    std::unique_ptr<ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    /** Ticks both sliders and republishes the band when anything moved. */
    bool updateAnimations (bool force) override;

    bool keyDown (const KeyEvent& event) override;
    bool keyUp (const KeyEvent& event) override;

private:
    void markDirty();
    void updateClickability();
    void giveFocusToEditor();

    std::shared_ptr<KVXSlider> low;
    std::shared_ptr<KVXSlider> high;
    std::shared_ptr<Painter> painter;
    std::atomic<bool> pressed{false};
    std::atomic<bool> dirty{false};

    JUCE_DECLARE_NON_COPYABLE (KVXRangeControl)
};

/** Draws the low parameter's artwork, the band between the handles and the connectors from the
    band to each handle. Drawing thread, from the published record. */
class KVXRangeControl::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** What the range control hands over, published whole. */
    struct Data
    {
        Point<float> lowCentre, highCentre;
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        uint32_t colour = 0;
    };

    /** Keeps the low slider's painter for its parameter artwork. */
    explicit Painter (std::shared_ptr<KVXControl::Painter> lowPainter);

    void paint (corvane::sk::SkCanvas* canvas) override;

    QNTDataMover<Data> mover;

private:
    std::shared_ptr<KVXControl::Painter> lowPainter;
};

/** Keyboard focus inside the pair: from the low handle to the high one. */
class KVXRangeControl::KVXKeyboardFocusTraverser : public KeyboardFocusTraverser
{
public:
    /** The sliders belong to the range control, which outlives the traverser. */
    KVXKeyboardFocusTraverser (KVXSlider* lowSlider, KVXSlider* highSlider) : low (lowSlider), high (highSlider) {}

    Component* getDefaultComponent (Component* parent) override;
    Component* getNextComponent (Component* current) override;
    Component* getPreviousComponent (Component* current) override;

private:
    static Component* ifFocusable (KVXSlider* slider);

    KVXSlider* low;
    KVXSlider* high;
};
} // namespace juce

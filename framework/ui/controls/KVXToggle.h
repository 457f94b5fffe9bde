#pragma once

#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/handover/QNTAtomicRecord16.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace juce
{
/** A parameter with a few discrete states, shown as one rectangle per state (state i has the real
    value i). The selected state is marked by a rounded outline that glides to its rectangle; each
    state shows its translated label drawing. A press selects a state, a drag follows the pointer,
    Return or a press on the current state advances, arrow keys move to the neighbouring state in
    the arrow's direction (a two-state toggle flips on every arrow).

    Control type 7 draws the states' drawings (style 7: a power-switch look instead), control type
    8 only the outline. Every member runs on the message thread; the painter reads the highlight
    through its 16-byte atomic.
*/
class KVXToggle : public KVXControl
{
public:
    class ControlPainter;

    /** A rectangle in component coordinates; four floats, handed over whole. */
    struct Box
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };

    /** Binds the toggle to a parameter; `stateRectangles` (editor coordinates, one per value) are
        moved into the control's coordinates. An index above 21 throws std::out_of_range
        "array::at". */
    KVXToggle (KVXAudioParameter* parameter, unsigned index, const std::vector<Rectangle<float>>& stateRectangles);
    ~KVXToggle() override;

    /** Moves to the next state by the medium step, from the last back to the first. The caller
        holds the gesture. */
    void advance();

    /** Selects the state whose rectangle holds the point (control coordinates); nothing outside
        every rectangle. The caller holds the gesture. */
    void selectStateAt (Point<float> point);

    /** The state rectangles in control coordinates. */
    const std::vector<Box>& getStateRectangles() const noexcept { return states; }

    /** Where the outline is now (eased towards the current state's rectangle). */
    Box getHighlight() const noexcept { return highlight; }

    /** Wall-clock milliseconds; replaceable so that tests decide when focus came. */
    std::function<int64()> clockMs;

    bool keyDown (const KeyEvent& event) override;
    bool keyUp (const KeyEvent& event) override;
    void prepareFrame() override;
    void arrowKey (const KeyEvent& event) override;

    void mouseMove (const MouseEvent& event) override;
    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    void resized() override;
    void focusGained (FocusChangeType cause) override;

private:
    int currentState() const;
    void beginKeyGesture (const KeyEvent& event);

    const bool drawingMode;
    std::vector<Box> states;
    std::shared_ptr<ControlPainter> toggleDrawer;
    Box highlight;

    /** The normalised value when the current press began; unset outside a press. */
    QNTChecked<float> pressValue;

    /** When the control last gained focus by a mouse click (wall clock); long ago otherwise. */
    int64 focusByClickMs = std::numeric_limits<int64>::min() / 2;

    JUCE_DECLARE_NON_COPYABLE (KVXToggle)
};

/** Draws the state drawings (or the power-switch look) and the selection outline. Drawing thread,
    except the construction-time build of the state drawings. */
class KVXToggle::ControlPainter : public KVXControl::Painter
{
public:
    ControlPainter (KVXToggle& toggle, const QNTParameterDescriptor& descriptor, const QNTControlSettings& settings,
                    float normalised);

    void drawControl (corvane::sk::SkCanvas* canvas, const Data& data) override;

    /** Looks the state drawings up again for a language and theme. */
    void buildStateDrawings (int language, int theme);

    /** The outline rectangle, written whole by the control. */
    QNTAtomicRecord16<Box> highlight;

    /** One drawing per state, with its alpha; drawing thread after construction. */
    std::vector<KVDrawingList> stateDrawings;

private:
    const bool drawingMode;
    const std::vector<Box> states;
    std::shared_ptr<KVDrawingJSON> document;
};
} // namespace juce

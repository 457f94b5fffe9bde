#pragma once

#include "framework/ui/controls/KVXControl.h"

#include <functional>
#include <map>
#include <memory>

namespace juce
{
/** A parameter whose values are a short list of named choices, or a switch: it shows the current
    choice in a rounded box (its translated drawing or its label) and steps through the choices.

    Control type 13 (and 3) steps down and up with presses beside the box and opens a menu of every
    choice with a press on it; type 2 steps up on a press; type 1 (and every other) steps up with a
    press right of the middle and down left of it. A momentary descriptor (a trigger such as Reset
    Meters) returns to its minimum when the press or Return is released. Steps wrap around.

    Message thread, except the painter's drawing. The popup menu is shown and dismissed through
    replaceable functions, so tests can read the menu and answer its callback.
*/
class KVXIndexedControl : public KVXControl
{
public:
    class ControlPainter;

    /** The choice menu's row height, points (a drawn choice's row too, however short its drawing). */
    static constexpr int menuItemHeight = 22;

    /** Binds the control to a parameter; an index above 21 throws std::out_of_range "array::at". */
    KVXIndexedControl (KVXAudioParameter* parameter, unsigned index);
    ~KVXIndexedControl() override;

    /** The menu of every choice the parameter does not exclude, the current one ticked; item id =
        value + 1. */
    PopupMenu buildMenu();

    /** Opens the choice menu (dismissing any other menu first). */
    void openMenu();

    /** A menu opened as number `menu` closed with item id `result` (0: nothing chosen). Only the
        menu shown last may reset or choose: an older one was dismissed by this control itself. */
    void menuClosed (int menu, int result);

    /** Menus opened by this control whose callback has not run yet. */
    int getOpenMenus() const noexcept { return openMenus; }

    /** Shows a menu asynchronously and calls back `menuClosed` with the given number (JUCE's menu by
        default; tests replace it). */
    std::function<void (PopupMenu, PopupMenu::Options, int menu)> showMenu;

    /** Closes every shown menu (JUCE's by default). */
    std::function<void()> dismissMenus;

    /** Wall-clock milliseconds, compared with the last press's event time. Replaceable for tests. */
    std::function<int64()> clockMs;

    /** The zones in which a press steps down and up (control coordinates). */
    Rectangle<float> getPreviousZone() const noexcept { return previousZone; }
    Rectangle<float> getNextZone() const noexcept { return nextZone; }

    bool keyDown (const KeyEvent& event) override;
    bool keyUp (const KeyEvent& event) override;
    float stepUp (ModifierKeys modifiers) override;
    float stepDown (ModifierKeys modifiers) override;
    void valueChanged() override;
    void arrowKey (const KeyEvent& event) override;

    void mouseMove (const MouseEvent& event) override;
    void mouseExit (const MouseEvent& event) override;
    void mouseDown (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;

private:
    void updateTooltip();
    void setHoveredArrow (int arrow);
    void beginMouseGesture();
    int currentChoice() const;
    bool isMomentary() const noexcept;

    Component popupAnchor;
    Rectangle<float> hoverRectangle;
    std::shared_ptr<ControlPainter> indexedDrawer;
    Rectangle<float> previousZone, nextZone;
    int openMenus = 0;
    bool hoveringValue = false;
    bool mouseGestureOpen = false;

    /** Number of the menu shown last; callbacks of other numbers belong to dismissed menus. */
    int shownMenu = 0;

    JUCE_DECLARE_NON_COPYABLE (KVXIndexedControl)
};

/** Draws the box by the descriptor's style, the arrows of control types 3 and 13 and the choice's
    drawing or label. Drawing thread. */
class KVXIndexedControl::ControlPainter : public KVXControl::Painter
{
public:
    ControlPainter (KVXIndexedControl& control, const QNTParameterDescriptor& descriptor,
                    const QNTControlSettings& settings, float normalised);

    void drawControl (corvane::sk::SkCanvas* canvas, const Data& data) override;

    /** 0 none, 1 the previous arrow, 2 the next one; written by the control. */
    std::atomic<int> hoveredArrow{0};

    /** The box, control coordinates. */
    corvane::sk::SkRect valueRectangle;

    /** The eased highlight of arrows 1 and 2 (drawing thread). */
    std::map<int, float> arrowHighlight;

    /** The current choice's translated drawing (drawing thread). */
    KVDrawingList choiceDrawing;

private:
    void drawArrows (corvane::sk::SkCanvas* canvas, uint32_t colour);
    void drawBox (corvane::sk::SkCanvas* canvas, uint32_t colour, float pulse, float fill);

    std::shared_ptr<KVDrawingJSON> document;
};
} // namespace juce

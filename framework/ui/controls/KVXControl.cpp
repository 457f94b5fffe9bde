/*
 * Turns mouse, wheel, key, typed and tapped input on one parameter's control into parameter
 * changes, and hands the resulting look to the control's painter. Every control reads its
 * descriptor and settings from QNTControlTable by index. Changes go out through setValue and
 * sendValueChangedMessageToListeners, inside begin/end gesture pairs counted per mouse or keyboard
 * source; the control's own normalised copy changes only in setNormalisedValue. Visual state is
 * written into the painter mover's writerData and becomes visible with publish. The needsFrame
 * flag and the animation slots tell updateAnimations, the per-frame entry point, whether to
 * re-colour, rebuild and mark the scaffold dirty. Key and wheel steps go through stepModeFor and
 * nextStepUp/nextStepDown on real values; drags and wheel moves go through dragStep on normalised
 * values.
 */
#include "framework/ui/controls/KVXControl.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace juce
{
namespace
{
// Gestures are begun and ended per source, so a mouse gesture and an arrow-key gesture on the same
// parameter are counted apart.
constexpr int mouseSource = KVXAudioParameter::mouseSource;
constexpr int keyboardSource = KVXAudioParameter::keyboardSource;

// Slots of the control's painter.
constexpr size_t valueSlot = 0, enableSlot = 1, dimSlot = 3, hoverSlot = 5, tapSlot = 6;

// Wheel events further apart than this start afresh, and a choice steps at most this often.
constexpr int64 wheelPauseMs = 151;

// A choice number waits this long (steady-clock nanoseconds) for a second digit.
constexpr int64 choiceWaitNs = 250'000'000;

// The walk to the next grid point moves by fine steps; a range never holds more of them.
constexpr int maximumWalk = 1 << 20;

/** What a key means to a control. JUCE reports keys with each platform's own codes (on Linux
    Backspace is 8 and the arrows are JUCE's extended codes), so they are told apart here only. */
enum class KeyMeaning
{
    tab,
    enter,
    escape,
    backspace,
    up,
    down,
    left,
    right,
    // Any key not listed above; keyDown passes these on to typeCharacter.
    other
};

// Only the key code is compared, so Shift+Up still means up; the modifiers are read separately by
// stepModeFor.
KeyMeaning keyMeaning (const KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == KeyPress::tabKey)
        return KeyMeaning::tab;
    if (code == KeyPress::returnKey)
        return KeyMeaning::enter;
    if (code == KeyPress::escapeKey)
        return KeyMeaning::escape;
    if (code == KeyPress::backspaceKey)
        return KeyMeaning::backspace;
    if (code == KeyPress::upKey)
        return KeyMeaning::up;
    if (code == KeyPress::downKey)
        return KeyMeaning::down;
    if (code == KeyPress::leftKey)
        return KeyMeaning::left;
    if (code == KeyPress::rightKey)
        return KeyMeaning::right;
    return KeyMeaning::other;
}

// Raw flags without mouse buttons, so `== shiftModifier` means Shift and nothing else;
// Shift+Command matches neither Shift nor Command.
int withoutButtons (ModifierKeys modifiers) { return modifiers.withoutMouseButtons().getRawFlags(); }

float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.49999997f, x)); }

// Sign inversion (Shift+Alt click) needs a range that strictly spans zero and a value kind other
// than 1: -24..24 qualifies, 0..24 does not.
bool isInvertible (unsigned index)
{
    const auto& d = QNTControlTable::descriptor (index);
    return d.valueKind != 1 && d.minimum < 0.0f && d.maximum > 0.0f;
}

bool isTempoSyncable (unsigned index)
{
    const auto& d = QNTControlTable::descriptor (index);
    return d.unitCode == 8 || d.unitCode == 13 || (d.unitCode == 5 && d.displayKind != 1);
}

// Each byte becomes the code point of the same value, so bytes 0x80 to 0xFF are taken as Latin-1
// and not decoded as UTF-8; a null pointer gives an empty string.
String fromLatin1 (const char* text)
{
    String s;

    for (auto* c = text; c != nullptr && *c != 0; ++c)
        s += static_cast<juce_wchar> (static_cast<unsigned char> (*c));

    return s;
}

// Each entry is cast to unsigned before the compare, so a negative entry turns into a very large
// value and does not match a small index.
template <typename List> bool listHolds (const List& list, unsigned value)
{
    return std::any_of (list.begin(), list.end(), [value] (auto v) { return static_cast<unsigned> (v) == value; });
}
} // namespace

/** Tap-tempo timing; times in seconds. */
struct KVXControl::TapState
{
    // Taps further apart than this restart the run; the constructor narrows it for parameters with
    // a tap factor.
    double longestInterval = 5.0;
    bool active = false;
    // The running interval estimate; only meaningful once smoothedValid is set by a second tap.
    double smoothed = 0.0;
    bool smoothedValid = false;
    // Start time of the current run; the smoothing weight grows with the time since it, up to a 4
    // s cap.
    double firstTap = 0.0;
    double lastTap = 0.0;
    // Source of the previous tap; a tap from a different source starts a new run instead of
    // measuring an interval.
    int source = 0;
};

// Both flags need a non-zero tap factor; the second one also needs a control style other than 0.
KVXControl::TapSettings KVXControl::TapSettings::forParameter (unsigned index)
{
    const auto factor = QNTControlTable::settings (index).tapFactor;
    return {factor != 0.0f, factor != 0.0f && QNTControlTable::descriptor (index).controlStyle != 0};
}

KVXControl::KVXControl (KVXAudioParameter* p, unsigned i, EntrySettings entry, TapSettings tap)
    : invertible (isInvertible (i)), tempoSyncable (isTempoSyncable (i)), parameter (p), index (i),
      entrySettings (entry), tapSettings (tap), descriptor (QNTControlTable::descriptor (i)),
      settings (QNTControlTable::settings (i)), drawingDocument (KVDrawingJSON::sharedInstance())
{
    // The focus ring is tagged with the parameter index.
    focusRingData->elementId.store (static_cast<int32_t> (index));
    // Starts from the parameter's current value, so the painter's first frame matches the host.
    normalisedValue.store (parameter->getValue());
    // By default typed text goes to typedTextChanged; setTypedText calls whatever this holds after
    // each change.
    typedTextFunction = [this] (String text) { typedTextChanged (text); };
    // A steady clock, so the 250 ms choice wait in updateAnimations is unaffected by wall-clock
    // changes; the clock is a member and can be replaced.
    typingClock = []
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return int64 (std::chrono::duration_cast<std::chrono::nanoseconds> (now).count());
    };

    // Records every other parameter that lists this one among its dependents and is not in
    // masterExceptions. updateEnabledState then needs at least one of them enabled.
    if (descriptor.collectsMasters == 1)
        for (unsigned other = 0; other < QNTControlTable::count; ++other)
            if (other != index && !listHolds (descriptor.masterExceptions, other) &&
                listHolds (QNTControlTable::descriptor (other).dependents, index))
                dependencies[other].store (true);

    // The longest tap interval is 1.2 times the interval that yields the range limit, capped at 5
    // s. Unit 5 with factor 60 and minimum 20 gives g = 3 and 3.6 s. Unit 8 with maximum 2 and
    // factor 0.5 gives g = 4 and 4.8 s. Other units keep g = 5, so 6 is capped to 5.
    if (tapSettings.tapAvailable)
    {
        tapState = std::make_unique<TapState>();
        const auto factor = static_cast<double> (settings.tapFactor);
        auto g = 5.0;

        if (descriptor.unitCode == 5 || descriptor.unitCode == 6)
            g = factor / static_cast<double> (descriptor.minimum);
        else if (descriptor.unitCode == 8)
            g = static_cast<double> (descriptor.maximum) / factor;

        tapState->longestInterval = std::min (1.2 * g, 5.0);
    }

    // The control listens to its own keys; the destructor removes the listener.
    addKeyListener (this);
    blockRepeat = entrySettings.blockKeyRepeat;
    // The tooltip is the descriptor's name bytes read as Latin-1.
    setTooltip (fromLatin1 (descriptor.name));

    painter = std::make_shared<Painter> (*this, 7, QNTControlTable::descriptor (index),
                                         QNTControlTable::settings (index), normalisedValue.load());
    setPainter (painter);
    // The tap slot's duration is set here and again in replacePainter, so a swapped painter keeps
    // it.
    painter->animations[tapSlot].setDuration (90.0f);

    for (auto& flag : disabledBy)
        flag.store (false);

    setWantsKeyboardFocus (true);
    // Marks the text stale, so the first frame lays out the value text.
    markTextChanged();
}

KVXControl::~KVXControl() { removeKeyListener (this); }

//==============================================================================
bool KVXControl::setNormalisedValue (float v)
{
    // Compared as floats on purpose: a NaN never equals the stored value, so it always counts.
    if (normalisedValue.exchange (v) == v)
        return false;

    // The painter reads only what publish hands over, so the value goes into writerData first. The
    // value animation, the valueChanged hook and the text refresh follow only when the stored
    // float really changed.
    painter->mover.writerData.value = v;
    painter->mover.publish();
    painter->animations[valueSlot].start();
    valueChanged();
    markTextChanged();
    return true;
}

// With collectsMasters set, three things must hold: the control's own flag is clear, no valid
// masterExceptions index is disabled, and at least one recorded source is on and not disabled.
// With no recorded source it stays disabled. Without collectsMasters, any set flag in disabledBy,
// whichever parameter it belongs to, disables it.
void KVXControl::updateEnabledState()
{
    bool enabled = true;

    if (descriptor.collectsMasters != 0)
    {
        const auto anyRequiredOff = std::any_of (
            descriptor.masterExceptions.begin(), descriptor.masterExceptions.end(),
            [this] (int32_t i) { return i >= 0 && size_t (i) < disabledBy.size() && disabledBy[size_t (i)].load(); });
        const auto anySourceOn =
            std::any_of (dependencies.begin(), dependencies.end(),
                         [this] (const auto& entry) { return entry.second.load() && !disabledBy[entry.first].load(); });
        enabled = !disabledBy[index].load() && !anyRequiredOff && anySourceOn;
    }
    else
    {
        enabled = std::none_of (disabledBy.begin(), disabledBy.end(), [] (const auto& f) { return f.load(); });
    }

    // exchange returns the old state, so the enable animation and the frame request happen only on
    // an actual change.
    if (disabled.exchange (!enabled) == !enabled)
        return;

    painter->animations[enableSlot].start();
    needsFrame.store (true);
}

// Usable means available and link-enabled; the result drives JUCE's enabled state and this
// parameter's own disabledBy slot. updateEnabledState runs only when that slot flips.
void KVXControl::refreshParameterState()
{
    const auto usable = parameter->available.load() && parameter->linkEnabled.load();
    available.store (usable);
    setEnabled (usable);

    if (disabledBy[index].exchange (!usable) != !usable)
        updateEnabledState();

    // The same rule setLocked checks: parameter 0 and always-bright parameters are never lockable.
    const auto lockable = index != 0 && descriptor.alwaysBright != 1;
    auto& data = painter->mover.writerData;

    if (data.lockable != lockable)
    {
        data.lockable = lockable;
        painter->mover.publish();
        needsFrame.store (true);
    }
}

void KVXControl::setLocked (bool locked)
{
    // Requests on parameter 0 or an always-bright parameter are ignored, matching the lockable
    // flag set in refreshParameterState.
    if (index == 0 || descriptor.alwaysBright == 1)
        return;

    auto& data = painter->mover.writerData;

    if (data.locked == locked)
        return;

    data.locked = locked;
    painter->mover.publish();
    needsFrame.store (true);
}

// The dimmed flag reaches formatValueText as parameterAccentColour's clearAlpha. While the dim
// slot runs, updateAnimations rebuilds the text each frame, so this needs no frame request of its
// own.
void KVXControl::setDimmed (bool dimmed)
{
    auto& data = painter->mover.writerData;

    if (data.dimmed == dimmed)
        return;

    data.dimmed = dimmed;
    painter->mover.publish();
    painter->animations[dimSlot].start();
}

// In mode 1 a double-click enters key entry, so a single click does not grab focus. In MIDI learn
// the hqMode control never grabs it.
void KVXControl::setKeyboardFocusMode (int mode)
{
    doubleClickKeyEntry = mode;
    setMouseClickGrabsKeyboardFocus (mode != 1 && !(midiLearnMode && index == QNT0007Parameters::hqMode));
}

// Any value other than 1 becomes 0; stepModeFor swaps modes 1 and 2 when it is 1.
void KVXControl::setGranularity (int value) noexcept { granularity = value == 1 ? 1 : 0; }

// Turning tooltips off also hides one that is showing.
void KVXControl::setTooltipsEnabled (bool enabled)
{
    tooltipsEnabled = enabled;

    if (!enabled)
        hideTooltip();
}

// A language with an offset in the settings moves the whole control by that translation; with
// none, the current transform is left as it is.
void KVXControl::applyDisplaySettings (DisplaySettings display, bool markers)
{
    const auto tag = languageCode (display.language).toStdString();

    if (const auto offset = settings.languageOffsets.find (tag); offset != settings.languageOffsets.end())
        setTransform (AffineTransform::translation (float (offset->second.x), float (offset->second.y)));

    auto& data = painter->mover.writerData;
    data.language = display.language;
    data.theme = display.theme;
    data.hoverMarkers = markers;
    hoverMarkers = markers;

    // Turning hover markers off also drops a hover state left on.
    if (!markers)
        data.hovered = false;

    painter->mover.publish();
    markTextChanged();

    // At once, not at the next frame of a window on the desktop: a window drawn before its first
    // tick (a host that paints it off screen, the snapshot tool) showed texts and rings in the theme
    // the control was built in.
    updateAnimations (true);
}

//==============================================================================
float KVXControl::realValue() const
{
    // Denormalised, then quantised, so steps start from a value on the parameter's grid.
    return quantiseParameterValue (index, denormaliseParameter (index, normalisedValue.load()));
}

// The real value is quantised before normalising, so the host only sees grid values. The
// normalised result is returned, and the caller decides whether the text is marked.
float KVXControl::setRealValue (bool markChanged, float real)
{
    const auto normalised = normaliseParameter (index, quantiseParameterValue (index, real));
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);

    if (markChanged)
        markTextChanged();

    return normalised;
}

// Exactly Command gives mode 0. Exactly Shift gives 2, or 1 with granularity 1. Anything else
// gives 1, or 2 with granularity 1. With granularity 0, Shift selects mode 2, which snaps to
// preferred values when the descriptor has any.
int KVXControl::stepModeFor (ModifierKeys modifiers) const noexcept
{
    const auto m = withoutButtons (modifiers);

    if (m == ModifierKeys::commandModifier)
        return 0;

    if (m == ModifierKeys::shiftModifier)
        return granularity == 1 ? 1 : 2;

    return granularity == 1 ? 2 : 1;
}

// With preferred values {0, 6, 12} in mode 2, x = 6 gives 12 and x = 12 stays at 12. Otherwise
// `grid` rounds to the nearest multiple of numerator/denominator: with 1/4, 0.3 gives 0.25. A
// value between grid points rounds up at once. A value on the grid walks by fine increments until
// its grid point passes x or reaches the top grid point, so 0.25 moves on to 0.5.
float KVXControl::nextStepUp (int mode, float x) const
{
    if (entrySettings.wrapSteps && x == descriptor.maximum)
        return descriptor.minimum;

    const auto& snaps = descriptor.preferredValues;

    if (mode == 2 && !snaps.empty())
    {
        const auto above = std::upper_bound (snaps.begin(), snaps.end(), x);
        return above == snaps.end() ? snaps.back() : *above;
    }

    const auto grid = [this, mode] (float v)
    {
        const auto step = parameterStepFraction (index, mode, v);
        const auto n = static_cast<float> (step.numerator);
        const auto d = static_cast<float> (step.denominator);
        return static_cast<float> (static_cast<double> (roundHalfAwayFromZero ((d * v) / n)) * double (n) + 0.0) / d;
    };

    if (grid (x) > x)
        return grid (x);

    // The grid point of the maximum stops the walk, so a value already at the top returns that
    // point instead of walking maximumWalk times.
    const auto last = grid (descriptor.maximum);
    auto v = x;

    for (int walked = 0; walked < maximumWalk; ++walked)
    {
        const auto step = parameterStepIncrement (index, true, v);
        v = quantiseParameterValue (index, v + float (step.numerator) / float (step.denominator));

        if (grid (v) > x || grid (v) == last)
            break;
    }

    return grid (v);
}

// lower_bound finds the first value not below x, so its predecessor is the first one strictly
// below it: with {0, 6, 12}, x = 6 gives 0, and x = 0 stays at 0.
float KVXControl::nextStepDown (int mode, float x) const
{
    if (entrySettings.wrapSteps && x == descriptor.minimum)
        return descriptor.maximum;

    const auto& snaps = descriptor.preferredValues;

    if (mode == 2 && !snaps.empty())
    {
        const auto below = std::lower_bound (snaps.begin(), snaps.end(), x);
        return below == snaps.begin() ? snaps.front() : *(below - 1);
    }

    const auto grid = [this, mode] (float v)
    {
        const auto step = parameterStepFraction (index, mode, v);
        const auto n = static_cast<float> (step.numerator);
        const auto d = static_cast<float> (step.denominator);
        return static_cast<float> (static_cast<double> (roundHalfAwayFromZero ((d * v) / n)) * double (n) + 0.0) / d;
    };

    if (grid (x) < x)
        return grid (x);

    // Mirror of the upward walk: the grid point of the minimum ends the search at the bottom.
    const auto first = grid (descriptor.minimum);
    auto v = x;

    for (int walked = 0; walked < maximumWalk; ++walked)
    {
        const auto step = parameterStepIncrement (index, false, v);
        v = quantiseParameterValue (index, v - float (step.numerator) / float (step.denominator));

        if (grid (v) < x || grid (v) == first)
            break;
    }

    return grid (v);
}

//==============================================================================
bool KVXControl::handleMouseDown (const MouseEvent& event)
{
    // The press time is kept for mouseUp, which uses it as the tap time. A true return means the
    // press is fully handled and mouseUp will not treat it as a drag.
    lastMousePress = event.eventTime.toMilliseconds();
    hideTooltip();
    mouseInside = false;

    // Command is Control on Linux, so only the right button asks for the popup menu.
    if (event.mods.isPopupMenu())
    {
        // A popup click is passed to the parent in the parent's coordinates, only when it started
        // on this control itself, so events from child components are not forwarded twice.
        if (event.originalComponent == this)
            if (auto* parent = getParentComponent())
                parent->mouseDown (event.getEventRelativeTo (parent));

        return true;
    }

    // In key-entry mode a double-click only takes focus. Otherwise a plain value kind 0 control
    // without tap-on-click resets to its default in one gesture.
    if (event.getNumberOfClicks() == 2)
    {
        if (doubleClickKeyEntry == 1 && !(midiLearnMode && index == QNT0007Parameters::hqMode))
        {
            grabKeyboardFocus();
            return true;
        }

        if (descriptor.valueKind == 0 && !tapSettings.tapOnClick && !midiLearnMode)
        {
            setInGesture (mouseSource, defaultNormalised());
            return true;
        }
    }

    // During MIDI learn presses are swallowed before any gesture or drag state is set.
    if (midiLearnMode)
        return true;

    if (doubleClickKeyEntry == 1 && !hasKeyboardFocus (false))
        giveFocusToEditor();

    // This gesture stays open until mouseUp, and handleModifierClick sets values inside it instead
    // of opening its own.
    if (entrySettings.gestureOnPress)
        parameter->beginGesture (mouseSource);

    // Keeping the press modifiers lets updateDragOrigin continue a drag with unchanged modifiers
    // without taking a new origin.
    pressed = true;
    moved = false;
    dragModifiers = withoutButtons (event.mods);
    wheelAccumulator = {};
    return false;
}

// Shift+Alt on an invertible control jumps to the negated value (-6 becomes 6, quantised). Alt
// resets to the default: exactly Alt when invertible, any combination with Alt otherwise. Other
// clicks return false.
bool KVXControl::handleModifierClick (ModifierKeys modifiers)
{
    const auto m = withoutButtons (modifiers);
    const auto alt = ModifierKeys::altModifier;
    float target = 0.0f;

    if (invertible && m == (ModifierKeys::shiftModifier | alt))
        target = normaliseParameter (index, quantiseParameterValue (index, -realValue()));
    else if (invertible ? m == alt : (m & alt) != 0)
        target = defaultNormalised();
    else
        return false;

    // Inside the press gesture the value is just set; otherwise setInGesture wraps the change in a
    // gesture of its own.
    if (entrySettings.gestureOnPress && pressed)
    {
        parameter->setValue (target);
        parameter->sendValueChangedMessageToListeners (target);
    }
    else
    {
        setInGesture (mouseSource, target);
    }

    return true;
}

// Without a press, with exactly Alt, or when not dragging, nothing changes. Unchanged modifiers
// only mark the drag as moved and return false. New modifiers restart the measurement from the
// current position along the body's axis and from the value at this moment.
bool KVXControl::updateDragOrigin (ModifierKeys modifiers, bool dragging, Point<float> position)
{
    if (!pressed)
        return true;

    const auto m = withoutButtons (modifiers);

    if (m == ModifierKeys::altModifier || !dragging)
        return true;

    if (dragModifiers.isValid() && m == dragModifiers.get())
    {
        moved = true;
        return false;
    }

    moved = true;
    dragModifiers = m;
    dragOrigin = roundToInt (descriptor.horizontal ? position.x : position.y);
    dragActive = true;
    dragStartValue = normalisedValue.load();
    reOrigin = true;
    return true;
}

// The move is taken as a fraction of the body size along its axis: 20 px on a 200 px wide body
// adds 0.1. Upward moves on a vertical body increase the value. Reversed controls are flipped
// before and after, so the same move lowers them. NaN becomes 0. The quantised value is sent and
// returned, so callers can tell whether anything moved.
float KVXControl::dragStep (int mode, float x, Point<float> delta)
{
    if (settings.reversed)
        x = 1.0f - x;

    if (descriptor.horizontal)
        x += delta.x / descriptor.bodySize.width;
    else
        x -= delta.y / descriptor.bodySize.height;

    x = std::isnan (x) ? 0.0f : std::clamp (x, 0.0f, 1.0f);

    if (settings.reversed)
        x = 1.0f - x;

    const auto q = quantiseNormalisedValue (index, mode, x);
    parameter->setValue (q);
    parameter->sendValueChangedMessageToListeners (q);
    return q;
}

// For choices (value kind 1), values the parameter rejects or acceptsStep refuses are skipped. At
// an end without wrapping the step stops and returns the current normalised value without setting
// anything.
float KVXControl::stepTowards (bool upward, ModifierKeys modifiers)
{
    clearTypedEntry();
    const auto mode = stepModeFor (modifiers);
    const auto x = realValue();
    auto y = upward ? nextStepUp (mode, x) : nextStepDown (mode, x);

    if (descriptor.valueKind == 1)
    {
        // Bounded by the number of choices: every round moves at least one choice or stops.
        for (int round = 0;; ++round)
        {
            if (parameter->isValidValue (y) && acceptsStep (mode, x, y))
                break;

            const auto atEnd = upward ? y >= descriptor.maximum : y <= descriptor.minimum;

            if ((!entrySettings.wrapSteps && atEnd) || round > maximumWalk)
                return normalisedValue.load();

            y = upward ? nextStepUp (mode, y) : nextStepDown (mode, y);
        }
    }

    return setRealValue (false, y);
}

float KVXControl::stepUp (ModifierKeys modifiers) { return stepTowards (true, modifiers); }

float KVXControl::stepDown (ModifierKeys modifiers) { return stepTowards (false, modifiers); }

// Only parameter 2 with unit 10 and control style 8 is restricted, in mode 2. From an integer part
// of 0 to 3 the target must stay at or below 3 and keep the same remainder mod 3: 0 to 3 passes, 0
// to 1 and 1 to 4 are refused.
bool KVXControl::acceptsStep (int mode, float from, float to)
{
    if (mode != 2 || descriptor.unitCode != 10 || descriptor.controlStyle != 8 || index != 2)
        return true;

    const auto a = static_cast<int> (std::trunc (from));
    const auto b = static_cast<int> (std::trunc (to));
    return !(a >= 0 && a <= 3 && (b > 3 || a % 3 != b % 3));
}

// A first tap, a tap from another source, or an interval outside (0, longest] starts a new run.
// Later intervals are blended with the running estimate by a weight that nears 1 as the run
// lengthens, so later taps move it less. Units 5 and 6 take factor / interval (factor 60, 0.5 s
// gives 120), unit 8 takes interval × factor, and other units set nothing. The value is always set
// in a keyboard-source gesture.
void KVXControl::tapTempo (int source, int64 timeMs)
{
    if (tapState == nullptr)
        return;

    auto& tap = *tapState;
    const auto t = static_cast<double> (timeMs) * 0.001;
    const auto restart = [&tap, t]
    {
        tap.active = true;
        tap.firstTap = tap.lastTap = t;
        tap.smoothedValid = false;
    };

    if (source != tap.source)
    {
        tap.source = source;
        restart();
        return;
    }

    if (!tap.active)
    {
        restart();
        return;
    }

    auto dt = t - tap.lastTap;
    tap.lastTap = t;

    // The negated test also rejects a NaN interval and two taps with the same timestamp.
    if (!(dt > 0.0 && dt <= tap.longestInterval))
    {
        restart();
        return;
    }

    if (tap.smoothedValid)
    {
        const auto k = std::exp (-1.2039728043259357 * tap.smoothed / std::min (t - tap.firstTap, 4.0));
        dt = dt + (tap.smoothed - dt) * k;
    }

    tap.smoothed = dt;
    tap.smoothedValid = true;

    const auto factor = static_cast<double> (settings.tapFactor);
    double value = 0.0;

    if (descriptor.unitCode == 5 || descriptor.unitCode == 6)
        value = factor / dt;
    else if (descriptor.unitCode == 8)
        value = dt * factor;
    else
        return;

    painter->animations[tapSlot].start();
    const KVXAudioParameter::ScopedGesture gesture (*parameter, keyboardSource);
    setRealValue (false, static_cast<float> (value));
}

// Only the first press, not key repeats, opens the keyboard gesture; keyUp or focusLost closes it.
// Up and right step up, down and left step down.
void KVXControl::arrowKey (const KeyEvent& event)
{
    if (!event.repeat)
        parameter->beginGesture (keyboardSource);

    const auto meaning = keyMeaning (event.key);

    if (meaning == KeyMeaning::up || meaning == KeyMeaning::right)
        stepUp (event.key.getModifiers());
    else if (meaning == KeyMeaning::down || meaning == KeyMeaning::left)
        stepDown (event.key.getModifiers());
}

// The body rectangle is half-open: its right and bottom edges lie outside.
bool KVXControl::isInValueArea (Point<float> p) const
{
    const auto& o = descriptor.bodyOffset;
    const auto& s = descriptor.bodySize;
    return p.x >= o.x && p.y >= o.y && p.x < o.x + s.width && p.y < o.y + s.height;
}

//==============================================================================
namespace
{
// Only four-character attribute names become variation-axis tags; any other name is dropped.
std::vector<KVXFont::Coordinate> axesOf (const QNTParameterDescriptor::LabelFont& font)
{
    std::vector<KVXFont::Coordinate> axes;

    for (const auto& [name, value] : font.attributes)
        if (name.size() == 4)
            axes.push_back ({corvane::sk::SkSetFourByteTag (name[0], name[1], name[2], name[3]), float (value)});

    return axes;
}

// The alpha is scaled, rounded half away from zero and capped at 255; the colour bytes are kept:
// 0xff at 0.5 gives 0x80.
uint32_t withAlphaScaled (uint32_t argb, float factor)
{
    const auto alpha = std::min (255L, std::lround (float (argb >> 24) * factor));
    return (uint32_t (alpha) << 24) | (argb & 0x00ffffffu);
}

// One blink of the caret every 66 frames.
constexpr float caretAdvance = 0.015151517f;
constexpr uint32_t outlineColour = 0xff111111;
constexpr int centred = 1;
} // namespace

Point<float> KVXControl::buildValueText()
{
    auto text = std::make_shared<Painter::TextData>();
    const auto sketch = descriptor.controlStyle == 12;

    if (typedText.isNotEmpty())
    {
        ValueTextItem item;
        item.typed = true;
        item.text = typedText;
        formatValueText (text->lines[0], item);
    }
    else
    {
        ValueTextItem item;
        item.part = sketch ? 1 : 0;
        item.value = realValue();
        formatValueText (text->lines[0], item);

        if (sketch)
        {
            item.part = 2;
            formatValueText (text->lines[1], item);
        }
    }

    const auto bounds = textLineBounds (text->lines[0], corvane::sk::SkRect::MakeWH (0, 0));
    painter->mover.writerData.text = std::move (text);
    painter->mover.publish();
    return {bounds.width(), bounds.height()};
}

// Label fonts fall back to font 4 at 18 points. A value shown as a label switches to the settings'
// label font, so the unit style and unit size below follow that font.
void KVXControl::formatValueText (KVXTextLine& line, const ValueTextItem& item)
{
    const auto& data = painter->mover.writerData;
    const auto fallbackFont = QNTParameterDescriptor::LabelFont{4, 18.0f, {}};
    auto font = descriptor.labelFonts.empty() ? fallbackFont : descriptor.labelFonts.front();
    String valueText, unit;
    bool halfStrength = false;

    if (item.typed)
    {
        valueText = item.text.get();

        // The accidental is replaced before uppercasing, so a "b" at index 1 becomes the glyph
        // instead of turning into "B": "Cb4" becomes C, glyph, 4.
        for (const auto* mark : {"#", "b"})
            if (valueText.lastIndexOf (mark) == 1)
            {
                valueText = valueText.substring (0, 1) + unitGlyph (mark, 0) + valueText.substring (2);
                break;
            }

        valueText = valueText.toUpperCase();
    }
    else
    {
        const auto value = item.value.get();

        if (item.part != 2)
        {
            const auto formatted = formatParameterValue (index, true, data.language, true, value);
            valueText = formatted.text;

            if (formatted.isLabel)
                font = settings.labelFont;
        }

        if (item.part != 1)
        {
            // Unit glyph style: 2 for sliders in font 13, 1 for other controls in font 13, 0 for
            // every other font.
            const auto style = font.fontId == 13 ? (descriptor.controlStyle == 0 ? 2 : 1) : 0;
            unit = unitGlyph (parameterUnitText (index, true, value), style);
        }

        // A value the parameter reports as invalid is drawn at half alpha.
        halfStrength = !parameter->isValidValue (value);
    }

    auto colour = parameterAccentColour (descriptor, data.theme, data.dimmed);

    if (halfStrength)
        colour = withAlphaScaled (colour, 0.5f);

    // The line is marked not ready while its runs are rebuilt and ready again once all runs are
    // appended.
    line.ready.store (false);
    line.totalWidth = 0.0f;
    line.runs.clear();
    line.alignment = settings.textAlignment;

    const auto axes = axesOf (font);
    appendTextRun (line, valueText.toStdString(),
                   KVXFont (font.fontId, colour, centred, outlineColour, 0, font.pointSize, axes));

    if (unit.isNotEmpty())
    {
        // Font 13 sets the unit one point smaller with no gap. Other fonts get a space at a
        // quarter of the point size before the unit.
        auto unitSize = font.pointSize;

        if (font.fontId == 13)
            unitSize -= 1.0f;
        else
            appendTextRun (line, " ",
                           KVXFont (font.fontId, colour, centred, outlineColour, 0, 0.25f * font.pointSize, axes));

        appendTextRun (line, unit.toStdString(),
                       KVXFont (4, parameterUnitColour (colour, data.theme), centred, outlineColour, 0, unitSize));
    }

    if (item.typed)
    {
        // The caret phase advances on each rebuild and wraps at 1. The caret shows during the
        // first half and is drawn transparent during the second.
        auto phase = caretPhase.load() + caretAdvance;
        phase -= std::floor (phase);
        caretPhase.store (phase);
        appendTextRun (
            line, "|",
            KVXFont (font.fontId, phase < 0.5f ? colour : 0u, centred, outlineColour, 0, font.pointSize, axes));
    }

    line.ready.store (true);
}

//==============================================================================
void KVXControl::setTypedText (const String& text)
{
    // Equal text is ignored, so the callback fires only on real changes and after typedText is
    // updated.
    if (typedText == text)
        return;

    typedText = text;
    typedTextFunction (typedText);
}

// Format 0 has no typed entry. Format 2 never shows typed text, so clearing it needs no text
// refresh.
void KVXControl::clearTypedEntry()
{
    if (entrySettings.entryFormat == 0)
        return;

    setTypedText ({});

    if (entrySettings.entryFormat != 2)
        markTextChanged();
}

// A false return lets Backspace go on to other handlers. Resetting the phase shows the caret at
// once after a deletion.
bool KVXControl::deleteTypedCharacter()
{
    if (entrySettings.entryFormat == 0 || entrySettings.entryFormat == 2 || typedText.isEmpty())
        return false;

    setTypedText (typedText.dropLastCharacters (1));
    caretPhase.store (0.0f);
    markTextChanged();
    return true;
}

//==============================================================================
bool KVXControl::keyDown (const KeyEvent& event)
{
    // Keys count only while focus is on the control or one of its children.
    auto* focused = getCurrentlyFocusedComponent();

    if (focused == nullptr || !(focused == this || isParentOf (focused)))
        return false;

    switch (keyMeaning (event.key))
    {
        case KeyMeaning::tab:
            // The entry is committed before focus moves. Exactly Shift moves backwards; any other
            // modifiers move forwards.
            commitTypedEntry();
            moveKeyboardFocusToSibling (withoutButtons (event.key.getModifiers()) != ModifierKeys::shiftModifier);
            return true;

        // In key-entry mode Enter is always consumed and focus returns to the editor. Otherwise
        // the result of the commit decides whether the key was used.
        case KeyMeaning::enter:
        {
            const auto committed = commitTypedEntry();

            if (doubleClickKeyEntry != 1)
                return committed;

            giveFocusToEditor();
            return true;
        }

        // Escape drops the typed entry without committing it.
        case KeyMeaning::escape:
            clearTypedEntry();
            giveFocusToEditor();
            return true;

        case KeyMeaning::backspace:
            return deleteTypedCharacter();

        case KeyMeaning::up:
        case KeyMeaning::down:
        case KeyMeaning::left:
        case KeyMeaning::right:
            // A pending typed entry is discarded, not committed, before the arrow step.
            clearTypedEntry();
            arrowKey (event);
            return true;

        case KeyMeaning::other:
            break;
    }

    return typeCharacter (event);
}

bool KVXControl::keyUp (const KeyEvent& event)
{
    const auto meaning = keyMeaning (event.key);

    if (meaning != KeyMeaning::up && meaning != KeyMeaning::down && meaning != KeyMeaning::left &&
        meaning != KeyMeaning::right)
        return false;

    // The count check keeps a release that arrives after focusLost ended the gesture from ending
    // it again.
    if (parameter->getGestureCount (keyboardSource) > 0)
        parameter->endGesture (keyboardSource);

    return true;
}

bool KVXControl::isKeyTarget (const Component* component)
{
    // While a menu is open no component is the key target.
    if (menuOpen || component == nullptr)
        return false;

    return component == static_cast<const Component*> (this);
}

bool KVXControl::updateAnimations (bool force)
{
    // Frames are skipped while the control is not on the desktop, unless forced. needsFrame is
    // consumed once per call.
    if (!force && !isShownOnDesktop (*this))
        return false;

    const auto dirty = needsFrame.exchange (false);
    auto& slots = painter->animations;

    if (force || dirty || slots[enableSlot].isRunning())
    {
        auto& data = painter->mover.writerData;
        // The disabled amount eases towards 1 or 0. The focus ring takes red, green and blue from
        // the control colour: 0xff3366cc gives 0.2, 0.4 and 0.8, opaque.
        data.disabledAmount = slots[enableSlot].ease (data.disabledAmount, disabled.load() ? 1.0f : 0.0f);
        painter->mover.publish();

        const auto colour = painter->controlColour (data.theme);

        for (size_t channel = 0; channel < 3; ++channel)
            focusRingData->colour[channel].store (float ((colour >> (16 - 8 * channel)) & 0xff) / 255.0f);

        focusRingData->colour[3].store (1.0f);
    }

    // Dimming changes the text colour, so the text is rebuilt on every frame of the dim animation.
    if (slots[dimSlot].isRunning())
    {
        painter->textChanged.store (true);
        textChanged.store (true);
    }

    // The wait is checked once per frame, so a choice number commits on the first frame after the
    // wait has passed.
    if (entrySettings.entryFormat == 2 && autoCommitPending && typingClock() - lastTypedKey > choiceWaitNs)
    {
        autoCommitPending = false;
        commitTypedEntry();
    }

    // Visible typed text keeps frames coming, so the caret keeps blinking.
    const auto typedVisible =
        entrySettings.entryFormat != 0 && entrySettings.entryFormat != 2 && typedText.isNotEmpty();
    const auto running = std::any_of (slots.begin(), slots.end(), [] (const auto& s) { return s.isRunning(); });

    // Nothing changed, runs or blinks, so no frame is prepared.
    if (!(force || dirty || running || typedVisible))
        return false;

    prepareFrame();
    scaffold->dirty.store (true);

    for (auto& slot : slots)
    {
        // A slot runs one frame past its end to show its final state and reports the end again
        // when it stops: only the report of a stopped slot counts, so each run ends once.
        if (slot.takeFinished() && !slot.isRunning())
            slot.finishedSignal.emit();

        // From the first frame on, starts animate instead of landing at once.
        slot.settledStart = false;
    }

    return true;
}

//==============================================================================
void KVXControl::mouseMove (const MouseEvent& event)
{
    // A tooltip appears only inside the value area and after mouseEnter; a press clears
    // mouseInside, so none appears after a click until the pointer leaves and enters again.
    if (isInValueArea (event.position) && tooltipsEnabled)
    {
        if (mouseInside && !isTooltipShown())
            showTooltip();
    }
    else
    {
        hideTooltip();
    }
}

void KVXControl::mouseEnter (const MouseEvent&)
{
    // Hover is drawn only when markers are on, and each change animates the hover slot.
    if (hoverMarkers)
    {
        painter->mover.writerData.hovered = true;
        painter->mover.publish();
        painter->animations[hoverSlot].start();
        needsFrame.store (true);
    }

    mouseInside = true;
}

void KVXControl::mouseExit (const MouseEvent&)
{
    if (hoverMarkers)
    {
        painter->mover.writerData.hovered = false;
        painter->mover.publish();
        painter->animations[hoverSlot].start();
        needsFrame.store (true);
    }

    hideTooltip();
    mouseInside = false;
}

// The handled result is not used here: mouseUp relies on the pressed flag that handleMouseDown
// sets.
void KVXControl::mouseDown (const MouseEvent& event) { handleMouseDown (event); }

void KVXControl::mouseDrag (const MouseEvent&) {}

void KVXControl::mouseUp (const MouseEvent& event)
{
    // Presses that handleMouseDown consumed (popup, MIDI learn, double-click actions) never set
    // pressed, so they end here.
    if (!pressed)
        return;

    // A click-tap needs no drag and no Alt. It uses the press time and source 2, which differs
    // from the other tap sources and so starts a fresh run.
    if (tapSettings.tapOnClick && tapSettings.tapAvailable && !event.mouseWasDraggedSinceMouseDown() &&
        !event.mods.isAltDown())
        tapTempo (2, lastMousePress);

    pressed = false;
    wheelAccumulator = {};
    dragActive = false;
    reOrigin = false;
    // An empty checked value, so the next press's modifiers always count as new.
    dragModifiers = QNTChecked<int>();

    if (entrySettings.gestureOnPress)
        parameter->endGesture (mouseSource);
}

void KVXControl::mouseWheelMove (const MouseEvent& event, const MouseWheelDetails& wheel)
{
    // A focused component other than this one gives up focus to the wheel only when clicks on this
    // control grab focus.
    if (!wheelEnabled || midiLearnMode)
        return;

    if (auto* focused = getCurrentlyFocusedComponent();
        focused != nullptr && focused != this && getMouseClickGrabsKeyboardFocus())
        grabKeyboardFocus();

    const auto t = event.eventTime.toMilliseconds();
    const auto elapsed = t - lastWheelEvent;

    // Events with the same time as the previous one, and all events during a press, are dropped.
    if (elapsed == 0 || pressed)
        return;

    // After a pause of 151 ms or more the accumulator starts afresh.
    if (elapsed >= wheelPauseMs)
        wheelAccumulator = {};

    lastWheelEvent = t;

    Point<float> delta (wheel.deltaX, wheel.deltaY);

    // The system's reversal flag and the entry setting each flip the vertical delta, so both set
    // together cancel out.
    if (wheel.isReversed)
        delta.y = -delta.y;

    if (entrySettings.invertWheel)
        delta.y = -delta.y;

    const auto mode = stepModeFor (event.mods);

    // Inertial scrolling is halved and Command (mode 0) quartered: both together give an eighth.
    if (wheel.isInertial)
        delta *= 0.5f;

    delta *= mode == 0 ? 0.25f : 1.0f;

    if (wheel.isSmooth)
        wheelSmooth (event, delta, mode);
    else
        wheelPlain (delta, t, mode, event.mods);
}

// Deltas are scaled by 128 and summed; the larger axis wins, with ties going to vertical. Choices
// (style 13) need 3 and other controls 0.5: a delta of 0.01 gives 1.28, enough at once for a
// slider, but a choice needs three such events.
void KVXControl::wheelSmooth (const MouseEvent& event, Point<float> delta, int mode)
{
    const auto t = event.eventTime.toMilliseconds();
    const auto choice = descriptor.controlStyle == 13;
    wheelAccumulator += delta * (512.0f * 0.25f);

    const auto a =
        std::abs (wheelAccumulator.y) < std::abs (wheelAccumulator.x) ? wheelAccumulator.x : wheelAccumulator.y;
    const auto threshold = choice ? 3.0f : 0.5f;

    if (std::abs (a) < threshold)
        return;

    const KVXAudioParameter::ScopedGesture gesture (*parameter, mouseSource);
    const auto c = parameter->getValue();
    auto start = c;
    bool discreteStep = false;

    if (!choice)
    {
        // Passing {a, -a} makes a positive amount raise the value on either axis. When
        // quantisation leaves the value unchanged, a discrete step is taken so small swipes still
        // move it.
        start = dragStep (mode, c, {a, -a});

        if (start != c)
            wheelAccumulator = {};
        else
            discreteStep = true;
    }
    else if (std::isnan (c))
    {
        wheelAccumulator = {};
    }
    else if (t - lastWheelStep >= wheelPauseMs)
    {
        discreteStep = true;
    }

    // A discrete step clears the accumulator and records its time, so choices step at most once
    // per pause.
    if (discreteStep)
    {
        if (a >= threshold)
            stepUp (event.mods);
        else if (a <= -threshold)
            stepDown (event.mods);

        wheelAccumulator = {};
        lastWheelStep = t;
    }

    // At an end of the range a swipe further out must not build up a remainder.
    if ((a > 0.0f && start >= 1.0f) || (a < 0.0f && start <= 0.0f))
        wheelAccumulator = {};
}

// Plain wheel deltas are scaled by 25.6: a vertical 0.25 gives 6.4 px, which dragStep turns into
// 6.4 / height. Horizontal movement counts negated. Each event is used whole, so the accumulator
// is always cleared.
void KVXControl::wheelPlain (Point<float> delta, int64 t, int mode, ModifierKeys modifiers)
{
    delta *= 25.6f;
    const auto a = std::abs (delta.y) < std::abs (delta.x) ? -delta.x : delta.y;

    if (a == 0.0f)
    {
        wheelAccumulator = {};
        return;
    }

    {
        const KVXAudioParameter::ScopedGesture gesture (*parameter, mouseSource);
        const auto c = parameter->getValue();

        // Non-choice controls drag first and fall back to a discrete step when the drag did not
        // move. Choices step only after a pause and never from a NaN value.
        if (descriptor.controlStyle != 13)
        {
            if (dragStep (mode, c, {a, -a}) == c)
            {
                if (a > 0.0f)
                    stepUp (modifiers);
                else
                    stepDown (modifiers);

                lastWheelStep = t;
            }
        }
        else if (!std::isnan (c) && t - lastWheelStep >= wheelPauseMs)
        {
            if (a > 0.0f)
                stepUp (modifiers);
            else
                stepDown (modifiers);

            lastWheelStep = t;
        }
    }

    wheelAccumulator = {};
}

void KVXControl::setVisible (bool shouldBeVisible)
{
    // The request is remembered, and the control stays hidden while the parameter is forced.
    visibleRequested = shouldBeVisible;
    Component::setVisible (shouldBeVisible && !parameter->forced.load());
}

bool KVXControl::hitTest (int x, int y)
{
    // Exclusion rectangles include their edges; empty ones are skipped.
    for (const auto& r : settings.exclusionRectangles)
        if (r.width > 0.0f && r.height > 0.0f && r.x <= float (x) && float (x) <= r.x + r.width && r.y <= float (y) &&
            float (y) <= r.y + r.height)
            return false;

    return Component::hitTest (x, y);
}

void KVXControl::focusGained (FocusChangeType)
{
    // Covered by a view, the control is no place for keys, yet JUCE hands it the focus back when
    // the window regains the system focus after a menu that opened a dialog: the window takes it
    // (and gives it to the dialog) before a key arrives.
    if (painter->mover.writerData.dimmed)
    {
        giveFocusToEditor();
        return;
    }

    // Keys pressed elsewhere must not reach this control as releases.
    keysReleased = true;
    heldKeys.clear();
    // A frame is requested so the focus ring shows.
    needsFrame.store (true);
}

void KVXControl::focusLost (FocusChangeType)
{
    // Losing focus ends the tap run, so the next tap starts a new one from any source.
    if (tapState != nullptr)
    {
        tapState->active = false;
        tapState->smoothedValid = false;
        tapState->firstTap = tapState->lastTap = 0.0;
        tapState->source = 0;
    }

    // The typed entry is discarded, not committed, when focus leaves.
    clearTypedEntry();
    releaseAllKeys();

    // A held arrow key whose release went elsewhere must not leave the host inside a gesture.
    if (parameter->getGestureCount (keyboardSource) > 0)
        parameter->endGesture (keyboardSource);

    needsFrame.store (true);
}

//==============================================================================
void KVXControl::markTextChanged()
{
    // Both the painter's flag and the control's own flag are set, and a frame is requested to
    // rebuild the text.
    painter->textChanged.store (true);
    textChanged.store (true);
    needsFrame.store (true);
}

void KVXControl::giveFocusToEditor()
{
    // The editor takes focus when it wants it; otherwise whoever holds focus gives it away.
    if (auto* editor = findParentComponentOfClass<AudioProcessorEditor>();
        editor != nullptr && editor->getWantsKeyboardFocus())
        editor->grabKeyboardFocus();
    else if (auto* focused = getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

void KVXControl::setInGesture (int source, float normalised)
{
    // The gesture opens and closes around this single change.
    const KVXAudioParameter::ScopedGesture gesture (*parameter, source);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

void KVXControl::replacePainter (std::shared_ptr<Painter> kindPainter)
{
    // The new painter takes over the slots and animations; the tap duration is set again and the
    // text is marked so its first frame lays out the value.
    painter = std::move (kindPainter);
    setPainter (painter);
    painter->animations[tapSlot].setDuration (90.0f);
    markTextChanged();
}

float KVXControl::defaultNormalised() const
{
    // A default outside the range is clamped to 0 to 1.
    return std::clamp (normaliseParameter (index, descriptor.defaultValue), 0.0f, 1.0f);
}
} // namespace juce

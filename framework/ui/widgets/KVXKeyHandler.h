#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

namespace juce
{
/** Turns JUCE's key callbacks into matched key-down and key-up events with time stamps.

    JUCE reports a key press per auto-repeat and, for releases, only that some key changed state.
    This mix-in remembers which keys are held, can swallow auto-repeats, and delivers exactly one
    key-up for every key whose key-down it accepted: when JUCE reports a change of key state, or
    when the owner releases every key (focus moved away). Derived classes override `keyDown` and
    `keyUp`, and add themselves as a key listener.

    Message thread only.
*/
class KVXKeyHandler : public KeyListener
{
public:
    /** One key press or release. Times are wall-clock milliseconds. */
    struct KeyEvent
    {
        /** Key code, modifiers and text character. */
        KeyPress key;

        /** When the event happened; for a key-up, the time of the release. */
        int64_t eventTime = 0;

        /** When the key was pressed. */
        int64_t pressTime = 0;

        /** True for an auto-repeat of a key that is already held. */
        bool repeat = false;

        /** The component JUCE reported the key for; not owned. */
        Component* originatingComponent = nullptr;
    };

    KVXKeyHandler() = default;
    ~KVXKeyHandler() override = default;

    /** A key press for a key target becomes a key-down event stamped now. False for any other
        component. */
    bool keyPressed (const KeyPress& key, Component* originatingComponent) override;

    /** On a release reported for a key target, every held key that is no longer down gets its
        key-up, in key-code order, until one of them returns true (the rest are forgotten silently).
        Returns whether a key-up returned true. */
    bool keyStateChanged (bool isKeyDown, Component* originatingComponent) override;

    /** A key went down; true when handled (only handled keys are held). Default false. */
    virtual bool keyDown (const KeyEvent& event);

    /** A held key went up; true when handled. Default false. */
    virtual bool keyUp (const KeyEvent& event);

    /** Whether key callbacks reported for `component` are for this handler; by default, when the
        component is this handler itself. */
    virtual bool isKeyTarget (const Component* component);

    /** Delivers a key-down: a key already held is swallowed when `blockRepeat` is set and marked as
        a repeat otherwise; a handled key is held until its key-up, unless the handler released all
        keys meanwhile. Returns whether the key was handled (or swallowed). */
    bool dispatchKeyDown (const KeyEvent& event);

    /** Sends a key-up, stamped now, for every held key in key-code order and forgets them all.
        Called when the keyboard focus leaves the owner. */
    void releaseAllKeys();

    /** When set, auto-repeats of a held key are swallowed before they reach `keyDown`. */
    bool blockRepeat = false;

protected:
    /** Wall-clock milliseconds: seconds × 1000 + microseconds / 1000 of the time of day. */
    static int64_t nowMilliseconds();

    /** Set when every held key was released or forgotten; cleared before each key-down. */
    bool keysReleased = false;

    /** The event that pressed each held key, by JUCE key code. */
    std::map<int, KeyEvent> heldKeys;
};
} // namespace juce

#include "framework/ui/widgets/KVXKeyHandler.h"

#include <chrono>
#include <utility>

namespace juce
{
int64_t KVXKeyHandler::nowMilliseconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds> (sinceEpoch).count();
    return (micro / 1000000) * 1000 + (micro % 1000000) / 1000;
}

bool KVXKeyHandler::keyDown (const KeyEvent&) { return false; }

bool KVXKeyHandler::keyUp (const KeyEvent&) { return false; }

bool KVXKeyHandler::isKeyTarget (const Component* component)
{
    return dynamic_cast<const KVXKeyHandler*> (component) == this;
}

bool KVXKeyHandler::keyPressed (const KeyPress& key, Component* originatingComponent)
{
    if (!isKeyTarget (originatingComponent))
        return false;

    const auto now = nowMilliseconds();
    return dispatchKeyDown ({key, now, now, false, originatingComponent});
}

bool KVXKeyHandler::dispatchKeyDown (const KeyEvent& event)
{
    auto delivered = event;

    if (heldKeys.count (event.key.getKeyCode()) != 0)
    {
        if (blockRepeat)
            return true;

        delivered.repeat = true;
    }

    keysReleased = false;

    if (!keyDown (delivered))
        return false;

    // The handler moved the focus away and so released every key: recording this one now would
    // leave a key held that no key-up will ever reach.
    if (keysReleased)
        return true;

    heldKeys.insert_or_assign (delivered.key.getKeyCode(), delivered);
    return true;
}

bool KVXKeyHandler::keyStateChanged (bool isKeyDown, Component* originatingComponent)
{
    if (!isKeyTarget (originatingComponent) || isKeyDown)
        return false;

    // A key-up may move the focus and so reach releaseAllKeys, which empties the map: walk a copy,
    // and stop once that happened, since releaseAllKeys has sent the remaining key-ups itself.
    const auto held = heldKeys;
    bool handled = false;

    for (const auto& [keyCode, pressed] : held)
    {
        if (keysReleased)
            break;

        if (KeyPress::isKeyCurrentlyDown (keyCode))
            continue;

        // Forgotten before its key-up runs, so a releaseAllKeys from inside that key-up does not
        // send this key a second key-up.
        heldKeys.erase (keyCode);

        auto released = pressed;
        released.eventTime = nowMilliseconds();

        if (!handled)
            handled = keyUp (released);
    }

    return handled;
}

void KVXKeyHandler::releaseAllKeys()
{
    keysReleased = true;
    const auto released = std::exchange (heldKeys, {});
    const auto now = nowMilliseconds();

    for (const auto& [keyCode, pressed] : released)
    {
        auto event = pressed;
        event.eventTime = now;
        keyUp (event);
    }
}
} // namespace juce

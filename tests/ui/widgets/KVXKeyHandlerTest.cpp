// Key-down and key-up matching of the key handler, and the tooltip client's live text.
// Key releases go through keyStateChanged: no key is physically down on the test display, so every
// held key counts as released there.

#include "framework/ui/widgets/KVXKeyHandler.h"
#include "framework/ui/widgets/KVXTooltipClient.h"

#include "ui/GLTestSupport.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace juce;

namespace
{
class KVXKeyHandlerTest : public GuiTestSuite
{
};

/** A component that handles its own keys and writes every call into a log. */
class RecordingKeyComponent : public Component, public KVXKeyHandler
{
public:
    // Logs the key-down and keeps its press time for keyUp to compare. It may call releaseAllKeys
    // from inside the callback, as a handler whose key moves the focus would. It returns true for
    // every key while handledDowns is empty, otherwise only for the listed keys.
    bool keyDown (const KeyEvent& event) override
    {
        log.push_back ("down " + name (event) + (event.repeat ? " repeat" : ""));
        pressTimes[event.key.getKeyCode()] = event.pressTime;

        // In the focus-moving case (press b, then press a with 'a' releasing), the log reads "down
        // b", "=1", "down a", "up b", "=1". The nested release sends b's key-up before keyPressed
        // returns, and 'a' is never recorded as held, so the later release returns "=0".
        if (releasingDowns.count (event.key.getKeyCode()) != 0)
            releaseAllKeys();

        // With handledDowns {'b'}, pressing 'a' returns false ("=0") and 'a' gets no key-up, while
        // 'b' returns true and is released later.
        return handledDowns.empty() || handledDowns.count (event.key.getKeyCode()) != 0;
    }

    // Checks that the key-up carries the press time of its key-down and is not earlier than it. It
    // returns true only for keys in handlingUps.
    bool keyUp (const KeyEvent& event) override
    {
        log.push_back ("up " + name (event));
        EXPECT_EQ (event.pressTime, pressTimes[event.key.getKeyCode()]) << "a key-up carries its press time";
        EXPECT_GE (event.eventTime, event.pressTime);

        // Releasing again from inside a key-up must not repeat key-ups: in that case a, b and c
        // each get exactly one "up" line.
        if (releasingUps.count (event.key.getKeyCode()) != 0)
            releaseAllKeys();

        // When keyUp('a') returns true, keyStateChanged returns "=1" and the remaining held key
        // 'b' is dropped with no key-up, so the next release finds nothing and returns "=0".
        return handlingUps.count (event.key.getKeyCode()) != 0;
    }

    // Exposes the base's held-key record, so each case can check how many keys are still waiting
    // for a key-up after its steps.
    size_t heldKeyCount() const { return heldKeys.size(); }

    std::vector<std::string> log;
    std::set<int> handledDowns;   // empty: every key-down is handled
    std::set<int> handlingUps;    // key-ups that return true
    std::set<int> releasingDowns; // key-downs that release all keys (focus moved away)
    std::set<int> releasingUps;   // key-ups that release all keys
    // Last press time seen per key code, read back by keyUp.
    std::map<int, int64_t> pressTimes;

private:
    // Turns the key code into a one-character name, so KeyPress ('a') logs as "a". This only reads
    // well for the printable codes the cases use.
    static std::string name (const KeyEvent& event)
    {
        return std::string (1, static_cast<char> (event.key.getKeyCode()));
    }
};

enum class Step
{
    pressA,
    pressB,
    pressC,
    pressAOnOther, // JUCE reports the key for a component that is not the handler
    release,       // JUCE reports that a key went up
    reportKeyDown, // JUCE reports that a key went down
    releaseAll,    // the owner lost the focus
};
} // namespace

// Each case runs a list of steps against a fresh component. The return value of each call goes
// into the same log as the callbacks, so the table checks both what was called and when, relative
// to each return.
TEST_F (KVXKeyHandlerTest, KeyDownsAndKeyUpsArriveMatched)
{
    struct Case
    {
        const char* name;
        bool blockRepeat;
        std::set<int> handledDowns, handlingUps, releasingDowns, releasingUps;
        std::vector<Step> steps;
        std::vector<std::string> expectedLog; // calls, each step's result as "=1" or "=0"
        // heldKeyCount() expected after the last step.
        size_t expectedHeld;
    };

    using S = Step;
    // clang-format off
    const Case cases[] = {
        {"auto-repeats swallowed: one key-down, one key-up",
         true, {}, {}, {}, {},
         {S::pressA, S::pressA, S::pressA, S::release},
         {"down a", "=1", "=1", "=1", "up a", "=0"}, 0},
        {"auto-repeats delivered with the repeat flag",
         false, {}, {}, {}, {},
         {S::pressA, S::pressA, S::pressA, S::release},
         {"down a", "=1", "down a repeat", "=1", "down a repeat", "=1", "up a", "=0"}, 0},
        {"key-ups in key-code order, whatever the press order",
         false, {}, {}, {}, {},
         {S::pressC, S::pressA, S::pressB, S::release},
         {"down c", "=1", "down a", "=1", "down b", "=1", "up a", "up b", "up c", "=0"}, 0},
        {"a key-up returning true: the later released keys are forgotten without a key-up",
         false, {}, {'a'}, {}, {},
         {S::pressA, S::pressB, S::release, S::release},
         {"down a", "=1", "down b", "=1", "up a", "=1", "=0"}, 0},
        {"an unhandled key-down is not held and gets no key-up",
         false, {'b'}, {}, {}, {},
         {S::pressA, S::pressB, S::release},
         {"down a", "=0", "down b", "=1", "up b", "=0"}, 0},
        {"a key-down that moves the focus leaves no record of its own key",
         false, {}, {}, {'a'}, {},
         {S::pressB, S::pressA, S::release},
         {"down b", "=1", "down a", "up b", "=1", "=0"}, 0},
        {"a key-up that moves the focus: every key gets exactly one key-up",
         false, {}, {}, {}, {'a'},
         {S::pressA, S::pressB, S::pressC, S::release, S::release},
         {"down a", "=1", "down b", "=1", "down c", "=1", "up a", "up b", "up c", "=0", "=0"}, 0},
        {"losing the focus releases every held key; a later release finds none",
         false, {}, {'a'}, {}, {},
         {S::pressB, S::pressA, S::releaseAll, S::release},
         {"down b", "=1", "down a", "=1", "up a", "up b", "=0"}, 0},
        {"keys of other components and key-down reports are not this handler's",
         false, {}, {}, {}, {},
         {S::pressA, S::pressAOnOther, S::reportKeyDown},
         {"down a", "=1", "=0", "=0"}, 1},
        {"a repeat after the focus moved away is a fresh key-down",
         true, {}, {}, {}, {},
         {S::pressA, S::releaseAll, S::pressA},
         {"down a", "=1", "up a", "down a", "=1"}, 1},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh handler for each case, so no held keys or press times carry over from an earlier
        // case.
        RecordingKeyComponent handler;
        Component other;
        // With blockRepeat set, the first case shows auto-repeats still returning "=1" but
        // reaching keyDown only once.
        handler.blockRepeat = c.blockRepeat;
        handler.handledDowns = c.handledDowns;
        handler.handlingUps = c.handlingUps;
        handler.releasingDowns = c.releasingDowns;
        handler.releasingUps = c.releasingUps;

        // Runs after the call has returned, so in the log "=1" always follows whatever callbacks
        // that call made.
        const auto result = [&handler] (bool r) { handler.log.push_back (r ? "=1" : "=0"); };

        for (const auto step : c.steps)
        {
            switch (step)
            {
                case S::pressA:
                    // The qualified call picks KVXKeyHandler's keyPressed rather than Component's,
                    // without virtual dispatch. The second argument is the component the key came
                    // from.
                    result (handler.KVXKeyHandler::keyPressed (KeyPress ('a'), &handler));
                    break;
                case S::pressB:
                    result (handler.KVXKeyHandler::keyPressed (KeyPress ('b'), &handler));
                    break;
                case S::pressC:
                    result (handler.KVXKeyHandler::keyPressed (KeyPress ('c'), &handler));
                    break;
                case S::pressAOnOther:
                    // The originator is another component: the last case shows this returns "=0"
                    // and logs no key-down.
                    result (handler.KVXKeyHandler::keyPressed (KeyPress ('a'), &other));
                    break;
                case S::release:
                    result (handler.KVXKeyHandler::keyStateChanged (false, &handler));
                    break;
                case S::reportKeyDown:
                    // A report that a key went down returns "=0" and releases nothing: 'a' stays
                    // held, so expectedHeld is 1.
                    result (handler.KVXKeyHandler::keyStateChanged (true, &handler));
                    break;
                case S::releaseAll:
                    // Returns nothing, so no "=0"/"=1" entry is logged. In the last case, the
                    // later press of 'a' is logged as a new "down a" although blockRepeat is set.
                    handler.releaseAllKeys();
                    break;
            }
        }

        EXPECT_EQ (handler.log, c.expectedLog);
        EXPECT_EQ (handler.heldKeyCount(), c.expectedHeld);
    }
}

// Drives the client through mouse presence, stored text and show/hide, checking the live text
// getTooltip returns after every step.
TEST (KVXTooltipClientTest, LiveTextFollowsShowHideAndStoredText)
{
    enum class Op
    {
        enter,
        exit,
        set,
        show,
        hide
    };

    struct Case
    {
        const char* name;
        std::vector<std::pair<Op, const char*>> steps;
        std::vector<const char*> expectedLive; // after each step
    };

    const Case cases[] = {
        {"text changed while shown is visible at once",
         {{Op::set, "one"}, {Op::enter, ""}, {Op::show, ""}, {Op::set, "two"}, {Op::hide, ""}},
         {"", "", "one", "two", ""}},
        {"text changed while hidden appears at the next show",
         {{Op::enter, ""}, {Op::set, "one"}, {Op::show, ""}, {Op::hide, ""}, {Op::set, "two"}, {Op::show, ""}},
         {"", "", "one", "", "", "two"}},
        {"no show while the mouse is outside",
         {{Op::set, "one"}, {Op::show, ""}, {Op::enter, ""}, {Op::show, ""}},
         {"", "", "", "one"}},
        {"the mouse leaving without a hide keeps the live text until hidden; new text waits",
         {{Op::set, "one"}, {Op::enter, ""}, {Op::show, ""}, {Op::exit, ""}, {Op::set, "two"}, {Op::hide, ""}},
         {"", "", "one", "one", "one", ""}},
        {"a show before any text: the text set afterwards appears at once",
         {{Op::enter, ""}, {Op::show, ""}, {Op::set, "late"}},
         {"", "", "late"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXTooltipClient client;
        // Stops a malformed case before the loop indexes past expectedLive.
        ASSERT_EQ (c.steps.size(), c.expectedLive.size());

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& [op, text] = c.steps[i];

            switch (op)
            {
                case Op::enter:
                    // Written directly, so no mouse events are needed to move the pointer in or
                    // out.
                    client.mouseInside = true;
                    break;
                case Op::exit:
                    client.mouseInside = false;
                    break;
                case Op::set:
                    client.setTooltip (text);
                    break;
                case Op::show:
                    // While mouseInside is false this leaves the live text empty; the third case
                    // shows the same show succeeding after enter.
                    client.showTooltip();
                    break;
                case Op::hide:
                    client.hideTooltip();
                    break;
            }

            // The case name and step index together pinpoint which transition went wrong.
            EXPECT_EQ (client.getTooltip(), String (c.expectedLive[i])) << "after step " << i;
        }
    }
}

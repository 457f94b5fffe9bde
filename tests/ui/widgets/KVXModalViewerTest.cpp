// The modal viewer (keys, close button, layout, release of closed views, the dimming's pixels, also
// while it changes), its request record, and the tooltip window's mouse-transparent margin.

#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/KVXDimming.h"
#include "framework/ui/widgets/KVXTooltipWindow.h"

#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
// Fixture with nothing of its own; every setup comes from GuiTestSuite.
class KVXModalViewerTest : public GuiTestSuite
{
};

/** Counts the viewer's close requests. */
struct CloseCounter : KVXSignals::Trackable
{
    // Each emission of the viewer's closeSignal increments closes, so tests can count close
    // requests.
    explicit CloseCounter (KVXModalViewer& viewer) { viewer.closeSignal.connect (&CloseCounter::onClose, this); }
    void onClose() { ++closes; }
    int closes = 0;
};

/** A view that logs the keys it gets and answers with `answer`. */
struct KeyView : Component
{
    // Records every key it is offered and returns `answer`, so a test can tell both whether the
    // viewer forwarded the key and whether the viewer passed on the view's answer.
    bool keyPressed (const KeyPress& key) override
    {
        keys.push_back (key.getKeyCode());
        return answer;
    }

    bool answer = false;
    std::vector<int> keys;
};

// Builds a left-button press at (5, 5) in the component's own coordinates, with the component as
// both event and original component, and a click count of 1.
MouseEvent leftClickOn (Component& component)
{
    const Point<float> where{5.0f, 5.0f};
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), where,
                       ModifierKeys (ModifierKeys::leftButtonModifier), MouseInputSource::defaultPressure,
                       MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                       MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &component, &component, now,
                       where, now, 1, false);
}

/** Runs the message loop until every message posted before this call has been delivered. */
bool runPostedMessages()
{
    // Shared, so the flag stays valid for the posted lambda even if this function gives up before
    // the lambda runs.
    auto delivered = std::make_shared<bool> (false);
    MessageManager::callAsync ([delivered] { *delivered = true; });

    // Up to 6000 turns of 10 ms each, about a minute, before it returns false.
    for (int turn = 0; turn < 6000 && !*delivered; ++turn)
        MessageManager::getInstance()->runDispatchLoopUntil (10);

    return *delivered;
}
} // namespace

TEST_F (KVXModalViewerTest, EscapeClosesOnlyADismissibleViewAndOtherKeysGoToTheView)
{
    struct Case
    {
        const char* name;
        bool dismissible;
        int keyCode;
        bool withView;
        bool viewAnswer;
        bool used;
        int closes;
        bool viewGotKey;
    };

    // Escape on a dismissible viewer is used and closes without reaching the view, even with no
    // view. When the viewer is not dismissible, Escape goes to the view and the viewer returns the
    // view's answer, or false without a view. Other keys always go to the view: Return counts as
    // used only because the view answers true.
    const Case cases[] = {
        {"Escape, dismissible", true, KeyPress::escapeKey, true, false, true, 1, false},
        {"Escape, not dismissible, the view uses it", false, KeyPress::escapeKey, true, true, true, 0, true},
        {"Escape, not dismissible, the view leaves it", false, KeyPress::escapeKey, true, false, false, 0, true},
        {"Escape, not dismissible, no view", false, KeyPress::escapeKey, false, false, false, 0, false},
        {"Escape, dismissible, no view", true, KeyPress::escapeKey, false, false, true, 1, false},
        {"Return, dismissible", true, KeyPress::returnKey, true, true, true, 0, true},
        {"a letter, dismissible", true, 'a', true, false, false, 0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXModalViewer viewer;
        CloseCounter counter (viewer);
        auto view = std::make_shared<KeyView>();
        view->answer = c.viewAnswer;
        viewer.settings.dismissible = c.dismissible;

        if (c.withView)
            viewer.currentView = view;

        EXPECT_EQ (viewer.keyPressed (KeyPress (c.keyCode)), c.used);
        EXPECT_EQ (counter.closes, c.closes);
        EXPECT_EQ (view->keys, c.viewGotKey ? std::vector<int>{c.keyCode} : std::vector<int>{});
    }
}

TEST_F (KVXModalViewerTest, CloseButtonAsksToCloseAndTheViewFillsTheViewer)
{
    KVXModalViewer viewer;
    CloseCounter counter (viewer);
    Component view;
    viewer.addChildComponent (view);
    viewer.addChildComponent (*viewer.closeButton);
    viewer.closeButton->setBounds (460, 4, 28, 28);

    // A press alone, with no release, is enough to send one close request.
    viewer.closeButton->mouseDown (leftClickOn (*viewer.closeButton));
    EXPECT_EQ (counter.closes, 1);
    // Called directly, it emits closeSignal as well, bringing the count to 2.
    viewer.requestClose();
    EXPECT_EQ (counter.closes, 2);

    // Resizing fills the first child (the view) to the whole 492 x 388 viewer and leaves the
    // button's bounds as set.
    viewer.setBounds (0, 0, 492, 388);
    EXPECT_EQ (view.getBounds(), Rectangle<int> (0, 0, 492, 388));
    EXPECT_EQ (viewer.closeButton->getBounds(), Rectangle<int> (460, 4, 28, 28)) << "only the first child is laid out";
}

// Checks that a dialog closed from its own button outlives its click handler. Each dialog is
// released only when the posted update runs, and two dialogs closed in a row are destroyed newest
// first.
TEST_F (KVXModalViewerTest, AViewClosedFromItsOwnButtonLivesUntilItsHandlerHasReturned)
{
    /** A dialog whose own button asks the viewer to close it, then goes on using itself. */
    struct Dialog : Component, KVXSignals::Trackable
    {
        Dialog (KVXModalViewer& v, std::vector<std::string>& l) : viewer (v), log (l)
        {
            addChildComponent (button);
            button.clickSignal.connect (&Dialog::onButton, this);
        }

        ~Dialog() override { log.push_back ("destroyed " + name); }

        void onButton (unsigned int, unsigned int)
        {
            // Owner::onClose runs within this call, taking the dialog down and moving it to
            // retiredViews. The log line after it shows the dialog's members are still usable.
            viewer.requestClose();
            // Still running inside the dialog: its members must be alive here.
            log.push_back ("handler of " + name + " returns, button state " + std::to_string (button.getState()));
        }

        KVXModalViewer& viewer;
        std::vector<std::string>& log;
        KVXTextButton button{3, 1};
        std::string name;
    };

    /** Does what the editor does on close: takes the view down and retires it. */
    struct Owner : KVXSignals::Trackable
    {
        explicit Owner (KVXModalViewer& v) : viewer (v) { viewer.closeSignal.connect (&Owner::onClose, this); }

        void onClose()
        {
            // Takes the view off screen, then moves its shared_ptr into retiredViews so the dialog
            // stays alive. It is released on a later turn of the message loop, when the async
            // update runs.
            viewer.removeChildComponent (viewer.currentView.get());
            viewer.retiredViews.push_back (std::move (viewer.currentView));
            viewer.triggerAsyncUpdate();
        }

        KVXModalViewer& viewer;
    };

    KVXModalViewer viewer;
    Owner owner (viewer);
    std::vector<std::string> log;
    std::weak_ptr<Dialog> watched[2];

    for (int i = 0; i < 2; ++i)
    {
        auto dialog = std::make_shared<Dialog> (viewer, log);
        dialog->name = std::to_string (i);
        watched[i] = dialog;
        viewer.currentView = dialog;
        viewer.addChildComponent (*dialog);
        // Only the viewer holds the dialog now, as it holds a shown view.
        auto* shown = dialog.get();
        // From here the viewer's currentView is the only owner, so releasing the view at once
        // would destroy the dialog inside its own handler.
        dialog.reset();

        shown->button.mouseDown (leftClickOn (shown->button));
        EXPECT_FALSE (watched[i].expired()) << "released on a later turn, not at once";
    }

    // Both closes completed synchronously: nothing is shown and no child is left, though both
    // dialogs are still alive.
    EXPECT_EQ (viewer.currentView, nullptr);
    EXPECT_EQ (viewer.getNumChildComponents(), 0);
    // Lets the async update triggered by onClose run and release the retired views.
    ASSERT_TRUE (runPostedMessages());

    EXPECT_TRUE (watched[0].expired());
    EXPECT_TRUE (watched[1].expired());
    EXPECT_TRUE (viewer.retiredViews.empty());
    // "destroyed 1" comes before "destroyed 0": the retired views are released newest first, after
    // both handlers logged their return.
    const std::vector<std::string> expected{"handler of 0 returns, button state 0",
                                            "handler of 1 returns, button state 0", "destroyed 1", "destroyed 0"};
    EXPECT_EQ (log, expected) << "each handler returned first; the views went last first";
}

TEST_F (KVXModalViewerTest, DimmingReplacesTheLayerWithTheColourAtTheOpacity)
{
    struct Case
    {
        float opacity;
        int alpha; // exact
    };

    // The rows pin dimmingAlpha to opacity times 255, rounded and clamped: 0.25 gives 63.75, so
    // 64; 0.5 gives 127.5, so 128; 0.925 gives 235.875, so 236. Values below 0 and NaN give 0, and
    // values above 1 give 255.
    const Case cases[] = {
        {-0.5f, 0}, {0.0f, 0}, {0.25f, 64}, {0.5f, 128}, {0.925f, 236}, {1.0f, 255}, {1.5f, 255}, {std::nanf (""), 0},
    };

    KVXModalViewer viewer;
    constexpr uint32_t dimming = 0xff204060;
    viewer.scaffold->setColour (KVXModalViewer::Painter::dimmingColourId, dimming);
    auto& painter = viewer.getPainter();
    // A new viewer's painter starts at opacity 0.5.
    EXPECT_EQ (painter.opacity.load(), 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "opacity " << c.opacity);
        EXPECT_EQ (dimmingAlpha (c.opacity), c.alpha);
        painter.opacity = c.opacity;

        // A white background is painted first. If the painter blended rather than replaced, corner
        // pixels would mix with white instead of equalling the premultiplied dimming colour.
        const auto raster = paintRaster (20, 10, 1.0f,
                                         [&] (corvane::sk::SkCanvas& canvas)
                                         {
                                             canvas.drawColor (0xffffffff);
                                             painter.paint (&canvas);
                                         });

        const auto expected = Rgba::premul (corvane::sk::SkColorSetA (dimming, static_cast<unsigned> (c.alpha)));
        EXPECT_TRUE (pixelNear (raster, 0, 0, expected)) << "what lay below is replaced, not blended";
        EXPECT_TRUE (pixelNear (raster, 19, 9, expected));
    }
}

// A second thread flips the opacity between 0.25 and 0.75 while this thread paints. Each frame
// must show exactly one of the two alphas.
TEST_F (KVXModalViewerTest, PaintingWhileTheDimmingChanges)
{
    KVXModalViewer viewer;
    viewer.scaffold->setColour (KVXModalViewer::Painter::dimmingColourId, 0xff000000);
    auto& painter = viewer.getPainter();
    painter.opacity = 0.25f;

    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable started;
    // Guarded by the mutex. The wait below makes sure the writer's loop has started before any
    // frame is painted, so the frames really overlap the changes.
    bool writerRunning = false;

    std::thread dimmer (
        [&]
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                writerRunning = true;
            }
            started.notify_one();

            for (int i = 0; !stop.load(); ++i)
                painter.opacity = (i & 1) == 0 ? 0.75f : 0.25f;
        });

    {
        std::unique_lock<std::mutex> lock (mutex);
        // A writer that never starts fails the test after 60 s instead of hanging it.
        ASSERT_TRUE (started.wait_for (lock, std::chrono::seconds (60), [&] { return writerRunning; }));
    }

    for (int frame = 0; frame < 300; ++frame)
    {
        const auto raster = paintRaster (4, 4, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });
        const int alpha = raster.at (1, 1).a;
        // With black dimming, 0.25 gives alpha 64 and 0.75 gives 191.25, rounded to 191. Any other
        // value means a frame used neither opacity.
        EXPECT_TRUE (alpha == 64 || alpha == 191) << alpha;
    }

    // Stops the writer before it is joined, since its loop only ends on this flag.
    stop = true;
    dimmer.join();
}

TEST_F (KVXModalViewerTest, SettingATextValue)
{
    struct Step
    {
        int key;
        std::string text;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::map<int, String> strings; // expected string entries besides key 0
    };

    const Case cases[] = {
        {"one key", {{3, "Bright Master"}}, {{3, "Bright Master"}}},
        {"same key twice keeps the second", {{3, "first"}, {3, "second"}}, {{3, "second"}}},
        {"empty text", {{1, ""}}, {{1, ""}}},
        {"two keys", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "b"}}},
        {"UTF-8",
         {{3, "Gr\xc3\xb6\xc3\x9f"
              "e"}},
         {{3, String (CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                        "e"))}}},
        {"key 0 replaced", {{0, "x"}}, {{0, "x"}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXModalViewer::ModalSettings settings;
        settings.dismissible = true;
        // A preset int at key 0, to check that set leaves entries it is not given alone.
        settings.values[0] = 2; // the dialog kind, left alone unless set

        for (const auto& s : c.steps)
            settings.set (s.key, s.text);

        EXPECT_TRUE (settings.dismissible);
        // One entry per expected string, plus key 0 unless a case overwrote it. For example, "two
        // keys" expects 2 + 1 = 3.
        EXPECT_EQ (settings.values.size(), c.strings.size() + (c.strings.count (0) == 0 ? 1u : 0u));

        if (c.strings.count (0) == 0)
        {
            EXPECT_TRUE (settings.values.at (0).isInt() && static_cast<int> (settings.values.at (0)) == 2);
        }

        for (const auto& [key, text] : c.strings)
        {
            SCOPED_TRACE (key);
            ASSERT_EQ (settings.values.count (key), 1u);
            EXPECT_TRUE (settings.values.at (key).isString()) << "a string, also when empty";
            EXPECT_EQ (settings.values.at (key).toString(), text);
        }
    }

    // The juce::String overload of set, and a default ModalSettings whose dismissible flag is
    // false.
    KVXModalViewer::ModalSettings settings;
    settings.set (5, String ("juce"));
    EXPECT_EQ (settings.values.at (5).toString(), "juce");
    EXPECT_FALSE (settings.dismissible);
}

TEST_F (KVXModalViewerTest, TooltipWindowLetsTheMouseThroughItsMargin)
{
    struct Case
    {
        int width, height, x, y;
        bool intercepts;
        bool hit;
    };

    // In a 200 x 100 window only x 12 to 187 and y 12 to 87 hit, so the outer 12 pixels on every
    // side let the mouse through. A 25 x 25 window hits only at (12, 12), and anything 24 wide
    // hits nowhere. With clicks not intercepted, even the centre misses.
    const Case cases[] = {
        {200, 100, 11, 50, true, false},  {200, 100, 12, 50, true, true},   {200, 100, 187, 50, true, true},
        {200, 100, 188, 50, true, false}, {200, 100, 100, 11, true, false}, {200, 100, 100, 12, true, true},
        {200, 100, 100, 87, true, true},  {200, 100, 100, 88, true, false}, {200, 100, 100, 50, false, false},
        {24, 24, 12, 12, true, false},    {25, 25, 12, 12, true, true},     {25, 25, 13, 12, true, false},
        {25, 40, 12, 20, true, true},     {24, 40, 12, 20, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at " << c.x << ", " << c.y);
        KVXTooltipWindow window;
        window.setSize (c.width, c.height);
        // Both flags are set the same way, covering the window and its children.
        window.setInterceptsMouseClicks (c.intercepts, c.intercepts);
        EXPECT_EQ (window.hitTest (c.x, c.y), c.hit);
    }
}

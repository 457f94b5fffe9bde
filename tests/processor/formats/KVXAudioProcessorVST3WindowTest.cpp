// The plug-in's window inside a host: the built VST3 loaded through JUCE's VST3 hosting, its view
// put into a host window on the (virtual) display and taken down again, many times while blocks
// render; two instances' windows at once; typing into a dialog's field, with the pointer and keys
// the X server delivers as it does for a user.

#include "processor/TemporaryHome.h"
#include "processor/VST3TestSupport.h"
#include "editor/PresetBrowserTestSupport.h"

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/toolbars/KVXMainToolbar.h"
#include "framework/editor/dialogs/KVXPresetSaveModal.h"
#include "framework/editor/toolbars/KVXToolbar.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/layout/QNTControlTable.h"

// X11's macros would replace these names below.
#include "ui/GLTestSupport.h"
#include "ui/LiveHeap.h"
#include "ui/PrivateDisplay.h"
#include "ui/RenderThreadSupport.h"
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef KeyPress
#undef None

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

using namespace juce;
using corvane_ui_test::renderThreads;
using corvane_ui_test::renderThreadsBeyond;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

int keepGoingOnXError (::Display*, XErrorEvent*) { return 0; }

bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() - start >= static_cast<uint32> (limitMs))
            return done();

        MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** A host's window: the plug-in's view (JUCE's VST3 hosting wraps it) on the desktop. */
class HostWindow : public Component
{
public:
    explicit HostWindow (AudioPluginInstance& plugin) : view (plugin.createEditorIfNeeded())
    {
        if (view == nullptr)
            return;

        addAndMakeVisible (*view);
        setBounds (view->getBounds().withPosition (40, 40));
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override
    {
        // As hosts do: the view goes before its window.
        removeAllChildren();
        view.reset();
    }

    void childBoundsChanged (Component* child) override
    {
        if (child == view.get())
            setSize (child->getWidth(), child->getHeight());
    }

    std::unique_ptr<AudioProcessorEditor> view;
};

/** A host's audio thread rendering the plug-in until stopped. */
class BlockRenderer
{
public:
    explicit BlockRenderer (AudioPluginInstance& p) : plugin (p)
    {
        plugin.prepareToPlay (rate, blockSize);
        thread = std::thread (
            [this]
            {
                const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
                AudioBuffer<float> buffer (channels, blockSize);
                MidiBuffer midi;

                while (!stop.load())
                {
                    for (int c = 0; c < channels; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (c, i, 0.5f * std::sin (0.02f * static_cast<float> (i + c)));

                    plugin.processBlock (buffer, midi);
                    blocks.fetch_add (1);
                }
            });
    }

    ~BlockRenderer()
    {
        stop.store (true);
        thread.join();
        plugin.releaseResources();
    }

    std::atomic<long> blocks{0};

private:
    AudioPluginInstance& plugin;
    std::atomic<bool> stop{false};
    std::thread thread;
};

/** What the test reads of the screen and sends to it, on its own X connection, as a user would. */
class XScreenProbe
{
public:
    XScreenProbe() : display (XOpenDisplay (nullptr)) {}
    ~XScreenProbe()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool usable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    /** The colour shown at a screen point. */
    uint32 pixel (Point<int> at) const
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), at.x, at.y, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return 0;

        const auto value = static_cast<uint32> (XGetPixel (image, 0, 0));
        XDestroyImage (image);
        return value & 0xffffffu;
    }

    /** A sum over the colours of a screen area: changes when what is drawn there changes. */
    uint64 checksum (Rectangle<int> area) const
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()),
                                 AllPlanes, ZPixmap);

        if (image == nullptr)
            return 0;

        uint64 sum = 0;

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                sum = sum * 31 + (XGetPixel (image, x, y) & 0xffffffu);

        XDestroyImage (image);
        return sum;
    }

    void click (Point<int> at) const
    {
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
    }

    void type (const std::string& text) const
    {
        for (const char ch : text)
        {
            const auto sym = ch == ' ' ? static_cast<KeySym> (XK_space) : XStringToKeysym (std::string (1, ch).c_str());
            tap (sym, std::isupper (static_cast<unsigned char> (ch)) != 0);
        }
    }

    void tap (KeySym sym, bool shifted = false) const
    {
        const auto code = XKeysymToKeycode (display, sym);
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);

        if (shifted)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);

        if (shifted)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);

        XFlush (display);
    }

private:
    ::Display* display;
};

class VST3WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = useTemporaryHome();
        display = std::make_unique<corvane_ui_test::PrivateDisplay>();
        ASSERT_FALSE (display->name().empty()) << "Xvfb did not start";
        XSetErrorHandler (keepGoingOnXError);
        atoms = std::make_unique<WindowManagerAtoms>();
        gui = std::make_unique<ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite()
    {
        gui.reset();
        atoms.reset();
    }

    /** Where a point of the plug-in's window (unscaled editor points) is on the screen. */
    static Point<int> onScreen (const HostWindow& window, Point<float> editorPoint)
    {
        return window.view->getScreenPosition() + editorPoint.roundToInt();
    }

    /** The window shows the plug-in's drawing: the threshold control's middle differs from the
        window's corner (an empty or merely cleared window is one colour). */
    static bool drawn (const XScreenProbe& screen, const HostWindow& window)
    {
        const auto& r = QNTControlTable::descriptor (QNT0007Parameters::threshold).bounds;
        const auto middle = onScreen (window, {r.x + r.width / 2, r.y + r.height / 2});
        return screen.pixel (middle) != screen.pixel (onScreen (window, {2.0f, 2.0f}));
    }

    /** Two instances of the bundle, each in a host window that shows its drawing. */
    struct TwoWindows
    {
        std::unique_ptr<AudioPluginInstance> a, b;
        std::unique_ptr<HostWindow> wa, wb;
    };

    static bool openTwo (const XScreenProbe& screen, TwoWindows& two)
    {
        two.a = corvane_vst3_test::loadBundle (rate, blockSize);
        two.b = corvane_vst3_test::loadBundle (rate, blockSize);
        if (two.a == nullptr || two.b == nullptr)
            return false;

        two.wa = std::make_unique<HostWindow> (*two.a);
        if (!pumpUntil ([&] { return drawn (screen, *two.wa); }))
            return false;

        two.wb = std::make_unique<HostWindow> (*two.b);
        two.wb->setTopLeftPosition (two.wa->getX(), two.wa->getBottom() + 20);
        return pumpUntil ([&] { return drawn (screen, *two.wb); });
    }

    /** A value the host sets for the threshold moves its control on the screen: the plug-in's
        window takes timer ticks and draws frames. */
    static bool movesOnScreen (const XScreenProbe& screen, AudioPluginInstance& plugin, const HostWindow& window)
    {
        const auto& r = QNTControlTable::descriptor (QNT0007Parameters::threshold).bounds;
        const Rectangle<int> control (onScreen (window, {r.x, r.y}),
                                      onScreen (window, {r.x + r.width, r.y + r.height}));
        const auto before = screen.checksum (control);
        auto* threshold = plugin.getParameters()[static_cast<int> (QNT0007Parameters::threshold)];
        threshold->setValueNotifyingHost (threshold->getValue() > 0.5f ? 0.1f : 0.9f);
        return pumpUntil ([&] { return screen.checksum (control) != before; });
    }

    static inline File home;
    // Its own display: the test moves the pointer, clicks and types, and reads the screen.
    static inline std::unique_ptr<corvane_ui_test::PrivateDisplay> display;
    static inline std::unique_ptr<WindowManagerAtoms> atoms;
    static inline std::unique_ptr<ScopedJuceInitialiser_GUI> gui;
};
} // namespace

TEST_F (VST3WindowTest, TheHostedWindowOpensAndClosesAHundredTimesWhileBlocksRender)
{
    auto plugin = corvane_vst3_test::loadBundle (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    const XScreenProbe screen;
    ASSERT_TRUE (screen.usable());
    BlockRenderer audio (*plugin);
    std::optional<std::set<String>> lasting;

    for (int i = 0; i < 100; ++i)
    {
        SCOPED_TRACE (i);
        auto window = std::make_unique<HostWindow> (*plugin);
        ASSERT_NE (window->view, nullptr);

        // Every third window waits until it shows the plug-in's drawing; the others close as soon
        // as the plug-in's render thread runs.
        if (i % 3 == 0)
        {
            ASSERT_TRUE (pumpUntil ([&] { return drawn (screen, *window); }));
        }
        else
        {
            ASSERT_TRUE (
                pumpUntil ([&] { return !renderThreadsBeyond (lasting.value_or (std::set<String>{})).empty(); }));
        }

        const auto blocksBefore = audio.blocks.load();
        window.reset();

        // The plug-in's close joined its render thread.
        if (!lasting.has_value())
        {
            lasting = renderThreads();
        }
        else
        {
            ASSERT_EQ (renderThreadsBeyond (*lasting).size(), 0u);
        }

        ASSERT_TRUE (pumpUntil ([&] { return audio.blocks.load() > blocksBefore; }));
    }
}

TEST_F (VST3WindowTest, TwoInstancesWindowsOpenAtOnceAndCloseInEitherOrder)
{
    const XScreenProbe screen;
    ASSERT_TRUE (screen.usable());

    for (const bool firstClosesFirst : {true, false})
    {
        SCOPED_TRACE (firstClosesFirst ? "first closes first" : "second closes first");
        TwoWindows two;
        ASSERT_TRUE (openTwo (screen, two));
        auto& [a, b, wa, wb] = two;

        // Both draw at once: a value the host sets moves the control of its own window.
        for (auto* plugin : {a.get(), b.get()})
        {
            auto& window = plugin == a.get() ? *wa : *wb;
            EXPECT_TRUE (movesOnScreen (screen, *plugin, window));
        }

        // The plug-in's one render thread, and the threads Mesa started from it (which stay while
        // the plug-in keeps its display connection).
        const auto whileOpen = renderThreads();
        (firstClosesFirst ? wa : wb).reset();
        auto& remaining = firstClosesFirst ? *wb : *wa;
        EXPECT_TRUE (remaining.isShowing());
        EXPECT_EQ (renderThreads(), whileOpen);

        // Closing the last window ends the render thread.
        wa.reset();
        wb.reset();
        EXPECT_EQ (renderThreads().size() + 1, whileOpen.size());
    }
}

// Where the host hands every view the same run loop (JUCE's own hosting does), closing one view
// must unregister that view only: JUCE 7.0.5's wrapper erased the loop for all of them, and the
// plug-in's other windows got no timer or X events any more until a view was attached again.
TEST_F (VST3WindowTest, TheWindowLeftOpenGoesOnDrawingAfterTheOtherCloses)
{
    const XScreenProbe screen;
    ASSERT_TRUE (screen.usable());

    for (const bool firstClosesFirst : {true, false})
    {
        SCOPED_TRACE (firstClosesFirst ? "first closes first" : "second closes first");
        TwoWindows two;
        ASSERT_TRUE (openTwo (screen, two));
        auto& [a, b, wa, wb] = two;

        (firstClosesFirst ? wa : wb).reset();
        EXPECT_TRUE (movesOnScreen (screen, firstClosesFirst ? *b : *a, firstClosesFirst ? *wb : *wa));
    }
}

TEST_F (VST3WindowTest, TypingReachesTheNameFieldOfTheSaveDialog)
{
    const XScreenProbe screen;
    ASSERT_TRUE (screen.usable());

    // Where the buttons and the field sit, from a window of this program's own build of the editor
    // (the same code and tables as the plug-in's); both use the preferences of the private home.
    KVXAudioProcessor localProcessor;
    KVXAudioProcessorEditor local (localProcessor);
    const auto areaIn = [&local] (Component& c) { return local.getLocalArea (&c, c.getLocalBounds()).toFloat(); };
    const auto& presetSpec = KVXToolbar::buttonTable().at (KVXMainToolbar::presetNameButton);
    const auto presetButton = Rectangle<float> (presetSpec.x, presetSpec.y, presetSpec.width, presetSpec.height);
    local.setModalState (KVXAudioProcessorEditor::presetBrowser, true, {});
    const auto saveButton = areaIn (*local.presetView->getHeaderButtons()[0].button);
    local.pushModalState (KVXAudioProcessorEditor::presetDialog,
                          KVXPresetModal::makeSettings (KVXPresetModal::saveKind));
    auto* dialog = dynamic_cast<KVXPresetSaveModal*> (local.modalViewer->currentView.get());
    ASSERT_NE (dialog, nullptr);
    const auto nameField = areaIn (*dialog->nameField->editor);

    auto plugin = corvane_vst3_test::loadBundle (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostWindow window (*plugin);
    ASSERT_NE (window.view, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return drawn (screen, window); }));

    // Each click waits until the screen shows its effect where the next click goes.
    const auto clickAndWait = [&] (Rectangle<float> target, Rectangle<float> changes)
    {
        const auto area =
            Rectangle<int> (onScreen (window, changes.getTopLeft()), onScreen (window, changes.getBottomRight()));
        const auto before = screen.checksum (area);
        screen.click (onScreen (window, target.getCentre()));
        return pumpUntil ([&] { return screen.checksum (area) != before; });
    };

    ASSERT_TRUE (clickAndWait (presetButton, saveButton)) << "the preset browser did not open";
    ASSERT_TRUE (clickAndWait (saveButton, nameField)) << "the save dialog did not open";
    screen.click (onScreen (window, nameField.getCentre()));

    // The keys go to the window with the X input focus, as a user's do.
    const std::string typed = "Typed In Host";
    screen.type (typed);
    screen.tap (XK_Return);

    // Saving writes the preset under the name that was typed.
    const auto saved = [&]
    {
        for (const auto& file : home.findChildFiles (File::findFiles, true))
            if (file.getSize() < 1'000'000 && file.loadFileAsString().contains (typed))
                return true;

        return false;
    };
    EXPECT_TRUE (pumpUntil (saved)) << "no preset named \"" << typed << "\" was saved";
}

// The host opens the plug-in's window each time the user clicks its slot: hundreds of openings of
// the built plug-in, with a user's long preset list, leave nothing behind on the heap.
TEST_F (VST3WindowTest, ManyOpeningsWithALongPresetListLeaveTheHeapFlat)
{
    corvane_editor_test::writeUserPresetList (300);
    auto plugin = corvane_vst3_test::loadBundle (rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    const XScreenProbe screen;
    ASSERT_TRUE (screen.usable());
    BlockRenderer audio (*plugin);
    corvane_ui_test::HeapTrend heap (40);

    for (int i = 0; i < 300; ++i)
    {
        SCOPED_TRACE (i);
        auto window = std::make_unique<HostWindow> (*plugin);
        ASSERT_NE (window->view, nullptr);

        // Every fifth window shows the plug-in's drawing before it closes.
        if (i % 5 == 0)
            ASSERT_TRUE (pumpUntil ([&] { return drawn (screen, *window); }));
        else
            MessageManager::getInstance()->runDispatchLoopUntil (1);

        window.reset();
        MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (i >= 40)
            heap.sample();
    }

    // Measured: 120 to 300 bytes an opening, nearly all of it Xlib's queue of X events read but not
    // yet handled (JUCE reads on only when more arrive), whose entries Xlib keeps for reuse: it grows
    // with the longest backlog seen, which varies from run to run. Before the build's JUCE patches
    // freed each window's colormap and glvnd's record of each drawable drawn into: 580.
    // The backlog's peak, and so this figure, rises with the load: one run of the whole test command
    // in parallel measured 860. The allowance stays far below what the row connections that outlived
    // their rows left (kilobytes an opening with this list); the mended X and GL causes have tests of
    // their own in JuceOpenGLAttachTest.
    if (heap.counted())
    {
        EXPECT_LT (heap.growthPerSample(), 1536.0) << "bytes left on the heap per opening";
    }
}

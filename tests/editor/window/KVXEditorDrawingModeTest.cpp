// The GPU Acceleration preference chooses how the window's product display draws, once, when the
// window opens: a change made while it is open shows " (Reopen to Update)" in the menu and takes
// effect in the next window.

#include "editor/EditorUITestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"
#include "processor/AUStyleHost.h"
#include "product/ui/QNT0007KVXSketch.h"

#undef KeyPress
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

using namespace juce;
using corvane_editor_test::pumpUntil;

namespace
{
/** The texts of the GPU Acceleration sub-menu's items, with a mark on the ticked one. */
std::string gpuItems (const PopupMenu& preferences)
{
    // Only the first "GPU Acceleration" item that has a sub-menu is read; other items, and a
    // same-named item without a sub-menu, are skipped.
    for (PopupMenu::MenuItemIterator it (preferences); it.next();)
    {
        const auto& item = it.getItem();

        if (item.text != "GPU Acceleration" || item.subMenu == nullptr)
            continue;

        std::string texts;

        for (PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
        {
            // Item texts are joined with '|', and a ticked item gets a trailing '*'; for example,
            // "Enabled" ticked and "Reduced" unticked give "Enabled*|Reduced".
            if (!texts.empty())
                texts += '|';

            texts += sub.getItem().text.toStdString();

            if (sub.getItem().isTicked)
                texts += '*';
        }

        return texts;
    }

    // A test comparing against an expected item list fails on this text, rather than matching an
    // empty string.
    return "no GPU Acceleration menu";
}

/** How the window's display draws after its first frames: 1 through GL, 0 raster, -1 no display. */
int displayMode (KVXAudioProcessorEditor& editor)
{
    // The result and the done flag are shared pointers because the lambda runs on the GL thread
    // and holds its own copies. If the wait times out, the lambda can still run after this
    // function returns. The start value of -2 means the GL job has not reported yet.
    auto mode = std::make_shared<std::atomic<int>> (-2);

    // The job is retried, up to 100 times, while the result is negative. A display with an empty
    // draw list reports -1, and the next frame may fill it.
    for (int attempt = 0; attempt < 100 && mode->load() < 0; ++attempt)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        editor.openGLContext.executeOnGLThread (
            [&editor, mode, done] (OpenGLContext&)
            {
                // The flag is set in the destructor, so it is set on every exit from the lambda,
                // including the early return below. Without it, pumpUntil would wait out its
                // timeout.
                const struct Done
                {
                    std::atomic<bool>& flag;
                    ~Done() { flag.store (true); }
                } markDone{*done};

                editor.renderOpenGL();
                // The sketch and its draw list are read only while the sketch host's mutex is
                // held.
                const std::lock_guard<std::recursive_mutex> lock (editor.sketchHost->getMutex());
                auto* display = dynamic_cast<QNT0007KVXSketch*> (editor.sketchHost->getSketch());

                if (display == nullptr || display->getDrawList().empty())
                {
                    mode->store (-1);
                    return;
                }

                // Drawing through GL needs the display's gpu size flag plus every view's canvas
                // being gpu with a render target. Raster needs every canvas to be non-gpu with
                // pixels. A mix of the two gives -1.
                bool gpu = display->size.gpu, raster = !display->size.gpu;

                for (const auto& view : display->getDrawList())
                {
                    const auto& canvas = view->offscreenCanvas;
                    gpu = gpu && canvas != nullptr && canvas->gpu && canvas->renderTarget != nullptr;
                    raster = raster && canvas != nullptr && !canvas->gpu && canvas->pixels.size() != 0;
                }

                mode->store (gpu ? 1 : raster ? 0 : -1);
            },
            false);

        // On a timeout the loop stops and the last stored value is returned, which may still be
        // -2.
        if (!pumpUntil ([done] { return done->load(); }, 30000))
            break;
    }

    return mode->load();
}

class EditorDrawingModeTest : public corvane_editor_test::WindowTestSuite
{
};
} // namespace

TEST_F (EditorDrawingModeTest, ThePreferenceChoosesTheDisplaysDrawingWhenTheWindowOpens)
{
    struct Case
    {
        const char* name;
        int storedAtOpen;      // GPUAcceleration when the window opens
        int chosenWhileOpen;   // chosen in the open window's menu, -1 for nothing
        int expectedMode;      // 1 through GL, 0 raster
        const char* menuItems; // the sub-menu afterwards, ticked item marked *
    };

    const Case cases[]{
        {"enabled", 1, -1, 1, "Enabled*|Reduced"},
        {"reduced", 0, -1, 0, "Enabled|Reduced*"},
        {"enabled while open", 0, 1, 0, "Enabled (Reopen to Update)*|Reduced"},
        {"reduced while open", 1, 0, 1, "Enabled|Reduced (Reopen to Update)*"},
        {"reduced and back while open", 1, 1, 1, "Enabled*|Reduced"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            KVXUserPrefs prefs;
            // The stored value is set in its own block, before the processor and window are made.
            prefs.gpuAcceleration.set (static_cast<KVXUserPrefs::GPUAcceleration> (c.storedAtOpen));
        }

        KVXAudioProcessor processor;
        AUStyleHost audio (processor);
        ASSERT_TRUE (audio.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        audio.prepare (48000.0, 512);
        auto editor = std::make_unique<KVXAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }, 30000));
        ASSERT_EQ (editor->getGLState(), 2);

        if (c.chosenWhileOpen >= 0)
        {
            // When the choice equals the stored value, the preference is first set to the other
            // value, so the choice is a real change and return. For example, stored 1 and chosen 1
            // sets 0, then 1, and the menu ends as "Enabled*|Reduced" without the reopen note.
            if (c.chosenWhileOpen == c.storedAtOpen)
                editor->getMenuDriver().setGPUAcceleration (1 - c.storedAtOpen);

            editor->getMenuDriver().setGPUAcceleration (c.chosenWhileOpen);
        }

        // The open window keeps the mode stored when it opened, whatever was chosen since.
        EXPECT_EQ (displayMode (*editor), c.expectedMode);
        EXPECT_EQ (gpuItems (editor->getMenuDriver().getPreferencesMenu()), c.menuItems);

        // The first window is destroyed before the second one is made.
        editor.reset();

        // The next window takes what was chosen.
        if (c.chosenWhileOpen >= 0)
        {
            auto next = std::make_unique<KVXAudioProcessorEditor> (processor);
            next->addToDesktop (0);
            next->setVisible (true);
            ASSERT_TRUE (pumpUntil ([&] { return next->getGLState() != 0; }, 30000));
            // The new window draws in the mode chosen earlier, and its menu has no reopen note.
            EXPECT_EQ (displayMode (*next), c.chosenWhileOpen);
            EXPECT_EQ (gpuItems (next->getMenuDriver().getPreferencesMenu()),
                       c.chosenWhileOpen == 1 ? "Enabled*|Reduced" : "Enabled|Reduced*");
        }
    }
}

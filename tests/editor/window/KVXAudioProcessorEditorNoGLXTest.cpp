// The plug-in window on a display without GLX (a remote or virtual X server started without it):
// JUCE 7's OpenGL context reports itself made all the same and its render thread ends the process,
// which in a plug-in is the host's. The window must paint in software instead. The server is the
// test's own, the window lives in a child process so that the fault shows as a crash of the child.

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "product/layout/QNTControlTable.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace juce;

namespace
{
bool pumpUntil (const std::function<bool()>& done, int limitMs)
{
    for (int waited = 0; waited < limitMs && !done(); waited += 10)
        MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}

// What went wrong, on the error stream; 0 when nothing did.
int openAndPaint()
{
    useTemporaryHome();
    // As hosts do: an X error is noted, not fatal.
    XSetErrorHandler (corvane_editor_test::keepGoingOnXError);
    const WindowManagerAtoms atoms;
    int failed = 0;
    const auto check = [&failed] (bool holds, const char* what)
    {
        if (!holds)
        {
            std::fprintf (stderr, "not so: %s\n", what);
            failed = 1;
        }
    };

    {
        const ScopedJuceInitialiser_GUI gui;
        KVXAudioProcessor p;
        auto editor = std::make_unique<KVXAudioProcessorEditor> (p);
        editor->addToDesktop (0);
        editor->setVisible (true);

        check (pumpUntil ([&] { return editor->getGLState() != 0; }, 10000), "the window settled on a way to draw");
        // Where an attached context's render thread would have started and failed by now.
        pumpUntil ([] { return false; }, 1500);

        check (editor->getGLState() == 1, "the window draws in software");
        check (!editor->openGLContext.isAttached(), "no OpenGL context is attached");

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        if (const char* out = std::getenv ("CORVANE_EDITOR_PNG"))
        {
            File (out).deleteFile();
            FileOutputStream stream{File (out)};
            PNGImageFormat().writeImageToStream (image, stream);
        }

        // The controls show: the threshold control's area is not the plain background.
        const auto& r = QNTControlTable::descriptor (1).bounds;
        const auto centre = image.getPixelAt (int (r.x + r.width / 2), int (r.y + r.height / 2));
        const auto corner = image.getPixelAt (2, 2);
        check (centre.getAlpha() == 255 && corner.getAlpha() == 255, "the window is opaque");
        check (centre.getARGB() != corner.getARGB(), "the controls are painted");

        editor.reset();
    }

    return failed;
}
} // namespace

TEST (KVXAudioProcessorEditorNoGLXTest, TheWindowPaintsInSoftwareAndTheProcessLives)
{
    // Forked, not run again from the start: the server must be the parent's, so that it ends
    // with the test whatever the child does.
    GTEST_FLAG_SET (death_test_style, "fast");
    const corvane_ui_test::PrivateDisplay display ({"-extension", "GLX"});
    ASSERT_FALSE (display.name().empty()) << "Xvfb did not start";

    EXPECT_EXIT (std::exit (openAndPaint()), ::testing::ExitedWithCode (0), "");
}

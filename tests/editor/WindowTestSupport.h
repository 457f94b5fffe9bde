#pragma once

// Test suites that put the plug-in window on the virtual display: a private home (preferences and
// presets never touch the user's), X errors from windows torn down under JUCE's feet reported but
// not fatal, and JUCE's GUI once per suite.

#include "processor/TemporaryHome.h"

// X11's macros would replace JUCE names in the files that include this.
#include "ui/GLTestSupport.h"
#undef KeyPress
#undef None

namespace corvane_editor_test
{
inline int keepGoingOnXError (Display*, XErrorEvent*) { return 0; }

class WindowTestSuite : public GuiTestSuite
{
protected:
    static void SetUpTestSuite()
    {
        useTemporaryHome();
        XSetErrorHandler (keepGoingOnXError);
        GuiTestSuite::SetUpTestSuite();
    }
};
} // namespace corvane_editor_test

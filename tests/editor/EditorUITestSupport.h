#pragma once

// What the editor-layer component tests share: JUCE's GUI set up once per program with the text
// fonts installed in a private data home, synthetic mouse events, and pumping the message loop
// until something happened (with a generous limit, never a fixed wait).

#include "ui/InstalledFontsSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane_editor_test
{
/** A JUCE GUI for the whole test program. */
class EditorUITest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static const bool fonts = corvane_ui_test::useDataHomeForFonts (true);
        (void)fonts;
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** A mouse press at (5, 5) of `component` with `mods`. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::ModifierKeys mods)
{
    const juce::Point<float> where{5.0f, 5.0f};
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, where, now, 1, false);
}

/** A plain left click. */
inline void leftClick (juce::Component& component)
{
    component.mouseDown (mouseEventFor (component, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
}

/** Whether JUCE sends the component its own mouse clicks. */
inline bool takesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self;
}

/** Runs the message loop until `done` holds or `limitMs` of loop time passed; true when it held. */
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = 10000)
{
    for (int waited = 0; waited < limitMs; waited += 10)
    {
        if (done())
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return done();
}
} // namespace corvane_editor_test

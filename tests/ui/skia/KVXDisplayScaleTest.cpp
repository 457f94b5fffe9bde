#include "framework/ui/text/lines/KVXShapedText.h"
#include "ui/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The pixel scale of a component on the (virtual) display: whole physical pixels per point.

namespace
{
TEST (KVXDisplayScaleTest, ScaleOfComponentsOnAndOffTheDesktop)
{
    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    EXPECT_EQ (juce::displayScaleForComponent (nullptr), 0.0f);

    juce::Component unshown;
    unshown.setSize (100, 40);
    EXPECT_EQ (juce::displayScaleForComponent (&unshown), 0.0f); // no peer

    juce::Component window;
    window.setBounds (50, 50, 300, 120);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    ASSERT_NE (display, nullptr);
    const double displayScale = display->scale;

    struct Case
    {
        int width;
        float transformScale; // the child's own scale inside the window
    };
    const Case cases[] = {{90, 1.0f}, {90, 1.5f}, {33, 1.25f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.width) + " at " + std::to_string (c.transformScale));
        juce::Component child;
        child.setBounds (4, 4, c.width, 20);
        child.setTransform (juce::AffineTransform::scale (c.transformScale));
        window.addAndMakeVisible (child);
        // Partial pixels round up: 33 points at 1.25 cover 41.25 pixels, drawn into 42.
        const double pixels = std::ceil (c.width * c.transformScale * displayScale);
        EXPECT_FLOAT_EQ (juce::displayScaleForComponent (&child), float (pixels / c.width));
        window.removeChildComponent (&child);
    }

    window.removeFromDesktop();
}
} // namespace

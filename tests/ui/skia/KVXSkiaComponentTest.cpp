// The component classes on the message thread: colours, enablement, animation ticks and painter
// installation. What reaches the screen is in KVXLayerCompositingTest.

#include "ui/GLTestSupport.h"

#include "framework/ui/skia/KVXMetaComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace juce;

namespace
{
class KVXSkiaComponentTest : public GuiTestSuite
{
};

// Draws nothing, so this test checks only how setPainter links the objects, not what reaches a
// canvas.
class NullPainter : public KVXSkiaComponent::PainterBase
{
public:
    void paint (corvane::sk::SkCanvas*) override {}
};

/** A widget whose tick reports a change and counts itself. */
class TickCounter : public KVXComponent
{
public:
    // Returns true on every call so the container sees a reported change, and records force so the
    // test can check what the container passed down.
    bool updateAnimations (bool force) override
    {
        ++ticks;
        lastForce = force;
        return true;
    }

    int ticks = 0;
    // Empty until the first tick, so a check against false also shows that the child was ticked.
    std::optional<bool> lastForce;
};
} // namespace

TEST_F (KVXSkiaComponentTest, SetPainterLinksThePainterToTheScaffoldAndAsksForAPaint)
{
    KVXSkiaComponent component;
    // Clears the flag first, so the later check shows that setPainter itself asked for a paint and
    // construction did not.
    component.scaffold->dirty.exchange (false);

    auto painter = std::make_shared<NullPainter>();
    component.setPainter (painter);

    // The link runs both ways: the scaffold's atomic painter slot holds the shared painter, and
    // the painter keeps a raw pointer back to the scaffold.
    EXPECT_EQ (component.scaffold->painter.load(), painter);
    EXPECT_EQ (painter->scaffold, component.scaffold.get());
    EXPECT_TRUE (component.scaffold->dirty.load());
}

TEST_F (KVXSkiaComponentTest, ColoursComeFromTheComponentThenTheLookAndFeelThenZero)
{
    KVXSkiaComponent component;
    auto& scaffold = *component.scaffold;
    // The look-and-feel's text colour, which the component must report until it sets its own entry
    // for that id.
    const auto themeText = scaffold.lookAndFeel->getPalette().find (KVXLookAndFeel::textColour)->load();
    // No case sets unknownId, so its lookups show the final fallback of 0.
    constexpr int32_t ownId = 0x7000001, otherId = 0x7000002, unknownId = 0x7fffff0;

    struct Case
    {
        const char* step;
        int32_t id;
        uint32_t colour;
        bool newPalette;                                   // a palette object other than the one before
        std::vector<std::pair<int32_t, uint32_t>> lookups; // id and the colour findColour must give
    };

    // The cases run in order on one scaffold, each building on the last. The palette object is
    // replaced only when an id is added; setting an existing id to the same colour or a new one
    // keeps the object.
    const Case cases[] = {
        {"before any colour: the look-and-feel's, else transparent black",
         0,
         0,
         false,
         {{KVXLookAndFeel::textColour, themeText}, {unknownId, 0u}, {ownId, 0u}}},
        {"a first id makes a palette", ownId, 0xff102030, true, {{ownId, 0xff102030}, {unknownId, 0u}}},
        {"the same colour again changes nothing", ownId, 0xff102030, false, {{ownId, 0xff102030}}},
        {"a new colour for the id changes it in place", ownId, 0xff405060, false, {{ownId, 0xff405060}}},
        {"a second id keeps the first", otherId, 0x80ffffff, true, {{ownId, 0xff405060}, {otherId, 0x80ffffff}}},
        {"the component's own entry hides the look-and-feel's",
         KVXLookAndFeel::textColour,
         0xff00ff00,
         true,
         {{KVXLookAndFeel::textColour, 0xff00ff00}, {ownId, 0xff405060}, {otherId, 0x80ffffff}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        const auto before = scaffold.palette.load();

        // Id 0 marks the first case, which only reads before anything is set.
        if (c.id != 0)
            scaffold.setColour (c.id, c.colour);

        // Compares pointers, so this tells a new palette object apart from a change made inside
        // the old one.
        EXPECT_EQ (scaffold.palette.load() != before, c.newPalette);

        for (const auto& [id, colour] : c.lookups)
            EXPECT_EQ (scaffold.findColour (id), colour) << "id " << id;
    }
}

TEST_F (KVXSkiaComponentTest, DisabledAncestorStopsClicksForItselfAndItsChildrenUntilEnabledAgain)
{
    Component window;
    window.setBounds (0, 0, 100, 100);
    window.setVisible (true);
    KVXMetaComponent ancestor;
    ancestor.setBounds (10, 10, 80, 80);
    window.addAndMakeVisible (ancestor);
    KVXComponent widget;
    widget.setBounds (10, 10, 40, 40);
    ancestor.addAndMakeVisible (widget);

    struct Receiver : KVXSignals::Trackable
    {
        void changed() { ++signals; }
        int signals = 0;
    } receiver;
    widget.enablementSignal.connect (&Receiver::changed, &receiver);

    // In window coordinates the ancestor spans 10 to 90 and the widget 20 to 60, so (30, 30) lands
    // on the widget and (80, 80) lands only on the ancestor.
    const Point<int> onWidget (30, 30), onAncestorOnly (80, 80);

    struct Case
    {
        const char* step;
        std::function<void()> change;
        Component* expectedOnWidget;
        Component* expectedOnAncestor;
        int signals; // emitted by the widget so far
    };

    // Each change acts on the state the step before left. A disabled ancestor passes both points
    // to the window, and a disabled widget alone passes its point to the ancestor. The widget
    // signals on every step after the first, also when only its ancestor changed.
    const Case cases[] = {
        {"all enabled", [] {}, &widget, &ancestor, 0},
        {"ancestor disabled", [&] { ancestor.setEnabled (false); }, &window, &window, 1},
        {"ancestor enabled again", [&] { ancestor.setEnabled (true); }, &widget, &ancestor, 2},
        {"widget alone disabled", [&] { widget.setEnabled (false); }, &ancestor, &ancestor, 3},
        {"widget enabled again", [&] { widget.setEnabled (true); }, &widget, &ancestor, 4},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        c.change();
        EXPECT_EQ (window.getComponentAt (onWidget), c.expectedOnWidget);
        EXPECT_EQ (window.getComponentAt (onAncestorOnly), c.expectedOnAncestor);
        EXPECT_EQ (receiver.signals, c.signals);
    }
}

TEST_F (KVXSkiaComponentTest, ContainerTicksItsChildrenOnlyWhileShowingOrForced)
{
    // addToDesktop needs a real window, so without a display the showing cases cannot run.
    ASSERT_TRUE (atoms->haveDisplay()) << "no X display for the window this test shows";

    struct Case
    {
        bool showing, force;
        bool expectTicked;
    };

    // Children are ticked unless the container is neither showing nor forced.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.showing ? "showing" : "not showing") + (c.force ? ", forced" : ""));
        KVXMetaComponent container;
        container.setBounds (0, 0, 40, 40);
        auto first = std::make_shared<TickCounter>();
        auto second = std::make_shared<TickCounter>();

        for (const auto& child : {first, second})
        {
            container.addAndMakeVisible (*child);
            // heldChildren shares ownership, so the children live as long as the container
            // although first and second are destroyed before it.
            container.heldChildren.push_back (child);
        }

        if (c.showing)
        {
            container.addToDesktop (0);
            container.setVisible (true);
            ASSERT_TRUE (container.isShowing());
        }

        EXPECT_EQ (container.updateAnimations (c.force), c.expectTicked);
        // Every child is ticked, also after one reported a change, and never forced.
        EXPECT_EQ (first->ticks, c.expectTicked ? 1 : 0);
        EXPECT_EQ (second->ticks, c.expectTicked ? 1 : 0);

        if (c.expectTicked)
        {
            EXPECT_EQ (second->lastForce, false);
        }

        // Taken off the desktop before the container is destroyed at the end of the iteration.
        if (c.showing)
            container.removeFromDesktop();
    }
}

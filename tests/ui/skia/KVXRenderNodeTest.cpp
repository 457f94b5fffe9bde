// The snapshot of visible Skia components that the timer hands to the drawing thread, and the
// in-place check that an idle tick uses to find the window unchanged.

#include "ui/GLTestSupport.h"

#include "framework/ui/skia/KVXRenderNode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace juce;

namespace
{
class KVXRenderNodeTest : public GuiTestSuite
{
};

// Separate fixture for the test that puts the editor on the desktop and moves keyboard focus.
class KVXRenderNodeFocusTest : public OnPrivateDisplay<>
{
};

// A minimal AudioProcessor, needed only so that Tree can construct an AudioProcessorEditor. Every
// override does nothing or returns a fixed value.
class SilentProcessor : public AudioProcessor
{
public:
    const String getName() const override { return "silent"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (AudioBuffer<float>&, MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const String getProgramName (int) override { return {}; }
    void changeProgramName (int, const String&) override {}
    void getStateInformation (MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** editor 200 x 200
      plain container at (10, 10), 100 x 100
        Skia `a` at (5, 5), 40 x 40
          Skia `inner` at (2, 2), 10 x 10
      Skia `b` at (50, 120), 40 x 40
*/
struct Tree
{
    struct Editor : AudioProcessorEditor
    {
        explicit Editor (AudioProcessor& p) : AudioProcessorEditor (p) {}
    };

    // Builds the tree in the diagram. makeLast runs last so that `last` is the editor's final
    // child.
    Tree()
    {
        editor.setBounds (0, 0, 200, 200);
        container.setBounds (10, 10, 100, 100);
        a.setBounds (5, 5, 40, 40);
        inner.setBounds (2, 2, 10, 10);
        b.setBounds (50, 120, 40, 40);
        a.addAndMakeVisible (inner);
        container.addAndMakeVisible (a);
        editor.addAndMakeVisible (container);
        editor.addAndMakeVisible (b);
        makeLast();
    }

    // Detaches the children from the editor before the member components are destroyed.
    ~Tree() { editor.removeAllChildren(); }

    SilentProcessor processor;
    Editor editor{processor};
    Component container;
    /** (Re)makes `last`, the editor's last child, at (150, 10), 20 x 20. */
    void makeLast()
    {
        last = std::make_unique<KVXSkiaComponent>();
        last->setBounds (150, 10, 20, 20);
        editor.addAndMakeVisible (*last);
    }

    // `extra` is not added by the constructor; the cases add it.
    KVXSkiaComponent a, inner, b, extra;
    // Held by pointer so a case can destroy it, or destroy it and make a replacement.
    std::unique_ptr<KVXSkiaComponent> last;
};
} // namespace

// The container is narrowed to 30, so `a`, which starts at x 5 and is 40 wide, is clipped to 25
// wide. Editor positions add the parents' offsets: container (10,10) plus `a` (5,5) gives (15,15),
// and `inner` adds (2,2) to reach (17,17). The plain container yields no node of its own. The top
// level therefore holds `a`, `b` and `last`.
TEST_F (KVXRenderNodeTest, NodesArePlacedInTheEditorAndClippedToTheirParents)
{
    Tree w;
    w.container.setSize (30, 100);
    const auto nodes = collectRenderNodes (w.editor, {});

    ASSERT_EQ (nodes.size(), 3u);
    EXPECT_EQ (nodes[0].scaffold, w.a.scaffold);
    EXPECT_EQ (nodes[0].editorPosition, Point<float> (15.0f, 15.0f));
    EXPECT_EQ (nodes[0].clipArea, Rectangle<float> (0.0f, 0.0f, 25.0f, 40.0f));
    ASSERT_EQ (nodes[0].children.size(), 1u);
    EXPECT_EQ (nodes[0].children[0].scaffold, w.inner.scaffold);
    EXPECT_EQ (nodes[0].children[0].editorPosition, Point<float> (17.0f, 17.0f));
    EXPECT_EQ (nodes[1].scaffold, w.b.scaffold);
    EXPECT_EQ (nodes[1].editorPosition, Point<float> (50.0f, 120.0f));

    // A single node built with `a`'s own bounds as clip still reports positions in editor space.
    const auto single = makeRenderNode (w.a, w.a.getLocalBounds().toFloat());
    EXPECT_EQ (single.editorPosition, Point<float> (15.0f, 15.0f));
    ASSERT_EQ (single.children.size(), 1u);
    EXPECT_EQ (single.children[0].editorPosition, Point<float> (17.0f, 17.0f));
}

// Each case snapshots a fresh tree, applies one change and compares the snapshot against the live
// tree. A repaint, or a child added but hidden, leaves the snapshot valid. Everything else must be
// caught. That includes a component destroyed and remade with the same bounds in the same place,
// and `b` moved to y 200, fully below the 200-high editor.
TEST_F (KVXRenderNodeTest, MatchFindsEveryChangeOfTheSnapshotAndNothingElse)
{
    struct Case
    {
        const char* name;
        std::function<void (Tree&)> change;
        bool matches;
    };

    const Case cases[] = {
        {"nothing changed", [] (Tree&) {}, true},
        {"a plain component repainted", [] (Tree& w) { w.container.repaint(); }, true},
        {"a top-level node moved", [] (Tree& w) { w.b.setTopLeftPosition (51, 120); }, false},
        {"a nested node resized", [] (Tree& w) { w.inner.setSize (11, 10); }, false},
        {"the plain parent moved, so the nodes' place in the editor",
         [] (Tree& w) { w.container.setTopLeftPosition (11, 10); }, false},
        {"a node faded", [] (Tree& w) { w.a.setAlpha (0.5f); }, false},
        {"a nested node hidden", [] (Tree& w) { w.inner.setVisible (false); }, false},
        {"the plain parent hidden", [] (Tree& w) { w.container.setVisible (false); }, false},
        {"a node clipped by its parent", [] (Tree& w) { w.container.setSize (30, 100); }, false},
        {"a node pushed out of sight", [] (Tree& w) { w.b.setTopLeftPosition (50, 200); }, false},
        {"a node added",
         [] (Tree& w)
         {
             w.a.addAndMakeVisible (w.extra);
             w.extra.setBounds (20, 20, 5, 5);
         },
         false},
        {"a node added but hidden", [] (Tree& w) { w.a.addChildComponent (w.extra); }, true},
        {"a node removed", [] (Tree& w) { w.editor.removeChildComponent (&w.b); }, false},
        {"a node destroyed", [] (Tree& w) { w.last.reset(); }, false},
        {"a node destroyed and another made in its place",
         [] (Tree& w)
         {
             w.last.reset();
             w.makeLast();
         },
         false},
        {"two nodes swapped", [] (Tree& w) { w.b.toBack(); }, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Tree w;
        const auto published = collectRenderNodes (w.editor, {});
        ASSERT_TRUE (renderNodesMatch (w.editor, {}, published));

        c.change (w);

        EXPECT_EQ (renderNodesMatch (w.editor, {}, published), c.matches);
        // A snapshot taken after the change always matches the changed tree.
        EXPECT_TRUE (renderNodesMatch (w.editor, {}, collectRenderNodes (w.editor, {})));
    }
}

// In the snapshot `a` shows focusState 2 while its child `inner` holds focus, and `inner` shows 1.
// Moving focus to `b` must make the old snapshot stale.
TEST_F (KVXRenderNodeFocusTest, MatchSeesTheKeyboardFocusMove)
{
    Tree w;
    w.editor.addToDesktop (0);
    w.editor.setVisible (true);
    w.inner.setWantsKeyboardFocus (true);
    w.b.setWantsKeyboardFocus (true);
    w.inner.grabKeyboardFocus();
    ASSERT_TRUE (w.inner.hasKeyboardFocus (false));

    const auto published = collectRenderNodes (w.editor, {});
    EXPECT_EQ (published[0].focusState, 2);
    EXPECT_EQ (published[0].children[0].focusState, 1);

    w.b.grabKeyboardFocus();
    ASSERT_TRUE (w.b.hasKeyboardFocus (false));
    EXPECT_FALSE (renderNodesMatch (w.editor, {}, published));
    EXPECT_TRUE (renderNodesMatch (w.editor, {}, collectRenderNodes (w.editor, {})));
}

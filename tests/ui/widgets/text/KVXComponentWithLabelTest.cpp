// The labelled rows of the dialogs: geometry of the field and check-box rows, the field's dialog
// settings, the child's animation result, and the caption and "Optional" marker pixels.

#include "framework/ui/widgets/text/KVXComponentWithLabel.h"
#include "framework/ui/widgets/text/KVXTextEditorWithLabel.h"

#include "ui/GLTestSupport.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

// Xlib's event-type macro of the same name would replace JUCE's key class below.
#undef KeyPress

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
// Runs while the file's namespace-scope objects are initialised, before any test shapes text.
const bool fontsInstalled = useDataHomeForFonts (true);

class KVXComponentWithLabelTest : public OnPrivateDisplay<>
{
};

// T appears only inside the painter's nested type, so it cannot be deduced and callers must name
// it. The four stored ints are read as x, y, width, height.
template <typename T> Rectangle<int> captionRectOf (const typename KVXComponentWithLabel<T>::Painter& painter)
{
    return {painter.captionRect[0], painter.captionRect[1], painter.captionRect[2], painter.captionRect[3]};
}

// Both rows put their child flush with their right edge (104 + 192 = 296, 108 + 192 = 300) and
// share a caption of 96 × 26 at y 4, matching the child's vertical placement. The check box row
// leaves a gap of 12 after the caption where the field leaves 8.
TEST_F (KVXComponentWithLabelTest, RowsPlaceTheirChildAndCaption)
{
    struct Case
    {
        const char* name;
        Rectangle<int> row, child, caption;
        bool optional;
    };

    // The second argument gives the optional flag checked below, and the third becomes the
    // editor's background colour, as the next test checks.
    KVXTextEditorWithLabel field ("Name", true, 0xff202020u);
    const auto checkBox = makeLabelledCheckBox ("Favourite", false);

    const Case cases[] = {
        {"field", field.getBounds(), field.editor->getBounds(), captionRectOf<KVXTextEditor> (field.getPainter()),
         field.getPainter().optional},
        {"check box", checkBox->getBounds(), checkBox->getChild()->getBounds(),
         captionRectOf<KVXTextButton> (checkBox->getPainter()), checkBox->getPainter().optional},
    };
    const Rectangle<int> expectedRow[] = {{0, 0, 296, 34}, {0, 0, 300, 34}};
    const Rectangle<int> expectedChild[] = {{104, 4, 192, 26}, {108, 4, 192, 26}};
    const bool expectedOptional[] = {true, false};

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (cases[i].row, expectedRow[i]);
        EXPECT_EQ (cases[i].child, expectedChild[i]);
        EXPECT_EQ (cases[i].caption, Rectangle<int> (0, 4, 96, 26));
        EXPECT_EQ (cases[i].optional, expectedOptional[i]);
    }

    // The row's child and its editor member are the same object, parented to the row and visible
    // from construction.
    EXPECT_EQ (field.editor, field.getChild());
    EXPECT_EQ (field.editor->getParentComponent(), &field);
    EXPECT_TRUE (field.editor->isVisible());
    EXPECT_EQ (checkBox->getChild()->getParentComponent(), checkBox.get());
    EXPECT_TRUE (checkBox->getChild()->isVisible());
}

TEST_F (KVXComponentWithLabelTest, FieldLetsReturnAndEscapeReachTheDialog)
{
    struct Case
    {
        const char* name;
        KeyPress key;
        int returns, escapes;
    };

    const Case cases[] = {
        {"Return", KeyPress (KeyPress::returnKey), 1, 0},
        {"Escape", KeyPress (KeyPress::escapeKey), 0, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXTextEditorWithLabel field ("Name", false, 0xff123456u);
        int returns = 0, escapes = 0;
        field.editor->returnSignal.connect ([&returns] { ++returns; }, field.editor.get());
        field.editor->escapeSignal.connect ([&escapes] { ++escapes; }, field.editor.get());

        // keyPressed returning false leaves the key unconsumed so it can travel on, while the
        // matching signal has still fired once.
        EXPECT_FALSE (field.editor->keyPressed (c.key)) << "the dialog must see the key";
        EXPECT_EQ (returns, c.returns);
        EXPECT_EQ (escapes, c.escapes);
        EXPECT_EQ (field.editor->scaffold->findColour (TextEditor::backgroundColourId), 0xff123456u);
    }
}

// The row's child is a two-state box with button id 0 that cycles through its states and takes
// keyboard focus, also from a click.
TEST_F (KVXComponentWithLabelTest, CheckBoxIsAFocusableTwoStateCyclingBox)
{
    const auto row = makeLabelledCheckBox ("Favourite", true);
    auto& box = *row->getChild();

    EXPECT_EQ (box.getButtonId(), 0u);
    EXPECT_EQ (box.getNumStates(), 2u);
    EXPECT_TRUE (box.cycling);
    EXPECT_TRUE (box.getWantsKeyboardFocus());
    EXPECT_TRUE (box.getMouseClickGrabsKeyboardFocus());

    // The painter's mover must already hold data straight after construction; its shape and
    // outline values are fixed by this check.
    const auto* data = box.getPainter().mover.read();
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (data->shape, 2);
    EXPECT_TRUE (data->outline);
}

// Unfocused, the row reports a change only when forced. Once its editor holds keyboard focus it
// reports one on every tick, which keeps frames coming.
TEST_F (KVXComponentWithLabelTest, AnimationResultIsTheFocusedFieldsSoItKeepsBlinking)
{
    KVXTextEditorWithLabel field ("Name", false, 0xff202020u);
    field.setBounds (0, 0, 296, 34);
    EXPECT_TRUE (field.updateAnimations (true)) << "forced";
    EXPECT_FALSE (field.updateAnimations (false)) << "unfocused and unchanged";

    field.addToDesktop (0);
    field.setVisible (true);
    // Focus arrives through the message loop, so grabbing is retried for up to 200 rounds of 10 ms
    // each before the assert decides.
    for (int i = 0; i < 200 && !field.editor->hasKeyboardFocus (false); ++i)
    {
        field.editor->grabKeyboardFocus();
        MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    ASSERT_TRUE (field.editor->hasKeyboardFocus (false));

    for (int tick = 0; tick < 3; ++tick)
        EXPECT_TRUE (field.updateAnimations (false)) << "tick " << tick;

    // The row leaves the desktop before it goes out of scope.
    field.removeFromDesktop();
}

/** Leftmost and rightmost column, topmost and bottommost row with any ink in `area`, and the
    strongest alpha there; an empty box when nothing is drawn. */
struct Ink
{
    Rectangle<int> box;
    int maxAlpha = 0;
};

Ink inkIn (const Raster& raster, Rectangle<int> area)
{
    // The bounds start inverted (left past the area's right, right before its left), so the first
    // inked pixel sets all four. If no pixel has ink, right stays below left and the box stays
    // empty; one inked pixel at (3, 5) gives {3, 5, 1, 1}.
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    Ink ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const int a = raster.at (x, y).a; a > 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
                ink.maxAlpha = std::max (ink.maxAlpha, a);
            }
    if (right >= left)
        ink.box = {left, top, right - left + 1, bottom - top + 1};
    return ink;
}

// The split between caption and marker areas comes from shaping both texts with the painter's own
// fonts. The caption's ink ends about its rounded-up width + 1 from the left, and the marker
// should start its rounded-up width + 1 before the caption rectangle's right edge at 96.
TEST_F (KVXComponentWithLabelTest, OptionalMarkerEndsAtTheCaptionsRightEdgeSmallerAndTranslucent)
{
    using Painter = KVXComponentWithLabel<KVXTextEditor>::Painter;
    const Rectangle<int> caption (0, 4, 96, 26);

    KVXShapedText captionText, markerText;
    captionText.shape ("Name", Painter::captionFont());
    markerText.shape ("Optional", Painter::markerFont());
    const int captionEnd = static_cast<int> (std::ceil (captionText.bounds.width())) + 1;
    const int markerStart = caption.getRight() - static_cast<int> (std::ceil (markerText.bounds.width())) - 1;
    ASSERT_LT (captionEnd, markerStart) << "the sample caption leaves room for the marker";

    const Rectangle<int> captionArea (0, 0, captionEnd + 1, 34);
    const Rectangle<int> markerArea (captionEnd + 1, 0, 296 - captionEnd - 1, 34);
    // The marker colour's alpha is its top byte.
    const int translucent = static_cast<int> (Painter::markerFont().textColour >> 24);

    for (const bool optional : {false, true})
    {
        SCOPED_TRACE (optional ? "optional" : "required");
        // The painter is built on its own with the caption rectangle, so no row component or
        // layout takes part.
        Painter painter ("Name", optional, caption);
        const auto raster =
            paintRaster (296, 34, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });

        const auto name = inkIn (raster, captionArea);
        ASSERT_FALSE (name.box.isEmpty());
        EXPECT_LE (name.box.getX(), 2) << "the caption starts at the left edge";
        EXPECT_GE (name.maxAlpha, 250);

        const auto marker = inkIn (raster, markerArea);

        if (!optional)
        {
            EXPECT_TRUE (marker.box.isEmpty()) << "no marker";
            continue;
        }

        ASSERT_FALSE (marker.box.isEmpty());
        EXPECT_GE (marker.box.getX(), markerStart - 1);
        EXPECT_GE (marker.box.getRight(), caption.getRight() - 2) << "right-aligned in the caption rectangle";
        EXPECT_LE (marker.box.getRight(), caption.getRight() + 1);
        // The +1 allows for rounding in anti-aliased coverage.
        EXPECT_LE (marker.maxAlpha, translucent + 1);
        EXPECT_LT (marker.box.getHeight(), name.box.getHeight()) << "below the caption's size";
    }
}
} // namespace

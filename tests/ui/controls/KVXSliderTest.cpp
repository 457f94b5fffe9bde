// The slider and the number control under the mouse (synthetic events carrying JUCE's drag flag),
// and the slider's handle in pixels. Expected values come from the descriptor's rectangles and the
// product's quantiser; pixels are read where the handle must (or must not) be.

#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "product/parameters/QNTParameterSteps.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

// Tests KVXSlider and KVXNumberControl against the product's control table. Helpers turn real
// values into normalised ones, normalised positions into quantised landing values, and values into
// pixel positions from each descriptor's body offset and size. Each case builds a fresh ControlRig
// and control, starts it at a value and lets its animation settle, then feeds a press, drags and a
// release, pushing the parameter and updating animations after every event. Values are checked
// after the press, after each drag and at the end, followed by the host's begin/end pair and the
// undo step count. The pixel tests paint the control in both themes at scales 1 and 2 and probe
// points given in the handle's own frame.
class KVXSliderTest : public GuiTestSuite
{
};

const QNTParameterDescriptor& descriptor (unsigned index) { return QNTControlTable::descriptor (index); }

float norm (unsigned index, float real) { return normaliseParameter (index, real); }

/** The value a drag lands on: a normalised position quantised in a step mode. */
float landed (unsigned index, int mode, float normalised)
{
    // The position is clamped to 0..1 before denormalising, so a drag past either end lands on a
    // limit of the range; mode picks the quantiser's step mode, and the cases use 1 for plain
    // drags, 0 for a Command press and 2 for Shift.
    return quantiseParameterValue (index, mode, denormaliseParameter (index, std::clamp (normalised, 0.0f, 1.0f)));
}

/** Along the slider's axis, the handle centre at a real value (component coordinates). */
float handleCentre (unsigned index, float real)
{
    const auto& d = descriptor (index);
    const auto v = norm (index, real);
    // A vertical slider has value 1 at the top, so its position is measured up from the bottom: at
    // v = 0.25 over a height of 200 the centre lies 150 below bodyOffset.y.
    return d.horizontal ? d.bodyOffset.x + v * d.bodySize.width : d.bodyOffset.y + (1 - v) * d.bodySize.height;
}

/** The value rectangle's middle across the axis. */
float across (unsigned index)
{
    const auto& d = descriptor (index);
    return d.horizontal ? d.bodyOffset.y + d.bodySize.height / 2 : d.bodyOffset.x + d.bodySize.width / 2;
}

Point<float> alongAxis (unsigned index, float along)
{
    // The along coordinate goes on the slider's own axis and the other coordinate stays at the
    // body's middle, so one number gives a pointer position for either orientation.
    return descriptor (index).horizontal ? Point<float> (along, across (index)) : Point<float> (across (index), along);
}

enum class Kind
{
    slider,
    number
};

std::unique_ptr<KVXControl> makeControl (Kind kind, KVXAudioParameter& p)
{
    const auto i = p.getIndex();
    std::unique_ptr<KVXControl> control;

    // A slider takes the descriptor's track length as its last argument; a number control needs
    // only the parameter and its index.
    if (kind == Kind::slider)
        control = std::make_unique<KVXSlider> (&p, i, 0, unsigned (descriptor (i).trackLength));
    else
        control = std::make_unique<KVXNumberControl> (&p, i);

    const auto& b = descriptor (i).bounds;
    // Only the size of the descriptor's bounds is used, with the control placed at the origin, so
    // event positions share the coordinates of the descriptor's body offset.
    control->setBounds (0, 0, int (b.width), int (b.height));
    return control;
}

/** Frames until the value animation has run out, as the editor's timer and the drawing thread
    take turns: the handle glides to the value first. */
void settle (KVXControl& control)
{
    // The 60-frame cap keeps an animation that never stops from hanging the test; each frame
    // updates and then paints, and one more update runs after the last paint.
    for (int frame = 0; frame < 60 && control.getPainter().animations[0].isRunning(); ++frame)
    {
        control.updateAnimations (true);
        paintRaster (control.getWidth(), control.getHeight(), 1.0f,
                     [&control] (sk::SkCanvas& canvas) { control.getPainter().paint (&canvas); });
    }

    control.updateAnimations (true);
}

// NaN marks a value that is not checked; the loops test it with std::isnan, because NaN compares
// unequal to every value, itself included.
constexpr float unchecked = std::numeric_limits<float>::quiet_NaN();

struct Drag
{
    float along; // pointer position along the axis; across it the pointer stays in the middle
    int mods;
    // A drag given only a position and modifiers keeps this default and so is not checked.
    float expected = unchecked;
};
} // namespace

TEST_F (KVXSliderTest, PressesAndDragsMoveTheValue)
{
    const auto th = P::threshold;
    // The -12 dB handle centre is the reference for most Threshold cases; thSpan is the body
    // height, so moving d pixels up changes the normalised value by d / thSpan, e.g. 10 pixels on
    // a 200-point body adds 0.05.
    const auto thCentre = handleCentre (th, -12.0f);
    const auto thSpan = descriptor (th).bodySize.height;
    const auto amountSpan = 124.0f; // Link Amount's box is smaller than the shortest drag span
    const auto amountStart = 177.0f;
    // Ratio's handle centre at value 1 is where its Command-drag case presses.
    const auto ratioStart = handleCentre (P::ratio, 1.0f);
    const auto colorMiddle = across (P::color);
    const int shift = M::shiftModifier, ctrl = M::commandModifier, alt = M::altModifier;

    struct Case
    {
        const char* name;
        Kind kind;
        unsigned index;
        float start;
        float press; // along the axis
        int mods;
        int clicks;
        float afterPress; // the value right after the press
        std::vector<Drag> drags;
        float expected;
        bool midiLearn = false;
    };

    // Jump expectations truncate both pixel positions, so each jump is a whole number of pixels
    // over thSpan. In the Ratio case, 70 pixels from the press stays at 1, 80 reaches 2, 160 more
    // reaches 3 and a further 300 leaves it at 3. On Color, 62 of its 124 points moves from 0 to
    // 100, and going past 124 leaves 200.
    const Case cases[] = {
        {"a press on the handle does not jump",
         Kind::slider,
         th,
         -12.0f,
         thCentre,
         0,
         1,
         -12.0f,
         {{thCentre - 10, 0}},
         landed (th, 1, norm (th, -12.0f) + 10 / thSpan)},
        {"a press beside the handle brings its centre under the pointer",
         Kind::slider,
         th,
         -12.0f,
         thCentre + 30,
         0,
         1,
         landed (th, 1, norm (th, -12.0f) - (std::trunc (thCentre) - std::trunc (thCentre + 30)) / -thSpan),
         {},
         unchecked},
        {"a drag after the jump goes on from the pointer",
         Kind::slider,
         th,
         -12.0f,
         thCentre + 30,
         0,
         1,
         unchecked,
         {{thCentre + 40, 0}},
         landed (th, 1,
                 norm (th, landed (th, 1,
                                   norm (th, -12.0f) - (std::trunc (thCentre + 30) - std::trunc (thCentre)) / thSpan)) -
                     10 / thSpan)},
        {"a press in the 0 dB label zone", Kind::slider, th, -30.0f, 20.0f, 0, 1, 0.0f, {}, 0.0f},
        {"a press in the -12 dB label zone", Kind::slider, th, -30.0f, 100.0f, 0, 1, -12.0f, {}, -12.0f},
        {"with Command the label zone is passed over",
         Kind::slider,
         th,
         -30.0f,
         100.0f,
         ctrl,
         1,
         landed (th, 0, norm (th, -30.0f) + (std::trunc (handleCentre (th, -30.0f)) - 100.0f) / thSpan),
         {},
         unchecked},
        {"Command-drag on Ratio: one step per two step widths",
         Kind::slider,
         P::ratio,
         1.0f,
         ratioStart,
         ctrl,
         1,
         1.0f,
         {{ratioStart + 70, ctrl, 1.0f},
          {ratioStart + 80, ctrl, 2.0f},
          {ratioStart + 80 + 160, ctrl, 3.0f},
          {ratioStart + 80 + 160 + 300, ctrl, 3.0f}},
         3.0f},
        {"dragging up raises a vertical slider in steps",
         Kind::slider,
         th,
         -12.0f,
         thCentre,
         ctrl,
         1,
         -12.0f,
         {{thCentre - 1, ctrl, -11.9f},
          {thCentre - 2, ctrl, -11.8f},
          {thCentre - 12, ctrl, -11.0f},
          {thCentre - 12, ctrl, -11.0f}},
         -11.0f},
        {"Shift pressed mid-drag moves nothing",
         Kind::slider,
         th,
         -12.0f,
         thCentre,
         0,
         1,
         -12.0f,
         {{thCentre - 10, 0, landed (th, 1, norm (th, -12.0f) + 10 / thSpan)},
          {thCentre - 10, shift, landed (th, 1, norm (th, -12.0f) + 10 / thSpan)},
          {thCentre - 40, shift,
           landed (th, 2, norm (th, landed (th, 1, norm (th, -12.0f) + 10 / thSpan)) + 30 / thSpan)}},
         unchecked},
        {"double-click resets", Kind::slider, th, -12.0f, thCentre, 0, 2, 0.0f, {{thCentre - 30, 0}}, 0.0f},
        {"Alt resets",
         Kind::slider,
         P::outputGain,
         6.0f,
         handleCentre (P::outputGain, 6.0f),
         alt,
         1,
         0.0f,
         {{handleCentre (P::outputGain, 6.0f) - 20, alt}},
         0.0f},
        {"Shift+Alt inverts Output Gain, a drag after it moves nothing",
         Kind::slider,
         P::outputGain,
         6.0f,
         handleCentre (P::outputGain, 6.0f),
         shift | alt,
         1,
         -6.0f,
         {{handleCentre (P::outputGain, 6.0f) - 20, shift | alt}},
         -6.0f},
        {"Shift+Alt resets Threshold, which is not invertible",
         Kind::slider,
         th,
         -12.0f,
         thCentre,
         shift | alt,
         1,
         0.0f,
         {{thCentre + 20, shift | alt}},
         0.0f},
        {"nothing in MIDI-learn mode",
         Kind::slider,
         th,
         -12.0f,
         thCentre + 30,
         0,
         2,
         -12.0f,
         {{thCentre + 60, 0}},
         -12.0f,
         true},
        {"124 points on Color sweep the range",
         Kind::number,
         P::color,
         0.0f,
         colorMiddle,
         0,
         1,
         0.0f,
         {{colorMiddle - 62, 0, 100.0f}, {colorMiddle - 124, 0, 200.0f}, {colorMiddle - 300, 0, 200.0f}},
         200.0f},
        {"a number control never jumps on a press",
         Kind::number,
         P::color,
         100.0f,
         colorMiddle + 10,
         0,
         1,
         100.0f,
         {{colorMiddle, 0}},
         landed (P::color, 1, 0.5f + 10 / 124.0f)},
        {"Command-drag on Link Amount: three pixels per step",
         Kind::number,
         P::linkAmount,
         50.0f,
         amountStart,
         ctrl,
         1,
         50.0f,
         {{amountStart + 1, ctrl, 50.0f},
          {amountStart + 2, ctrl, 51.0f},
          {amountStart + 5, ctrl, 52.0f},
          {amountStart + 1, ctrl, 51.0f}},
         51.0f},
        {"Shift+Alt inverts Link Side Gain, a drag after it moves nothing",
         Kind::number,
         P::linkSideGain,
         6.0f,
         170.0f,
         shift | alt,
         1,
         -6.0f,
         {{200.0f, shift | alt}},
         -6.0f},
        {"Shift changes a number control's drag to coarse",
         Kind::number,
         P::linkAmount,
         50.0f,
         amountStart,
         shift,
         1,
         50.0f,
         {{amountStart + 20, shift}},
         landed (P::linkAmount, 2, 0.5f + 20 / amountSpan)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        auto control = makeControl (c.kind, p);
        control->midiLearnMode = c.midiLearn;
        rig.start (*control, c.start);
        settle (*control);
        const auto before = p.getRealValue();
        const auto steps = rig.undoSteps();
        // Event times start at 1000 ms and each later event comes 20 ms after the one before, so
        // times always increase.
        int64_t t = 1000;

        control->mouseDown (mouseEvent (*control, alongAxis (c.index, c.press), c.mods, c.clicks, t));
        // Each event is followed by a push and an animation update, the work the editor's timer
        // does between events, before the value is read.
        ControlRig::push (p, *control);
        control->updateAnimations (true);

        if (!std::isnan (c.afterPress))
        {
            EXPECT_NEAR (p.getRealValue(), c.afterPress, 1e-4f) << "after the press";
        }

        for (const auto& drag : c.drags)
        {
            t += 20;
            // Every drag event carries JUCE's drag flag and a single click.
            control->mouseDrag (mouseEvent (*control, alongAxis (c.index, drag.along), drag.mods, 1, t, true));
            ControlRig::push (p, *control);
            control->updateAnimations (true);

            if (!std::isnan (drag.expected))
            {
                EXPECT_NEAR (p.getRealValue(), drag.expected, 1e-4f) << "drag to " << drag.along;
            }
        }

        // The release happens where the last drag ended, or at the press point when there was
        // none, and carries the drag flag only if there were drags.
        const auto last = c.drags.empty() ? c.press : c.drags.back().along;
        control->mouseUp (mouseEvent (*control, alongAxis (c.index, last), c.mods, c.clicks, t + 20, !c.drags.empty()));

        if (!std::isnan (c.expected))
        {
            EXPECT_NEAR (p.getRealValue(), c.expected, 1e-4f);
        }

        // One press is one gesture of the mouse, and one undo step when the value changed.
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);

        // In MIDI-learn mode the control must open no host gesture at all, and the remaining
        // checks do not apply.
        if (c.midiLearn)
        {
            EXPECT_TRUE (rig.host.entries.empty());
            continue;
        }

        // Every other case expects exactly one begin and one end for the parameter, including
        // cases whose value ends where it started.
        EXPECT_EQ (rig.host.entries,
                   (std::vector<std::string>{"begin " + std::to_string (c.index), "end " + std::to_string (c.index)}));
        const auto changed = p.getRealValue() != before;
        // An undo step is expected only when the final value differs from the start, and undoing
        // it must restore that exact value.
        EXPECT_EQ (rig.undoSteps(), steps + (changed ? 1u : 0u));

        if (changed)
        {
            ASSERT_TRUE (rig.undo.undo());
            EXPECT_EQ (p.getRealValue(), before) << "undo restores the value";
        }
    }
}

TEST_F (KVXSliderTest, TheHandleIsDrawnAtTheValueAndTiltedOnHorizontalSliders)
{
    // Points in the handle's own frame (along the handle, across it) that lie in its body but
    // clear of the value text; a horizontal handle is turned 44° counter-clockwise on screen.
    struct Case
    {
        const char* name;
        unsigned index;
        float value; // normalised
        float along, across;
        bool inside;
    };

    const Case cases[] = {
        {"Threshold at the bottom", P::threshold, 0.0f, -20.0f, -8.5f, true},
        {"Threshold in the middle", P::threshold, 0.5f, -20.0f, -8.5f, true},
        {"Threshold at the top", P::threshold, 1.0f, -20.0f, -8.5f, true},
        {"Threshold: nothing above the handle", P::threshold, 0.5f, -20.0f, -14.0f, false},
        {"Ratio at 2:1", P::ratio, 0.0f, 14.0f, -7.0f, true},
        {"Ratio at 20:1", P::ratio, 1.0f, 14.0f, -7.0f, true},
        // (5.95, 16.87) turned by 44° is (16, 8) from the centre: inside a level handle.
        {"Ratio: a point a level handle would cover stays clear", P::ratio, 1.0f, 5.95f, 16.87f, false},
        {"Master Mix in the middle", P::masterMix, 0.5f, 14.0f, -7.0f, true},
    };

    // Every case runs in both themes and at scales 1 and 2, with a fresh rig and control each
    // time.
    for (const auto theme : {0, 1})
        for (const auto scale : {1.0f, 2.0f})
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + (theme == 1 ? ", dark" : ", light") + ", scale " +
                              std::to_string (int (scale)));
                ControlRig rig;
                auto& p = rig.processor.parameter (c.index);
                auto control = makeControl (Kind::slider, p);
                control->applyDisplaySettings ({0, theme}, false);
                control->setNormalisedValue (c.value);
                settle (*control);

                const auto& d = descriptor (c.index);
                // The centre is computed from the normalised value directly, since handleCentre
                // takes a real value.
                const auto centreAlong = d.horizontal ? d.bodyOffset.x + c.value * d.bodySize.width
                                                      : d.bodyOffset.y + (1 - c.value) * d.bodySize.height;
                // Only horizontal sliders tilt; -44 degrees turns the handle counter-clockwise on
                // screen, because the y axis points down.
                const auto theta = d.horizontal ? -44.0f * MathConstants<float>::pi / 180.0f : 0.0f;
                const auto fx = c.along, fy = c.across; // a handle lies across a vertical slider
                const auto cx = d.horizontal ? centreAlong : across (c.index);
                const auto cy = d.horizontal ? across (c.index) : centreAlong;
                // The handle-frame point is rotated by theta and added to the centre; on a
                // vertical slider theta is 0, so the point is simply offset from the centre.
                const auto x = cx + fx * std::cos (theta) - fy * std::sin (theta);
                const auto y = cy + fx * std::sin (theta) + fy * std::cos (theta);

                const auto& b = d.bounds;
                const auto raster =
                    paintRaster (int (b.width), int (b.height), scale,
                                 [&control] (sk::SkCanvas& canvas) { control->getPainter().paint (&canvas); });
                // Points are scaled to raster pixels and floored to pick the pixel that contains
                // the point.
                const auto px = int (std::floor (x * scale)), py = int (std::floor (y * scale));
                const auto body = Rgba::premul (parameterControlColour (d, theme));
                ASSERT_TRUE (px >= 0 && py >= 0 && px < raster.width && py < raster.height);

                // A body pixel must match the control colour within 2, while a clear pixel must
                // not come within the wider 24, so a pixel close to the body colour still counts
                // as covered.
                if (c.inside)
                    EXPECT_TRUE (pixelNear (raster, px, py, body, 2));
                else
                    EXPECT_FALSE (pixelNear (raster, px, py, body, 24));
            }
}

// A value text wider than the handle (a negative value with its unit) is set smaller so that it
// stays inside the pill, clear of its rounded ends, rather than being cut off at them: no bright
// text pixel lies within the ends' 4 points across the text's rows.
TEST_F (KVXSliderTest, WideValueTextsStayInsideTheHandle)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float real;
    };

    const Case cases[] = {
        {"Threshold at -16 dB", P::threshold, -16.0f},
        {"Threshold at -36 dB", P::threshold, -36.0f},
        {"Output Gain at -24.5 dB", P::outputGain, -24.5f},
        {"Output Gain at 0 dB", P::outputGain, 0.0f},
    };

    for (const auto theme : {0, 1})
        for (const auto scale : {1.0f, 2.0f})
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + (theme == 1 ? ", dark" : ", light") + ", scale " +
                              std::to_string (int (scale)));
                ControlRig rig;
                auto& p = rig.processor.parameter (c.index);
                auto control = makeControl (Kind::slider, p);
                control->applyDisplaySettings ({0, theme}, false);
                const auto value = normaliseParameter (c.index, c.real);
                control->setNormalisedValue (value);
                settle (*control);

                const auto& d = descriptor (c.index);
                const auto& b = d.bounds;
                const auto raster =
                    paintRaster (int (b.width), int (b.height), scale,
                                 [&control] (sk::SkCanvas& canvas) { control->getPainter().paint (&canvas); });

                // The scan spans the track length centred on the value rectangle's middle, and 6
                // points above and below the handle centre, each bound converted to raster pixels
                // by the scale.
                const float length = float (d.trackLength), left = across (c.index) - length / 2;
                const float centreY = d.bodyOffset.y + (1 - value) * d.bodySize.height;
                int inEnds = 0, inMiddle = 0;

                for (int py = int ((centreY - 6) * scale); py < int ((centreY + 6) * scale); ++py)
                    for (int px = int (left * scale); px < int ((left + length) * scale); ++px)
                    {
                        const auto pixel = raster.at (px, py);
                        // Only bright, nearly opaque pixels count as text: alpha and every colour
                        // channel must be at least 200.
                        if (pixel.a < 200 || std::min ({pixel.r, pixel.g, pixel.b}) < 200)
                            continue;

                        // Each pixel's centre is converted back to points, e.g. pixel 10 at scale
                        // 2 lies at 5.25; pixels within 4 points of either end count toward
                        // inEnds.
                        const float x = (float (px) + 0.5f) / scale;
                        (x < left + 4 || x > left + length - 4 ? inEnds : inMiddle)++;
                    }

                EXPECT_GT (inMiddle, 0) << "the value is drawn";
                EXPECT_EQ (inEnds, 0);
            }
}

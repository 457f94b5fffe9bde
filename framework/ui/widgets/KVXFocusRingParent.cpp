/*
 * Follows the keyboard-focused ring widget inside an editor and paints its ring as an animated
 * dashed stroke. followFocus stores the focused widget's shared record in focusedRing and fits
 * this overlay around that widget, plus a margin. updateAnimations marks the scaffold dirty while
 * a ring is followed or has just changed. applyFrameRing copies the record the frame carries,
 * compares it with the one last shown and passes changes to the Painter, which builds the path,
 * fits dashes to its length and strokes it.
 */
#include "framework/ui/widgets/KVXFocusRingParent.h"

#include "framework/ui/canvas/geometry/SkDashPathEffect.h"
#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/canvas/geometry/SkPathMeasure.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

KVXFocusRingParent::KVXFocusRingParent() : painter (std::make_shared<Painter>())
{
    setPainter (painter);
    // The overlay lets every click through to the widgets beneath it.
    setInterceptsMouseClicks (false, false);
}

KVXFocusRingParent::~KVXFocusRingParent() = default;

std::shared_ptr<KVXFocusRing::Data> KVXFocusRingParent::followFocus (Component& editor)
{
    return followFocus (editor, Component::getCurrentlyFocusedComponent());
}

std::shared_ptr<KVXFocusRing::Data> KVXFocusRingParent::followFocus (Component& editor, Component* focused)
{
    KVXFocusRing* owner = nullptr;

    // Only the editor itself or one of its descendants counts. Focus anywhere else, or on a widget
    // without a ring, leaves owner null and clears the ring.
    if (focused != nullptr && (focused == &editor || editor.isParentOf (focused)))
        owner = dynamic_cast<KVXFocusRing*> (focused);

    auto next = owner != nullptr ? owner->focusRingData : nullptr;

    // The same record as before returns early without moving or resizing the overlay.
    if (focusedRing.load() == next)
        return next;

    focusedRing.store (next);
    ringChanged = true;

    if (owner != nullptr)
    {
        // Bounds are taken in the parent's space, or the editor's when there is no parent, and
        // widened by the margin on each side.
        auto* space = getParentComponent() != nullptr ? getParentComponent() : &editor;
        const auto area = space->getLocalArea (focused, focused->getLocalBounds()).expanded (margin);
        setBounds (area.getX(), area.getY(), std::max (0, area.getWidth()), std::max (0, area.getHeight()));
    }

    return next;
}

bool KVXFocusRingParent::updateAnimations (bool force)
{
    // Nothing is followed and nothing has changed, so no frame is requested unless forced.
    if (focusedRing.load() == nullptr && !ringChanged && !force)
        return false;

    ringChanged = false;
    scaffold->dirty.store (true);
    return true;
}

bool KVXFocusRingParent::applyFrameRing (const std::shared_ptr<KVXFocusRing::Data>& travelled)
{
    // One copy, taken field by field while the owner may be writing: compared and handed on as
    // taken, so the painter never sees a record that changes under it.
    KVXFocusRing::Data next;

    // When the frame's record is no longer the followed one, next stays a default record whose
    // visible is false, which hides the ring.
    if (const auto current = focusedRing.load(); current != nullptr && current == travelled)
        next = *current;

    if (next == shownRing)
        return false;

    shownRing = next;
    painter->ring = next;
    scaffold->dirty.store (true);
    return true;
}

// Painter -----------------------------------------------------------------------------------------

sk::SkPath KVXFocusRingParent::Painter::makePath (const KVXFocusRing::Data& ring)
{
    const float x = ring.x.load(), y = ring.y.load(), w = ring.width.load(), h = ring.height.load();
    const float i = ring.inset.load(), r = ring.cornerRadius.load();
    sk::SkPath path;

    switch (ring.kind.load())
    {
        case 0:
        {
            // The rounded rectangle is grown by the inset on every side, keeping the corner
            // radius.
            auto rrect = sk::SkRRect::MakeRectXY (sk::SkRect::MakeLTRB (x, y, x + w, y + h), r, r);
            rrect.outset (i, i);
            path.addRRect (rrect);
            break;
        }
        case 1:
            path.moveTo (x, y).lineTo (x + w, y + h);
            break;
        case 2:
        {
            // The bracket is open on the left at x, its right edge and both ends pushed out by the
            // inset, with corners rounded by conics of radius r.
            const float right = x + w + i, top = y - i, bottom = y + h + i;
            path.moveTo (x, top)
                .lineTo (right - r, top)
                .conicTo (right, top, right, top + r, 0.5f)
                .lineTo (right, bottom - r)
                .conicTo (right, bottom, right - r, bottom, 0.5f)
                .lineTo (x, bottom);
            break;
        }
        case 3:
            path.moveTo (x, y - i).lineTo (x + w + i, y - i);
            // The lower line sits 2 points further out than the inset and runs right to left.
            path.moveTo (x + w + i, y + h + i + 2.0f).lineTo (x, y + h + i + 2.0f);
            break;
        default:
            break;
    }

    return path;
}

KVXFocusRingParent::Painter::DashFit KVXFocusRingParent::Painter::fitDashes (float length, float dashOn, float dashOff)
{
    // Past a million periods the dash effect would give up and stroke the ring solid.
    constexpr float maxPeriods = 1.0e6f;
    const float period = dashOn + dashOff;

    // A zero count means nothing is drawn. This covers non-positive, NaN or infinite lengths,
    // negative or non-finite dash sizes, and paths needing too many periods.
    if (!(length > 0.0f) || !std::isfinite (length) || !(dashOn >= 0.0f) || !(dashOff >= 0.0f) || !(period > 0.0f) ||
        !std::isfinite (period) || length / period > maxPeriods)
        return {};

    // Halves round down; at least one period, so a short path still gets finite intervals.
    const int count = std::max (1, static_cast<int> (std::ceil (length / period - 0.5f)));
    // For length 100 with dashes of 4 and 3, count is ceil(14.29 - 0.5) = 14 and stretch is 100 /
    // 98, giving dashes of about 4.08 and 3.06 that close exactly.
    const float stretch = length / (static_cast<float> (count) * period);
    return {count, dashOn * stretch, dashOff * stretch};
}

void KVXFocusRingParent::Painter::paint (sk::SkCanvas* canvas)
{
    if (!ring.visible.load())
        return;

    // Back by 1/90 of a period per painted frame, wrapping within -1 to 0.
    phase = std::fmod (phase - 0.011111112f, 1.0f);

    const auto path = makePath (ring);
    const sk::SkPathMeasure measure (path, false);
    const auto fit = fitDashes (measure.getLength(), ring.dashOn.load(), ring.dashOff.load());

    if (fit.count == 0)
        return;

    const sk::SkScalar intervals[2] = {fit.on, fit.off};
    // The phase is scaled by the stretched period, so the dashes shift the same fraction of a
    // period each frame whatever the path length.
    auto dashes = sk::SkDashPathEffect::Make (intervals, 2, (fit.on + fit.off) * phase);

    if (dashes == nullptr)
        return;

    sk::SkPaint paint;
    paint.setAntiAlias (true);
    paint.setStroke (true);
    paint.setStrokeWidth (ring.strokeWidth.load());
    paint.setColor (sk::SkColor4f{ring.colour[0].load(), ring.colour[1].load(), ring.colour[2].load(),
                                  ring.colour[3].load() * 0.65f}
                        .toSkColor());
    paint.setPathEffect (std::move (dashes));

    const auto& t = ring.transform;
    // The JUCE order is rearranged into SkMatrix's affine order: scale x, skew y, skew x, scale y,
    // translate x, translate y.
    const sk::SkScalar affine[6] = {t[0].load(), t[3].load(), t[1].load(), t[4].load(), t[2].load(), t[5].load()};
    sk::SkMatrix matrix;
    matrix.setAffine (affine);

    canvas->save();
    // The overlay's bounds start one margin before the widget's, so the widget's origin lies at
    // (margin, margin) here.
    canvas->translate (static_cast<float> (margin), static_cast<float> (margin));
    canvas->concat (matrix);
    canvas->drawPath (path, paint);
    canvas->restore();
}
} // namespace juce

/*
 * Checks the drop-shadow parameters and stores them in a new SkImageFilter. A zero sigma is
 * accepted, but a negative or non-finite value returns null.
 */
#include "framework/ui/canvas/paint/SkImageFilters.h"

namespace corvane::sk
{
sk_sp<SkImageFilter> SkImageFilters::DropShadow (SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY,
                                                 SkColor color, std::nullptr_t)
{
    if (!std::isfinite (dx) || !std::isfinite (dy) || !std::isfinite (sigmaX) || !std::isfinite (sigmaY) ||
        sigmaX < 0 || sigmaY < 0)
        return nullptr;
    return sk_sp<SkImageFilter> (new SkImageFilter (dx, dy, sigmaX, sigmaY, color));
}
} // namespace corvane::sk

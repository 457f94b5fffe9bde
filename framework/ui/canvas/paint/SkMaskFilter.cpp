/*
 * Stores a positive, finite sigma and respectCTM in a new SkMaskFilter; the style is discarded.
 */
#include "framework/ui/canvas/paint/SkMaskFilter.h"

namespace corvane::sk
{
sk_sp<SkMaskFilter> SkMaskFilter::MakeBlur (SkBlurStyle, SkScalar sigma, bool respectCTM)
{
    if (!std::isfinite (sigma) || !(sigma > 0))
        return nullptr;
    return sk_sp<SkMaskFilter> (new SkMaskFilter (sigma, respectCTM));
}
} // namespace corvane::sk

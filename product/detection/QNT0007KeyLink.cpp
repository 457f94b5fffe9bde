#include "product/detection/QNT0007KeyLink.h"

#include "product/gain/QNTExp.h"

#include <cmath>

namespace
{
#include "product/detection/QNT0007KeyLinkKernels.inl"
} // namespace

void QNT0007KeyLink::magnitudes (const double* first, const double* second, bool weighted, double weight,
                                 double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                 unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        magnitudesAVX2 (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
    else
        linkMagnitudesLoop (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}

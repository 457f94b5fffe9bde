#include "product/detection/QNT0007KeyLink.h"

#include <cmath>

// The plain loop, vectorised for AVX2.
namespace
{
#include "product/detection/QNT0007KeyLinkKernels.inl"
} // namespace

void QNT0007KeyLink::magnitudesAVX2 (const double* first, const double* second, bool weighted, double weight,
                                     double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                     unsigned n) noexcept
{
    linkMagnitudesLoop (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}

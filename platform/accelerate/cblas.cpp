#include "cblas.h"

namespace
{
// First element of a BLAS vector: with a negative increment the vector is walked from its far end.
inline long firstIndex (int N, int inc) { return inc >= 0 ? 0L : static_cast<long> (N - 1) * static_cast<long> (-inc); }

template <typename T> inline void copy (int N, const T* X, int incX, T* Y, int incY)
{
    long x = firstIndex (N, incX);
    long y = firstIndex (N, incY);
    for (int i = 0; i < N; ++i, x += incX, y += incY)
        Y[y] = X[x];
}
} // namespace

void cblas_scopy (int N, const float* X, int incX, float* Y, int incY) { copy (N, X, incX, Y, incY); }

void cblas_dcopy (int N, const double* X, int incX, double* Y, int incY) { copy (N, X, incX, Y, incY); }

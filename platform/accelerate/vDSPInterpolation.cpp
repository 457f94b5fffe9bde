/*
 * Implements the vDSP table lookups and interpolations as plain loops over strided positions and
 * outputs. Each float and double pair forwards to one template in the anonymous namespace;
 * vDSP_vtabi works only in float and does its own clamping. Each position is split by std::trunc
 * into a whole table index and a fraction, and the fraction weights neighbouring table entries.
 * Each element's position is read before its output is written, so an output may be the position
 * array.
 */
#include "vDSPInterpolation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Converting i to the signed type before multiplying lets a negative stride step backwards.
inline vDSP_Stride at (vDSP_Length i, vDSP_Stride stride) { return static_cast<vDSP_Stride> (i) * stride; }

template <typename T> void linear (const T* a, const T* b, vDSP_Stride ib, T* c, vDSP_Stride ic, vDSP_Length n)
{
    for (vDSP_Length i = 0; i < n; ++i)
    {
        const T position = b[at (i, ib)];
        const T whole = std::trunc (position);
        // For example, position 2.25 gives q = 2 and fraction 0.25, so the result is a[2] + 0.25 *
        // (a[3] - a[2]).
        const auto q = static_cast<vDSP_Length> (whole);
        const T fraction = position - whole;
        // A whole position must not touch the entry after it: at the table's last index there is none.
        c[at (i, ic)] = fraction == T (0) ? a[q] : a[q] + fraction * (a[q + 1] - a[q]);
    }
}

template <typename T> void quadratic (const T* a, const T* b, vDSP_Stride ib, T* c, vDSP_Stride ic, vDSP_Length n)
{
    for (vDSP_Length i = 0; i < n; ++i)
    {
        const T position = b[at (i, ib)];
        const T whole = std::trunc (position);
        // A NaN or a position below 1 uses the first three entries.
        const T beta = whole > T (1) ? whole : T (1);
        const auto q = static_cast<vDSP_Length> (beta);
        // Alpha may fall outside [0, 1). Position 0.5 gives beta 1 and alpha -0.5, so the weights
        // are 0.375, 0.75 and -0.125. Position 3.25 gives 3 and 0.25, so the weights are -0.09375,
        // 0.9375 and 0.15625. The three weights always sum to 1.
        const T alpha = position - beta;
        const T alpha2 = alpha * alpha;
        c[at (i, ic)] =
            a[q - 1] * (alpha2 - alpha) / T (2) + a[q] * (T (1) - alpha2) + a[q + 1] * (alpha2 + alpha) / T (2);
    }
}

template <typename T> void index (const T* a, const T* b, vDSP_Stride ib, T* c, vDSP_Stride ic, vDSP_Length n)
{
    for (vDSP_Length i = 0; i < n; ++i)
        c[at (i, ic)] = a[static_cast<vDSP_Length> (std::trunc (b[at (i, ib)]))];
}

template <typename T>
void between (const T* a, vDSP_Stride ia, const T* b, vDSP_Stride ib, T weight, T* d, vDSP_Stride id, vDSP_Length n)
{
    for (vDSP_Length i = 0; i < n; ++i)
    {
        const T x = a[at (i, ia)];
        const T y = b[at (i, ib)];
        // At weight 0 the result is exactly x, because the difference is scaled by zero.
        d[at (i, id)] = x + weight * (y - x);
    }
}
} // namespace

void vDSP_vtabi (const float* A, vDSP_Stride IA, const float* S1, const float* S2, const float* C, vDSP_Length M,
                 float* D, vDSP_Stride ID, vDSP_Length N)
{
    // Returning here keeps C[last] from being read when the table is empty.
    if (M == 0)
        return;

    // Scale and offset are read once, before any output is written.
    const float scale = *S1;
    const float offset = *S2;
    const vDSP_Length last = M - 1;
    const auto lastPosition = static_cast<float> (last);

    for (vDSP_Length i = 0; i < N; ++i)
    {
        // For example, scale 2, offset 0.5 and A[i] = 1.25 give position 3. With M = 5, that is
        // below 4, so it takes the middle branch with q = 3 and fraction 0, which gives C[3].
        const float position = (scale * A[at (i, IA)]) + offset;
        float value;
        if (position < 0.0f)
        {
            value = C[0];
        }
        else if (position < lastPosition)
        {
            // Here the position is below M - 1, so q + 1 is at most the last index whenever M - 1
            // converts to float exactly.
            const float whole = std::trunc (position);
            const auto q = static_cast<vDSP_Length> (whole);
            const float fraction = position - whole;
            value = ((1.0f - fraction) * C[q]) + (fraction * C[q + 1]);
        }
        else
        {
            // Also a NaN position: it fails both tests above and must not reach the index.
            value = C[last];
        }
        D[at (i, ID)] = value;
    }
}

void vDSP_vlint (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N, vDSP_Length)
{
    linear (A, B, IB, C, IC, N);
}

void vDSP_vlintD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N,
                  vDSP_Length)
{
    linear (A, B, IB, C, IC, N);
}

void vDSP_vqint (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N, vDSP_Length)
{
    quadratic (A, B, IB, C, IC, N);
}

void vDSP_vqintD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N,
                  vDSP_Length)
{
    quadratic (A, B, IB, C, IC, N);
}

void vDSP_vindex (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N)
{
    index (A, B, IB, C, IC, N);
}

void vDSP_vindexD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N)
{
    index (A, B, IB, C, IC, N);
}

void vDSP_vintb (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, float* D,
                 vDSP_Stride ID, vDSP_Length N)
{
    between (A, IA, B, IB, *C, D, ID, N);
}

void vDSP_vintbD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, double* D,
                  vDSP_Stride ID, vDSP_Length N)
{
    between (A, IA, B, IB, *C, D, ID, N);
}

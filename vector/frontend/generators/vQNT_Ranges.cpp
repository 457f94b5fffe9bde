/*
 * Builds linear maps, linear spaces and ramps from vDSP ramp and multiply-add calls plus the held
 * vQNT_simd object's scalar add. A map runs in two in-place passes over C, so C may alias A. A
 * linear space derives one step from its range and hands it to the ramp.
 */
#include "vQNT_Ranges.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "platform/accelerate/vDSPRanges.h"
#include "vector/QNTSIMDChoice.h"

namespace
{
void scaleAndShiftInPlace (float* c, float scale, float shift, unsigned int n)
{
    vDSP_vsmsa (c, 1, &scale, &shift, c, 1, n);
}

void scaleAndShiftInPlace (double* c, double scale, double shift, unsigned int n)
{
    vDSP_vsmsaD (c, 1, &scale, &shift, c, 1, n);
}

void ramp (float first, float step, float* c, unsigned int n) { vDSP_vramp (&first, &step, c, 1, n); }
void ramp (double first, double step, double* c, unsigned int n) { vDSP_vrampD (&first, &step, c, 1, n); }

template <typename T> void scale (const T* a, QNTRange<T> in, T* c, QNTRange<T> out, unsigned int n)
{
    // Example: in = {2, 4}, out = {0, 1}, x = 3 gives 3 - 2 = 1, factor 1 / 2 = 0.5, then 1 * 0.5
    // + 0 = 0.5. Shifting first makes in.min land exactly on out.min.
    vQNT_simd->vsAdd (a, -in.min, c, n);
    const T factor = (out.max - out.min) / (in.max - in.min);
    scaleAndShiftInPlace (c, factor, out.min, n);
}

template <typename T> void linearSpace (T* c, QNTRange<T> r, unsigned int n)
{
    // One point has no spacing: the step would divide by zero and r.min + 0 * step would be NaN.
    if (n == 1)
    {
        c[0] = r.min;
        return;
    }
    // Example: N = 5 over {0, 1} gives 4 intervals and step 0.25, so the values are 0, 0.25, 0.5,
    // 0.75 and 1.
    const T intervals = static_cast<T> (n - 1);
    const T step = (r.max - r.min) / intervals;
    ramp (r.min, step, c, n);
}
} // namespace

void vQNT_vScale (const float* A, QNTRange<float> in, float* C, QNTRange<float> out, unsigned int N)
{
    scale (A, in, C, out, N);
}

void vQNT_vScale (const double* A, QNTRange<double> in, double* C, QNTRange<double> out, unsigned int N)
{
    scale (A, in, C, out, N);
}

void vQNT_vLinSpace (float* C, QNTRange<float> r, unsigned int N) { linearSpace (C, r, N); }
void vQNT_vLinSpace (double* C, QNTRange<double> r, unsigned int N) { linearSpace (C, r, N); }

void vQNT_vRamp (float start, float step, float* C, unsigned int N) { ramp (start, step, C, N); }
void vQNT_vRamp (double start, double step, double* C, unsigned int N) { ramp (start, step, C, N); }

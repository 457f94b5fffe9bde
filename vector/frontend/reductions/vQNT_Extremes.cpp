/*
 * Implements extremes, index searches, element-wise max and min, running maxima and running sums
 * over float and double arrays, mostly as single vDSP calls with stride 1. Index searches scan
 * forward or backward through one helper that maps the library's result back to an array index.
 * Running maxima and the scalar minimum are plain loops. The inclusive running sum adjusts the
 * first two elements around vDSP_vrsum so its result includes element 0.
 */
#include "vQNT_Extremes.h"

#include "platform/accelerate/vDSPExtremes.h"

#include <cmath>
#include <cstdint>

namespace
{
// Scans forward from element 0 or backward from the last element with the given search, then
// turns the search's visit-times-stride index back into an array index.
template <typename T, typename Search>
void searchWithLocation (const T* values, T* outValue, int* outIndex, vQNT_Index_Location location, unsigned int count,
                         Search search)
{
    // An empty array has no last element: scan it forward so no pointer before it is formed.
    const bool backward = location != vQNT_Index_Location_First && count > 0;
    const int start = backward ? static_cast<int> (count - 1) : 0;
    vDSP_Length raw = 0;
    // Example scanning backward with count 5 and the maximum at element 3: start is 4 and the
    // element is the second one visited, so raw is 1 times stride -1, wrapped to the largest
    // vDSP_Length. Its low 32 bits taken as int give -1, and 4 + -1 = 3. Scanning forward, start
    // is 0 and raw is the index itself.
    search (values + start, backward ? -1L : 1L, outValue, &raw, count);
    *outIndex = start + static_cast<int> (static_cast<std::uint32_t> (raw));
}

template <typename T> void signedMinimum (const T* values, T s, T* out, unsigned int count)
{
    // A NaN element, or one equal to s, makes the comparison false, so s is written.
    for (unsigned int i = 0; i < count; ++i)
        out[i] = values[i] < s ? values[i] : s;
}

// The running value stays on equality and against a NaN; an empty array is left alone.
template <typename T, typename Key>
void runningMaximum (const T* src, T* dst, unsigned int count, bool backward, Key key)
{
    if (count == 0)
        return;
    if (!backward)
    {
        T running = key (src[0]);
        dst[0] = running;
        for (unsigned int i = 1; i < count; ++i)
        {
            const T x = key (src[i]);
            // Strict greater-than keeps the earlier running value on ties. Example over {1, 3, 2,
            // 5}: forward gives 1, 3, 3, 5; backward gives 5, 5, 5, 5.
            running = x > running ? x : running;
            dst[i] = running;
        }
    }
    else
    {
        T running = key (src[count - 1]);
        dst[count - 1] = running;
        // i-- > 0 tests before decrementing, so the body sees count - 2 down to 0 and the unsigned
        // index never wraps; with count 1 the body never runs.
        for (unsigned int i = count - 1; i-- > 0;)
        {
            const T x = key (src[i]);
            running = x > running ? x : running;
            dst[i] = running;
        }
    }
}

template <typename T> T itself (T x) { return x; }

// With this key both the running value and the output are magnitudes: {-4, 2} gives 4, 4.
template <typename T> T magnitude (T x) { return std::fabs (x); }

// The running sum routine starts from 0 and never reads its first input, so element 1 takes
// element 0 in first and element 0 is put back afterwards. Below two elements the inclusive sum is
// the input itself, and nothing may be touched past it.
template <typename T, typename RunningSum> void inclusiveSumInPlace (T* x, unsigned int count, RunningSum runningSum)
{
    if (count < 2)
        return;
    const T first = x[0];
    // Example {1, 2, 3}: x[1] becomes 3, the routine writes 0, 3, 6, and restoring x[0] gives 1,
    // 3, 6.
    x[1] = x[1] + first;
    const T one = 1;
    runningSum (x, 1, &one, x, 1, count);
    x[0] = first;
}
} // namespace

// maxMag writes the largest absolute value, not the signed element it came from.
void vQNT_max (const float* values, float* out, unsigned int count) { vDSP_maxv (values, 1, out, count); }
void vQNT_max (const double* values, double* out, unsigned int count) { vDSP_maxvD (values, 1, out, count); }
void vQNT_min (const float* values, float* out, unsigned int count) { vDSP_minv (values, 1, out, count); }
void vQNT_min (const double* values, double* out, unsigned int count) { vDSP_minvD (values, 1, out, count); }
void vQNT_maxMag (const float* values, float* out, unsigned int count) { vDSP_maxmgv (values, 1, out, count); }
void vQNT_maxMag (const double* values, double* out, unsigned int count) { vDSP_maxmgvD (values, 1, out, count); }

void vQNT_maxIndex (const float* values, float* outValue, int* outIndex, vQNT_Index_Location location,
                    unsigned int count)
{
    searchWithLocation (values, outValue, outIndex, location, count, vDSP_maxvi);
}

void vQNT_maxIndex (const double* values, double* outValue, int* outIndex, vQNT_Index_Location location,
                    unsigned int count)
{
    searchWithLocation (values, outValue, outIndex, location, count, vDSP_maxviD);
}

void vQNT_maxMagIndex (const float* values, float* outValue, int* outIndex, vQNT_Index_Location location,
                       unsigned int count)
{
    searchWithLocation (values, outValue, outIndex, location, count, vDSP_maxmgvi);
}

void vQNT_maxMagIndex (const double* values, double* outValue, int* outIndex, vQNT_Index_Location location,
                       unsigned int count)
{
    searchWithLocation (values, outValue, outIndex, location, count, vDSP_maxmgviD);
}

void vQNT_minIndex (const float* values, float* outValue, int* outIndex, unsigned int count)
{
    vDSP_Length index = 0;
    // Always scans forward, so no location applies; the index goes through the same 32-bit
    // narrowing as in the search helper.
    vDSP_minvi (values, 1, outValue, &index, count);
    *outIndex = static_cast<int> (static_cast<std::uint32_t> (index));
}

void vQNT_minIndex (const double* values, double* outValue, int* outIndex, unsigned int count)
{
    vDSP_Length index = 0;
    vDSP_minviD (values, 1, outValue, &index, count);
    *outIndex = static_cast<int> (static_cast<std::uint32_t> (index));
}

void vQNT_vMax (const float* a, const float* b, float* out, unsigned int count)
{
    vDSP_vmax (a, 1, b, 1, out, 1, count);
}

void vQNT_vMax (const double* a, const double* b, double* out, unsigned int count)
{
    vDSP_vmaxD (a, 1, b, 1, out, 1, count);
}

void vQNT_vMin (const float* a, const float* b, float* out, unsigned int count)
{
    vDSP_vmin (a, 1, b, 1, out, 1, count);
}

void vQNT_vMin (const double* a, const double* b, double* out, unsigned int count)
{
    vDSP_vminD (a, 1, b, 1, out, 1, count);
}

void vQNT_vMaxMag (const float* a, const float* b, float* out, unsigned int count)
{
    // vDSP_vmaxmg writes the larger magnitude at each element, as an absolute value.
    vDSP_vmaxmg (a, 1, b, 1, out, 1, count);
}

void vQNT_vMaxMag (const double* a, const double* b, double* out, unsigned int count)
{
    vDSP_vmaxmgD (a, 1, b, 1, out, 1, count);
}

void vQNT_vsMax (const float* values, float s, float* out, unsigned int count)
{
    // vDSP_vthr raises each element below s to s, which is the element-wise max with s. Example
    // with s = 0: {-2, 3} gives 0, 3.
    vDSP_vthr (values, 1, &s, out, 1, count);
}

void vQNT_vsMax (const double* values, double s, double* out, unsigned int count)
{
    vDSP_vthrD (values, 1, &s, out, 1, count);
}

void vQNT_vsMin (const float* values, float s, float* out, unsigned int count)
{
    signedMinimum (values, s, out, count);
}

void vQNT_vsMin (const double* values, double s, double* out, unsigned int count)
{
    signedMinimum (values, s, out, count);
}

void vQNT_vRunningMax (const float* src, float* dst, unsigned int count, bool backward)
{
    runningMaximum (src, dst, count, backward, itself<float>);
}

void vQNT_vRunningMax (const double* src, double* dst, unsigned int count, bool backward)
{
    runningMaximum (src, dst, count, backward, itself<double>);
}

void vQNT_vRunningMaxMag (const float* src, float* dst, unsigned int count, bool backward)
{
    runningMaximum (src, dst, count, backward, magnitude<float>);
}

void vQNT_vRunningMaxMag (const double* src, double* dst, unsigned int count, bool backward)
{
    runningMaximum (src, dst, count, backward, magnitude<double>);
}

void vQNT_vRunningSum (const float* values, float s, float* out, unsigned int count)
{
    // This is vDSP_vrsum's own form with each term scaled by s. Unlike vQNT_vrsumMod, its sum
    // leaves out values[0].
    vDSP_vrsum (values, 1, &s, out, 1, count);
}

void vQNT_vRunningSum (const double* values, double s, double* out, unsigned int count)
{
    vDSP_vrsumD (values, 1, &s, out, 1, count);
}

void vQNT_vrsumMod (float* x, unsigned int count) { inclusiveSumInPlace (x, count, vDSP_vrsum); }
void vQNT_vrsumMod (double* x, unsigned int count) { inclusiveSumInPlace (x, count, vDSP_vrsumD); }

void vQNT_vSlideWinSum (const float* values, float* out, unsigned int count, unsigned int window)
{
    // vDSP_vswsum writes count outputs, each the sum of window consecutive inputs starting at the
    // same index, so values must hold count + window - 1 elements.
    vDSP_vswsum (values, 1, out, 1, count, window);
}

void vQNT_vSlideWinSum (const double* values, double* out, unsigned int count, unsigned int window)
{
    vDSP_vswsumD (values, 1, out, 1, count, window);
}

#pragma once

// Value ranges, linear maps between them, linear spaces and ramps. Stateless; any thread.
// Counts are element counts; a count of 0 writes nothing.

/** A pair of values: min is the first end (what maps to another range's min, the first value of
    a linear space) and max the second. Nothing requires min <= max: a reversed range maps in
    reverse. A plain value type, passed by value. */
template <typename T> struct QNTRange
{
    T min;
    T max;
};

/** C[n] = (A[n] - in.min) * scale + out.min with scale = (out.max - out.min) / (in.max - in.min):
    shifted first, scaled second. C may be A. Equal ends of in divide by zero. */
void vQNT_vScale (const float* A, QNTRange<float> in, float* C, QNTRange<float> out, unsigned int N);
void vQNT_vScale (const double* A, QNTRange<double> in, double* C, QNTRange<double> out, unsigned int N);

/** N evenly spaced values from r.min toward r.max: C[n] = r.min + n * (r.max - r.min) / (N - 1).
    The last value need not equal r.max exactly. A single point is r.min. */
void vQNT_vLinSpace (float* C, QNTRange<float> r, unsigned int N);
void vQNT_vLinSpace (double* C, QNTRange<double> r, unsigned int N);

/** C[n] = start + n * step. */
void vQNT_vRamp (float start, float step, float* C, unsigned int N);
void vQNT_vRamp (double start, double step, double* C, unsigned int N);

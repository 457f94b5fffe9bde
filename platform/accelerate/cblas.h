#pragma once

// Our stand-ins for the two BLAS copy routines the vector library uses. With a positive increment
// element i is x[i * incX]; with a negative one the walk starts at the far end, as BLAS defines it
// (element i is x[(N - 1 - i) * |incX|]). A count of 0 or less copies nothing. No state; any thread.

/** Y[i * incY] = X[i * incX] for i in 0 .. N-1 (float). */
void cblas_scopy (int N, const float* X, int incX, float* Y, int incY);

/** Y[i * incY] = X[i * incX] for i in 0 .. N-1 (double). */
void cblas_dcopy (int N, const double* X, int incX, double* Y, int incY);

// Placeholder until the convolution and decimation kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

// std::abort ends the process at once, without unwinding the stack or running destructors, so no
// caller can catch the failure; the unnamed parameters are never read.
void QNTAVX::vConv (float const*, int, float const*, int, float*, int, unsigned int, unsigned int) const { std::abort(); }
void QNTAVX::vConv (double const*, int, double const*, int, double*, int, unsigned int, unsigned int) const { std::abort(); }
// Both vDownsample and vDownsample2 overloads end the same way, whatever counts or pointers they
// are given.
void QNTAVX::vDownsample (float const*, int, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTAVX::vDownsample (double const*, int, double const*, unsigned int, double*, unsigned int) const { std::abort(); }
void QNTAVX::vDownsample2 (float const*, float const*, int, float const*, unsigned int, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vDownsample2 (double const*, double const*, int, double const*, unsigned int, double*, double*, unsigned int) const { std::abort(); }

// Placeholder until the element-wise extremes kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vMax (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMax (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMaxMag (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMaxMag (double const*, double const*, double*, unsigned int) const { std::abort(); }

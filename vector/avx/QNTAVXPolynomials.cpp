// Placeholder until the quadratic interpolation and polynomials kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vInterpQuad (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vInterpQuad (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vPoly (float const*, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTAVX::vPoly (double const*, double const*, unsigned int, double*, unsigned int) const { std::abort(); }

// Placeholder until the quadratic interpolation and polynomials kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vInterpQuad (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vInterpQuad (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vPoly (float const*, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vPoly (double const*, double const*, unsigned int, double*, unsigned int) const { std::abort(); }

// Placeholder until the element-wise extremes kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vMax (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMax (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMaxMag (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMaxMag (double const*, double const*, double*, unsigned int) const { std::abort(); }

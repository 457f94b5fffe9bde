// Placeholder until the convolution and decimation kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vConv (float const*, int, float const*, int, float*, int, unsigned int, unsigned int) const { std::abort(); }
void QNTSSE41::vConv (double const*, int, double const*, int, double*, int, unsigned int, unsigned int) const { std::abort(); }
void QNTSSE41::vDownsample (float const*, int, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vDownsample (double const*, int, double const*, unsigned int, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vDownsample2 (float const*, float const*, int, float const*, unsigned int, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vDownsample2 (double const*, double const*, int, double const*, unsigned int, double*, double*, unsigned int) const { std::abort(); }

// Placeholder until the complex layout kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vComplexToReal (float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vComplexToReal (double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vComplexToReal (QNTComplex<float> const*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vComplexToReal (QNTComplex<double> const*, double*, double*, unsigned int) const { std::abort(); }

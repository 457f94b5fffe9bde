// Placeholder until the complex layout kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vComplexToReal (float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vComplexToReal (double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vComplexToReal (QNTComplex<float> const*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vComplexToReal (QNTComplex<double> const*, double*, double*, unsigned int) const { std::abort(); }

// Placeholder until the reductions and statistics kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::mean (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::mean (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::meanSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::meanSq (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::sumSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::sumSq (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::dotProduct (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::dotProduct (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::dotProduct2 (float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::dotProduct2 (double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }

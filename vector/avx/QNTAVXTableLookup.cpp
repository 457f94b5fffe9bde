// Placeholder until the table lookup with interpolation kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vTabi (float const*, float, float, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTAVX::vTabi (double const*, double, double, double const*, unsigned int, double*, unsigned int) const { std::abort(); }
void QNTAVX::vTabiExtrp (float const*, float, float, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTAVX::vTabiExtrp (double const*, double, double, double const*, unsigned int, double*, unsigned int) const { std::abort(); }

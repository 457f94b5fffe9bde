// Placeholder until the table lookup with interpolation kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vTabi (float const*, float, float, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vTabi (double const*, double, double, double const*, unsigned int, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vTabiExtrp (float const*, float, float, float const*, unsigned int, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vTabiExtrp (double const*, double, double, double const*, unsigned int, double*, unsigned int) const { std::abort(); }

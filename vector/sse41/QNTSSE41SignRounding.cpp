// Placeholder until the sign, triangle, rounding kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vCopySign (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vCopySign (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vFloor (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vFloor (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vFrac (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vFrac (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSignSplit (float const*, float*, float*, unsigned int, bool) const { std::abort(); }
void QNTSSE41::vSignSplit (double const*, double*, double*, unsigned int, bool) const { std::abort(); }
void QNTSSE41::vTri (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vTri (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vTriNorm (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vTriNorm (double const*, double*, unsigned int) const { std::abort(); }

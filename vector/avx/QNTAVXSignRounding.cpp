// Placeholder until the sign, triangle, rounding kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vCopySign (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vCopySign (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vFloor (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vFloor (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vFrac (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vFrac (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSignSplit (float const*, float*, float*, unsigned int, bool) const { std::abort(); }
void QNTAVX::vSignSplit (double const*, double*, double*, unsigned int, bool) const { std::abort(); }
void QNTAVX::vTri (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vTri (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vTriNorm (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vTriNorm (double const*, double*, unsigned int) const { std::abort(); }

// Placeholder until the element-wise arithmetic kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vAbs (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vAbs (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vAdd (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vAdd (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vAdd (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vAdd (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vDiv (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vDiv (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (int const*, float const*, int*, unsigned int) const { std::abort(); }
void QNTAVX::vMul (int const*, double const*, int*, unsigned int) const { std::abort(); }
void QNTAVX::vNeg (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vNeg (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vRec (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vRec (double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSub (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSub (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSq (float*, unsigned int) const { std::abort(); }
void QNTAVX::vSq (double*, unsigned int) const { std::abort(); }
void QNTAVX::vSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSq (double const*, double*, unsigned int) const { std::abort(); }

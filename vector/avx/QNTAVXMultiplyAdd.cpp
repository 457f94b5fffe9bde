// Placeholder until the multiply-add kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vAddMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vAddMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMulAdd (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMulAdd (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMulAdd (float const*, float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMulAdd (double const*, double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMulSub (float const*, float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMulMulSub (double const*, double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMulSub (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vMulSub (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSubMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSubMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }

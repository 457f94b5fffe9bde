// Placeholder until the multiply-add kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vAddMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vAddMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulAdd (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulAdd (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMulAdd (float const*, float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMulAdd (double const*, double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMulSub (float const*, float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulMulSub (double const*, double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulSub (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMulSub (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSubMul (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSubMul (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }

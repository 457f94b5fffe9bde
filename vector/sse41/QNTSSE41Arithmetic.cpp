// Placeholder until the element-wise arithmetic kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vAbs (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vAbs (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vAdd (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vAdd (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vAdd (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vAdd (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vDiv (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vDiv (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (int const*, float const*, int*, unsigned int) const { std::abort(); }
void QNTSSE41::vMul (int const*, double const*, int*, unsigned int) const { std::abort(); }
void QNTSSE41::vNeg (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vNeg (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vRec (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vRec (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSub (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSub (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSq (float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSq (double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSq (double const*, double*, unsigned int) const { std::abort(); }

// Placeholder until the complex arithmetic kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::zvAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::zvAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTSplitComplex<float>*, QNTSplitComplex<float> const*, unsigned int) const { std::abort(); }
void QNTAVX::zvMul (QNTSplitComplex<double>*, QNTSplitComplex<double> const*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd2 (float const*, float const*, float const*, float const*, float const*, float const*, float*, float*, float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::zvMulAdd2 (double const*, double const*, double const*, double const*, double const*, double const*, double*, double*, double*, double*, unsigned int) const { std::abort(); }

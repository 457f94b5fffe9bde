// Placeholder until the complex arithmetic kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::zvAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::zvAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTSplitComplex<float>*, QNTSplitComplex<float> const*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMul (QNTSplitComplex<double>*, QNTSplitComplex<double> const*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd2 (float const*, float const*, float const*, float const*, float const*, float const*, float*, float*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::zvMulAdd2 (double const*, double const*, double const*, double const*, double const*, double const*, double*, double*, double*, double*, unsigned int) const { std::abort(); }

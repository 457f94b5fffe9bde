// Placeholder until the clipping and thresholds kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vClip (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vClip (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vThreshold (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vThreshold (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vThreshSignedConst (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vThreshSignedConst (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSignedThreshold (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSignedThreshold (double const*, double, double*, unsigned int) const { std::abort(); }

// Placeholder until the clipping and thresholds kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vClip (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vClip (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vThreshold (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vThreshold (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vThreshSignedConst (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vThreshSignedConst (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSignedThreshold (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSignedThreshold (double const*, double, double*, unsigned int) const { std::abort(); }

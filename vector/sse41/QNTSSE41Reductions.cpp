// Placeholder until the reductions and statistics kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::mean (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::mean (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::meanSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::meanSq (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::sumSq (float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::sumSq (double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::dotProduct (float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::dotProduct (double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::dotProduct2 (float const*, float const*, float const*, float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::dotProduct2 (double const*, double const*, double const*, double*, double*, unsigned int) const { std::abort(); }

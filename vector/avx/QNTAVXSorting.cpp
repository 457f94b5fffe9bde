// Placeholder until the index sorting kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vSortIndex (float const*, int*, unsigned int, bool) const { std::abort(); }
void QNTAVX::vSortIndex (double const*, int*, unsigned int, bool) const { std::abort(); }

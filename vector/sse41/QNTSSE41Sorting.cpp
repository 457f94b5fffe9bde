// Placeholder until the index sorting kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vSortIndex (float const*, int*, unsigned int, bool) const { std::abort(); }
void QNTSSE41::vSortIndex (double const*, int*, unsigned int, bool) const { std::abort(); }

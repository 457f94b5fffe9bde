// Placeholder until the scalar-vector arithmetic kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::svDiv (float, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::svDiv (double, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsDiv (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsDiv (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsAdd (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsAdd (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsAdd (int const*, int, int*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMul (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMul (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMul (int const*, int, int*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulAdd (float const*, float, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulAdd (double const*, double, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulsAdd (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulsAdd (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulsMulAdd (float const*, float, float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vsMulsMulAdd (double const*, double, double const*, double, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vSubsMul (float const*, float const*, float, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSubsMul (double const*, double const*, double, double*, unsigned int) const { std::abort(); }

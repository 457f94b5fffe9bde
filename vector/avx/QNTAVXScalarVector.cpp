// Placeholder until the scalar-vector arithmetic kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::svDiv (float, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::svDiv (double, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsDiv (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsDiv (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsAdd (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsAdd (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsAdd (int const*, int, int*, unsigned int) const { std::abort(); }
void QNTAVX::vsMul (float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsMul (double const*, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsMul (int const*, int, int*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulAdd (float const*, float, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulAdd (double const*, double, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulsAdd (float const*, float, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulsAdd (double const*, double, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulsMulAdd (float const*, float, float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vsMulsMulAdd (double const*, double, double const*, double, double*, unsigned int) const { std::abort(); }
void QNTAVX::vSubsMul (float const*, float const*, float, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSubsMul (double const*, double const*, double, double*, unsigned int) const { std::abort(); }

#pragma once

// Argument types of our Accelerate stand-ins: strides count elements and may be negative.
using vDSP_Stride = long;
using vDSP_Length = unsigned long;

/*
 * Implements the DAZ/FTZ guard with the CSR accessors of vQNT_simd.
 */
#include "vQNT_dazftzSentry.h"

#include "QNTSIMDChoice.h"

// oldCSR is declared before newCSR, so it is initialised first and newCSR can read it.
vQNT_dazftzSentry::vQNT_dazftzSentry() : oldCSR (vQNT_simd->getCSR()), newCSR (oldCSR | vQNT_simd->getDAZFTZMask())
{
    if (newCSR != oldCSR)
        vQNT_simd->setCSR (newCSR);
}

vQNT_dazftzSentry::~vQNT_dazftzSentry()
{
    if (newCSR != oldCSR)
        vQNT_simd->setCSR (oldCSR);
}

#pragma once

// Signs and periodic values: sign splitting, sign copying, triangle waves from a phase, floors,
// fractions, rounding, remainders and a threshold wrap. Stateless; any thread. Counts are element
// counts; a count of 0 writes nothing. The destination may be the source unless noted.

/** positive[i] = x where x >= 0 (-0 included), else +0; negative[i] = +0 where x >= 0, else -x with
    negate and x without. The two outputs must differ and positive must not be the source. */
void vQNT_vSignSplit (const float* source, float* positive, float* negative, unsigned int count, bool negate);
void vQNT_vSignSplit (const double* source, double* positive, double* negative, unsigned int count, bool negate);

/** The magnitude of each magnitude element with the sign bit of the matching sign element. */
void vQNT_vCopySign (const float* magnitude, const float* sign, float* destination, unsigned int count);
void vQNT_vCopySign (const double* magnitude, const double* sign, double* destination, unsigned int count);

/** Triangle of period 1 / scale between 0 and peak: 2 peak |h - nint (h)| with h = x scale. */
void vQNT_vTri (const float* source, float peak, float scale, float* destination, unsigned int count);
void vQNT_vTri (const double* source, double peak, double scale, double* destination, unsigned int count);

/** Triangle of period 1 and peak 1: 2 |x - nint (x)|, 0 at every integer. */
void vQNT_vTriNorm (const float* source, float* destination, unsigned int count);
void vQNT_vTriNorm (const double* source, double* destination, unsigned int count);

/** floor (x), toward minus infinity. */
void vQNT_vFloor (const float* source, float* destination, unsigned int count);
void vQNT_vFloor (const double* source, double* destination, unsigned int count);

/** x - trunc (x): the fraction with the sign of x. */
void vQNT_vFrac (const float* source, float* destination, unsigned int count);
void vQNT_vFrac (const double* source, double* destination, unsigned int count);

/** The nearest integer; halves go to the even one (2.5 -> 2, -0.5 -> -0). */
void vQNT_vRound (const float* source, float* destination, unsigned int count);
void vQNT_vRound (const double* source, double* destination, unsigned int count);

/** Remainder with the sign of the source: modulus * frac (x * (1 / modulus)). */
void vQNT_vPhaseWrap (const float* source, float modulus, float* destination, unsigned int count);
void vQNT_vPhaseWrap (const double* source, double modulus, double* destination, unsigned int count);

/** The same operation as vQNT_vPhaseWrap under its other name. */
void vQNT_vConstantMod (const float* source, float modulus, float* destination, unsigned int count);
void vQNT_vConstantMod (const double* source, double modulus, double* destination, unsigned int count);

/** Wraps values against the threshold threshold[0] with the offset offset[0]: output[i] is c - x
    where x >= t and x + c - 2t below it (x = values[i], t = threshold[0], c = offset[0]), computed
    in a fixed order of seven roundings. values, threshold and offset are only read. */
void vQNT_vWrapGreaterThan (const float* values, const float* threshold, const float* offset, float* output,
                            unsigned int count);
void vQNT_vWrapGreaterThan (const double* values, const double* threshold, const double* offset, double* output,
                            unsigned int count);

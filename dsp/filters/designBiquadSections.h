#pragma once

/** The filter shapes designBiquadSections knows. */
enum QNTBiquadType : unsigned
{
    butterworthLowPass = 0,
    butterworthHighPass = 1,
    linkwitzRileyLowPass = 2,
    linkwitzRileyHighPass = 3,
    lowShelf = 4,
    highShelf = 5,
    peaking = 6,
    bandPass = 7,
    firstOrderAllPass = 8,
    gainOnly = 9,
    secondOrderLowPass = 10,
    secondOrderHighPass = 11,
    notch = 12
};

/** Designs a cascade of second-order sections for a filter request and writes one row of six
    unnormalised coefficients per section, {b0, b1, b2, a0, a1, a2}, for
    H (z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).

    frequency and sampleRate in Hz, gainDb in decibels, q the Q (the slope for the shelves), order
    truncated to an integer (Butterworth and Linkwitz-Riley only). invert negates the first section's
    numerator. rows must have room for biquadSectionCount (type, order) rows. Returns the number
    of sections written, 0 for an unknown type. Pure; any thread; allocates nothing.
*/
unsigned designBiquadSections (double rows[][6], unsigned type, bool invert, double sampleRate, double frequency,
                               double gainDb, double q, double order) noexcept;

/** The number of sections designBiquadSections writes for the type and order, so that callers
    with a fixed number of rows can refuse a request that would not fit.
*/
unsigned biquadSectionCount (unsigned type, double order) noexcept;

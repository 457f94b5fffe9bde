#pragma once

namespace vQNT_FFT
{
/** Which transforms a set-up serves: the real ones (packed half spectrum) or the complex ones. */
enum DataType
{
    Real = 0,
    Complex = 1
};

/** The factor a wrapper applies. Standard is that of execute (forward unscaled, inverse divided by
    n); any other value counts as TrueScale, that of executeTrue (forward divided by n, inverse
    unscaled).
*/
enum Scaling
{
    TrueScale = 0,
    Standard = 1
};
} // namespace vQNT_FFT

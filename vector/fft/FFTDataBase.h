#pragma once

#include <bit>
#include <stdexcept>

namespace vQNT_FFT
{
/** The length of a power-of-two transform set-up: the polymorphic base of FFTData, so a set-up
    can be owned and deleted without knowing its kind. Built on the set-up thread; throws there.
*/
template <typename T> class FFTDataBase
{
public:
    /** Checks n and stores it with its base-2 logarithm. Throws std::runtime_error when n is not
        a power of two (0 included).
    */
    explicit FFTDataBase (unsigned int n) : log2n (checkedLog2 (n)), length (n) {}

    virtual ~FFTDataBase() = default;

    /** log2 of the length. */
    unsigned int log2n;

    /** The transform length n: real values of a real transform, complex values of a complex one. */
    unsigned int length;

private:
    static unsigned int checkedLog2 (unsigned int n)
    {
        // The test comes first: the logarithm of 0 is minus infinity, and converting that to an
        // integer is undefined.
        if (!std::has_single_bit (n))
            throw std::runtime_error ("vQNT_FFT: FFT length is not a power of two");
        return static_cast<unsigned int> (std::countr_zero (n));
    }
};
} // namespace vQNT_FFT

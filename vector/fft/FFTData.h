#pragma once

#include "platform/accelerate/vDSPFFT.h"
#include "vector/QNTComplex.h"
#include "vector/array/QNTArray.h"
#include "vector/fft/FFTDataBase.h"
#include "vector/fft/vQNT_FFTTypes.h"

#include <type_traits>

namespace vQNT_FFT
{
/** The Accelerate set-up handle for T: vDSPFFTSetup for float, vDSPFFTSetupD for double. */
template <typename T> using FFTSetupOf = std::conditional_t<std::is_same_v<T, float>, vDSPFFTSetup, vDSPFFTSetupD>;

/** Stands in for the buffer field of the complex set-ups, which have none. */
struct NoBuffer
{
};

/** Everything one transform length needs: the Accelerate set-up and the work arrays, all made here
    so the transforms allocate nothing. The fields are public: callers run the forward real
    transform into split and read the packed spectrum from there.

    Built on the set-up thread (allocates, may throw); then used by one thread at a time, since
    every transform writes split and temp.
*/
template <DataType kind, typename T> class FFTData : public FFTDataBase<T>
{
public:
    /** Set-up for length n. Throws std::runtime_error "vQNT_FFT: FFT length is not a power of two"
        for any other n (0 included), std::bad_alloc when memory or the Accelerate set-up cannot
        be had; nothing stays allocated then.
    */
    explicit FFTData (unsigned int n);

    ~FFTData() override;

    FFTData (const FFTData&) = delete;
    FFTData& operator= (const FFTData&) = delete;

    /** Creates the Accelerate set-up for 2^log2n points, radix 2, into setup. Construction only:
        a set-up already held is not released. Throws std::bad_alloc when none can be made.
    */
    void init (unsigned int log2n);

    /** Real and imaginary parts of (n with its lowest bit cleared) + 2 values each: the packed
        data of the real transforms (the signal as n/2 pairs, then packed 2X after a forward
        transform). Aligned for the vector object.
    */
    QNTSplitComplex<T> split{};

    /** Two arrays of min (4n, 65536) values each: scratch space of the transforms, meaningless
        between calls.
    */
    QNTSplitComplex<T> temp{};

    /** The Accelerate set-up for log2n, radix 2. */
    FFTSetupOf<T> setup = nullptr;

    /** Real set-ups only: n zeros at the vector object's alignment, kept for callers' use; the
        transforms never touch it.
    */
    std::conditional_t<kind == Real, QNTArray<T>, NoBuffer> buffer;

private:
    void release() noexcept;
};

extern template class FFTData<Real, float>;
extern template class FFTData<Real, double>;
extern template class FFTData<Complex, float>;
extern template class FFTData<Complex, double>;
} // namespace vQNT_FFT

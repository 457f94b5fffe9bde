/*
 * Builds the set-up for one FFT length. The base checks the length, init makes the Accelerate
 * set-up, and the constructor then allocates zeroed, aligned scratch and split arrays. release
 * frees whatever exists, so a throw partway through leaves nothing held.
 */
#include "vector/fft/FFTData.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vQNT_FFT
{
namespace
{
/** count values of T at the vector object's alignment, zeroed; std::bad_alloc when none. */
template <typename T> T* allocateAligned (unsigned int count)
{
    const auto alignment = std::max<std::size_t> (static_cast<std::size_t> (vQNT_alignment()), alignof (T));
    // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
    // up: with a 16-byte alignment, 3 floats (12 bytes) become 16.
    const std::size_t bytes = (static_cast<std::size_t> (count) * sizeof (T) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc (alignment, bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    std::memset (block, 0, bytes);
    return static_cast<T*> (block);
}

template <DataType kind, typename T> auto makeBuffer (unsigned int n)
{
    if constexpr (kind == Real)
        return QNTArray<T> (n, true);
    else
        return NoBuffer{};
}

inline vDSPFFTSetup createSetup (float*, unsigned int log2n) { return vDSP_create_fftsetup (log2n, vDSP_FFT_RADIX2); }
inline vDSPFFTSetupD createSetup (double*, unsigned int log2n)
{
    return vDSP_create_fftsetupD (log2n, vDSP_FFT_RADIX2);
}
inline void destroySetup (vDSPFFTSetup s) { vDSP_destroy_fftsetup (s); }
inline void destroySetup (vDSPFFTSetupD s) { vDSP_destroy_fftsetupD (s); }
} // namespace

template <DataType kind, typename T>
FFTData<kind, T>::FFTData (unsigned int n) : FFTDataBase<T> (n), buffer (makeBuffer<kind, T> (n))
{
    try
    {
        init (this->log2n);
        // For n = 1024 this gives 4096; from n = 32768 up it stays at 65536.
        const unsigned int tempCount = n > 16384u ? 65536u : 4u * n; // 4n would overflow for huge n
        temp.realp = allocateAligned<T> (tempCount);
        temp.imagp = allocateAligned<T> (tempCount);
        // For n = 8 this is 10 values; for n = 1, clearing the bit leaves 0, so the count is 2.
        const unsigned int splitCount = (n & ~1u) + 2u;
        split.realp = allocateAligned<T> (splitCount);
        split.imagp = allocateAligned<T> (splitCount);
    }
    catch (...)
    {
        // Arrays not yet allocated are still null, and free and the setup check pass over them.
        release();
        throw;
    }
}

template <DataType kind, typename T> FFTData<kind, T>::~FFTData() { release(); }

template <DataType kind, typename T> void FFTData<kind, T>::init (unsigned int log2nToMake)
{
    // The null pointer only picks the float or double overload of createSetup.
    setup = createSetup (static_cast<T*> (nullptr), log2nToMake);
    if (setup == nullptr)
        throw std::bad_alloc();
}

template <DataType kind, typename T> void FFTData<kind, T>::release() noexcept
{
    // Each pointer is set to null after it is freed, so a second call to release does no harm.
    for (T** p : {&split.realp, &split.imagp, &temp.realp, &temp.imagp})
    {
        std::free (*p);
        *p = nullptr;
    }
    if (setup != nullptr)
        destroySetup (setup);
    setup = nullptr;
}

template class FFTData<Real, float>;
template class FFTData<Real, double>;
template class FFTData<Complex, float>;
template class FFTData<Complex, double>;
} // namespace vQNT_FFT

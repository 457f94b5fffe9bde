// Interleaved to split complex data, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// A plain element loop in increasing index on every implementation: no alignment test and no
// vector path, so the real output may be the interleaved input itself (element i is read from
// positions 2i and 2i + 1 before position i is written, and never read again). Values are copied,
// not computed, so NaN payloads and signed zeros pass unchanged.

template <typename T> inline void vComplexToRealKernel (const T* interleaved, T* real, T* imag, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        real[i] = interleaved[2 * static_cast<unsigned long> (i)];
        imag[i] = interleaved[2 * static_cast<unsigned long> (i) + 1];
    }
}

template <typename T>
inline void vComplexToRealKernel (const QNTComplex<T>* interleaved, T* real, T* imag, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        real[i] = interleaved[i].re;
        imag[i] = interleaved[i].im;
    }
}

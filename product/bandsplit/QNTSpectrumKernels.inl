// The loop of QNTSpectrumKernels, written once over a lane type V that gives zero, store and mulAdd
// (the library's split multiply-accumulate step on one vector of bins, read from the four given
// addresses). Included inside an anonymous namespace by each form's source.

template <typename V>
inline void sumProductsLoop (float const* const* x, float const* const* k, unsigned count, float* acc,
                             unsigned bins) noexcept
{
    constexpr unsigned lanes = V::lanes;
    // Four vectors of bins per pass: eight sums and the four loads of one step fit the registers.
    constexpr unsigned width = 4;

    for (unsigned b = 0; b < bins; b += width * lanes)
    {
        typename V::T re[width];
        typename V::T im[width];

        for (unsigned u = 0; u < width; ++u)
            re[u] = im[u] = V::zero();

        for (unsigned p = 0; p < count; ++p)
        {
            float const* xr = x[p] + b;
            float const* kr = k[p] + b;

            for (unsigned u = 0; u < width; ++u)
                V::mulAdd (xr + u * lanes, xr + bins + u * lanes, kr + u * lanes, kr + bins + u * lanes, re[u], im[u]);
        }

        for (unsigned u = 0; u < width; ++u)
        {
            V::store (acc + b + u * lanes, re[u]);
            V::store (acc + bins + b + u * lanes, im[u]);
        }
    }
}

// The glue passes of QNT0007DSPGlue, written once as plain loops that the compiler turns into
// vectors of its instruction set. Included inside an anonymous namespace by each form's source.

inline void widenLoop (const float* in, double* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<double> (in[i]);
}

inline void widenLoop (const float* in, double gain, double* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<double> (in[i]) * gain;
}

inline void widenLoop (const float* in, const double* gains, double* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = gains[i] * static_cast<double> (in[i]);
}

inline void narrowLoop (const double* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<float> (in[i]);
}

inline void recombineLoop (const float* band, const double* delayed, const double* first, const double* second,
                           double* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const double b = static_cast<double> (band[i]);
        out[i] = (b * first[i]) + ((delayed[i] - b) * second[i]);
    }
}

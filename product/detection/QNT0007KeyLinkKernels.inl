// The stereo link's magnitude pass of QNT0007KeyDetector, written once as a plain loop that the
// compiler turns into vectors of its instruction set. Included inside an anonymous namespace by
// each form's source.

// Magnitudes, the second weighted when asked, their maximum taken as the vector library's max
// does (the first unless the second is greater), and each channel's distance below it: only
// exact operations, so every form gives the same bits.
inline void linkMagnitudesLoop (const double* first, const double* second, bool weighted, double weight,
                                double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const double a = std::fabs (first[i]);
        double b = std::fabs (second[i]);

        if (weighted)
            b = b * weight;

        const double m = a > b ? a : b;
        ownFirst[i] = a;
        ownSecond[i] = b;
        belowFirst[i] = m - a;
        belowSecond[i] = m - b;
    }
}

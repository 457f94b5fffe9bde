// The stereo link's magnitude pass of QNT0007KeyDetector. Included inside an anonymous namespace by
// each form's source after the intrinsics of its instruction set, with `Lanes` naming that set's
// register type and operations; the elements a full register does not take go through the scalar
// step.
//
// Magnitudes, the second weighted when asked, their maximum taken as the vector library's max does
// (the first unless the second is greater), and each channel's distance below it: only exact
// operations, so every form gives the same bits.

inline void linkMagnitudesStep (const double* first, const double* second, bool weighted, double weight,
                                double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                std::size_t i) noexcept
{
    const double a = std::fabs (first[i]);
    const double b = weighted ? std::fabs (second[i]) * weight : std::fabs (second[i]);
    const double m = a > b ? a : b;
    ownFirst[i] = a;
    ownSecond[i] = b;
    belowFirst[i] = m - a;
    belowSecond[i] = m - b;
}

template <bool weighted>
inline void linkMagnitudesLoop (const double* first, const double* second, double weight, double* ownFirst,
                                double* ownSecond, double* belowFirst, double* belowSecond, unsigned count) noexcept
{
    using V = typename Lanes::Register;
    constexpr std::size_t width = Lanes::width;
    const std::size_t n = count;
    const V w = Lanes::broadcast (weight);
    std::size_t i = 0;

    for (; i + width <= n; i += width)
    {
        const V a = Lanes::abs (Lanes::load (first + i));
        V b = Lanes::abs (Lanes::load (second + i));

        if constexpr (weighted)
            b = Lanes::mul (b, w);

        const V m = Lanes::max (a, b);
        Lanes::store (ownFirst + i, a);
        Lanes::store (ownSecond + i, b);
        Lanes::store (belowFirst + i, Lanes::sub (m, a));
        Lanes::store (belowSecond + i, Lanes::sub (m, b));
    }

    for (; i < n; ++i)
        linkMagnitudesStep (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, i);
}

inline void linkMagnitudes (const double* first, const double* second, bool weighted, double weight, double* ownFirst,
                            double* ownSecond, double* belowFirst, double* belowSecond, unsigned n) noexcept
{
    if (weighted)
        linkMagnitudesLoop<true> (first, second, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
    else
        linkMagnitudesLoop<false> (first, second, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}

// The one-pass colour kernel, written once for every form of QNT0007DSPColour. Included inside an
// anonymous namespace by each form's source, which compiles it for its instruction set.
//
// Lane 0 is the left channel, lane 1 the right; every step is a separately rounded SSE2 operation
// (SSE4.1 only moves the curves' indices), so every compilation gives the same bits.

using Block = QNT0007DSPColour::Block;
using Blend = QNT0007DSPColour::Blend;
using Section = QNT0007DSPColour::Section;

inline __m128d both (const Section* pair, unsigned index) noexcept
{
    return _mm_setr_pd (pair[0].coefficients[index], pair[1].coefficients[index]);
}

inline __m128d bothDelays (const Section* pair, unsigned index) noexcept
{
    return _mm_setr_pd (pair[0].delays[index], pair[1].delays[index]);
}

inline void saveDelays (const Section* pair, unsigned index, __m128d value) noexcept
{
    _mm_storel_pd (pair[0].delays + index, value);
    _mm_storeh_pd (pair[1].delays + index, value);
}

// A first-order low-pass (b1 = b0): x b1 is the product b0 x already made, so one multiply fewer.
struct FirstOrderLowPass
{
    explicit FirstOrderLowPass (const Section* pair) noexcept : b0 (both (pair, 0)), a1 (both (pair, 4)) {}

    __m128d operator() (__m128d x, __m128d& s1) const noexcept
    {
        const __m128d p = _mm_mul_pd (b0, x);
        const __m128d y = _mm_add_pd (p, s1);
        s1 = _mm_sub_pd (p, _mm_mul_pd (a1, y));
        return y;
    }

    __m128d b0, a1;
};

// A first-order high-pass (b1 = -b0): x b1 is the negated product b0 x, so the section keeps its
// register negated, r = -s1, and needs one multiply fewer. Negation is exact and rounding symmetric,
// so y = b0 x - r and r' = b0 x + a1 y give the bits of the general form.
struct FirstOrderHighPass
{
    explicit FirstOrderHighPass (const Section* pair) noexcept : b0 (both (pair, 0)), a1 (both (pair, 4)) {}

    __m128d operator() (__m128d x, __m128d& r) const noexcept
    {
        const __m128d p = _mm_mul_pd (b0, x);
        const __m128d y = _mm_sub_pd (p, r);
        r = _mm_add_pd (p, _mm_mul_pd (a1, y));
        return y;
    }

    __m128d b0, a1;
};

inline __m128d negated (__m128d value) noexcept { return _mm_xor_pd (value, _mm_set1_pd (-0.0)); }

// A second-order section in the library kernel's order.
struct SecondOrder
{
    explicit SecondOrder (const Section* pair) noexcept
        : b0 (both (pair, 0)), b1 (both (pair, 1)), b2 (both (pair, 2)), a1 (both (pair, 4)), a2 (both (pair, 5))
    {
    }

    __m128d operator() (__m128d x, __m128d& s1, __m128d& s2) const noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
        s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (x, b1), s2), _mm_mul_pd (a1, y));
        s2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
        return y;
    }

    __m128d b0, b1, b2, a1, a2;
};

// A transfer curve read at scale x + offset, clamped to its entries, interpolated as
// lower + f step, step being the stored difference to the next entry (upper - lower, rounded as
// the kernel would round it). The last entry's step is 0, so a position at the end reads exactly
// that entry, with no select.
template <unsigned numEntries> struct Curve
{
    Curve (const double* laidOut, double scale, double offset) noexcept
        : table (laidOut), steps (laidOut + numEntries), scaleV (_mm_set1_pd (scale)), offsetV (_mm_set1_pd (offset)),
          topV (_mm_set1_pd (static_cast<double> (numEntries - 1))), bottomV (_mm_setzero_pd())
    {
        // Hidden from the optimiser: the loop then reads the zero from memory with the max rather
        // than spending an instruction to rebuild it whenever registers run short, and addresses
        // the steps through a register of their own rather than first adding up a shared address.
        __asm__("" : "+x"(bottomV), "+r"(steps));
    }

    __m128d operator() (__m128d x) const noexcept
    {
        // max returns its second operand for NaN, so a NaN position reads as position 0.
        const __m128d position = _mm_add_pd (_mm_mul_pd (scaleV, x), offsetV);
        const __m128d clamped = _mm_min_pd (_mm_max_pd (position, bottomV), topV);
        const __m128i index = _mm_cvttpd_epi32 (clamped);
        const __m128d fraction = _mm_sub_pd (clamped, _mm_cvtepi32_pd (index));

#ifdef __SSE4_1__
        // One move per lane, each already zero-extended for the address.
        const unsigned left = static_cast<unsigned> (_mm_cvtsi128_si32 (index));
        const unsigned right = static_cast<unsigned> (_mm_extract_epi32 (index, 1));
#else
        // Both lanes' indices in one move to a general register.
        const auto indices = static_cast<unsigned long long> (_mm_cvtsi128_si64 (index));
        const auto left = static_cast<unsigned> (indices);
        const auto right = static_cast<unsigned> (indices >> 32);
#endif
        const __m128d lower = _mm_loadh_pd (_mm_load_sd (table + left), table + right);
        const __m128d step = _mm_loadh_pd (_mm_load_sd (steps + left), steps + right);
        return _mm_add_pd (lower, _mm_mul_pd (fraction, step));
    }

    const double* table;
    const double* steps;
    __m128d scaleV, offsetV, topV, bottomV;
};

// steady: cB and cC are the block's constants rather than per-sample buffers.
template <Blend blend, bool steady> void runColour (const Block& b) noexcept
{
    const FirstOrderLowPass lows (b.lows), directLowPass (b.directLowPass), tiltLowPass (b.tiltLowPass);
    const FirstOrderHighPass shapedHighPass (b.shapedHighPass), harmonicHighPass (b.harmonicHighPass);
    const SecondOrder tiltShelf (b.tiltShelf);
    __m128d lowsState = bothDelays (b.lows, 0);
    __m128d directState = bothDelays (b.directLowPass, 0);
    __m128d shapedState = negated (bothDelays (b.shapedHighPass, 0));
    __m128d tiltState = bothDelays (b.tiltLowPass, 0);
    __m128d shelfState1 = bothDelays (b.tiltShelf, 0);
    __m128d shelfState2 = bothDelays (b.tiltShelf, 1);
    __m128d harmonicState = negated (bothDelays (b.harmonicHighPass, 0));

    const Curve<QNT0007Tables::t1Size> t1 (b.curve1, QNT0007Tables::t1Scale, QNT0007Tables::t1Offset);
    const Curve<QNT0007Tables::t2Size> t2 (b.curve2, QNT0007Tables::t2Scale, QNT0007Tables::t2Offset);
    const __m128d amount = _mm_set1_pd (b.blendAmount);
    const __m128d rest = _mm_set1_pd (1.0 - b.blendAmount);
    const __m128d harmonicsAmount = _mm_set1_pd (b.harmonicsAmount);
    const __m128d directAmount = _mm_set1_pd (b.directAmount);
    // Every array is read through its end and a negative index counting up to 0, so the index's
    // step is also the loop's test.
    const auto n = static_cast<std::ptrdiff_t> (b.n);
    double* const left = b.left + n;
    double* const right = b.right + n;
    const auto end = [n] (const double* samples) { return samples != nullptr ? samples + n : samples; };
    const double* const blendAmounts = end (b.blendAmounts);
    const double* const harmonics = end (b.harmonics);
    const double* const direct = end (b.direct);

    for (std::ptrdiff_t i = -n; i != 0; ++i)
    {
        __m128d x = _mm_loadh_pd (_mm_load_sd (left + i), right + i);

        // The shaping stage: the lows a = lows (x) pass straight, the rest d = x - a goes through
        // the first curve and a high-pass, and d's low-passed copy is added back:
        // y = (shapedHighPass (t1 (d)) + a) + directLowPass (d). Then y is blended with x.
        const __m128d a = lows (x, lowsState);
        const __m128d d = _mm_sub_pd (x, a);
        const __m128d s = directLowPass (d, directState);
        const __m128d v = shapedHighPass (t1 (d), shapedState);
        const __m128d y = _mm_add_pd (_mm_add_pd (v, a), s);

        if constexpr (blend == Blend::ramp)
            x = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (blendAmounts[i]), _mm_sub_pd (y, x)), x);
        else if constexpr (blend == Blend::full)
            x = y;
        else if constexpr (blend == Blend::constant)
            x = _mm_add_pd (_mm_mul_pd (y, amount), _mm_mul_pd (x, rest));

        // The harmonics stage adds to x the high-passed mix of the tilted signal u (tiltLowPass,
        // then tiltShelf) through the second curve and directly: x + harmonicHighPass (t2 (u) cB + u cC).
        const __m128d u = tiltShelf (tiltLowPass (x, tiltState), shelfState1, shelfState2);
        const __m128d cB = steady ? harmonicsAmount : _mm_set1_pd (harmonics[i]);
        const __m128d cC = steady ? directAmount : _mm_set1_pd (direct[i]);
        const __m128d z = _mm_add_pd (_mm_mul_pd (t2 (u), cB), _mm_mul_pd (u, cC));
        x = _mm_add_pd (harmonicHighPass (z, harmonicState), x);

        _mm_storel_pd (left + i, x);
        _mm_storeh_pd (right + i, x);
    }

    saveDelays (b.lows, 0, lowsState);
    saveDelays (b.directLowPass, 0, directState);
    saveDelays (b.shapedHighPass, 0, negated (shapedState));
    saveDelays (b.tiltLowPass, 0, tiltState);
    saveDelays (b.tiltShelf, 0, shelfState1);
    saveDelays (b.tiltShelf, 1, shelfState2);
    saveDelays (b.harmonicHighPass, 0, negated (harmonicState));

    // A first-order section's second register stays zero, as the block passes leave it.
    for (const Section* pair : {b.lows, b.directLowPass, b.shapedHighPass, b.tiltLowPass, b.harmonicHighPass})
        saveDelays (pair, 1, _mm_setzero_pd());
}

template <Blend blend> void runColourAmounts (const Block& block) noexcept
{
    if (block.steadyAmounts)
        runColour<blend, true> (block);
    else
        runColour<blend, false> (block);
}

inline void runColourBlock (const Block& block) noexcept
{
    switch (block.blend)
    {
        case Blend::ramp:
            runColour<Blend::ramp, false> (block);
            break;
        case Blend::none:
            runColourAmounts<Blend::none> (block);
            break;
        case Blend::full:
            runColourAmounts<Blend::full> (block);
            break;
        case Blend::constant:
            runColourAmounts<Blend::constant> (block);
            break;
    }
}

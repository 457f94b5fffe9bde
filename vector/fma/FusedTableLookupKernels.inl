// Table lookup with linear interpolation for the fused classes. Included inside a fused class's
// namespace after FMALanes.h; includes nothing itself. Defines the kernels under the shared names,
// so the shared methods file forwards to them.
//
// An input x lands on the table position p = x * scale + offset, one fused step. The vector body runs
// blocks of four vectors; the elements after the last block go one at a time and interpolate in
// another arrangement (and read a NaN at the other end), so a result may depend on where its element
// falls. Every input of an element is read before its result is written, so the output may be the
// input array; the table must not overlap the output. No lane ever reads past the table's last entry.

/** Vectors per block of the table lookups; the tail starts at the last whole block. A class with
    wider vectors may specialise it per element type before the kernels are used. */
template <typename T> constexpr unsigned int fusedTableBlockVectors = 4;

/** Runs body (x) on whole blocks of vectors and tail (x) on each remaining element. */
template <typename T, typename Body, typename Tail>
inline void fusedTableLoop (const T* x, T* y, unsigned int count, Body body, Tail tail)
{
    using L = Lanes<T>;
    constexpr unsigned int block = L::count * fusedTableBlockVectors<T>;
    const unsigned int n = count - count % block;
    unsigned int i = 0;
    if (isAligned (x) && isAligned (y))
        for (; i < n; i += L::count)
            L::store (y + i, body (L::load (x + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (y + i, body (L::loadu (x + i)));
    for (; i < count; ++i)
        y[i] = tail (x[i]);
}

/** The entries at whole[l] and whole[l] + 1 of each lane (the second repeats the first at the last
    entry), whole holding non-negative integral values. Each index comes from the processor's
    truncating conversion of its lane; the lanes are filled in registers.
*/
template <typename T>
inline void fusedTableEntries (const T* table, typename Lanes<T>::V whole, unsigned int last,
                               typename Lanes<T>::V& lower, typename Lanes<T>::V& upper)
{
    using L = Lanes<T>;
    lower = L::zero();
    upper = L::zero();
    for (unsigned int l = 0; l < L::count; ++l)
    {
        const auto k = static_cast<unsigned int> (truncateToInt (whole[l]));
        lower[l] = table[k];
        upper[l] = k < last ? table[k + 1] : table[k];
    }
}

/** The tail's interior rule, for 0 <= p < last: (1 - f) * t[k] + f * t[k + 1], the second product and
    1 - f rounded first, the first product fused into the sum.
*/
template <typename T> inline T fusedTableInterior (const T* table, T p)
{
    const auto k = static_cast<unsigned int> (truncateToInt (p));
    const T f = p - static_cast<T> (static_cast<int> (k));
    return fma (T (1) - f, table[k], f * table[k + 1]);
}

/** y = the table of numEntries entries read at x * scale + offset, held at its ends. With no entries
    nothing is read or written.
*/
template <typename T>
inline void vTabiKernel (const T* x, T scale, T offset, const T* table, unsigned int numEntries, T* y,
                         unsigned int count)
{
    using L = Lanes<T>;
    if (numEntries == 0)
        return;

    const unsigned int last = numEntries - 1;
    const T top = static_cast<T> (last);
    const auto scaleV = L::set1 (scale), offsetV = L::set1 (offset), topV = L::set1 (top);
    const auto lastEntryV = L::set1 (table[last]);

    fusedTableLoop (
        x, y, count,
        [&] (typename L::V v)
        {
            // max returns its second operand for NaN, so a NaN position reads as position 0.
            const auto clamped = min (max (fma (v, scaleV, offsetV), L::zero()), topV);
            const auto whole = trunc (clamped);
            const auto f = sub (clamped, whole);
            typename L::V lower, upper;
            fusedTableEntries<T> (table, whole, last, lower, upper);
            return select (cmpGE (clamped, topV), lastEntryV, fma (f, sub (upper, lower), lower));
        },
        [&] (T v)
        {
            const T p = fma (v, scale, offset);
            if (p < T (0))
                return table[0];
            if (p < top)
                return fusedTableInterior (table, p);
            return table[last];
        });
}

/** y = the table read at x * scale + offset, its first and last segments continued as straight
    lines. With fewer than two entries nothing is read or written.
*/
template <typename T>
inline void vTabiExtrpKernel (const T* x, T scale, T offset, const T* table, unsigned int numEntries, T* y,
                              unsigned int count)
{
    using L = Lanes<T>;
    if (numEntries < 2)
        return;

    const unsigned int last = numEntries - 1;
    const T top = static_cast<T> (last);
    const T firstSlope = table[1] - table[0];
    const T lastSlope = table[last] - table[last - 1];
    const auto scaleV = L::set1 (scale), offsetV = L::set1 (offset), topV = L::set1 (top);
    const auto firstSlopeV = L::set1 (firstSlope), lastSlopeV = L::set1 (lastSlope);

    fusedTableLoop (
        x, y, count,
        [&] (typename L::V v)
        {
            const auto p = fma (v, scaleV, offsetV);
            const auto low = max (p, L::zero());
            const auto clamped = min (low, topV);
            const auto whole = trunc (clamped);
            const auto f = sub (clamped, whole);
            // Outside the table exactly one of below and above is non-zero; inside both are 0, and
            // the slopes still enter (an infinite or NaN slope reaches every result).
            const auto below = sub (p, low);
            const auto above = sub (p, min (p, topV));
            const auto extension = fma (lastSlopeV, above, mul (firstSlopeV, below));
            typename L::V lower, upper;
            fusedTableEntries<T> (table, whole, last, lower, upper);
            const auto s = add (lower, extension);
            return select (cmpGE (clamped, topV), s, fma (f, sub (upper, lower), s));
        },
        [&] (T v)
        {
            const T p = fma (v, scale, offset);
            if (p < T (0))
                return fma (p, firstSlope, table[0]);
            if (p < top)
                return fusedTableInterior (table, p);
            return fma (p - top, lastSlope, table[last]);
        });
}

// Table lookup with linear interpolation, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// An input x lands on the table position p = scale * x + offset (product and sum rounded apart).
// The main loop runs four vectors per step and the remaining elements go one at a time; the two
// arrange the interpolation differently (and treat a NaN position differently), so a result may
// depend on where its element falls. Both read every input of an element before writing its
// result, so the output may be the input array; the table must not overlap the output.

/** Vectors per main-loop step of the table lookups. */
constexpr unsigned int tableLookupStepVectors = 4;

/** The entries at positions index and index + 1 of each lane, gathered lane by lane.
    A lane at the last entry (index == last) reads nothing beyond it: its upper entry repeats it.
    The lanes are read and written in registers (the vector types allow subscripts): going through
    small arrays stored lane by lane and loaded whole stalls every step, as the processor cannot
    forward several narrow stores into one wide load.
*/
template <typename T>
inline void tableLookupGather (const T* table, const typename Lanes<T>::V& clampedPosition, unsigned int last,
                               typename Lanes<T>::V& lower, typename Lanes<T>::V& upper, typename Lanes<T>::V& fraction)
{
    using L = Lanes<T>;
    const auto whole = trunc (clampedPosition);
    fraction = sub (clampedPosition, whole);
    lower = L::zero();
    upper = L::zero();

    for (unsigned int l = 0; l < L::count; ++l)
    {
        const auto index = static_cast<unsigned int> (whole[l]);
        lower[l] = table[index];
        upper[l] = index < last ? table[index + 1] : table[index];
    }
}

/** The interior rule of the element-by-element path: (1 - f) * t[q] + f * t[q + 1] with q = trunc (p),
    for 0 <= p < last.
*/
template <typename T> inline T tableLookupInterior (const T* table, T position)
{
    const T whole = trunc (position);
    const auto index = static_cast<unsigned int> (whole);
    const T fraction = position - whole;
    return ((T (1) - fraction) * table[index]) + (fraction * table[index + 1]);
}

/** One element of vTabi: table[0] below the table, table[last] at or above its end and for NaN. */
template <typename T> inline T vTabiElement (T x, T scale, T offset, const T* table, unsigned int last, T lastPosition)
{
    const T position = (scale * x) + offset;
    if (position < T (0))
        return table[0];
    if (position < lastPosition)
        return tableLookupInterior (table, position);
    return table[last];
}

/** One element of vTabiExtrp: the end segments continue in a straight line. */
template <typename T>
inline T vTabiExtrpElement (T x, T scale, T offset, const T* table, unsigned int last, T lastPosition, T firstSlope,
                            T lastSlope)
{
    const T position = (scale * x) + offset;
    if (position < T (0))
        return (position * firstSlope) + table[0];
    if (position < lastPosition)
        return tableLookupInterior (table, position);
    return (lastSlope * (position - lastPosition)) + table[last];
}

/** Runs body (i, aligned) for each vector of the main loop, then tail (i) for each remaining element. */
template <typename T, typename Body, typename Tail>
inline void tableLookupLoop (const T* a, T* c, unsigned int count, Body body, Tail tail)
{
    using L = Lanes<T>;
    constexpr unsigned int step = L::count * tableLookupStepVectors;
    const unsigned int n = count - count % step;
    unsigned int i = 0;

    if (isAligned (a) && isAligned (c))
        for (; i < n; i += L::count)
            L::store (c + i, body (L::load (a + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (c + i, body (L::loadu (a + i)));

    for (; i < count; ++i)
        c[i] = tail (a[i]);
}

/** C[n] = the table of numEntries entries read at scale * A[n] + offset, held at its ends. */
template <typename T>
inline void vTabiKernel (const T* a, T scale, T offset, const T* table, unsigned int numEntries, T* c,
                         unsigned int count)
{
    using L = Lanes<T>;
    if (numEntries == 0)
        return;

    const unsigned int last = numEntries - 1;
    const T lastPosition = static_cast<T> (last);
    const auto scaleV = L::set1 (scale);
    const auto offsetV = L::set1 (offset);
    const auto zeroV = L::zero();
    const auto lastPositionV = L::set1 (lastPosition);
    const auto lastEntryV = L::set1 (table[last]);

    tableLookupLoop (
        a, c, count,
        [&] (typename L::V x)
        {
            const auto position = add (mul (scaleV, x), offsetV);
            // max returns its second operand for NaN, so a NaN position reads as position 0.
            const auto clamped = min (max (position, zeroV), lastPositionV);
            typename L::V lower, upper, fraction;
            tableLookupGather<T> (table, clamped, last, lower, upper, fraction);
            const auto value = add (lower, mul (fraction, sub (upper, lower)));
            return select (cmpGE (clamped, lastPositionV), lastEntryV, value);
        },
        [&] (T x) { return vTabiElement (x, scale, offset, table, last, lastPosition); });
}

/** C[n] = the table read at scale * A[n] + offset, its first and last segments extended linearly. */
template <typename T>
inline void vTabiExtrpKernel (const T* a, T scale, T offset, const T* table, unsigned int numEntries, T* c,
                              unsigned int count)
{
    using L = Lanes<T>;
    if (numEntries < 2)
        return;

    const unsigned int last = numEntries - 1;
    const T lastPosition = static_cast<T> (last);
    const T firstSlope = table[1] - table[0];
    const T lastSlope = table[last] - table[last - 1];
    const auto scaleV = L::set1 (scale);
    const auto offsetV = L::set1 (offset);
    const auto zeroV = L::zero();
    const auto lastPositionV = L::set1 (lastPosition);
    const auto firstSlopeV = L::set1 (firstSlope);
    const auto lastSlopeV = L::set1 (lastSlope);

    tableLookupLoop (
        a, c, count,
        [&] (typename L::V x)
        {
            const auto position = add (mul (scaleV, x), offsetV);
            const auto below = sub (position, max (position, zeroV));
            const auto above = sub (position, min (position, lastPositionV));
            const auto clamped = min (max (position, zeroV), lastPositionV);
            typename L::V lower, upper, fraction;
            tableLookupGather<T> (table, clamped, last, lower, upper, fraction);
            const auto extension = add (mul (below, firstSlopeV), mul (above, lastSlopeV));
            // At the last entry the interpolation term is exactly zero, whatever that entry holds.
            const auto interpolation =
                select (cmpGE (clamped, lastPositionV), zeroV, mul (fraction, sub (upper, lower)));
            return add (add (lower, extension), interpolation);
        },
        [&] (T x) { return vTabiExtrpElement (x, scale, offset, table, last, lastPosition, firstSlope, lastSlope); });
}

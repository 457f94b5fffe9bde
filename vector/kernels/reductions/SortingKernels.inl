// Index sorting. Included inside an implementation's namespace; needs <algorithm> included before.
// The same steps run on every implementation and do not depend on alignment, so all give the same
// order, ties included.
//
// A plain < or > is false at NaN, so it is no strict weak ordering on data with NaN and std::sort
// may then run outside the array. NaN values therefore sort after every number in both directions
// (all NaN compare equivalent); numbers keep the plain order.

/** Sorts the indices already in index[0 .. count) by the values they point to. */
template <typename T> inline void sortIndicesByValue (const T* values, int* index, unsigned int count, bool ascending)
{
    const auto value = [values] (int i) { return values[static_cast<unsigned int> (i)]; };
    const auto isNaN = [] (T v) { return v != v; };
    if (ascending)
        std::sort (index, index + count,
                   [value, isNaN] (int a, int b)
                   {
                       const T x = value (a), y = value (b);
                       return x < y || (isNaN (y) && !isNaN (x));
                   });
    else
        std::sort (index, index + count,
                   [value, isNaN] (int a, int b)
                   {
                       const T x = value (a), y = value (b);
                       return x > y || (isNaN (y) && !isNaN (x));
                   });
}

template <typename T> inline void vSortIndexKernel (const T* values, int* index, unsigned int count, bool ascending)
{
    for (unsigned int i = 0; i < count; ++i)
        index[i] = static_cast<int> (i);
    sortIndicesByValue (values, index, count, ascending);
}

// Index sorting. Included inside an implementation's namespace; needs <algorithm> included before.
// The same steps run on every implementation and do not depend on alignment, so all give the same
// order, ties included.

template <typename T> inline void vSortIndexKernel (const T* values, int* index, unsigned int count, bool ascending)
{
    for (unsigned int i = 0; i < count; ++i)
        index[i] = static_cast<int> (i);
    const auto value = [values] (int i) { return values[static_cast<unsigned int> (i)]; };
    if (ascending)
        std::sort (index, index + count, [value] (int a, int b) { return value (a) < value (b); });
    else
        std::sort (index, index + count, [value] (int a, int b) { return value (a) > value (b); });
}

#pragma once

#include "platform/accelerate/vDSPConvert.h"
#include "vector/QNTSIMDChoice.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace qnt_array_detail
{
// How each element type is filled with one value.
inline void fillElements (float* p, float v, unsigned int n) { vQNT_simd->vFill (p, v, n); }
inline void fillElements (double* p, double v, unsigned int n) { vQNT_simd->vFill (p, v, n); }
inline void fillElements (int* p, int v, unsigned int n) { vDSP_vfilli (&v, p, 1, n); }
inline void fillElements (char* p, char v, unsigned int n) { std::memset (p, v, n); }

template <typename T> inline void fillElements (T* p, T v, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        p[i] = v;
}
} // namespace qnt_array_detail

/** An owning array of count elements in one heap block aligned for the running vector
    implementation (16 bytes with SSE4.1, 32 with AVX), so its data takes the kernels' aligned
    paths. Used for float, double, unsigned int, int, char and short.

    Copies are deep; there are no move operations. The block is null exactly when the size is 0.
    Construction, assignment and allocateArray allocate and may throw, so they belong to set-up
    code; element access, fill and clear never allocate. One thread at a time, or many readers.
*/
template <typename T> class QNTArray
{
public:
    /** An empty array: size 0, no block. */
    QNTArray() noexcept = default;

    /** count elements, every byte zero when zero is true, else uninitialised. A count of 0
        allocates nothing. Throws std::bad_alloc when the block cannot be had. */
    QNTArray (unsigned int count, bool zero)
    {
        if (count == 0)
            return;
        allocateArray (count);
        if (zero)
            clear();
    }

    /** count elements, each set to value. A count of 0 allocates nothing. */
    QNTArray (unsigned int count, const T& value)
    {
        if (count == 0)
            return;
        allocateArray (count);
        fill (value);
    }

    /** A deep copy; an empty source gives an empty array with no block. */
    QNTArray (const QNTArray& other)
    {
        if (other.numElements == 0)
            return;
        allocateArray (other.numElements);
        std::memcpy (elements, other.elements, sizeof (T) * numElements);
    }

    /** Copies the other array's elements. Between arrays of equal size the block is kept (no
        reallocation), so buffers re-assigned every block keep their storage. If the new block
        cannot be had this array is left empty and std::bad_alloc is thrown. */
    QNTArray& operator= (const QNTArray& other)
    {
        if (this == &other)
            return *this;

        if (numElements == other.numElements)
        {
            if (numElements != 0)
                std::memcpy (elements, other.elements, sizeof (T) * numElements);
            return *this;
        }

        freeArray();
        if (other.numElements != 0)
        {
            allocateArray (other.numElements);
            std::memcpy (elements, other.elements, sizeof (T) * numElements);
        }
        return *this;
    }

    ~QNTArray() { freeArray(); }

    /** Releases the current block, then holds a new uninitialised block of count elements and
        returns 0; for a count of 0 holds nothing and returns 1. Throws std::bad_alloc, with the
        old block already released, when the new one cannot be had. */
    int allocateArray (unsigned int count)
    {
        freeArray();
        if (count == 0)
            return 1;
        elements = allocateBlock (count);
        numElements = count;
        return 0;
    }

    /** Releases the block, if any. The size becomes 0 too, so at() cannot reach a released block. */
    void freeArray() noexcept
    {
        if (elements != nullptr)
            std::free (elements);
        elements = nullptr;
        numElements = 0;
    }

    /** Sets every byte of the block to zero; size and block stay. */
    void clear() noexcept
    {
        if (numElements != 0)
            std::memset (elements, 0, sizeof (T) * numElements);
    }

    /** Sets every element to value. */
    void fill (T value) noexcept
    {
        if (numElements != 0)
            qnt_array_detail::fillElements (elements, value, numElements);
    }

    /** Element index, unchecked. */
    T& operator[] (unsigned long index) noexcept { return elements[index]; }
    const T& operator[] (unsigned long index) const noexcept { return elements[index]; }

    // Any other integer type: without these, arr[0] would be ambiguous between the member and
    // the built-in subscript through the pointer conversion.
    template <typename Index, typename = std::enable_if_t<std::is_integral_v<Index>>>
    T& operator[] (Index index) noexcept
    {
        return elements[static_cast<unsigned long> (index)];
    }

    template <typename Index, typename = std::enable_if_t<std::is_integral_v<Index>>>
    const T& operator[] (Index index) const noexcept
    {
        return elements[static_cast<unsigned long> (index)];
    }

    /** Element index; throws std::out_of_range when index is not below size(). */
    T& at (unsigned long index) { return elements[checked (index)]; }
    const T& at (unsigned long index) const { return elements[checked (index)]; }

    /** The block, for passing to kernels; lvalue arrays only, so a temporary never hands out a
        pointer to storage that is about to be freed. */
    operator T*() & noexcept { return elements; }
    operator const T*() const& noexcept { return elements; }

    /** The block, or null when the array is empty. */
    T* data() noexcept { return elements; }
    const T* data() const noexcept { return elements; }

    /** Number of elements held. */
    unsigned int size() const noexcept { return numElements; }

    /** True when no element is held. */
    bool empty() const noexcept { return numElements == 0; }

    /** Iterators over the elements, for reading. */
    const T* begin() const noexcept { return elements; }
    const T* end() const noexcept { return elements + numElements; }

    /** Copies of the first and last element; a default value on an empty array. */
    T front() const noexcept { return numElements != 0 ? elements[0] : T(); }
    T back() const noexcept { return numElements != 0 ? elements[numElements - 1] : T(); }

private:
    static T* allocateBlock (unsigned int count)
    {
        // Set-up code: an empty vector holder is reported here rather than crashing.
        vQNT_requireSIMD();
        void* block = nullptr;
        if (posix_memalign (&block, static_cast<std::size_t> (vQNT_alignment()), sizeof (T) * count) != 0)
            throw std::bad_alloc();
        return static_cast<T*> (block);
    }

    unsigned long checked (unsigned long index) const
    {
        if (index >= static_cast<unsigned long> (numElements))
            throw std::out_of_range ("QNTArray::at() : index is out of range");
        return index;
    }

    unsigned int numElements = 0;
    T* elements = nullptr;
};

#pragma once

#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

namespace vQNT_biquad
{
/** A cascade of up to maxStages second-order IIR sections (transposed direct form II) that
    filters float or double blocks in place and keeps its state between blocks.

    Coefficients are six per stage in the kernel's layout (b0, b1, b2, a0 = 1, a1, a2, already
    divided by a0; the feedback coefficients are subtracted); the state is two registers per stage.
    Both arrays are aligned for the running vector implementation and start zero-filled.
    Construction, copying and an assignment that changes the capacity allocate (set-up code,
    std::bad_alloc on failure); every other member allocates nothing and may run on the audio
    thread. One thread at a time.

    The fields are public so that callers can run the cascade's arrays through the vector kernel
    directly; change them only through the members.
*/
template <typename T> class Biquad
{
public:
    /** Capacity 0, no stages, empty arrays. */
    Biquad() = default;

    /** Capacity for maxStagesToHold stages, none in use: identity stages and zero registers. */
    explicit Biquad (unsigned int maxStagesToHold)
        : maxStages (maxStagesToHold), coefficients (6u * maxStagesToHold, true), delays (2u * maxStagesToHold, true)
    {
        for (unsigned int k = 0; k < maxStages; ++k)
        {
            coefficients[6u * k] = T (1);
            coefficients[6u * k + 3u] = T (1);
        }
    }

    /** A copy of the other cascade's capacity, stages, coefficients and state. */
    Biquad (const Biquad& other)
        : maxStages (other.maxStages), numStages (other.numStages), coefficients (other.coefficients),
          delays (2u * other.maxStages, true)
    {
        other.getDelays (delays.data());
    }

    /** Takes the other cascade's capacity, stages, coefficients and state. Allocates only when
        the capacities differ; with equal capacities the registers past the other's stages keep
        their values.
    */
    Biquad& operator= (const Biquad& other)
    {
        if (this == &other)
            return *this;

        if (other.maxStages != maxStages)
        {
            // Consistent (and inert) should an allocation below throw.
            maxStages = 0;
            numStages = 0;
            delays.allocateArray (2u * other.maxStages);
            delays.clear();
        }

        coefficients = other.coefficients;
        maxStages = other.maxStages;
        numStages = other.numStages;
        other.getDelays (delays.data());
        return *this;
    }

    virtual ~Biquad() = default;

    /** Sets every register to zero: the reset. Audio thread. */
    virtual void clear() noexcept { delays.clear(); }

    /** Continues from the other cascade's state: zeroes this state, then takes the other's
        registers, as many as this cascade holds. Audio thread.
    */
    virtual void copyDelays (const Biquad& other) noexcept
    {
        clear();

        // A larger cascade would write past this one's registers: copy only what fits.
        const unsigned int written = other.numStages > 0 ? other.getDelayLength() : other.getMaxDelayLength();
        if (written <= getMaxDelayLength())
        {
            other.getDelays (delays.data());
            return;
        }

        if (other.numStages > 0)
            for (unsigned int i = 0; i < getMaxDelayLength(); ++i)
                delays[i] = other.delays[i];
    }

    /** Writes the registers of the stages in use (2 x numStages values), or 2 x maxStages zeros
        when none is in use; dst must hold getMaxDelayLength() values. Audio thread.
    */
    virtual void getDelays (T* dst) const noexcept
    {
        if (numStages > 0)
        {
            for (unsigned int i = 0; i < getDelayLength(); ++i)
                dst[i] = delays[i];
            return;
        }
        for (unsigned int i = 0; i < getMaxDelayLength(); ++i)
            dst[i] = T (0);
    }

    /** Filters count samples in place through the stages in use; unchanged when there are none.
        Audio thread.
    */
    virtual void process (T* samples, unsigned int count) noexcept
    {
        if (numStages > 0)
            vQNT_simd->vBiquadProcess (samples, count, coefficients.data(), delays.data(), numStages);
    }

    /** Loads numStagesToUse stages from five normalised doubles each (b0, b1, b2, a1, a2). A change
        of the stage count zeroes the registers of the stages beyond it; the others keep theirs, so
        the state carries across a coefficient update. Returns false and changes nothing when
        numStagesToUse exceeds maxStages. Allocates nothing; audio thread.
    */
    virtual bool setCoefficients (unsigned int numStagesToUse, const double* values) noexcept
    {
        if (numStagesToUse > maxStages)
            return false;

        if (numStagesToUse != numStages)
        {
            numStages = numStagesToUse;
            for (unsigned int i = 2u * numStages; i < getMaxDelayLength(); ++i)
                delays[i] = T (0);
        }

        for (unsigned int k = 0; k < numStagesToUse; ++k)
        {
            T* c = coefficients.data() + 6u * k;
            const double* v = values + 5u * k;
            c[0] = static_cast<T> (v[0]);
            c[1] = static_cast<T> (v[1]);
            c[2] = static_cast<T> (v[2]);
            c[3] = T (1);
            c[4] = static_cast<T> (v[3]);
            c[5] = static_cast<T> (v[4]);
        }
        return true;
    }

    /** Filters one sample in place with the kernel's arithmetic, bit for bit. Audio thread. */
    virtual void processSample (T* sample) noexcept { filterSample (sample); }

    /** Registers of the full capacity: 2 x maxStages. */
    unsigned int getMaxDelayLength() const noexcept { return 2u * maxStages; }

    /** Registers of the stages in use: 2 x numStages. */
    unsigned int getDelayLength() const noexcept { return 2u * numStages; }

    /** Capacity in stages; changed only by assignment. */
    unsigned int maxStages = 0;

    /** Stages in use, 0 to maxStages. */
    unsigned int numStages = 0;

    /** 6 x maxStages coefficients in the kernel's layout. */
    QNTArray<T> coefficients;

    /** 2 x maxStages registers (s1, s2 per stage). */
    QNTArray<T> delays;

protected:
    /** One sample through every stage in use, each operation rounded by itself in the kernel's order. */
    void filterSample (T* sample) noexcept
    {
        T x = *sample;
        for (unsigned int k = 0; k < numStages; ++k)
        {
            const T* c = coefficients.data() + 6u * k;
            T* s = delays.data() + 2u * k;
            const T y = (c[0] * x) + s[0];
            const T s1 = ((x * c[1]) + s[1]) - (c[4] * y);
            const T s2 = (c[2] * x) - (c[5] * y);
            s[0] = s1;
            s[1] = s2;
            x = y;
        }
        *sample = x;
    }
};

extern template class Biquad<float>;
extern template class Biquad<double>;
} // namespace vQNT_biquad

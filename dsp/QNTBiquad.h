#pragma once

#include "dsp/QNTAudioBase.h"
#include "dsp/QNTEasingFloat.h"
#include "dsp/designBiquadSections.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"
#include "vector/biquad/vQNT_biquad.h"

#include <algorithm>
#include <memory>
#include <vector>

/** A single-channel cascade of second-order sections whose design can be replaced at any time.

    With smoothing, a new design does not jump: for 150 ms the old cascade and a second one with
    the new coefficients run side by side and their outputs are crossfaded; a further change made
    meanwhile waits for that fade to end. Without smoothing, a new design applies from the next
    block on a cleared state. The first design after construction or a reset applies at once.

    Built (it allocates) on the thread that builds the DSP instance; designs are changed and blocks
    processed on the audio thread, where nothing allocates. T is float or double; coefficients are
    designed in double.
*/
template <typename T> class QNTBiquad : public QNTAudioBase
{
public:
    /** A pass-through filter with room for maxSections sections. Throws std::bad_alloc. */
    QNTBiquad (const QNTAudioConfig& config, unsigned maxSections, bool smoothChanges)
        : QNTAudioBase (config), capacity (maxSections), smooth (smoothChanges), coefficients (maxSections * 5, true),
          scratch (config.blockSize, true), designRows (static_cast<size_t> (maxSections) * 6, 0.0),
          active (maxSections), incoming (maxSections)
    {
        setIdentityRows();

        for (unsigned i = 0; i < maxSections; ++i)
        {
            designRows[i * 6] = 1.0;
            designRows[i * 6 + 3] = 1.0;
        }

        if (smooth)
        {
            fade = std::make_unique<QNTEasingFloat<T>> (
                QNTAudioConfig{config.blockSize, config.sampleRate, getChildrenResetter(), config.numChannels});
            fade->range = 1;
            fade->maxStep = static_cast<T> (6.666666666666667 / config.sampleRate);
            fade->snap = true;
        }
    }

    /** Empties the design: every section becomes the identity and the filter passes the signal
        unchanged from the next block on.
    */
    void clearSections() noexcept
    {
        setIdentityRows();
        activeSections = 0;
        dirty = true;
    }

    /** Appends the sections of a filter request (see designBiquadSections) to the design; takes
        effect from the next block. Returns false and changes nothing when the sections would not
        fit in the filter's capacity.
    */
    bool addSections (unsigned type, bool invert, double frequency, double gainDb, double q, double order) noexcept
    {
        const auto wanted = biquadSectionCount (type, order);

        if (wanted > capacity - activeSections)
            return false;

        auto* rows = reinterpret_cast<double (*)[6]> (designRows.data());
        const auto count = designBiquadSections (rows, type, invert, sampleRate, frequency, gainDb, q, order);

        for (unsigned i = 0; i < count; ++i)
        {
            const auto* row = rows[i];
            auto* destination = coefficients.data() + 5 * (activeSections + i);
            destination[0] = row[0] / row[3];
            destination[1] = row[1] / row[3];
            destination[2] = row[2] / row[3];
            destination[3] = row[4] / row[3];
            destination[4] = row[5] / row[3];
        }

        activeSections += count;
        dirty = true;
        return true;
    }

    /** Takes over another filter's design (sections and coefficients); applies from the next block. */
    void copyDesignFrom (const QNTBiquad& other) noexcept
    {
        setIdentityRows();
        activeSections = std::min (other.activeSections, capacity);
        std::copy (other.coefficients.data(), other.coefficients.data() + 5 * activeSections, coefficients.data());
        dirty = true;
    }

    /** Filters numFrames (at most the block size) samples in place. */
    void process (T* samples, unsigned numFrames) noexcept
    {
        const auto n = std::min (numFrames, blockSize);

        if (!smooth)
        {
            if (dirty)
            {
                reset();
                active.setCoefficients (activeSections, coefficients.data());
                dirty = false;
            }

            runActive (samples, n);
            return;
        }

        if (!fade->isRamping())
        {
            if (!dirty)
            {
                runActive (samples, n);
                fade->setOutput (fade->getCurrent());
                fade->refreshOutput (1);
                return;
            }

            incoming.setCoefficients (activeSections, coefficients.data());
            incoming.clear();
            fade->jumpTo (0);
            fade->setTarget (1, static_cast<T> (0.25));
            dirty = false;
        }

        std::copy (samples, samples + n, scratch.data());
        runActive (samples, n);
        incoming.process (scratch.data(), n);
        fade->process (n);

        if (fade->isRamping())
        {
            vQNT_simd->vCrossfade (scratch.data(), samples, fade->getBuffer(), samples, n);
        }
        else
        {
            const auto x = fade->getOutput();

            if (x == 1)
                std::copy (scratch.data(), scratch.data() + n, samples);
            else if (x != 0)
                vQNT_simd->vsMulsMulAdd (scratch.data(), x, samples, 1 - x, samples, n);

            active = incoming;
        }
    }

    /** Clears the filter state; the next design change applies at once. */
    void reset() noexcept override
    {
        active.clear();

        if (smooth)
        {
            incoming.clear();
            fade->snap = true;
        }

        QNTResettable::reset();
    }

    /** Sections in the current design. */
    unsigned getActiveSections() const noexcept { return activeSections; }

    /** Room for sections. */
    unsigned getMaxSections() const noexcept { return capacity; }

    /** The design's coefficients, five per section (b0, b1, b2, a1, a2, divided by a0). */
    const double* getCoefficients() const noexcept { return coefficients.data(); }

    /** A design change waits to be taken over. */
    bool isDirty() const noexcept { return dirty; }

    /** Old and new coefficients are being crossfaded. */
    bool isCrossfading() const noexcept { return smooth && fade->isRamping(); }

private:
    // The active cascade, stage by stage: a first-order stage (b2 = a2 = 0) through a loop without
    // the two products that are always zero, the others through the library's kernel. Separate
    // passes per stage give the same values as one pass over all; dropping s2, which such a stage
    // only ever sets to a zero, changes at most the sign of a zero.
    void runActive (T* samples, unsigned n) noexcept
    {
        const T* c = active.coefficients.data();
        T* delays = active.delays.data();
        const auto firstOrder = [&] (unsigned k) { return c[6 * k + 2] == T (0) && c[6 * k + 5] == T (0) && delays[2 * k + 1] == T (0); };

        for (unsigned k = 0; k < active.numStages;)
        {
            if (firstOrder (k))
            {
                runFirstOrder (samples, n, c + 6 * k, delays + 2 * k);
                ++k;
                continue;
            }

            unsigned end = k + 1;

            while (end < active.numStages && ! firstOrder (end))
                ++end;

            vQNT_simd->vBiquadProcess (samples, n, c + 6 * k, delays + 2 * k, end - k);
            k = end;
        }
    }

    static void runFirstOrder (T* samples, unsigned n, const T* c, T* delays) noexcept
    {
        const T b0 = c[0];
        const T b1 = c[1];
        const T a1 = c[4];
        T s1 = delays[0];

        for (unsigned i = 0; i < n; ++i)
        {
            const T x = samples[i];
            const T y = (b0 * x) + s1;
            s1 = (x * b1) - (a1 * y);
            samples[i] = y;
        }

        delays[0] = s1;
        delays[1] = T (0);
    }

    void setIdentityRows() noexcept
    {
        coefficients.clear();

        for (unsigned i = 0; i < capacity; ++i)
            coefficients[i * 5] = 1.0;
    }

    unsigned capacity;
    bool smooth;
    unsigned activeSections = 0;
    QNTArray<double> coefficients;
    QNTArray<T> scratch;
    std::vector<double> designRows;
    vQNT_biquad::Vectorized<T> active;
    vQNT_biquad::Vectorized<T> incoming;
    std::unique_ptr<QNTEasingFloat<T>> fade;
    bool dirty = true;
};

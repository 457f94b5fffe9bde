#pragma once

#include "dsp/host/QNTAudioBase.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "dsp/filters/designBiquadSections.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"
#include "vector/biquad/vQNT_biquad.h"

#include <algorithm>
#include <emmintrin.h>
#include <memory>
#include <tuple>
#include <type_traits>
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

        if (settle())
            runActive (samples, n);
        else
            processChanging (samples, n);
    }

    /** The same as left.process (l, numFrames) and right.process (r, numFrames), with the
        first-order sections that both settled filters share run for both channels in one
        register. The two filters must be different objects. The paired sections use unfused
        arithmetic: bit for bit the unfused kernels' result, within rounding the fused ones'.
    */
    static void processPair (QNTBiquad& left, T* l, QNTBiquad& right, T* r, unsigned numFrames) noexcept
    {
        const bool leftSettled = left.settle();
        const bool rightSettled = right.settle();

        if constexpr (std::is_same_v<T, double>)
        {
            if (leftSettled && rightSettled && left.blockSize == right.blockSize &&
                left.active.numStages == right.active.numStages)
            {
                runActivePair (left, l, right, r, std::min (numFrames, left.blockSize));
                return;
            }
        }

        for (auto [filter, samples, settled] : {std::tuple{&left, l, leftSettled}, std::tuple{&right, r, rightSettled}})
        {
            const auto n = std::min (numFrames, filter->blockSize);

            if (settled)
                filter->runActive (samples, n);
            else
                filter->processChanging (samples, n);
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

    /** One section of the active cascade, for an owner that runs it inside its own per-sample loop.
        A first-order section (b2 = a2 = 0) keeps its second register at zero.
    */
    struct Section
    {
        const T* coefficients; // b0, b1, b2, a0, a1, a2
        T* delays;             // s1, s2
        bool firstOrder;
    };

    /** Takes over a waiting design that needs no crossfade, as the next block would. True when
        that block is then just the active cascade: its sections (activeSection) may be run by the
        owner in place of process, with the arithmetic of process. False while a crossfade runs or
        waits; process must then filter the block.
    */
    bool settleForBlock() noexcept { return settle(); }

    /** Sections in the active cascade. */
    unsigned getActiveStages() const noexcept { return active.numStages; }

    /** Section k (below getActiveStages) of the active cascade. */
    Section activeSection (unsigned k) noexcept
    {
        return {active.coefficients.data() + 6 * k, active.delays.data() + 2 * k, isFirstOrder (k)};
    }

private:
    // Takes over a waiting design where no crossfade is needed; true when a block is then just
    // the active cascade.
    bool settle() noexcept
    {
        if (!smooth)
        {
            if (dirty)
            {
                reset();
                active.setCoefficients (activeSections, coefficients.data());
                dirty = false;
            }

            return true;
        }

        if (fade->isRamping() || dirty)
            return false;

        fade->setOutput (fade->getCurrent());
        fade->refreshOutput (1);
        return true;
    }

    // A block while old and new coefficients are crossfaded (or a crossfade starts).
    void processChanging (T* samples, unsigned n) noexcept
    {
        if (!fade->isRamping())
        {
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

    bool isFirstOrder (unsigned stage) const noexcept
    {
        const T* c = active.coefficients.data() + 6 * stage;
        return c[2] == T (0) && c[5] == T (0) && active.delays[2 * stage + 1] == T (0);
    }

    // Both cascades stage by stage: a stage of the same order in both runs for both channels in
    // the two lanes of one register, each lane with its own filter's coefficients and state and
    // the same operations as runFirstOrder or the library's kernel; a stage of mixed order runs
    // per channel.
    static void runActivePair (QNTBiquad& left, T* l, QNTBiquad& right, T* r, unsigned n) noexcept
    {
        for (unsigned k = 0; k < left.active.numStages; ++k)
        {
            T* leftDelays = left.active.delays.data() + 2 * k;
            T* rightDelays = right.active.delays.data() + 2 * k;
            const T* leftCoefficients = left.active.coefficients.data() + 6 * k;
            const T* rightCoefficients = right.active.coefficients.data() + 6 * k;

            const bool leftFirst = left.isFirstOrder (k);
            const bool rightFirst = right.isFirstOrder (k);

            if (leftFirst && rightFirst)
            {
                runFirstOrderPair (l, r, n, leftCoefficients, rightCoefficients, leftDelays, rightDelays);
                continue;
            }

            if (!leftFirst && !rightFirst)
            {
                runSecondOrderPair (l, r, n, leftCoefficients, rightCoefficients, leftDelays, rightDelays);
                continue;
            }

            for (auto [filter, samples, c, delays] : {std::tuple{&left, l, leftCoefficients, leftDelays},
                                                      std::tuple{&right, r, rightCoefficients, rightDelays}})
            {
                if (filter->isFirstOrder (k))
                    runFirstOrder (samples, n, c, delays);
                else
                    vQNT_simd->vBiquadProcess (samples, n, c, delays, 1);
            }
        }
    }

    static void runFirstOrderPair (T* l, T* r, unsigned n, const T* cl, const T* cr, T* dl, T* dr) noexcept
    {
        const __m128d b0 = _mm_setr_pd (cl[0], cr[0]);
        const __m128d b1 = _mm_setr_pd (cl[1], cr[1]);
        const __m128d a1 = _mm_setr_pd (cl[4], cr[4]);
        __m128d s1 = _mm_setr_pd (dl[0], dr[0]);

        for (unsigned i = 0; i < n; ++i)
        {
            const __m128d x = _mm_loadh_pd (_mm_load_sd (l + i), r + i);
            const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
            s1 = _mm_sub_pd (_mm_mul_pd (x, b1), _mm_mul_pd (a1, y));
            _mm_storel_pd (l + i, y);
            _mm_storeh_pd (r + i, y);
        }

        _mm_storel_pd (dl, s1);
        _mm_storeh_pd (dr, s1);
        dl[1] = T (0);
        dr[1] = T (0);
    }

    // The library kernel's steps for one stage, in its order, in two lanes.
    static void runSecondOrderPair (T* l, T* r, unsigned n, const T* cl, const T* cr, T* dl, T* dr) noexcept
    {
        const __m128d b0 = _mm_setr_pd (cl[0], cr[0]);
        const __m128d b1 = _mm_setr_pd (cl[1], cr[1]);
        const __m128d b2 = _mm_setr_pd (cl[2], cr[2]);
        const __m128d a1 = _mm_setr_pd (cl[4], cr[4]);
        const __m128d a2 = _mm_setr_pd (cl[5], cr[5]);
        __m128d s1 = _mm_setr_pd (dl[0], dr[0]);
        __m128d s2 = _mm_setr_pd (dl[1], dr[1]);

        for (unsigned i = 0; i < n; ++i)
        {
            const __m128d x = _mm_loadh_pd (_mm_load_sd (l + i), r + i);
            const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
            s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (x, b1), s2), _mm_mul_pd (a1, y));
            s2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
            _mm_storel_pd (l + i, y);
            _mm_storeh_pd (r + i, y);
        }

        _mm_storel_pd (dl, s1);
        _mm_storeh_pd (dr, s1);
        _mm_storel_pd (dl + 1, s2);
        _mm_storeh_pd (dr + 1, s2);
    }

    // The active cascade, stage by stage: a first-order stage (b2 = a2 = 0) through a loop without
    // the two products that are always zero, the others through the library's kernel. Separate
    // passes per stage give the same values as one pass over all; dropping s2, which such a stage
    // only ever sets to a zero, changes at most the sign of a zero.
    void runActive (T* samples, unsigned n) noexcept
    {
        const T* c = active.coefficients.data();
        T* delays = active.delays.data();

        for (unsigned k = 0; k < active.numStages;)
        {
            if (isFirstOrder (k))
            {
                runFirstOrder (samples, n, c + 6 * k, delays + 2 * k);
                ++k;
                continue;
            }

            unsigned end = k + 1;

            while (end < active.numStages && !isFirstOrder (end))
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

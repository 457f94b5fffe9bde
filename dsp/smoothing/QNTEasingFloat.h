#pragma once

#include "dsp/host/QNTAudioBase.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

/** The control smoother of every DSP block: a value that moves to a new target along a cubic
    curve, handing its owner a per-sample buffer and one scalar for the end of each block.

    A ramp lasts max (R / S x rampTime, |change| / S) samples (R the range, S the largest step
    per sample), so a time factor sets a minimum duration and the step limit keeps large changes
    slow. Redirecting a running ramp keeps its slope and stays between the old and the new target.
    Optional bounds clamp the curve; an ordered list of transforms (for example decibels to gain)
    turns the smoothed quantity into the one the owner multiplies with.

    Built on the thread that builds the DSP instance (it allocates its buffer there); every other
    member is for the audio thread, allocates nothing and never throws. T is float or double; the
    float instance designs its cubics in double.
*/
template <typename T> class QNTEasingFloat : public QNTAudioBase
{
public:
    /** A bound of the smoothed value. */
    struct Bound
    {
        T value = 0;
        bool enabled = false;
    };

    /** Transform codes for addTransform. */
    enum Transform
    {
        decibelsToGain = 0, ///< 10^(x/20)
        exponential = 1,    ///< e^x
        powerOfTwo = 2,     ///< 2^x
        absolute = 3,       ///< |x|
        square = 4,         ///< x^2
        squareRoot = 5,     ///< sqrt (x)
        cubeRoot = 6,       ///< x^(1/3), NaN below 0
        fourthRoot = 7,     ///< x^(1/4)
        oneMinus = 8,       ///< 1 - x
        naturalLog = 9      ///< ln (x)
    };

    /** Dependency kinds for addDependency, with o the other value: x.o, x/o, x^o, o^x. */
    enum DependencyKind
    {
        multiplyBy = 0,
        divideBy = 1,
        raiseTo = 2,
        raisedBy = 3
    };

    /** Registers with the configuration's resetter and allocates a zeroed buffer of block size
        samples; the value starts still at 0 with range 1 and maximum step 10 / sample rate.
        Throws std::bad_alloc.
    */
    explicit QNTEasingFloat (const QNTAudioConfig& config) : QNTAudioBase (config), buffer (config.blockSize, true)
    {
        maxStep = static_cast<T> (10.0 / config.sampleRate);
        applyModifiers (1);
    }

    /** Starts, redirects or ends a ramp towards value with the minimum length
        ceil (R / S x rampTime) samples; jumps when snap is set or the maximum step is infinite.
    */
    void setTarget (T value, T rampTime) noexcept
    {
        if (snap || !(maxStep < std::numeric_limits<T>::infinity()))
        {
            jumpTo (value);
            return;
        }

        temporaryLower.enabled = false;
        temporaryUpper.enabled = false;

        if (ramping)
        {
            if (current > target)
                temporaryLower = {std::min (target, value), true};
            else if (current < target)
                temporaryUpper = {std::max (target, value), true};
        }

        if (value == current)
        {
            ramping = false;
            return;
        }

        startRamp (toSampleCount (static_cast<double> (range) / static_cast<double> (maxStep) *
                                  static_cast<double> (rampTime)),
                   value);
    }

    /** Moves to value at once: no ramp, output updated, temporary bounds dropped. */
    void jumpTo (T value) noexcept
    {
        current = target = output = value;
        ramping = false;
        applyModifiers (1);
        temporaryLower.enabled = false;
        temporaryUpper.enabled = false;
    }

    /** Advances by numFrames (at most the block size) samples: fills the buffer's first numFrames
        entries and updates the current value and the output.
    */
    void process (unsigned numFrames) noexcept
    {
        const auto n = std::min (numFrames, blockSize);
        const bool wasRamping = ramping;
        const bool advances = ramping && rampPosition < rampLength;

        if (advances)
            fillRamp (n);

        const auto lower = lowerBound.enabled ? lowerBound : temporaryLower;
        const auto upper = upperBound.enabled ? upperBound : temporaryUpper;

        if (advances && (lower.enabled || upper.enabled))
            vQNT_simd->vClip (buffer.data(), lower.enabled ? lower.value : -std::numeric_limits<T>::infinity(),
                              upper.enabled ? upper.value : std::numeric_limits<T>::infinity(), buffer.data(), n);

        if (rampPosition == rampLength)
        {
            current = clampTo (target, lower, upper);

            if (advances && n > 0)
                buffer[n - 1] = current;
        }
        else if (advances && n > 0)
        {
            current = buffer[n - 1];
        }
        else
        {
            // A ramp stopped in place keeps its value. The buffer may hold an older point of the
            // stopped ramp when the block sizes differ, so it must not be read back here.
            current = clampTo (current, lower, upper);
        }

        if (wasRamping && !advances)
            ramping = false;

        output = current;
        applyModifiers (n);
        snap = false;
    }

    /** True while this value or, recursively, one of its dependencies ramps. */
    bool isRamping() const noexcept
    {
        if (ramping)
            return true;

        for (const auto& dependency : dependencies)
            if (dependency.other->isRamping())
                return true;

        return false;
    }

    /** Appends a transform (Transform codes; others are ignored). Takes effect at the next process
        or setTarget. Set-up only (may allocate).
    */
    void addTransform (int code) { modifiers.push_back ({false, code}); }

    /** Combines this value with another one (DependencyKind); the other must outlive this one and
        be processed before it. Set-up only (may allocate).
    */
    void addDependency (unsigned kind, QNTEasingFloat* other)
    {
        modifiers.push_back ({true, static_cast<int> (dependencies.size())});
        dependencies.push_back ({kind, other});
    }

    /** Makes the next target change jump, then resets the children. */
    void reset() noexcept override
    {
        snap = true;
        QNTResettable::reset();
    }

    /** Mixes a and b by the smoothed position x (per sample while ramping, else the output):
        float: equal power, out = a.sin (x.pi/2) + b.cos (x.pi/2);
        double: through silence, out = max (1 - 2x, 0).b + max (2x - 1, 0).a, and while ramping a
        is overwritten with its weighted copy, so it must be a scratch signal.
        scratch and the signals hold n samples; out may be a or b.
    */
    void crossfade (T* scratch, T* a, const T* b, T* out, unsigned n) const noexcept
    {
        if constexpr (std::is_same_v<T, float>)
            crossfadeEqualPower (scratch, a, b, out, n);
        else
            crossfadeThroughSilence (scratch, a, b, out, n);
    }

    /** Value after transforms at the end of the last block. */
    T getOutput() const noexcept { return output; }

    /** Per-sample values (after transforms) of the last processed block. */
    const T* getBuffer() const noexcept { return buffer.data(); }

    /** Per-sample buffer, for owners that patch its first entry. */
    T* getBuffer() noexcept { return buffer.data(); }

    /** Value at the end of the last block, before transforms. */
    T getCurrent() const noexcept { return current; }

    /** Value the current ramp ends on. */
    T getTarget() const noexcept { return target; }

    /** Samples of the current ramp. */
    unsigned getRampLength() const noexcept { return rampLength; }

    /** Samples of the current ramp already produced. */
    unsigned getRampPosition() const noexcept { return rampPosition; }

    /** Applies the modifiers to the output for numFrames samples (as after a jump) and clears snap;
        for owners that patch the output in place.
    */
    void refreshOutput (unsigned numFrames) noexcept
    {
        applyModifiers (std::min (numFrames, blockSize));
        snap = false;
    }

    /** Sets the output scalar (before refreshOutput); for owners that patch the output in place. */
    void setOutput (T value) noexcept { output = value; }

    /** Full-scale span R that turns a ramp time factor into samples (1 after construction). */
    T range = 1;

    /** Largest change per sample S; +infinity turns every change into a jump. */
    T maxStep;

    /** Permanent lower bound. */
    Bound lowerBound;

    /** Permanent upper bound. */
    Bound upperBound;

    /** The next target change jumps; set by reset, cleared by every process call. */
    bool snap = false;

private:
    struct Modifier
    {
        bool isDependency;
        int index;
    };

    struct Dependency
    {
        unsigned kind;
        QNTEasingFloat* other;
    };

    static unsigned toSampleCount (double samples) noexcept
    {
        if (!(samples > 0.0))
            return 0;

        const auto rounded = std::ceil (samples);
        return rounded >= 4294967295.0 ? 4294967295u : static_cast<unsigned> (rounded);
    }

    static T clampTo (T value, Bound lower, Bound upper) noexcept
    {
        if (lower.enabled && value < lower.value)
            value = lower.value;

        if (upper.enabled && value > upper.value)
            value = upper.value;

        return value;
    }

    void startRamp (unsigned minimumLength, T value) noexcept
    {
        const bool redirected = ramping && rampLength > 0 && rampPosition < rampLength;
        const double f = redirected ? static_cast<double> (rampPosition) / static_cast<double> (rampLength) : 1.0;

        const T d = value - current;
        const T limited = std::clamp (d, -maxStep, maxStep);
        rampLength = std::max (minimumLength, toSampleCount (static_cast<double> (d / limited)));
        rampPosition = 0;
        target = value;

        // The new segment leaves with the slope the old one had, so a redirected ramp has no kink.
        const double s = (ramping && f != 1.0) ? 3.0 * cubicA * f * f + 2.0 * cubicB * f + cubicC : 0.0;
        const double g = current;
        const double v = value;

        cubicA = static_cast<T> (2.0 * g - 2.0 * v + s);
        cubicB = static_cast<T> (3.0 * v - 3.0 * g - 2.0 * s);
        cubicC = static_cast<T> (s);
        cubicStart = current;
        ramping = true;
    }

    void fillRamp (unsigned n) noexcept
    {
        const bool ends = rampLength <= n + rampPosition;
        const unsigned m = ends ? rampLength - rampPosition : n;
        auto* x = buffer.data();
        const double step = 1.0 / static_cast<double> (rampLength);

        for (unsigned i = 0; i < m; ++i)
            x[i] = static_cast<T> (static_cast<double> (rampPosition + 1 + i) * step);

        const T coefficients[] = {cubicA, cubicB, cubicC, cubicStart};
        vQNT_simd->vPoly (x, coefficients, 4, x, m);

        // The curve meets the target exactly where the ramp ends; the cubic evaluated at t = 1 can
        // miss it by a rounding step, so the last point and the rest of the block take the target.
        if (ends && m > 0)
            std::fill (x + (m - 1), x + n, target);

        rampPosition = ends ? rampLength : rampPosition + n;
        fillValid = false;
    }

    static T transformScalar (int code, T x) noexcept
    {
        switch (code)
        {
            case decibelsToGain:
                if constexpr (std::is_same_v<T, float>)
                    return std::exp (x * 0.115129255f);
                else
                    return std::exp (x * 0.11512925464970228);
            case exponential:
                return std::exp (x);
            case powerOfTwo:
                return std::exp (x * static_cast<T> (0.69314718055994530942));
            case absolute:
                return std::abs (x);
            case square:
                return x * x;
            case squareRoot:
                return std::sqrt (x);
            case cubeRoot:
                return std::exp (std::log (x) / static_cast<T> (3));
            case fourthRoot:
                return std::exp (std::log (x) / static_cast<T> (4));
            case oneMinus:
                return static_cast<T> (1) - x;
            case naturalLog:
                return std::log (x);
            default:
                return x;
        }
    }

    static T combine (unsigned kind, T x, T o) noexcept
    {
        switch (kind)
        {
            case multiplyBy:
                return x * o;
            case divideBy:
                return x / o;
            case raiseTo:
                return std::pow (x, o);
            case raisedBy:
                return std::pow (o, x);
            default:
                return x;
        }
    }

    void applyModifiers (unsigned numFrames) noexcept
    {
        // A smoother built for blocks of 0 frames has no buffer and keeps only its scalar.
        const auto n = std::min (numFrames, buffer.size());
        const bool blockForm = isRamping();
        auto* x = buffer.data();

        if (blockForm && !ramping)
        {
            std::fill (x, x + n, output);
            fillValid = false;
        }

        for (const auto& modifier : modifiers)
        {
            if (!blockForm)
            {
                output = modifier.isDependency
                             ? combine (dependencies[static_cast<size_t> (modifier.index)].kind, output,
                                        dependencies[static_cast<size_t> (modifier.index)].other->output)
                             : transformScalar (modifier.index, output);
                continue;
            }

            fillValid = false;

            if (modifier.isDependency)
            {
                const auto& dependency = dependencies[static_cast<size_t> (modifier.index)];
                const auto* o = dependency.other->buffer.data();

                for (unsigned i = 0; i < n; ++i)
                    x[i] = combine (dependency.kind, x[i], o[i]);
            }
            else
            {
                for (unsigned i = 0; i < n; ++i)
                    x[i] = transformScalar (modifier.index, x[i]);
            }
        }

        if (!blockForm)
        {
            const bool cached = fillValid && fillValue == output && fillCount >= n;

            if (!cached && n > 0)
            {
                std::fill (x, x + n, output);
                fillValue = output;
                fillCount = n;
                fillValid = true;
            }
        }
        else if (n > 0)
        {
            output = x[n - 1];
        }
        else
        {
            for (const auto& modifier : modifiers)
                output = modifier.isDependency
                             ? combine (dependencies[static_cast<size_t> (modifier.index)].kind, output,
                                        dependencies[static_cast<size_t> (modifier.index)].other->output)
                             : transformScalar (modifier.index, output);
        }
    }

    void crossfadeEqualPower (T*, const T* a, const T* bSignal, T* out, unsigned n) const noexcept
    {
        constexpr T halfPi = static_cast<T> (1.5707964);

        if (isRamping())
        {
            const auto* x = buffer.data();

            for (unsigned i = 0; i < n; ++i)
            {
                const auto angle = x[i] * halfPi;
                out[i] = a[i] * std::sin (angle) + bSignal[i] * std::cos (angle);
            }

            return;
        }

        if (output == 0)
            std::copy (bSignal, bSignal + n, out);
        else if (output == 1)
            std::copy (a, a + n, out);
        else
            vQNT_simd->vsMulsMulAdd (a, std::sin (output * halfPi), bSignal, std::cos (output * halfPi), out, n);
    }

    void crossfadeThroughSilence (T* scratch, T* a, const T* bSignal, T* out, unsigned n) const noexcept
    {
        if (isRamping())
        {
            const auto* x = buffer.data();

            for (unsigned i = 0; i < n; ++i)
                scratch[i] = std::max (static_cast<T> (2) * x[i] - static_cast<T> (1), static_cast<T> (0));

            vQNT_simd->vMul (scratch, a, n);

            for (unsigned i = 0; i < n; ++i)
                scratch[i] = std::max (static_cast<T> (1) - static_cast<T> (2) * x[i], static_cast<T> (0));

            vQNT_simd->vMulAdd (bSignal, scratch, a, out, n);
            return;
        }

        if (output == 0)
            std::copy (bSignal, bSignal + n, out);
        else if (output == 1)
            std::copy (a, a + n, out);
        else if (output < static_cast<T> (0.5))
            vQNT_simd->vsMul (bSignal, static_cast<T> (1) - static_cast<T> (2) * output, out, n);
        else
            vQNT_simd->vsMul (a, static_cast<T> (2) * output - static_cast<T> (1), out, n);
    }

    QNTArray<T> buffer;
    T fillValue = 0;
    unsigned fillCount = 0;
    bool fillValid = false;
    T current = 0;
    T target = 0;
    bool ramping = false;
    unsigned rampLength = 0;
    unsigned rampPosition = 0;
    T cubicA = 0;
    T cubicB = 0;
    T cubicC = 0;
    T cubicStart = 0;
    Bound temporaryLower;
    Bound temporaryUpper;
    T output = 0;
    std::vector<Modifier> modifiers;
    std::vector<Dependency> dependencies;
};

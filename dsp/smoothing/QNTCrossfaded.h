#pragma once

#include "dsp/smoothing/QNTEasingFloat.h"

#include <memory>

/** A two-state switch whose owner resets it to a state and sets its fade time; the interface the
    host's bypass and the engine's switches share. Not a resettable: owners reset it explicitly.
*/
template <typename T, typename State> class QNTSwitcheroo
{
public:
    virtual ~QNTSwitcheroo() = default;

    /** Puts the switch in the given state at once, with no fade. */
    virtual void reset (State state) noexcept = 0;

    /** Sets the fade time in milliseconds; 0 makes every change a jump. */
    virtual void setTime (T milliseconds) = 0;
};

/** A two-state switch (for example processed versus bypassed) whose changes become a fade of a
    position from 0 to 1 over the configured time; the owner mixes the two signals by it.

    A change asked for during a fade is kept and starts its own fade once the running one has
    ended. Built on the thread that builds the DSP instance; used on the audio thread, where it
    allocates nothing. Law 0 mixes linearly, law 1 with equal power.
*/
template <typename T, typename State> class QNTCrossfaded : public QNTSwitcheroo<T, State>
{
public:
    /** Builds the position smoother (bounded to [0, 1], at 0, next change jumps) and, for law 1,
        the mixer's scratch; the fade time starts at 100 ms. Throws std::bad_alloc.
    */
    QNTCrossfaded (const QNTAudioConfig& config, int mixLaw)
        : law (mixLaw), position (config), scratch (mixLaw == 1 ? config.blockSize : 0u, true),
          sampleRate (config.sampleRate)
    {
        position.lowerBound = {0, true};
        position.upperBound = {1, true};
        position.jumpTo (0);
        position.snap = true;
        setTime (100);
    }

    /** A full fade lasts the given milliseconds; 0 makes every change a jump. */
    void setTime (T milliseconds) override
    {
        position.range = 1;
        position.maxStep = milliseconds == 0
                               ? std::numeric_limits<T>::infinity()
                               : static_cast<T> (1000.0 / static_cast<double> (milliseconds) / sampleRate);
        time = milliseconds;
    }

    /** Puts the switch in the given state with the position at 0 and nothing pending. */
    void reset (State newState) noexcept override
    {
        position.jumpTo (0);
        state = target = incoming = newState;
        switching = pending = false;
    }

    /** Asks for a state. A change from the state in force (while fading: the state the fade
        ends in) is kept until the next process that finds no fade running; asking for that
        state again drops the change.
    */
    void setTarget (State value) noexcept
    {
        // Compared with where the running fade ends, not with an earlier request: off, on, off
        // during one fade would otherwise leave a fade from a state to itself pending, which the
        // owner mixes as a fade to the other signal and a jump back at its end.
        const auto settled = switching ? incoming : state;
        pending = value != settled;
        target = value;
    }

    /** Advances the switch by one block of numFrames frames; call before mixing. */
    void process (unsigned numFrames) noexcept
    {
        if (switching && !position.isRamping())
        {
            state = incoming;
            switching = false;
            position.jumpTo (0);
        }
        else if (pending && !switching)
        {
            // Only an idle switch starts a fade: retargeting a running one would swap the signal it
            // fades to in mid-fade, an audible jump. The request waits until the fade has ended.
            switching = true;
            pending = false;
            incoming = target;
            position.setTarget (1, static_cast<T> (0.25));
        }

        position.process (numFrames);
    }

    /** Mixes the signal of the current state (from) and of the incoming state (to) into out, by the
        position; out may be either input. Only meaningful while switching.
    */
    void mix (const T* from, const T* to, T* out, unsigned numFrames) noexcept
    {
        if (law == 1)
        {
            position.crossfade (scratch.data(), const_cast<T*> (to), from, out, numFrames);
            return;
        }

        if (position.isRamping())
        {
            vQNT_simd->vCrossfade (to, from, position.getBuffer(), out, numFrames);
            return;
        }

        const auto x = position.getOutput();

        if (x == 0)
            std::copy (from, from + numFrames, out);
        else if (x == 1)
            std::copy (to, to + numFrames, out);
        else
            vQNT_simd->vsMulsMulAdd (to, x, from, 1 - x, out, numFrames);
    }

    /** The state in force (the side a fade starts from). */
    State getState() const noexcept { return state; }

    /** The state last asked for. */
    State getTarget() const noexcept { return target; }

    /** The state a running fade ends in. */
    State getIncoming() const noexcept { return incoming; }

    /** A fade is under way. */
    bool isSwitching() const noexcept { return switching; }

    /** A change waits for the next process. */
    bool isPending() const noexcept { return pending; }

    /** Fade time in milliseconds. */
    T getTime() const noexcept { return time; }

    /** The mixing law: 0 linear, 1 equal power. */
    int getLaw() const noexcept { return law; }

    /** The fade position (per-sample buffer while it moves, else its output). */
    const QNTEasingFloat<T>& getPosition() const noexcept { return position; }

private:
    State state{};
    State target{};
    bool switching = false;
    bool pending = false;
    T time = 0;
    int law;
    QNTEasingFloat<T> position;
    QNTArray<T> scratch;
    State incoming{};
    double sampleRate;
};

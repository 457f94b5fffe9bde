#pragma once

#include <cmath>

namespace juce
{
/** The window's record of the host tempo: the tempo function the audio thread posts writes it,
    the window's timer reads it after running its queue and ends each tick with endTick.

    A plain value; only the window's timer (message thread) touches it.
*/
struct KVXHostTempo
{
    double tempo = 0.0;         /**< Current host tempo, beats per minute. */
    double previousTempo = 0.0; /**< The tempo before the last change, beats per minute. */
    bool tempoChanged = false;  /**< A new tempo arrived since the last tick. */
    bool tempoReset = true;     /**< No tempo has arrived yet; the next one is taken as it is. */
    bool tempoRose = false;     /**< The tempo went up since the last tick. */
    bool tempoFell = false;     /**< The tempo went down since the last tick. */

    /** Takes a tempo from the host. The first one sets both tempos; later ones count only when
        they differ (a NaN always differs), and mark whether the tempo rose or fell. */
    void receive (double bpm) noexcept
    {
        if (tempoReset)
        {
            tempo = previousTempo = bpm;
            tempoChanged = true;
            tempoReset = false;
            return;
        }

        if (bpm == tempo && !std::isnan (bpm))
            return;

        previousTempo = tempo;
        tempo = bpm;
        tempoRose = tempoRose || bpm > previousTempo;
        tempoFell = tempoFell || bpm < previousTempo;
        tempoChanged = true;
    }

    /** Ends a timer tick: the change flags clear and the current tempo becomes the previous one. */
    void endTick() noexcept
    {
        tempoChanged = tempoRose = tempoFell = false;
        previousTempo = tempo;
    }
};
} // namespace juce

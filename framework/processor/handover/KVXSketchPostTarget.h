#pragma once

namespace juce
{
/** What the processor tells the product display on the drawing thread: the host's transport
    position with its tempo, and that the meters start afresh. The editor implements it, and so does
    any other owner of a sketch host that runs the drawing thread's frame.

    The processor pushes these calls into its sketch queue (audio thread for the host time, the
    resetting thread for the restart, one at a time under the callback lock); the implementer drains
    the queue once per frame on the drawing thread and is called there.
*/
class KVXSketchPostTarget
{
public:
    virtual ~KVXSketchPostTarget() = default;

    /** The transport's position in quarter notes and its tempo in beats per minute changed.
        Drawing thread. */
    virtual void hostTimeChanged (double firstValue, double tempo) = 0;

    /** The processor was reset: every meter view starts again. Drawing thread. */
    virtual void metersRestarted() = 0;
};
} // namespace juce

#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/host/QNTAudioConfig.h"
#include "dsp/host/QNTResettable.h"

#include <algorithm>

/** Base of the limiter's blocks that own smoothers, filters and buffers of their own: the block
    joins its owner's resetter as one entry and builds its children on its own children resetter,
    so that its reset clears exactly what it owns. Built on the thread that builds the DSP
    instance; reset on the audio thread.
*/
class QNTCompositeBlock : public QNTResettable
{
protected:
    /** Registers with the configuration's resetter (none when it is null). */
    explicit QNTCompositeBlock (const QNTAudioConfig& config) : QNTResettable (config.resetter) {}

    /** The configuration with the resetter replaced by this block's children resetter: what its
        children are built from.
    */
    QNTAudioConfig childConfig (QNTAudioConfig config)
    {
        config.resetter = getChildrenResetter();
        return config;
    }

public:
    /** A work buffer of the channels and at least one frame. Throws std::bad_alloc. */
    static QNTAudioBuffer<double> makeBuffer (unsigned channels, unsigned frames)
    {
        QNTAudioBuffer<double> buffer (channels);
        buffer.setSize (std::max (frames, 1u));
        return buffer;
    }
};

#pragma once

#include "dsp/metering/MeterMessaging.h"

/** The display's receivers of the product's five meter streams, one per key of the meter hub.

    Each receives items of one type only (the type the limiter pushes under its key) and casts the
    item to it. An empty receiver leaves its key unregistered: the limiter then copies nothing for
    it, as for the detector's second stream, which no view shows.
*/
struct QNT0007MeterCallbacks
{
    /** (0, 0): the detector signal of the block, QNTAudioBufferMeter<double>. */
    MeterMessaging::Callback sidechain;

    /** (2, 0): the block's mean gain reduction in dB, DataPoint<float>. */
    MeterMessaging::Callback history;

    /** (3, 0): the block as it enters the limiter, QNTAudioBufferMeter<float>. */
    MeterMessaging::Callback input;

    /** (3, 1): the output block, QNTAudioBufferMeter<double>. */
    MeterMessaging::Callback output;

    /** (1, 0): the top-bar values (held maximum gain reduction in dB, integrated loudness in LUFS or
        minus infinity, loudness range in LU or 0, then zeros), DataArray<float> of 12.
    */
    MeterMessaging::Callback readout;
};

/** Registers the display's receivers in the hub in the order sidechain, history, input, output,
    readout, each key with a fresh ring of its item type; the audio items hold numChannels x
    blockSize samples (the DSP's main input channels and its running block size, so that a whole
    block always fits). Drawing thread, while the hub is detached. Throws std::bad_alloc.
*/
void registerQNT0007Meters (MeterMessaging& hub, unsigned numChannels, unsigned blockSize,
                            const QNT0007MeterCallbacks& callbacks);

#include "product/ui/registerQNT0007Meters.h"

#include "product/metering/QNT0007Meters.h"

namespace
{
/** Number of top-bar values the limiter pushes per block. */
constexpr unsigned numTopBarValues = 12;
} // namespace

void registerQNT0007Meters (MeterMessaging& hub, unsigned numChannels, unsigned blockSize,
                            const QNT0007MeterCallbacks& callbacks)
{
    using namespace SharedMeterTypes;
    using M = QNT0007Meters;

    // An empty callback would throw std::bad_function_call in every delivery, and the delivery
    // stops at the first throw, so every key after it would starve: such a key is not registered.
    if (callbacks.sidechain)
        hub.registerMeterCallback<QNTAudioBufferMeter<double>> (M::sidechainMeter, 0, callbacks.sidechain, numChannels,
                                                                blockSize);

    if (callbacks.history)
        hub.registerMeterCallback<DataPoint<float>> (M::grHistory, 0, callbacks.history);

    if (callbacks.input)
        hub.registerMeterCallback<QNTAudioBufferMeter<float>> (M::inputOutputMeter, 0, callbacks.input, numChannels,
                                                               blockSize);

    if (callbacks.output)
        hub.registerMeterCallback<QNTAudioBufferMeter<double>> (M::inputOutputMeter, 1, callbacks.output, numChannels,
                                                                blockSize);

    if (callbacks.readout)
        hub.registerMeterCallback<DataArray<float>> (M::topBarDisplay, 0, callbacks.readout, numTopBarValues);
}

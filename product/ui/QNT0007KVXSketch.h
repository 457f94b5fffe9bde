#pragma once

#include "framework/processor/parameters/KVXAudioParamsForUI.h"
#include "framework/ui/sketch/KVXSketchAbstract.h"
#include "framework/ui/sketch/LevelMeterWithIndicator.h"
#include "framework/ui/sketch/QNTGRHistory.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/ui/QNT0007NumericReadout.h"

#include <memory>

namespace juce
{
/** The product's display: the sidechain bar with its threshold marker, the input and output bars
    with the output-gain marker, the gain-reduction history and the top-bar readout, placed by the
    product's meter descriptors and fed by the running DSP's meter hub.

    Made (and its meters registered) and destroyed on the drawing thread by the sketch host, which
    detaches the hub first; its frame hook runs there too.
*/
class QNT0007KVXSketch : public KVXSketchAbstract
{
public:
    /** Parameter indexes the display follows. */
    static constexpr unsigned outputGainParameter = QNT0007Parameters::outputGain;
    static constexpr unsigned topBarReadoutParameter = QNT0007Parameters::topBarReadout;

    /** Builds the seven views for a configuration and, with a hub, registers their five meter
        streams in it (blocks of the configuration's input channels x running block size). Throws
        std::bad_alloc.
    */
    QNT0007KVXSketch (Size size, const KVXAudioParamsForUI& config, MeterMessaging* hub);
    ~QNT0007KVXSketch() override;

    /** The markers follow their parameters' targets, the output-gain group the shown output gain,
        and the readout its "tbr" choice when that changed.
    */
    void updateViews() override;

    /** The views, for the host's tests and tools. */
    LevelMeterWithIndicator sidechain;
    DualLevelMeterWithIndicator inputOutput;
    std::shared_ptr<QNTGRHistory> history;
    std::shared_ptr<QNT0007NumericReadout> readout;

private:
    void followParameter (QNTLevelIndicator& indicator);
};
} // namespace juce

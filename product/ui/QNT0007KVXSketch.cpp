/*
 * Builds the product's meter display and keeps it in step with the parameters. The constructor
 * creates the sidechain, input, output, history and readout views and adds them to the sketch. It
 * then sets up the history panel and, when a hub is given, connects each view to its meter stream.
 * Last, it sets the bars' layout and the output marker's behaviour. Each frame, updateViews copies
 * parameter targets into both indicators and the shown output gain into the input/output group. It
 * switches the readout's mode only when the readout parameter's target has changed.
 */
#include "product/ui/QNT0007KVXSketch.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/ui/registerQNT0007Meters.h"

namespace juce
{
namespace
{
// Between the panel's top edge (its 1-point outline included) and the top of the "dB" label.
constexpr float zeroLabelGap = 2.0f;
} // namespace

QNT0007KVXSketch::QNT0007KVXSketch (Size sizeRecord, const KVXAudioParamsForUI& config, MeterMessaging* hub)
    : KVXSketchAbstract (sizeRecord)
{
    using M = QNT0007Meters;
    using S = QNTGRHistory::Setting;

    sidechain.meter = std::make_shared<QNTLevelMeter> (M::sidechainMeter, QNTLevelMeter::defaultColours);
    sidechain.indicator = std::make_shared<QNTLevelIndicator> (M::sidechainMeter, config, 0.0f);
    inputOutput.inputMeter = std::make_shared<QNTLevelMeter> (M::inputOutputMeter, QNTLevelMeter::defaultColours);
    inputOutput.outputMeter = std::make_shared<QNTLevelMeter> (M::inputOutputMeter, QNTLevelMeter::defaultColours);
    inputOutput.indicator = std::make_shared<QNTLevelIndicator> (M::inputOutputMeter, config, 0.0f);
    history = std::make_shared<QNTGRHistory> (M::grHistory, false, QNTRange<float>{-32.0f, 0.0f});
    readout = std::make_shared<QNT0007NumericReadout> (M::topBarDisplay);

    addView (history);
    addView (sidechain.meter);
    addView (sidechain.indicator);
    addView (inputOutput.inputMeter);
    addView (inputOutput.outputMeter);
    addView (inputOutput.indicator);
    addView (readout);

    // The history's rectangle reaches up behind the header that holds the readout, but the panel
    // it draws in starts below it: the 0 dB line sits low enough in the panel for the "dB" label
    // above it to clear the panel's edge.
    const auto& bounds = M::descriptor (M::grHistory).bounds;
    // zeroLine is measured from the history rectangle's own top: the panel's top plus the gap and
    // the label's rise, minus the rectangle's top. With the panel at y 40, the rectangle at y 20
    // and a rise of 9, the 0 dB line sits 31 points down.
    const float zeroLine =
        QNT0007EditorLayout::meterDisplay().y + zeroLabelGap + QNTGRHistory::zeroLabelRise - bounds.y;
    // zeroLine goes in as the first value of the margins, so the panel's placement in the layout
    // decides where the history's scale starts.
    history->applySettings ({
        {QNTGRHistory::strokeWidth, S::ofFloat (1.0f)},
        {QNTGRHistory::span, S::ofFloat (5.0f)},
        {QNTGRHistory::autoRange, S::ofBool (true)},
        {QNTGRHistory::backgroundOn, S::ofBool (true)},
        {QNTGRHistory::drawScale, S::ofBool (true)},
        {QNTGRHistory::fillMode, S::ofEnum (3, S::enumB)},
        {QNTGRHistory::insetTop, S::ofEnum (0, S::enumD)},
        {QNTGRHistory::rangeLimits, S::ofRange ({-48.0f, -6.0f})},
        {QNTGRHistory::displayedRange, S::ofRange ({-6.0f, 0.0f})},
        {QNTGRHistory::margins, S::ofRange ({zeroLine, 0.0f})},
    });

    if (hub != nullptr)
    {
        QNT0007MeterCallbacks callbacks;
        // The two groups are captured as raw pointers into this sketch, so they stay valid only
        // while the sketch exists; the header relies on the host detaching the hub before
        // destruction. The single views are captured as shared_ptr copies, which keep them alive
        // as long as the hub holds the callbacks.
        auto* sidechainGroup = &sidechain;
        auto* ioGroup = &inputOutput;
        auto historyView = history;
        auto inputView = inputOutput.inputMeter;
        auto readoutView = readout;

        // Sidechain and output data go to their groups, which handle the bar and its indicator
        // together; input data goes straight to the input bar.
        callbacks.sidechain = [sidechainGroup] (const MeterData& item) { sidechainGroup->handleMeterData (item); };
        callbacks.history = [historyView] (const MeterData& item) { historyView->handleMeterData (item); };
        callbacks.input = [inputView] (const MeterData& item) { inputView->handleMeterData (item); };
        callbacks.output = [ioGroup] (const MeterData& item) { ioGroup->handleMeterData (item); };
        callbacks.readout = [readoutView] (const MeterData& item) { readoutView->handleMeterData (item); };
        // The ring sizes come from the configuration's input channels and running block size, so a
        // whole block of audio fits in one item.
        registerQNT0007Meters (*hub, config.numInputChannels, config.runningBlockSize, callbacks);
    }

    // The two bars share the input/output rectangle side by side; the input one half strength.
    auto& in = *inputOutput.inputMeter;
    // Setting both the current opacity and its target puts the input bar at half strength from the
    // first frame.
    in.opacityTarget = 0.5f;
    in.opacity = 0.5f;
    in.horizontalOffset = -3.0f;
    in.barWidth = 6.0f;
    auto& out = *inputOutput.outputMeter;
    out.horizontalOffset = 3.0f;
    out.barWidth = 6.0f;
    out.markDirty (0, QNTSketch::softDirty);

    auto& gainMarker = *inputOutput.indicator;
    gainMarker.markerSide = 0;
    gainMarker.vertical = true;
    // With hideRule false, followParameter always sets this marker's visibility target to 1.
    gainMarker.hideRule = false;
    gainMarker.hideMode = 0;
    gainMarker.aggregation = QNTLevelIndicator::mean;
}

QNT0007KVXSketch::~QNT0007KVXSketch() = default;

void QNT0007KVXSketch::followParameter (QNTLevelIndicator& indicator)
{
    const unsigned index = indicator.getLinkedParameter().get();
    indicator.parameterValue = targetReal.at (index);

    // Mode 0 hides the marker when the parameter is at or below the displayed level, and mode 1
    // when it is at or above it. Any other mode, or a clear hideRule, keeps the marker visible.
    // Example: mode 0 with a parameter of -12 and a level of -6 hides it.
    const bool hide =
        indicator.hideRule && ((indicator.hideMode == 0 && indicator.parameterValue <= indicator.displayedLevel) ||
                               (indicator.hideMode == 1 && indicator.parameterValue >= indicator.displayedLevel));
    indicator.visibilityTarget = hide ? 0.0f : 1.0f;
}

void QNT0007KVXSketch::updateViews()
{
    followParameter (*sidechain.indicator);
    followParameter (*inputOutput.indicator);
    // The output gain follows the shown value, while the markers follow the target values.
    inputOutput.outputGain = shownReal[outputGainParameter];

    // The readout choice is re-evaluated only on frames where its target changed.
    if (!targetChanged[topBarReadoutParameter])
        return;

    // The choice's target is truncated to a value index. Choices flagged in excludedIntegers clear
    // the mode instead, so the readout draws nothing.
    const auto index = static_cast<unsigned> (targetReal[topBarReadoutParameter]);
    const bool hidden = QNT0007Parameters::descriptor (topBarReadoutParameter).excludedIntegers.at (index);

    if (!hidden)
    {
        // An empty mode compares unequal to any index, so a readout with no mode gets one here.
        if (readout->mode != index)
        {
            readout->setMode (index);
            readout->markDirty (0, QNTSketch::hardDirty);
        }
    }
    else if (readout->mode.has_value())
    {
        readout->setMode (std::nullopt);
        readout->markDirty (0, QNTSketch::hardDirty);
    }
}
} // namespace juce

#pragma once

#include "framework/ui/sketch/QNTSketch.h"

#include <array>
#include <optional>
#include <string>

class MeterData;

namespace juce
{
/** The top-bar readout: the held maximum gain reduction, the long-term loudness or the loudness
    range, as "tbr" selects, with its unit. A click on it resets the meters.

    Interactive and hard-dirty-only: a new value of the shown index is drawn at the sketch's next
    full-redraw frame, a new mode at once. Drawing thread only (mouse events under the sketch
    host's mutex on the message thread).
*/
class QNT0007NumericReadout : public QNTSketch
{
public:
    /** Number of top-bar values. */
    static constexpr unsigned numValues = 12;

    explicit QNT0007NumericReadout (int meterId);

    /** Meter callback of DataArray<float> items (std::bad_cast for another type). */
    void handleMeterData (const MeterData& item);

    void restartMeter() override;

    /** Selects the value shown; empty shows nothing. A change is drawn at once. */
    void setMode (std::optional<unsigned> newMode);

    /** The number text and unit text drawn for the current mode and values; both empty while the
        mode is empty. A mode above 11 throws std::out_of_range.
    */
    std::pair<std::string, std::string> texts() const;

    /** The number text of a value (or "–" for none) with a number of decimals. */
    static std::string numberText (std::optional<float> value, int decimals);

    std::array<std::optional<float>, numValues> values;
    std::optional<unsigned> mode;

private:
    void drawReadout (corvane::sk::SkCanvas* canvas);
};
} // namespace juce

#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/editor/presets/KVXHeaderElement.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/skia/KVXMetaComponent.h"

#include <memory>
#include <vector>

namespace juce
{
/** The scrolled content of the preset browser: one section per section of the controller, stacked
    from the top without gaps. It keeps the sections' heights in step with their expansion and the
    width, repaints every row when the selection moves, and steps the selection with the arrow
    keys. Built afresh by the browser on every reload; it does not follow list changes itself.

    Message thread only; the rows and sections hand their drawing to their painters.
*/
class KVXPresetComponent : public KVXMetaComponent, public KVXSignals::Trackable
{
public:
    /** A section for each of the controller's sections. Gives itself no size. */
    explicit KVXPresetComponent (std::shared_ptr<KVXPresetController> controller);
    ~KVXPresetComponent() override;

    /** The height a section takes at `width`: 21 collapsed (bar and bottom line), else the bar,
        the rows laid out at `width` and 2. */
    int layoutSection (KVXHeaderElement& section, int width) const;

    /** Lays every section out for the current width and sets the list's height to their sum. */
    void updateLayout();

    /** Relays out and repaints every row, so the highlight follows (the index is not used). */
    void selectionChanged (unsigned index);

    /** Stacks the sections. */
    void resized() override;

    /** Down (or Right) applies the next preset, Up (or Left) the previous one, across sections;
        false at either end and for any other key. */
    bool keyPressed (const KeyPress& key) override;

    const std::vector<std::shared_ptr<KVXHeaderElement>>& getSections() const noexcept { return sections; }

private:
    std::shared_ptr<KVXPresetController> controller;
    std::vector<std::shared_ptr<KVXHeaderElement>> sections;

    JUCE_DECLARE_NON_COPYABLE (KVXPresetComponent)
};
} // namespace juce

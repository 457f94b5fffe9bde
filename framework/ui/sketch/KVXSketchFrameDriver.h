#pragma once

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/handover/KVXSketchPostTarget.h"
#include "framework/ui/sketch/KVXSketchPublic.h"

namespace juce
{
/** The product display's share of the editor's OpenGL frame, in the editor's order: a newly
    published audio configuration to the sketch host (or, while no display exists, the default one
    from the seventh frame on), the processor's posts (host time, meter restart), meter delivery,
    the advanced pane's offset, then prepare and composite.

    Made and destroyed on the message thread while the drawing thread does not run a frame;
    every other member runs on the drawing thread. It is the consumer of the processor's sketch
    queue for as long as it lives.
*/
class KVXSketchFrameDriver : public KVXSketchPostTarget
{
public:
    /** Frames without a display after which the default configuration builds one. */
    static constexpr int framesBeforeDefault = 7;

    /** Drives host for processor; opens the processor's sketch queue to posts. */
    KVXSketchFrameDriver (KVXAudioProcessor& processor, KVXSketchPublic& host);

    /** Closes the sketch queue again. */
    ~KVXSketchFrameDriver() override;

    KVXSketchFrameDriver (const KVXSketchFrameDriver&) = delete;
    KVXSketchFrameDriver& operator= (const KVXSketchFrameDriver&) = delete;

    /** Runs the display's part of one frame. scale is the GL rendering scale times the window
        scale; a null context prepares without surfaces and composites nothing. Never throws: a
        display that fails to build is tried again with the next configuration, and a meter
        callback that throws loses the rest of that frame's items.
    */
    void renderFrame (OpenGLContext* context, float scale, float paneOffset) noexcept;

    /** The first half of renderFrame: configuration, the processor's posts and meter delivery.
        Runs every frame, also when the display is not drawn (a modal view covers it, or the
        window's frame ends early).
    */
    void beginFrame() noexcept;

    /** The second half of renderFrame: the pane offset, then prepare and composite. */
    void drawFrame (OpenGLContext* context, float scale, float paneOffset,
                    KVXWindowCompositor* compositor = nullptr) noexcept;

    /** Posts wait in the processor's sketch queue (host time, meter restarts). Any thread. */
    bool hasWaitingPosts() const noexcept { return processor.sketchQueue.hasWaiting(); }

    /** The GL context closes: the display drops its GPU objects and its meters; the next frame
        sends the current configuration again, which rebuilds the display and its meters.
    */
    void contextClosing();

    void hostTimeChanged (double firstValue, double tempo) override;
    void metersRestarted() override;

private:
    KVXAudioProcessor& processor;
    KVXSketchPublic& host;
    const KVXAudioParamsForUI* lastRecord = nullptr;
    int framesWithoutSketch = 0;
};
} // namespace juce

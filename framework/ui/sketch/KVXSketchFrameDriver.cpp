/*
 * Each frame runs beginFrame and then drawFrame. The first forwards a newly published audio record
 * to the host, or the default configuration once enough frames have passed without a display, then
 * drains queued posts and delivers meters. The second sets the pane offset, then prepares and
 * composites. The constructor and destructor switch the processor's sketch-queue consumer flag on
 * and off.
 */
#include "framework/ui/sketch/KVXSketchFrameDriver.h"

namespace juce
{
KVXSketchFrameDriver::KVXSketchFrameDriver (KVXAudioProcessor& p, KVXSketchPublic& h) : processor (p), host (h)
{
    processor.sketchQueue.consumerActive.exchange (true);
}

KVXSketchFrameDriver::~KVXSketchFrameDriver() { processor.sketchQueue.consumerActive.exchange (false); }

void KVXSketchFrameDriver::renderFrame (OpenGLContext* context, float scale, float paneOffset) noexcept
{
    beginFrame();
    drawFrame (context, scale, paneOffset);
}

void KVXSketchFrameDriver::beginFrame() noexcept
{
    try
    {
        // The triple buffer hands out another record only when a newer one was published.
        if (const auto* record = processor.readAudioParamsForRenderer(); record != nullptr && record != lastRecord)
        {
            lastRecord = record;
            host.updateSketchConfig (record->meterMessaging, *record);
        }
        else if (host.getSketch() == nullptr && ++framesWithoutSketch >= framesBeforeDefault)
        {
            // The counter rises only in frames with no new record and no display; with
            // framesBeforeDefault 7, the seventh such frame sends the default and so does every
            // later one until a display exists.
            host.updateSketchConfig ({}, KVXSketchPublic::defaultConfiguration());
        }
    }
    catch (...)
    {
        // The old display goes on without meters; the host tries again with the next record.
        lastRecord = nullptr;
    }

    if (host.getSketch() != nullptr)
        framesWithoutSketch = 0;

    try
    {
        processor.sketchQueue.drain (this);
    }
    catch (...)
    {
    }

    host.deliverMeters();
}

void KVXSketchFrameDriver::drawFrame (OpenGLContext* context, float scale, float paneOffset,
                                      KVXWindowCompositor* compositor) noexcept
{
    host.setPaneOffset (paneOffset);

    try
    {
        host.prepareFrame (context, scale);
        host.compositeFrame (compositor);
    }
    catch (...)
    {
    }
}

void KVXSketchFrameDriver::contextClosing()
{
    host.releaseResources();
    // With lastRecord null, even an unchanged record pointer from the buffer compares as new, so
    // the next frame sends it again.
    lastRecord = nullptr;
}

void KVXSketchFrameDriver::hostTimeChanged (double firstValue, double tempo)
{
    host.setHostTimeInfo (firstValue, tempo);
}

void KVXSketchFrameDriver::metersRestarted() { host.restartMeters(); }
} // namespace juce

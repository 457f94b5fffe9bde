// What the audio block and reset post to the window and to the product display: the host's
// transport and tempo, and meter restarts. Nothing here allocates or waits.

#include "framework/processor/audio/KVXAudioProcessor.h"

#include "dsp/host/QNTPublicDSP.h"

#include <limits>

namespace juce
{
void KVXAudioProcessor::postHostTimeToSketch() noexcept
{
    // A display that comes later gets the pair at once, even while the transport stands still.
    if (!sketchQueue.accepts())
    {
        postedPosition = std::numeric_limits<double>::quiet_NaN();
        return;
    }

    if (!hostData.position.isValid() || !hostData.tempo.isValid())
        return;

    const double position = hostData.position.get();
    const double tempo = hostData.tempo.get();

    if (position == postedPosition && tempo == postedTempo)
        return;

    // Two doubles fit std::function's own storage: the push copies without allocating. A full
    // ring drops the post, and the pair is posted again with the next block.
    if (sketchQueue.push ([position, tempo] (KVXSketchPostTarget* target)
                          { target->hostTimeChanged (position, tempo); }))
    {
        postedPosition = position;
        postedTempo = tempo;
    }
}

void KVXAudioProcessor::postMeterRestartToSketch() noexcept
{
    if (sketchQueue.accepts())
        sketchQueue.push ([] (KVXSketchPostTarget* target) { target->metersRestarted(); });
}

void KVXAudioProcessor::postTransportToEditor (const QNTPublicDSP& host) noexcept
{
    // The callables capture only the value they carry and read the receivers when they run, so
    // they stay small enough for std::function to keep them in place.
    if (hostData.sendPlayState && hostData.isPlaying != host.isPlaying())
        postToEditor (renderQueue,
                      [playing = hostData.isPlaying] (KVXAudioProcessorEditor* editor)
                      {
                          if (const auto* binding = getEditorBinding();
                              binding != nullptr && binding->playState != nullptr)
                              binding->playState (editor, playing);
                      });

    if (hostData.tempo.isValid() && hostData.position.isValid())
        postToEditor (timerQueue,
                      [bpm = hostData.tempo.get()] (KVXAudioProcessorEditor* editor)
                      {
                          if (const auto* binding = getEditorBinding();
                              binding != nullptr && binding->hostTempo != nullptr)
                              binding->hostTempo (editor, bpm);
                      });
}
} // namespace juce

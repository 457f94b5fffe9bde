#pragma once

#include "product/ui/QNT0007KVXSketch.h"
#include "tools/snapshot/SnapshotScenes.h"

namespace corvane::snapshot
{
/** The product display in both themes after six seconds of a generated signal. Message thread. */
std::unique_ptr<SceneComponent> buildMeters (const SceneOptions& options);

/** The same scene drawn by the display's own GL frame, its views drawing through GL (gpu) or into
    raster surfaces, over the scene's two backgrounds. Message thread. */
Pixels captureMeters (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames,
                      bool gpu);

/** A display of the product after six seconds of the scene's signal, drawing through GL (gpu) or
    into raster surfaces. Message thread, or any thread while no other display is fed. */
std::shared_ptr<juce::QNT0007KVXSketch> fedMetersDisplay (bool dark, bool gpu);

/** One frame of a display as the editor's frame draws it (prepare, then composite), at scale, into
    a transparent target of its own; returns the target's pixels. Drawing thread, GL context
    current. */
Pixels drawDisplayFrame (juce::KVXSketchAbstract& display, juce::KVXGPUContext& gpu, float scale);
} // namespace corvane::snapshot

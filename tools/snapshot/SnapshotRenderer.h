#pragma once

#include "framework/ui/skia/KVXRenderNode.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::snapshot
{
/** One pixel, R, G, B, A, premultiplied. */
using Rgba = std::array<uint8_t, 4>;

/** A block of pixels read back from a framebuffer or painted on the CPU, rows top-down. */
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<Rgba> rgba;

    /** The pixel at column x, row y (top-down); transparent outside the block. */
    Rgba at (int x, int y) const;
};

/** The drawing-thread half of one frame, as the editor runs it: with `frameTarget` pushed and
    premultiplied blending, clears the target, applies every root node, updates every tree, then
    composites every tree, in list order; the pop at the end frees what asked for release. Drawing
    thread, GL context current.
*/
void runLayerFrame (juce::KVXGPUContext& gpu, juce::KVXRenderTarget& frameTarget,
                    const std::vector<juce::KVXRenderNode>& roots);

/** The pixels of `framebuffer` (width × height), rows top-down; the framebuffer binding and pack
    alignment are left as they were. Drawing thread.
*/
Pixels readFramebuffer (::GLuint framebuffer, int width, int height);

/** Runs the real frame of a Skia component tree in an OpenGL 3.2 core context on JUCE's GL thread,
    into a framebuffer of its own, and reads the result back: the engine of the snapshot tool and of
    the compositing tests.

    Every member runs on the message thread (the thread that made it), which it pumps while the GL
    thread works; node collection happens here, layer work on the GL thread.
*/
class SnapshotRenderer
{
public:
    /** Opens a small window with a GL context. Throws std::runtime_error when there is no X display
        or no OpenGL 3.2 core context.
    */
    SnapshotRenderer();

    /** Releases every GPU object on the GL thread, then closes the context. */
    ~SnapshotRenderer();

    SnapshotRenderer (const SnapshotRenderer&) = delete;
    SnapshotRenderer& operator= (const SnapshotRenderer&) = delete;

    /** One frame: collects `root`'s node on this thread, hands it over, and runs the frame on the
        GL thread into a target of the root's size times `displayScale` (rounded up, at least 1).
        `uiScale` is a window's zoom, which the GPU context hands to every layer as the editor's
        frame does: a window scene is sized in pixels like the window, its views scaled by their
        container's transform.
        The list is handed over directly, as the call waits for the frame: the editor's triple
        buffer would keep the Scaffolds of a few earlier lists alive, and with them the GL objects
        of components destroyed since.
    */
    void renderFrame (juce::KVXSkiaComponent& root, float displayScale = 1.0f, float uiScale = 1.0f);

    /** The frame target's pixels after the last frame. */
    Pixels readPixels();

    /** Runs `work` on the GL thread with the GPU context and waits for it; an exception it throws
        is thrown again here.
    */
    void onGLThread (const std::function<void (juce::KVXGPUContext&)>& work);

    /** The node lists the GL thread uses (GL thread only), and the frame target. */
    const std::vector<juce::KVXRenderNode>& getRoots() const noexcept { return roots; }
    juce::KVXRenderTarget* getFrameTarget() const noexcept { return frameTarget.get(); }

private:
    struct Host;
    std::unique_ptr<Host> host;
    std::unique_ptr<juce::KVXGPUContext> gpu;           // GL thread
    std::shared_ptr<juce::KVXRenderTarget> frameTarget; // GL thread
    std::vector<juce::KVXRenderNode> roots;             // GL thread
};

/** Paints one painter on the CPU into a width × height (logical) raster at `scale`, with the same
    pixel format, clip and scaling a layer gets, for painter pixel tests. Any thread.
*/
Pixels paintToRaster (juce::KVXSkiaComponent::PainterBase& painter, int width, int height, float scale);

/** Writes the pixels as a PNG file; false when the file cannot be written. Message thread. */
bool writePng (const Pixels& pixels, const juce::File& file);
} // namespace corvane::snapshot

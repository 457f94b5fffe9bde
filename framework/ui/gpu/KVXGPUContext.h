#pragma once

#include "framework/ui/gpu/GLStateSaver.h"
#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/gpu/SingleQuadRender.h"

#include <deque>
#include <memory>
#include <vector>

namespace juce
{
class KVXWindowCompositor;

/** The drawing context made for each GL context on the drawing thread: a stack of bound render
    targets, the quad renderer, and the GPU objects of the layers, which it frees at the end of the
    frame once their release was asked for.

    The outermost push saves the texture, vertex-array and framebuffer bindings and the outermost
    pop restores them, so JUCE's renderer finds them as it left them. Drawing thread only, with the
    GL context current (3.2 core).
*/
class KVXGPUContext
{
public:
    /** Makes the quad renderer; both scales 1. */
    KVXGPUContext();

    /** Drops the registered objects without GL calls (`releaseGPUResources` deletes them). */
    ~KVXGPUContext();

    KVXGPUContext (const KVXGPUContext&) = delete;
    KVXGPUContext& operator= (const KVXGPUContext&) = delete;

    /** Binds `target` (null binds nothing) and makes it the one quads are drawn into; its colour
        texture counts as changed, all of it, unless `marksChange` is false and the caller marks
        what it changes. The caller keeps it alive until the matching pop.
    */
    void pushRenderTarget (KVXRenderTarget* target, bool marksChange = true);

    /** Returns to the previous target; the outermost pop restores the saved bindings and releases
        every registered object whose release was requested. Never call it on an empty stack.
    */
    void popRenderTarget();

    /** Hands an object to the context, which keeps it until its release is requested. */
    void registerResource (std::shared_ptr<KVXGPUReleasable> resource);

    /** Releases every registered object and the quad renderer's buffers, when the GL context
        closes or before a new one is made.
    */
    void releaseGPUResources();

    /** Draws a texture into the current target; into the window compositor's picture it is
        recorded for the compositor to draw.
    */
    void drawTexture (const KVXTexture& texture);

    /** The compositor that keeps the window's picture, or none; the caller keeps it alive while it
        is set.
    */
    void setWindowCompositor (KVXWindowCompositor* compositor) noexcept { windowCompositor = compositor; }

    /** The registered objects, in registration order. */
    const std::vector<std::shared_ptr<KVXGPUReleasable>>& getResources() const noexcept { return resources; }

    /** The quad renderer. */
    const SingleQuadRender& getQuadRenderer() const noexcept { return *quadRenderer; }

    /** Number of pushed targets. */
    size_t getStackDepth() const noexcept { return targetStack.size(); }

    /** Physical pixels per logical pixel of the GL surface; the editor sets it every frame. */
    float displayScale = 1.0f;

    /** The editor's window-scale setting. */
    float uiScale = 1.0f;

private:
    void bind (const KVXRenderTarget& target);

    std::shared_ptr<SingleQuadRender> quadRenderer;
    std::deque<KVXRenderTarget*> targetStack;
    std::vector<std::shared_ptr<KVXGPUReleasable>> resources;
    GLStateSaver savedState;
    KVXWindowCompositor* windowCompositor = nullptr;
};
} // namespace juce

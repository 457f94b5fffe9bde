/*
 * Keeps the drawing thread's stack of targets. A push binds a framebuffer and sets the quad
 * renderer's viewport, and a pop binds the target beneath again. The pop that empties the stack
 * restores the bindings saved by the first push and frees the objects whose release was requested.
 * While the compositor is recording the current framebuffer, textures are recorded instead of
 * drawn.
 */
#include "framework/ui/gpu/KVXGPUContext.h"

#include "framework/ui/gpu/KVXWindowCompositor.h"

#include <algorithm>

namespace juce
{
using namespace gl;

KVXGPUContext::KVXGPUContext() : quadRenderer (std::make_shared<SingleQuadRender>()) {}

KVXGPUContext::~KVXGPUContext() = default;

void KVXGPUContext::pushRenderTarget (KVXRenderTarget* target, bool marksChange)
{
    // JUCE draws its component image into whatever framebuffer is bound after our frame, so the
    // framebuffer binding is saved with the others.
    if (targetStack.empty())
        savedState.capture ({GL_VERTEX_ARRAY_BINDING, GL_TEXTURE_BINDING_2D, GL_FRAMEBUFFER_BINDING});

    // A null entry still takes a stack slot, so pushes and pops stay paired, but it leaves the
    // current binding unchanged.
    if (target != nullptr)
    {
        bind (*target);

        if (const auto& colour = target->getColourTexture(); colour != nullptr && marksChange)
            colour->markContentChanged();
    }

    targetStack.push_back (target);
}

void KVXGPUContext::popRenderTarget()
{
    jassert (!targetStack.empty());
    targetStack.pop_back();

    if (!targetStack.empty())
    {
        // Under a null entry, the binding left by the popped target stays in place.
        if (auto* target = targetStack.back())
            bind (*target);

        return;
    }

    savedState.restore();
    savedState.clear();

    // The predicate releases each requested object as it selects it, so the erase afterwards only
    // drops the references.
    const auto released = std::remove_if (resources.begin(), resources.end(),
                                          [] (const auto& resource)
                                          {
                                              if (!resource->isReleaseRequested())
                                                  return false;

                                              resource->release();
                                              return true;
                                          });

    resources.erase (released, resources.end());
}

void KVXGPUContext::drawTexture (const KVXTexture& texture)
{
    const auto* target = targetStack.empty() ? nullptr : targetStack.back();

    if (windowCompositor != nullptr && target != nullptr && windowCompositor->isRecording (target->getFramebuffer()))
    {
        auto placement = SingleQuadRender::Placement::of (texture);
        // Moves the texture into the target's coordinates: a texture at (100, 50) in a target at
        // (80, 40) is recorded at (20, 10).
        placement.position -= target->position;
        windowCompositor->recordDraw (texture, placement);
        return;
    }

    quadRenderer->draw (texture);
}

void KVXGPUContext::registerResource (std::shared_ptr<KVXGPUReleasable> resource)
{
    resources.push_back (std::move (resource));
}

void KVXGPUContext::releaseGPUResources()
{
    for (const auto& resource : resources)
        resource->release();

    resources.clear();
    quadRenderer->release();
}

void KVXGPUContext::bind (const KVXRenderTarget& target)
{
    const Point<int> size (static_cast<int> (target.size.x), static_cast<int> (target.size.y));

    glBindFramebuffer (GL_FRAMEBUFFER, target.getFramebuffer());
    glViewport (0, 0, size.x, size.y);
    quadRenderer->setViewport (target.position, size);
}
} // namespace juce

// The frame: the timer's half that publishes what the views show and asks for a frame, the
// first-frame watch that sends the window to software painting, and the juce::OpenGLRenderer
// callbacks that draw on the render thread.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/skia/KVXRenderNode.h"
#include "framework/ui/sketch/KVXSketchClock.h"

#include <chrono>
#include <limits>

namespace juce
{
using namespace juce::gl;

namespace
{
// A context needs this long to make its first frame before the window gives up on OpenGL: a
// display without GLX never starts JUCE's render thread, so no frame would ever report failure.
constexpr uint32 firstFrameLimitMs = 1000;

// A painter waits to run: raised on the message thread, taken by the frame.
bool anyLayerDirty (const std::vector<KVXRenderNode>& nodes)
{
    for (const auto& node : nodes)
        if (node.scaffold->dirty.load() || anyLayerDirty (node.children))
            return true;

    return false;
}

// A layer that was only moved is painted again at its exact place a few frames later. Drawing thread.
bool anyMoveRepaintPending (const std::vector<KVXRenderNode>& nodes)
{
    for (const auto& node : nodes)
        if (node.scaffold->moveRepaintCountdown > 0 || anyMoveRepaintPending (node.scaffold->children))
            return true;

    return false;
}
} // namespace

int64 KVXAudioProcessorEditor::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void KVXAudioProcessorEditor::timerCallback()
{
    pushValuesToControls();

    for (auto* container : {mainArea.get(), sideColumn.get(), advancedPane.get(), bottomStrip.get()})
        if (isShownOnDesktop (*container))
            container->updateAnimations (false);

    auto ring = focusRingParent->followFocus (*this);

    if (isShownOnDesktop (*root))
        root->updateAnimations (false);

    modalViewer->updateAnimations (false);

    // JUCE makes the context only once the window is on screen (visible with a peer, minimised
    // or not): a host may show it long after building it, so the wait for the first frame
    // starts then.
    if (!isShownOnDesktop (*this))
        attachedAtMs = Time::getMillisecondCounter();

    if (glState.load() == 0 && Time::getMillisecondCounter() - attachedAtMs > firstFrameLimitMs)
    {
        auto pending = static_cast<int> (contextPending);

        if (contextClaim.compare_exchange_strong (pending, contextAbandoned))
            glState.store (1);
    }

    // The window's context holds the driver and its compiled shaders after its first frame (or
    // will never draw): the loader's screen, with its own rasteriser threads, has done its work.
    if (glState.load() != 0)
        driverPreload.letGo();

    if (glState.load() == 1)
    {
        fallBackToSoftware();
        repaint();
        return;
    }

    // An unchanged snapshot is not published again: the frame keeps drawing the last one.
    // Comparing the tree with the last snapshot in place builds nothing on an idle tick.
    const bool snapshotChanged =
        !hasPublished || ring != publishedRing || !renderNodesMatch (*this, {}, publishedNodes);

    if (snapshotChanged)
    {
        auto nodes = collectRenderNodes (*this, {});
        publishedNodes = nodes;
        publishedRing = ring;
        hasPublished = true;
        publishSnapshot (std::move (nodes), std::move (ring));
    }

    frameWanted = somethingToDraw (snapshotChanged, publishedNodes) || frameWanted;

    // A wish held back by the four-millisecond rule stays for the next tick.
    if (frameWanted && steadyNowNs() - lastFrameStartNs.load() > 3'999'999)
    {
        frameWanted = false;
        ++requestedFrames;
        openGLContext.triggerRepaint();
    }
}

bool KVXAudioProcessorEditor::somethingToDraw (bool snapshotChanged, const std::vector<KVXRenderNode>& nodes)
{
    // Every check is a few atomic loads; on a tick with nothing to draw the window costs no frame,
    // which on a software GL is most of its idle cost.
    if (snapshotChanged || glState.load() != 2 || needsFullRedraw.load() || anyLayerDirty (nodes))
        return true;

    if (processor.renderQueue.hasWaiting() || sketchDriver->hasWaitingPosts() || sketchHost->hasWaitingMeterItems())
        return true;

    // Handed-over values and events are taken only by a frame that draws the display.
    if (!modalViewer->showing.load() && sketchHost->hasWaitingInput())
        return true;

    return KVXSketchClock::now() >= nextFrameTime.load();
}

void KVXAudioProcessorEditor::fallBackToSoftware()
{
    if (openGLContext.isAttached())
    {
        openGLContext.detach();
        setOpaque (true);
        repaint();
    }
}

void KVXAudioProcessorEditor::publishSnapshot (std::vector<KVXRenderNode> nodes,
                                               std::shared_ptr<KVXFocusRing::Data> ring)
{
    snapshots.write ({std::move (nodes), std::move (ring)});
}

void KVXAudioProcessorEditor::releaseGLResources()
{
    if (backgroundTexture != nullptr)
        backgroundTexture->release();

    backgroundTexture.reset();

    if (windowCompositor != nullptr)
        windowCompositor->release();

    if (gpuContext != nullptr)
        gpuContext->releaseGPUResources();
}

void KVXAudioProcessorEditor::newOpenGLContextCreated()
{
    releaseGLResources();

    // Every surface of the display is made again for the new context.
    if (auto* sketch = sketchHost->getSketch())
        sketch->lastDisplayScale = 0.0f;

    sketchHost->setGeometryChanged();
    displayScale = 0.0f;
    auto pending = static_cast<int> (contextPending);
    contextClaim.compare_exchange_strong (pending, contextMade);
    gpuContext = std::make_unique<KVXGPUContext>();
    gpuContext->uiScale = uiScale.load();
    windowCompositor = std::make_unique<KVXWindowCompositor> (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1.0f});
    gpuContext->setWindowCompositor (windowCompositor.get());
    needsFullRedraw.store (true);
}

void KVXAudioProcessorEditor::openGLContextClosing()
{
    releaseGLResources();

    // The display forgets its configuration, so the next frame builds it again and the meters
    // resume at once in a reopened context.
    sketchDriver->contextClosing();
    // Made on this thread, so it goes on this thread: the GL objects it holds die with the context.
    windowCompositor.reset();
    gpuContext.reset();
}

bool KVXAudioProcessorEditor::checkGLVersion()
{
    if (!openGLContext.isActive() || !openGLContext.areShadersAvailable())
        return false;

    const auto* version = reinterpret_cast<const char*> (glGetString (GL_VERSION));

    if (version == nullptr)
        return false;

    return String (version).upToFirstOccurrenceOf (" ", false, false).getDoubleValue() >= 3.2;
}

void KVXAudioProcessorEditor::renderOpenGL()
{
    const auto frameStart = steadyNowNs();
    lastFrameStartNs.store (frameStart);

    // When the next frame is wanted, handed to the timer however this frame ends: at once unless
    // the frame comes to its end and finds that nothing it drew will move on by itself.
    struct NextFrame
    {
        std::atomic<double>& time;
        double value = 0.0;

        ~NextFrame() { time.store (value); }
    } nextFrame{nextFrameTime};

    // Only frames that come to their end are timed: a later start replaces an abandoned one.
    if (drawingUsage != nullptr)
        KVXDiagnostics::beginDrawingMeasurement (*drawingUsage, frameStart);

    // The timer gave up on this context and is detaching it: a frame now would mark it drawn.
    if (contextClaim.load() == contextAbandoned)
        return;

    processor.renderQueue.consumerActive.store (true);
    processor.renderQueue.drain (this);

    // Configuration, the processor's posts and the meters run every frame, drawn or not, so that
    // no meter ring fills up behind a covered display.
    sketchDriver->beginFrame();
    const bool displayDrawn = glState.load() == 2 && !modalViewer->showing.load();

    if (glState.load() != 2 && !checkGLVersion())
    {
        glState.store (1);
        return;
    }

    if (gpuContext == nullptr)
        return;

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const Point<int> size (viewport[2], viewport[3]);
    const auto contextScale = static_cast<float> (openGLContext.getRenderingScale());
    const auto ui = uiScale.load();

    gpuContext->displayScale = contextScale;
    gpuContext->uiScale = ui;

    // The window is drawn into the compositor's picture, which keeps what did not change since
    // the last frame; however the frame ends, the picture is presented to JUCE's framebuffer.
    windowCompositor->beginFrame (size);
    KVXRenderTarget target (windowCompositor->getFramebuffer(), false, {0.0f, 0.0f}, size.toFloat());
    gpuContext->pushRenderTarget (&target);

    struct Present
    {
        KVXWindowCompositor& compositor;
        KVXGPUContext& gpu;
        double& nextFrame;

        ~Present()
        {
            compositor.endFrame();
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gpu.popRenderTarget();

            // What changed the picture may go on changing (a slide, a fade): one more frame
            // finds out.
            if (!compositor.getLastDamage().isEmpty())
                nextFrame = 0.0;
        }
    } present{*windowCompositor, *gpuContext, nextFrame.value};

    glEnable (GL_MULTISAMPLE);

    if (backgroundTexture == nullptr)
        needsFullRedraw.store (true);

    if (needsFullRedraw.exchange (false) || size != frameImageSize || renderScale != contextScale)
    {
        frameImageSize = size;
        renderScale = contextScale;

        if (frameImage.isValid() && frameImage.getWidth() == size.x && frameImage.getHeight() == size.y)
            frameImage.clear (frameImage.getBounds());
        else if (size.x > 0 && size.y > 0)
            frameImage = Image (Image::ARGB, size.x, size.y, true, SoftwareImageType());
        else
            frameImage = {};

        if (frameImage.isNull())
        {
            glState.store (1);
            return;
        }

        {
            Graphics g (frameImage);
            g.addTransform (AffineTransform::scale (ui * renderScale));
            advancedLayout->paintEntireComponent (g, true);
            mainLayout->paintEntireComponent (g, true);
        }

        uploadBackground();
    }

    const auto* newest = snapshots.read();

    if (newest == nullptr)
        return;

    const auto& snapshot = *newest;

    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gpuContext->drawTexture (*backgroundTexture);

    if (displayDrawn)
    {
        // A new scale remakes every surface of the display at the new pixel size.
        if (const auto scale = ui * contextScale; scale != displayScale)
        {
            displayScale = scale;
            sketchHost->setGeometryChanged();
        }

        // The views' textures are laid over the background, never copied onto it. The pane does
        // not slide in this window: it stands at its own place.
        glEnable (GL_BLEND);
        sketchDriver->drawFrame (&openGLContext, displayScale, KVXSketchAbstract::paneX, windowCompositor.get());
    }

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    focusRingParent->applyFrameRing (snapshot.ring);

    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto nodes = snapshot.nodes;

    for (const auto& node : nodes)
        node.scaffold->applyRenderNode (node);
    for (const auto& node : nodes)
        node.scaffold->updateTree (gpuContext.get());
    for (const auto& node : nodes)
        node.scaffold->compositeTree (*gpuContext);

    nextFrame.value = std::numeric_limits<double>::infinity();

    if (displayDrawn)
        nextFrame.value = sketchHost->nextFrameTime();

    if (anyMoveRepaintPending (nodes))
        nextFrame.value = 0.0;

    glState.store (2);
    completedFrames.fetch_add (1);

    if (drawingUsage != nullptr)
        KVXDiagnostics::endDrawingMeasurement (*drawingUsage, steadyNowNs());
}

void KVXAudioProcessorEditor::uploadBackground()
{
    const auto width = frameImage.getWidth();
    const auto height = frameImage.getHeight();

    if (backgroundTexture == nullptr || backgroundTexture->getWidth() != width ||
        backgroundTexture->getHeight() != height)
    {
        if (backgroundTexture != nullptr)
            backgroundTexture->release();

        backgroundTexture = std::make_unique<KVXTexture> (width, height);
    }

    // JUCE keeps a pixel as one 32-bit ARGB word (on this machine blue comes first in memory); the
    // texture takes bytes in R, G, B, A order. Both are premultiplied.
    backgroundPixels.resize (static_cast<size_t> (width) * static_cast<size_t> (height) * 4u);
    const Image::BitmapData pixels (frameImage, Image::BitmapData::readOnly);
    auto* out = backgroundPixels.data();

    for (int y = 0; y < height; ++y)
    {
        const auto* in = pixels.getLinePointer (y);

        for (int x = 0; x < width; ++x, in += pixels.pixelStride, out += 4)
        {
            out[0] = in[PixelARGB::indexR];
            out[1] = in[PixelARGB::indexG];
            out[2] = in[PixelARGB::indexB];
            out[3] = in[PixelARGB::indexA];
        }
    }

    backgroundTexture->update (backgroundPixels.data(), 0.0f, 0.0f);
}
} // namespace juce

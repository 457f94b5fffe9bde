/*
 * Draws scenes off screen with an OpenGL 3.2 core context attached to a small hidden JUCE window,
 * and returns their pixels top row first. Host owns the window and context and runs work on the GL
 * thread while the message thread pumps its loop until the work reports back; SnapshotRenderer
 * adds a lazily made KVXGPUContext, the render-node roots of the last frame and a frame target
 * that follows the frame's size. renderFrame builds the nodes on the message thread and composites
 * them on the GL thread through runLayerFrame, and readPixels reads that target back.
 * paintToRaster and writePng work without GL: one paints into a CPU buffer, the other stores any
 * Pixels as PNG.
 */
#include "tools/snapshot/SnapshotRenderer.h"

#include "framework/ui/gpu/GLStateSaver.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace corvane::snapshot
{
using namespace juce;
using namespace juce::gl;
using namespace corvane::sk;

// Outside the image it answers transparent black, so callers can sample past the edges; rows are
// stored one after another.
Rgba Pixels::at (int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};

    return rgba[static_cast<size_t> (y * width + x)];
}

// Every root is applied, then every tree updated, then every tree composited: each phase finishes
// for all roots before the next starts.
void runLayerFrame (KVXGPUContext& gpu, KVXRenderTarget& frameTarget, const std::vector<KVXRenderNode>& roots)
{
    gpu.pushRenderTarget (&frameTarget);

    // The pop must run however the frame is left: it restores JUCE's bindings.
    struct Pop
    {
        KVXGPUContext& gpu;
        // Read when pop is built, before the blend is switched on below, so the destructor can put
        // the earlier on/off state back.
        const bool blendWasOn = glIsEnabled (GL_BLEND) == GL_TRUE;

        ~Pop()
        {
            // The blend function returns to straight-alpha blending whatever it was before; only
            // on/off is restored from the saved state.
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

            if (!blendWasOn)
                glDisable (GL_BLEND);

            gpu.popRenderTarget();
        }
    } pop{gpu};

    // Layers hold premultiplied colour.
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    for (const auto& root : roots)
        root.scaffold->applyRenderNode (root);

    for (const auto& root : roots)
        root.scaffold->updateTree (&gpu);

    for (const auto& root : roots)
        root.scaffold->compositeTree (gpu);
}

// Reads RGBA bytes with a pack alignment of 1 so rows are tightly packed, then restores the
// caller's alignment.
Pixels readFramebuffer (GLuint framebuffer, int width, int height)
{
    const GLStateSaver saver ({GL_FRAMEBUFFER_BINDING});
    GLint packAlignment = 4;
    glGetIntegerv (GL_PACK_ALIGNMENT, &packAlignment);

    std::vector<Rgba> bottomUp (static_cast<size_t> (width * height));
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei (GL_PACK_ALIGNMENT, packAlignment);

    Pixels result{width, height, std::vector<Rgba> (bottomUp.size())};

    // GL's row 0 is the bottom one, so rows are flipped: with height 4, output row 0 takes GL row
    // 3 and row 3 takes GL row 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.rgba[static_cast<size_t> (y * width + x)] =
                bottomUp[static_cast<size_t> ((height - 1 - y) * width + x)];

    return result;
}

/** The window that carries the GL context. */
struct SnapshotRenderer::Host
{
    /** JUCE only looks the window-manager atoms up and then uses them; on an X server without a
        window manager nobody has made them, and the X error ends the process. The connection stays
        open, because an X server that loses its last client forgets its atoms.
    */
    struct Atoms
    {
        // Interning with only_if_exists False creates each atom that is missing.
        Atoms() : display (XOpenDisplay (nullptr))
        {
            if (display == nullptr)
                throw std::runtime_error ("no X display to draw on (run it under xvfb-run -a)");

            for (const auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                     "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                XInternAtom (display, name, False);
        }

        ~Atoms() { XCloseDisplay (display); }

        Atoms (const Atoms&) = delete;
        Atoms& operator= (const Atoms&) = delete;

        // Declared first among Host's members, this connection is opened before JUCE starts and
        // closed after everything else is destroyed.
        Display* display;
    };

    Host()
    {
        // Painting is off and the context only does work for run, so the window's size and content
        // never reach the output.
        window.setBounds (0, 0, 64, 64);
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);

        context.setOpenGLVersionRequired (OpenGLContext::openGL3_2);
        context.setComponentPaintingEnabled (false);
        // Without continuous repainting the GL thread wakes only on triggerRepaint, which run
        // calls after queueing the work.
        context.setContinuousRepainting (false);
        context.attachTo (window);
    }

    ~Host()
    {
        context.detach();
        window.removeFromDesktop();
    }

    // Needs a current context; 3.2 core or anything newer passes (4.6 core does), while 3.1 or a
    // compatibility profile fails.
    static bool hasCoreContext()
    {
        GLint major = 0, minor = 0, profile = 0;
        glGetIntegerv (GL_MAJOR_VERSION, &major);
        glGetIntegerv (GL_MINOR_VERSION, &minor);
        glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &profile);
        return (major > 3 || (major == 3 && minor >= 2)) &&
               (static_cast<GLuint> (profile) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }

    void run (const std::function<void()>& work)
    {
        // Shared with the GL-thread lambda so it stays alive even if run gives up first; core and
        // error are written before done is set and read only after done is seen.
        struct Outcome
        {
            std::atomic<bool> done{false};
            bool core = false;
            std::exception_ptr error;
        };

        auto outcome = std::make_shared<Outcome>();

        context.executeOnGLThread (
            [work, outcome] (OpenGLContext&)
            {
                outcome->core = hasCoreContext();

                // Work never runs on a context without the core profile; the caller gets a clear
                // error instead.
                if (outcome->core)
                {
                    try
                    {
                        work();
                    }
                    catch (...)
                    {
                        outcome->error = std::current_exception();
                    }
                }

                outcome->done.store (true);
            },
            false);
        // The work was queued without blocking; this repaint is what makes the GL thread run it.
        context.triggerRepaint();

        // Generous, for a loaded machine; a context that never starts must not hang the caller.
        for (int slice = 0; slice < 6000 && !outcome->done.load(); ++slice)
            MessageManager::getInstance()->runDispatchLoopUntil (5);

        // 6000 slices of 5 ms allow about 30 seconds before giving up.
        if (!outcome->done.load())
            throw std::runtime_error ("the OpenGL render thread never ran");

        if (!outcome->core)
            throw std::runtime_error ("no OpenGL 3.2 core context could be made");

        // Errors from the work cross back to the caller's thread.
        if (outcome->error)
            std::rethrow_exception (outcome->error);
    }

    Atoms atoms;
    ScopedJuceInitialiser_GUI juceInitialiser;
    Component window;
    OpenGLContext context;
};

SnapshotRenderer::SnapshotRenderer() : host (std::make_unique<Host>())
{
    // An empty task at construction creates the GPU context and proves the GL thread runs with a
    // core context, or the constructor throws.
    onGLThread ([] (KVXGPUContext&) {});
}

SnapshotRenderer::~SnapshotRenderer()
{
    // The last Scaffolds die here on the message thread, not on the GL thread: the last of them may
    // hold the last reference to the shared look-and-feel, which must go where it was made.
    std::vector<KVXRenderNode> lastRoots;

    try
    {
        host->run (
            [this, &lastRoots]
            {
                // The roots move into lastRoots, which dies at the end of this destructor on the
                // message thread; the render target and GPU context are released on the GL thread.
                lastRoots = std::move (roots);
                roots.clear();

                if (frameTarget != nullptr)
                    frameTarget->release();

                if (gpu != nullptr)
                    gpu->releaseGPUResources();

                gpu.reset();
            });
    }
    catch (...)
    {
        // The context goes with its GL names anyway.
    }
}

void SnapshotRenderer::onGLThread (const std::function<void (KVXGPUContext&)>& work)
{
    host->run (
        [this, &work]
        {
            // The GPU context is created on the GL thread on first use and lives until the
            // destructor resets it there.
            if (gpu == nullptr)
                gpu = std::make_unique<KVXGPUContext>();

            work (*gpu);
        });
}

void SnapshotRenderer::renderFrame (KVXSkiaComponent& root, float displayScale, float uiScale)
{
    std::vector<KVXRenderNode> nodes{makeRenderNode (root, root.getLocalBounds().toFloat())};

    // At least one pixel: a 301-wide root at scale 1.5 gives ceil(451.5) = 452, and a zero-width
    // root still gets 1.
    const auto width = std::max (1, static_cast<int> (std::ceil (static_cast<float> (root.getWidth()) * displayScale)));
    const auto height =
        std::max (1, static_cast<int> (std::ceil (static_cast<float> (root.getHeight()) * displayScale)));

    onGLThread (
        [this, &nodes, width, height, displayScale, uiScale] (KVXGPUContext& context)
        {
            // The Scaffolds of components destroyed since the last frame go here, and their GL objects
            // at the end of this frame.
            roots = std::move (nodes);

            context.displayScale = displayScale;
            context.uiScale = uiScale;

            const Point<float> size (static_cast<float> (width), static_cast<float> (height));

            // The framebuffer is kept while frames keep the same size, and remade only when the
            // size changes.
            if (frameTarget == nullptr || frameTarget->size != size)
            {
                if (frameTarget != nullptr)
                    frameTarget->release();

                frameTarget = KVXRenderTarget::createWithFramebuffer ({}, size);
            }

            runLayerFrame (context, *frameTarget, roots);
        });
}

Pixels SnapshotRenderer::readPixels()
{
    Pixels result;

    onGLThread (
        [this, &result] (KVXGPUContext&)
        {
            // Before any frame is rendered there is no target, and an empty Pixels comes back.
            if (frameTarget != nullptr)
                result = readFramebuffer (frameTarget->getFramebuffer(), static_cast<int> (frameTarget->size.x),
                                          static_cast<int> (frameTarget->size.y));
        });

    return result;
}

Pixels paintToRaster (KVXSkiaComponent::PainterBase& painter, int width, int height, float scale)
{
    Pixels result;
    result.width = static_cast<int> (std::ceil (static_cast<float> (width) * scale));
    result.height = static_cast<int> (std::ceil (static_cast<float> (height) * scale));
    result.rgba.assign (static_cast<size_t> (result.width * result.height), Rgba{});

    // Skia draws straight into result.rgba, so nothing needs copying afterwards.
    auto surface = SkSurface::MakeRasterDirect (
        SkImageInfo::Make (result.width, result.height, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
        result.rgba.data(), static_cast<size_t> (result.width) * 4u);

    // A surface that cannot be made yields an empty image, which writePng refuses.
    if (surface == nullptr)
        return {};

    auto* canvas = surface->getCanvas();
    // The canvas works in the painter's units; the clip keeps drawing inside the unscaled width
    // and height.
    canvas->scale (scale, scale);
    canvas->clipRect (SkRect::MakeWH (static_cast<float> (width), static_cast<float> (height)), SkClipOp::kIntersect,
                      true);
    painter.paint (canvas);
    return result;
}

bool writePng (const Pixels& pixels, const File& file)
{
    // An empty image writes nothing and reports false.
    if (pixels.width <= 0 || pixels.height <= 0)
        return false;

    Image image (Image::ARGB, pixels.width, pixels.height, false, SoftwareImageType());

    {
        const Image::BitmapData data (image, Image::BitmapData::writeOnly);

        for (int y = 0; y < pixels.height; ++y)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto& p = pixels.rgba[static_cast<size_t> (y * pixels.width + x)];
                auto* out = data.getPixelPointer (x, y);
                // JUCE's ARGB pixels are premultiplied B, G, R, A in memory, as the frame's are premultiplied R, G, B,
                // A.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
            }
        }
    }

    // Deleting first makes the PNG start on an empty file instead of after the old contents.
    file.deleteFile();
    FileOutputStream stream (file);

    if (!stream.openedOk())
        return false;

    PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace corvane::snapshot

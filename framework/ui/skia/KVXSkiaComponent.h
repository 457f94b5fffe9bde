#pragma once

#include "dsp/handover/QNTChecked.h"
#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/colour/KVXColorPalette.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXAnimation.h"
#include "vector/array/QNTArray.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace juce
{
/** A JUCE component whose pixels come from a painter drawing into a raster layer on the drawing
    thread, not from JUCE's `paint`.

    The component lives on the message thread; the drawing thread sees only its Scaffold (shared,
    so it may outlive the component by one frame) and the painter installed with `setPainter`.
    Construction, `setPainter` and every JUCE call: message thread.
*/
class KVXSkiaComponent : public Component
{
public:
    class Scaffold;
    class PainterBase;

    /** Makes the Scaffold; the component is opaque to JUCE, which never paints it. */
    KVXSkiaComponent();
    ~KVXSkiaComponent() override;

    /** Installs the painter (it then finds colours through this component's Scaffold) and asks for
        a repaint. Message thread; every widget calls it once in its constructor.
    */
    void setPainter (std::shared_ptr<PainterBase> painter);

    /** Raise `dirty`: a shown or hidden component, or a new alpha, needs painting again. */
    void visibilityChanged() override;
    void alphaChanged() override;

    /** Empty: the layer code paints this component. */
    void paint (Graphics&) override {}

    /** The shared render state, made once and never replaced. */
    const std::shared_ptr<Scaffold> scaffold;

    JUCE_DECLARE_NON_COPYABLE (KVXSkiaComponent)
};

/** Draws a component into its layer. Made with std::make_shared by the component and installed
    with `setPainter`; `paint` runs on the drawing thread only, with the canvas already placed,
    scaled, cleared and clipped to the component, and draws in the component's logical coordinates
    from data handed over to it (never from plain component fields).
*/
class KVXSkiaComponent::PainterBase
{
public:
    virtual ~PainterBase() = default;

    /** Draws the component. Drawing thread. */
    virtual void paint (corvane::sk::SkCanvas* canvas) = 0;

    /** The painter's animation slots, destroyed with it. */
    std::vector<KVXAnimation> animations;

    /** The owning component's Scaffold, for colour lookups; set by `setPainter`. */
    Scaffold* scaffold = nullptr;
};

/** The per-frame snapshot of one visible Skia component, taken on the message thread and applied to
    its Scaffold on the drawing thread. A value: copies copy the children deeply and share the
    Scaffolds.
*/
struct KVXRenderNode
{
    std::shared_ptr<KVXSkiaComponent::Scaffold> scaffold;
    float opacity = 1.0f;                ///< JUCE alpha, 0 to 1
    bool visible = false;                ///< JUCE visible flag
    int32_t focusState = 0;              ///< 0 none, 1 has keyboard focus, 2 a descendant has it
    Rectangle<int> bounds;               ///< relative to the parent, logical pixels
    Point<float> editorPosition;         ///< origin in the editor's space, UI scale included
    Rectangle<float> clipArea;           ///< the visible part, in the component's own coordinates
    std::vector<KVXRenderNode> children; ///< visible Skia descendants, in child order
};

/** The render state a Skia component shares with the drawing thread: its snapshot, layer, GPU
    objects, painter and colours.

    Shared between threads: `dirty` (atomic exchanges), `painter` and `palette` (atomic
    shared-pointer slots) and the palette's colours. `ownLayer` is set by the owner before the first
    frame. Every other field and the layer operations belong to the drawing thread, with the GL
    context current.
*/
class KVXSkiaComponent::Scaffold
{
public:
    /** Takes the shared look-and-feel, whose palette backs `findColour`. */
    Scaffold();

    /** Asks for the render target and texture to be released at the end of the next frame; then
        the painter, surface, pixels and children go. Either thread.
    */
    ~Scaffold();

    Scaffold (const Scaffold&) = delete;
    Scaffold& operator= (const Scaffold&) = delete;

    /** The component this render state belongs to, while it lives; null after. Message thread. */
    KVXSkiaComponent* owner = nullptr;

    // Colours --------------------------------------------------------------------------------

    /** The ARGB colour of `id` in this component's palette, else in the look-and-feel's, else 0.
        Any thread; takes no lock.
    */
    uint32_t findColour (int32_t id) const;

    /** Sets the colour of `id`. An id already held changes in place (readers see it at once); a new
        id makes a new palette with every earlier entry. Does not ask for a repaint. Message thread.
    */
    void setColour (int32_t id, uint32_t argb);

    // Frame, drawing thread ---------------------------------------------------------------------

    /** Copies the node's snapshot into this Scaffold and its children's; a changed child list
        (count or order) needs compositing again.
    */
    void applyRenderNode (const KVXRenderNode& node);

    /** Brings this layer and every descendant's up to date; nothing without a GPU context. */
    void updateTree (KVXGPUContext* context);

    /** Reallocates, repaints or shifts this layer as the snapshot asks, and decides whether the
        subtree goes through a render target of its own.
    */
    void updateLayer (KVXGPUContext& context);

    /** Paints the layer at its sub-pixel offset and uploads it. A painter that throws leaves the
        layer clear for this frame; nothing escapes (on JUCE's GL thread nobody would catch it).
    */
    void paintLayer (KVXTexture* layerTexture, KVXRenderTarget* target, corvane::sk::SkCanvas* canvas,
                     bool reallocated);

    /** True when this Scaffold or a descendant must be composited again. */
    bool needsRedraw() const;

    /** Draws this layer and its children on top, in child order, into the current target; a
        subtree with its own render target is redrawn into it only when something in it changed.
    */
    void compositeTree (KVXGPUContext& context);

    // Fields -------------------------------------------------------------------------------------

    /** Forces a render target even at full opacity. Owner, before the first frame. */
    bool ownLayer = false;

    /** The layer must be composited again. */
    bool needsComposite = true;

    /** The painter must run again. Raised on the message thread, taken by `updateLayer`. */
    std::atomic<bool> dirty{true};

    // The snapshot of the last applied node.
    float opacity = 1.0f;
    bool visible = false;
    int32_t focusState = 0;
    Rectangle<int> bounds;
    Point<float> editorPosition;
    Rectangle<float> clipArea;

    /** The nodes of the visible Skia children. */
    std::vector<KVXRenderNode> children;

    /** The layer's premultiplied RGBA pixels and the surface over them. */
    QNTArray<char> pixels;
    corvane::sk::sk_sp<corvane::sk::SkSurface> surface;

    /** Logical size, opacity and pixel scale the layer was last made or decided for. */
    Point<int> layerSize;
    float layerOpacity = 1.0f;
    float layerScale = 1.0f;

    /** Frames counted after a pure move; the layer is repainted at 3. */
    int32_t moveRepaintCountdown = 0;

    /** Device position of the last frame, the clip of the last frame, and the sub-pixel offset the
        last paint was translated by.
    */
    QNTChecked<Point<float>> devicePosition;
    QNTChecked<Rectangle<float>> lastClip;
    QNTChecked<Point<float>> paintOffset;

    /** Stored by the message thread, loaded by the drawing thread. */
    QNTSharedSlot<PainterBase> painter;

    /** The GPU objects, owned by the GPU context's resource list. */
    std::weak_ptr<KVXTexture> texture;
    std::weak_ptr<KVXRenderTarget> renderTarget;

    /** Serialises writers of `palette`; readers take no lock. */
    std::mutex paletteMutex;
    QNTSharedSlot<KVXColorPalette> palette;

    /** The process-wide look-and-feel; its palette is the fallback of `findColour`. */
    std::shared_ptr<KVXLookAndFeelWrapper> lookAndFeel;
};
} // namespace juce

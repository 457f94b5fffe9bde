#pragma once

#include "dsp/handover/QNTChecked.h"
#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/paint/SkPaint.h"
#include "framework/ui/canvas/paint/SkSamplingOptions.h"
#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/gpu/KVXTexture.h"
#include "product/metering/QNTMeterDescriptor.h"
#include "vector/array/QNTArray.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace juce
{
class KVXGPUContext;
class KVXSketchControl;
class SkiaCanvasWithBackingTexture;

/** Base of the meter views: a drawn view tied to one of the product's meter descriptors, made of
    layers that are re-rendered only when marked dirty and composited onto the view's target
    canvas every time the view is drawn.

    An interactive view turns a click into a "Reset Meters" request. Views are made, fed, drawn and
    destroyed on the drawing thread; the sketch calls the mouse members on the message thread under
    the sketch host's mutex. They take no locks.
*/
class QNTSketch
{
public:
    /** Mouse event kinds as the sketch delivers them. */
    enum MouseKind
    {
        mouseEnter = 0,
        mouseExit = 1,
        mouseDown = 2,
        mouseUp = 3,
        mouseMove = 4,
        mouseDrag = 5
    };

    /** A parameter change a view asks for; the sketch turns it into a gesture and a value. */
    struct Request
    {
        int parameterIndex = 0;
        float value = 0.0f;
        uint64_t reserved = 0;

        bool operator== (const Request&) const = default;
    };

    /** Parameter index of "Reset Meters". */
    static constexpr int resetMetersParameter = 19;

    /** Dirty levels of a layer. */
    enum Dirty
    {
        clean = 0,
        softDirty = 1,
        hardDirty = 2
    };

    /** Draws the layer's own surface onto a canvas with a paint (or none) and sampling. */
    using CanvasDrawFunction =
        std::function<void (corvane::sk::SkCanvas*, corvane::sk::SkPaint*, corvane::sk::SkSamplingOptions)>;

    /** One cached drawing of a view. Layer objects never move once made. */
    struct SkiaDrawLayer
    {
        SkiaDrawLayer();
        // The default compose and blit functions refer to this layer.
        SkiaDrawLayer (const SkiaDrawLayer&) = delete;
        SkiaDrawLayer& operator= (const SkiaDrawLayer&) = delete;

        /** Kept from the view's constructor; the layer's drawing is rasterised on the CPU in
            either drawing mode, as the canvas has no GPU back end. */
        int surfaceKind = 0;
        corvane::sk::sk_sp<corvane::sk::SkSurface> surface;
        /** GPU drawing: the surface's pixels, uploaded each time the layer is rendered, which GL
            composites into the view's framebuffer. */
        std::shared_ptr<KVXTexture> texture;
        QNTArray<char> pixels;
        int pixelWidth = 0, pixelHeight = 0;
        std::function<void (corvane::sk::SkCanvas*)> draw;
        int dirty = clean;
        /** Called every frame by the sketch; true marks the layer hard dirty. */
        std::function<bool()> redrawCheck;
        corvane::sk::SkSamplingOptions sampling;
        corvane::sk::SkPaint paint;
        bool usePaint = false;
        bool onlyWhileActive = false;
        bool hidden = false;
        std::function<void (corvane::sk::SkCanvas*, CanvasDrawFunction&)> compose;
        CanvasDrawFunction blit;
    };

    /** Looks the meter id up in the product's meter descriptors (std::out_of_range for a missing
        one). flags: low byte interactive, high byte hardDirtyOnly.
    */
    QNTSketch (int meterId, uint16_t flags);

    /** A view of a descriptor outside the product's table, which must outlive the view. */
    QNTSketch (const QNTMeterDescriptor& descriptor, uint16_t flags);
    virtual ~QNTSketch();

    QNTSketch (const QNTSketch&) = delete;
    QNTSketch& operator= (const QNTSketch&) = delete;

    //==============================================================================
    /** Once per frame with the frame's duration in seconds, before the view is drawn. */
    virtual void updateFrame (float seconds);

    /** Drops every surface (layers keep their functions); the next draw makes them again. */
    virtual void releaseGPUResources();

    /** Reacts to a mouse event (positions relative to the view); appends its requests. True when
        taken. Only interactive views react: a press (not a plain popup-menu click) requests Reset
        Meters 1, its release or leaving the view requests 0.
    */
    virtual bool handleMouseEvent (int kind, const MouseEvent& event, std::vector<Request>& requests);

    /** The parameter the view belongs to (its place and the keys it passes on); missing for none. */
    virtual QNTChecked<unsigned> getLinkedParameter() const;

    /** Renders the layers that need it and composites them onto canvas. A null canvas only runs
        the draw functions of the layers that need rendering (state updates without pixels).
    */
    virtual void draw (corvane::sk::SkCanvas* canvas, bool force);

    /** The first half of the GPU drawing of `draw`: renders the layers that need it with
        deviceMatrix and uploads what changed in each into its texture. Returns the texels (rows
        top-down) where any layer texture's pixels changed, empty for none. Drawing thread, GL
        context current.
    */
    Rectangle<int> renderLayerTextures (const corvane::sk::SkMatrix& deviceMatrix, bool force);

    /** The second half: draws every shown layer's texture, with the current blending, into the
        render target bound on gpu, which lies at origin (device pixels). The dim is not applied
        here: it is the opacity the view's target is composited with. Drawing thread.
    */
    void compositeLayerTextures (KVXGPUContext& gpu, Point<float> origin);

    /** Clears the view's measurements (Reset Meters, the processor's restart). */
    virtual void restartMeter() {}

    /** After shown changed. */
    virtual void shownChanged() {}

    /** After dark changed. */
    virtual void themeChanged() {}

    /** The parameter index of the control holding keyboard focus, -1 for none. */
    virtual void setFocusedParameter (int parameterIndex) { focusedParameter = parameterIndex; }

    /** After active changed. */
    virtual void activeChanged() {}

    /** Sets the view's own dim; a change of the combined dim recomposites the view. */
    virtual void setDimmed (bool shouldBeDimmed);

    /** The dim asked for from outside (element states); a change recomposites the view. */
    void setExternalDim (bool shouldBeDimmed);

    /** Whether (x, y), relative to the view, lies in it; the right and bottom edges are inside. */
    virtual bool hitTest (float x, float y) const;

    /** Hides or shows every layer and redraws all. */
    virtual void setLayersHidden (bool shouldBeHidden);

    /** A key reached one of the view's sketch controls; true when the view took it. Message
        thread, under the sketch host's mutex.
    */
    virtual bool keyPressed (const KeyPress&) { return false; }

    /** A key went up or down while one of the view's sketch controls had focus; true when taken.
        Message thread, under the sketch host's mutex.
    */
    virtual bool keyStateChanged (bool /*isKeyDown*/) { return false; }

    /** The mouse cursor the view shows while the mouse is over it; none keeps the host's own.
        Message thread, under the sketch host's mutex.
    */
    virtual std::shared_ptr<const MouseCursor> getHoverTarget() const { return {}; }

    /** Keeps the sketch controls bound to the view's linked parameter (the keys they receive are
        offered to the view). Message thread, under the sketch host's mutex, or the drawing thread
        while the host builds the sketch.
    */
    virtual void setControls (const std::vector<std::shared_ptr<KVXSketchControl>>& controls);

    /** Whether a component is one of the view's sketch controls. */
    bool ownsControl (const Component* component) const noexcept;

    //==============================================================================
    /** Installs a layer's draw function, growing the layer list to index + 1 (never shrinking);
        the layer becomes hard dirty and takes the descriptor's only-while-active flag.
    */
    void setLayerFunction (unsigned index, std::function<void (corvane::sk::SkCanvas*)> drawFunction);

    /** Marks a layer dirty at a level (never lowering it); no-op for a missing layer. */
    void markDirty (unsigned index, int level);

    /** What the view's layers still wait for: `hardDirty` when a frame would render one now,
        `softDirty` when one waits only for a forced draw (the sketch's one-second tick), `clean`
        when none would render. Runs the layers' redraw checks. Drawing thread.
    */
    int pendingRedraw() const;

    /** The layers, in order. */
    std::deque<SkiaDrawLayer>& getLayers() noexcept { return layers; }
    const std::deque<SkiaDrawLayer>& getLayers() const noexcept { return layers; }

    /** Pixel size new layer surfaces get; the sketch sets it to its view surface's size. Until
        then the descriptor rectangle rounded up.
    */
    void setLayerPixelSize (int width, int height) noexcept;

    /** Draws UTF-8 text in font 4 with its capitals centred vertically between top and bottom.
        Alignment 0 left, 2 right, else centred. Returns {advance width, cap height}.
    */
    static std::pair<float, float> drawMeterText (corvane::sk::SkCanvas* canvas, const char* text,
                                                  corvane::sk::SkColor colour, int alignment,
                                                  corvane::sk::SkPoint topLeft, corvane::sk::SkPoint bottomRight,
                                                  float size);

    /** Whether every layer is hidden (the sketch's mouse routing skips such views). */
    bool allLayersHidden() const noexcept;

    /** The view's rectangle in editor points. */
    const QNTRect& getBounds() const noexcept { return descriptor->bounds; }

    //==============================================================================
    /** Per-view draw-time smoothing factor of the sketch's throttle. */
    static constexpr float drawTimeSmoothing = 0.7356421947479248f;

    bool pressed = false;
    const int meterId;
    const bool interactive;
    const bool hardDirtyOnly;
    const QNTMeterDescriptor* const descriptor;
    const bool inSideStrip;
    bool redrawAll = false;
    bool compositeChanged = false;
    int drawingOrder = 0;
    int language = 12;
    bool doubleClickFocus = false;
    bool dark = false;
    bool active = true;
    int focusedParameter = -1;
    bool shown = false;
    bool ownDim = false;
    bool externalDim = false;
    bool dimmed = false;
    std::shared_ptr<SkiaCanvasWithBackingTexture> offscreenCanvas;
    float drawTimeAverage = 0.0f;

private:
    bool needsRendering (const SkiaDrawLayer& layer, bool force) const noexcept;
    void renderLayer (SkiaDrawLayer& layer, const corvane::sk::SkMatrix& deviceMatrix,
                      corvane::sk::SkColorType colourType);
    Rectangle<int> renderLayers (const corvane::sk::SkMatrix& deviceMatrix, corvane::sk::SkColorType colourType,
                                 bool force, bool upload);

    std::deque<SkiaDrawLayer> layers;
    std::vector<std::shared_ptr<KVXSketchControl>> controls;
    int layerPixelWidth = 0, layerPixelHeight = 0;
};
} // namespace juce

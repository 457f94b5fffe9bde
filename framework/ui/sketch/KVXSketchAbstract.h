#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/skia/KVXAnimation.h"
#include "framework/ui/sketch/QNTSketch.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"
#include "framework/ui/widgets/KVXKeyHandler.h"
#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace juce
{
class KVXControl;
class KVXSketchControl;

/** Base of a GPU-composited display made of meter views: it decides which views are drawn, gives
    each drawn view an offscreen surface of its rectangle, re-renders only views that changed,
    skips views that draw too slowly, glides the parameter values it shows, routes mouse events to
    the topmost view and moves keyboard focus between its views and the editor's controls.

    Made, prepared, composited and destroyed on the drawing thread. The mouse and key members run
    on the message thread under the sketch host's mutex, which the drawing thread holds only while
    it replaces the sketch; what both threads touch (the pane flag, the focused element, the
    double-click focus mode, the value animation) is atomic.
*/
class KVXSketchAbstract : public KVXSignals::Trackable, public KVXKeyHandler
{
public:
    /** Number of parameters whose values the sketch follows. */
    static constexpr unsigned numParameters = QNT0007ParameterSpecs::count;

    /** Size in editor points and how views are drawn. Either way a layer's drawing is rasterised
        by the canvas on the CPU. Raster (gpu false): the layers are composited into the view's
        pixels on the CPU and the changed pixels uploaded into the view's texture. GPU: each layer
        keeps a texture of its own, uploaded only when that layer is rendered, and GL composites
        the layers into the view's framebuffer and the view, dimmed or not, into the window.
    */
    struct Size
    {
        int width = 0;
        int height = 0;
        bool gpu = false;
    };

    /** Pointers into the value arrays of one parameter. */
    struct ParameterView
    {
        float* real = nullptr;
        bool* changed = nullptr;
        bool* rose = nullptr;
        bool* fell = nullptr;
    };

    /** A gesture the host opens or closes for a parameter. */
    struct Gesture
    {
        unsigned parameterIndex = 0;
        bool begin = false;

        bool operator== (const Gesture&) const = default;
    };

    /** One value slot of the host: {latest, earlier} normalised values of one timer tick. */
    using ValueSlot = std::atomic<uint64_t>;
    using ValueSlots = std::array<ValueSlot, numParameters>;

    static uint64_t packValues (float latest, float earlier) noexcept;
    static float latestOf (uint64_t pair) noexcept;
    static float earlierOf (uint64_t pair) noexcept;

    /** x and width of the advanced pane, points; a pane-bound view is drawn while it overlaps it. */
    static constexpr float paneX = 492.0f;
    static constexpr float paneWidth = 240.0f;

    /** Opacity of a dimmed view: the 8-bit alpha of 0.4 the raster path's layer gets. */
    static constexpr float dimOpacity = 102.0f / 255.0f;

    /** A view's smoothed draw time from which it is skipped, milliseconds. */
    static constexpr float drawTimeLimit = 4.1666665f;

    explicit KVXSketchAbstract (Size size);
    ~KVXSketchAbstract() override;

    KVXSketchAbstract (const KVXSketchAbstract&) = delete;
    KVXSketchAbstract& operator= (const KVXSketchAbstract&) = delete;

    //==============================================================================
    /** Per-frame hook before the draw list is built. */
    virtual void updateViews() {}

    /** Called at the end of prepareSurfaces. */
    virtual void framePrepared() {}

    /** The host's transport position and tempo (drawing thread). */
    virtual void setHostTimeInfo (double firstValue, double tempo);
    virtual void hostTimeChanged (double) {}

    /** Whether a view holds keyboard focus. */
    virtual bool hasFocusedElement() const { return focusedElement.load() != -1; }

    bool keyDown (const KeyEvent& event) override;
    bool keyUp (const KeyEvent& event) override;
    bool isKeyTarget (const Component*) override { return hasFocusedElement(); }

    /** Hands the editor's sketch controls to every view, which keeps those of its parameter.
        Drawing thread, while the host builds the sketch.
    */
    virtual void setControls (const std::vector<std::shared_ptr<KVXSketchControl>>& controls);

    /** Whether the display takes the dragged files. Message thread, under the host's mutex. */
    virtual bool isInterestedInFileDrag (const StringArray&) { return false; }

    /** Files dropped at (x, y) in editor points: the display appends the parameter changes they
        ask for. Message thread, under the host's mutex.
    */
    virtual void filesDropped (const StringArray&, int /*x*/, int /*y*/, std::vector<QNTSketch::Request>&) {}

    /** Every view's meter restarts; every dirty view is re-rendered this frame. */
    virtual void restartMeters();

    /** After the views took a new dark-mode state. */
    virtual void themeChanged() {}

    /** After the advanced-pane flag changed. */
    virtual void paneStateChanged() {}

    //==============================================================================
    /** Adds a view, keeping the list stably sorted by drawing order. At construction only. */
    void addView (std::shared_ptr<QNTSketch> view);

    /** Takes the host's value slots once per frame: the first values at once, later ones with
        the 100 ms glide, rose and fell flags for both edges of a change within one tick. A rise of
        Reset Meters restarts every meter in the same frame.
    */
    void updateParameterValues (bool newValues, ValueSlots& slots);

    /** Per layout id, the parameters whose state dims it: the view dims while any is set. */
    void setElementStates (const std::map<int, std::map<int, bool>>& states);

    /** Prepares the frame: surfaces at scale (rendering scale x window scale) when the geometry
        changed, the one-second tick, the draw list, new surfaces and every drawn view's
        updateFrame. With a GL context that is not active, nothing happens; without one (tests of
        the rules) no GPU context and no surfaces are made.
    */
    void prepareSurfaces (OpenGLContext* context, float scale, bool geometryChanged);

    /** Renders the drawn views that need it and composites them, in drawing order within
        [lowest, highest], into target (pane-bound views only) or the current framebuffer. When
        that framebuffer is a window compositor's picture, the views' quads go to the compositor.
        GL context current.
    */
    void composite (KVXRenderTarget* target, int lowest, int highest, KVXWindowCompositor* compositor = nullptr);

    /** Routes a mouse event (kinds of QNTSketch::MouseKind) to the topmost view under it. The
        requests of the views and the gestures to open or close are appended whether or not the
        event is taken, and a release closes every held gesture: the caller applies both after
        every event. Returns whether a view took it.
    */
    bool handleMouse (int kind, const MouseEvent& event, std::vector<QNTSketch::Request>& requests,
                      std::vector<Gesture>& gestures);

    /** When the display needs its next frame, in seconds of the sketch clock: 0 (at once) while
        what it shows still moves (a view rendered this frame, the value glide runs, a layer waits
        for an unforced draw), the next one-second tick while only marks that wait for a forced
        draw are left, infinity when nothing would change. Drawing thread, after composite.
    */
    double nextFrameTime() const;

    /** Releases every view's surfaces and the GPU context (GL context closing). */
    void releaseGPUResources();

    //==============================================================================
    /** Whether the view is left out of the draw list by the advanced pane. */
    bool isCulledByPane (const QNTSketch& view) const noexcept;

    const std::vector<std::shared_ptr<QNTSketch>>& getViews() const noexcept { return views; }
    const std::vector<std::shared_ptr<QNTSketch>>& getDrawList() const noexcept { return drawList; }
    KVXGPUContext* getGPUContext() const noexcept { return ownGPUContext.get(); }

    Size size;
    std::vector<ParameterView> targetValues;
    std::vector<ParameterView> shownValues;
    std::set<int> hiddenLayoutIds;
    bool firstValuesPending = true;
    std::atomic<bool> advancedPaneOpen{false};
    float paneOffset = 0.0f;
    unsigned hoverIndex = 0;
    int hoverKind = -1;
    bool underMouse = false;
    int focusedControlParameter = -1;
    std::atomic<int> focusedElement{-1};
    std::atomic<bool> doubleClickFocusMode{false};
    std::map<int, std::vector<unsigned>> keyTargets;
    std::function<KVXControl*(unsigned)> controlLookup;
    std::vector<unsigned> heldParameters;

    std::array<float, numParameters> targetNormalised{}, shownNormalised{}, targetReal{}, shownReal{};
    std::array<bool, numParameters> targetChanged{}, shownChanged{}, targetRose{}, shownRose{}, targetFell{},
        shownFell{};

    KVXAnimation valueAnimation;
    /** Cleared after the first update; while set the next change jumps instead of gliding. */
    bool skipNextGlide = true;
    float lastDisplayScale = 0.0f;
    bool fullRedrawThisFrame = true;
    double lastTick = 0.0;
    /** A view was rendered in the current frame. */
    bool renderedThisFrame = false;

private:
    void applyValue (unsigned index, float value) noexcept;
    void makeSurface (QNTSketch& view);
    void renderView (SkiaCanvasWithBackingTexture& canvas, QNTSketch& view, bool fullRedraw);
    void renderViewOnGPU (SkiaCanvasWithBackingTexture& canvas, QNTSketch& view, bool fullRedraw);
    bool needsRendering (QNTSketch& view) const;
    bool dispatch (unsigned index, int kind, const MouseEvent& event, std::vector<QNTSketch::Request>& requests);
    bool moveFocusFromElement (bool backwards);

    std::vector<std::shared_ptr<QNTSketch>> views;
    std::vector<std::shared_ptr<QNTSketch>> drawList;
    std::unique_ptr<KVXGPUContext> ownGPUContext;
};
} // namespace juce

#pragma once

#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/surface/SkSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{
/** A component drawn with the canvas through JUCE's own paint path: the canvas draws on the CPU
    into a cached image of the component at the context's pixel scale, and the image is drawn into
    the graphics context. For large static artwork and JUCE-drawn pieces outside the layer tree.

    Painted wherever JUCE paints it (message thread, or JUCE's GL thread when it renders components
    into a GL image), never on two threads at once.
*/
class KVXSkiaJuceComponent : public Component
{
public:
    KVXSkiaJuceComponent() = default;
    ~KVXSkiaJuceComponent() override;

    /** Draws `paintSkia`'s output at the context's physical pixel scale. The image is kept while
        the component size and the scale stay the same.
    */
    void paint (Graphics& g) override;

    /** The subclass's drawing, in logical coordinates, onto a cleared canvas. Empty here. */
    virtual void paintSkia (corvane::sk::SkCanvas* canvas);

    /** The cached image (null before the first paint and for a zero-sized component). */
    const Image& getCachedImage() const noexcept { return image; }

private:
    void releaseImage();

    corvane::sk::sk_sp<corvane::sk::SkSurface> surface;
    float imageScale = 1.0f;
    Image image;
    std::unique_ptr<Image::BitmapData> imagePixels;
    Point<int> imageComponentSize;

    JUCE_DECLARE_NON_COPYABLE (KVXSkiaJuceComponent)
};

/** Draws `draw`'s output into `area` of `g` through a fresh image at the context's physical pixel
    scale; the canvas's origin is the area's top-left corner. Nothing for an area of width or height
    0 (the function is not called); an empty function throws std::bad_function_call. Wherever JUCE
    paints.
*/
void paintWithSkia (Graphics& g, const std::function<void (corvane::sk::SkCanvas*)>& draw, Rectangle<float> area);
} // namespace juce

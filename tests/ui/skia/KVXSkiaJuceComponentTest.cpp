// Canvas drawing through JUCE's own paint path, into a software image at a pixel scale.

#include "framework/ui/skia/KVXSkiaJuceComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace juce;
using namespace corvane::sk;

namespace
{
class KVXSkiaJuceComponentTest : public ::testing::Test
{
protected:
    ScopedJuceInitialiser_GUI juce;
};

// A red bar 10.5 logical pixels wide over the left of the area, full height.
void drawBar (SkCanvas* canvas)
{
    SkPaint paint;
    paint.setColor (SK_ColorRED);
    paint.setAntiAlias (true);
    canvas->drawRect (SkRect::MakeWH (10.5f, 100.0f), paint);
}

class BarComponent : public KVXSkiaJuceComponent
{
public:
    void paintSkia (SkCanvas* canvas) override
    {
        ++paints;
        drawBar (canvas);
    }

    int paints = 0;
};

/** An image of `logical` size at `scale`, cleared, and a context drawing into it at that scale. */
struct ScaledTarget
{
    ScaledTarget (Point<int> logical, float scale)
        : image (Image::ARGB, static_cast<int> (static_cast<float> (logical.x) * scale),
                 static_cast<int> (static_cast<float> (logical.y) * scale), true, SoftwareImageType()),
          g (image)
    {
        g.addTransform (AffineTransform::scale (scale));
    }

    Image image;
    Graphics g;
};

/** Alpha and red of a pixel (unpremultiplied red is 255 wherever the bar covers any of it). */
void expectCoverage (const Image& image, int x, int y, int alpha)
{
    const auto colour = image.getPixelAt (x, y);
    EXPECT_NEAR (colour.getAlpha(), alpha, 1) << "pixel (" << x << ", " << y << ")";

    if (alpha > 0)
    {
        EXPECT_EQ (colour.getRed(), 255) << "pixel (" << x << ", " << y << ")";
    }
}

struct ScaleCase
{
    float scale;
    int lastFull, edge, edgeAlpha; // device columns: last wholly covered, the partial one, its alpha
};

// 10.5 × scale: at 1 column 10 is half covered; at 2 the bar ends on column 21's left edge.
const ScaleCase scaleCases[] = {{1.0f, 9, 10, 128}, {2.0f, 20, 21, 0}};
} // namespace

TEST_F (KVXSkiaJuceComponentTest, PaintsAtTheContextsPixelScale)
{
    for (const auto& c : scaleCases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale));
        BarComponent component;
        component.setSize (20, 10);
        ScaledTarget target ({20, 10}, c.scale);

        component.paint (target.g);

        EXPECT_EQ (component.getCachedImage().getWidth(), static_cast<int> (20 * c.scale));
        EXPECT_EQ (component.getCachedImage().getHeight(), static_cast<int> (10 * c.scale));
        expectCoverage (target.image, 0, 0, 255);
        expectCoverage (target.image, c.lastFull, target.image.getHeight() - 1, 255);
        expectCoverage (target.image, c.edge, 1, c.edgeAlpha);
        expectCoverage (target.image, c.edge + 1, 1, 0);
    }
}

TEST_F (KVXSkiaJuceComponentTest, KeepsItsImageWhileSizeAndScaleStayTheSame)
{
    BarComponent component;
    component.setSize (20, 10);

    struct Case
    {
        const char* step;
        float scale;
        Point<int> size;
        bool sameImage;
        int imageWidth;
    };

    const Case cases[] = {
        {"first paint", 1.0f, {20, 10}, false, 20}, {"same scale", 1.0f, {20, 10}, true, 20},
        {"new scale", 2.0f, {20, 10}, false, 40},   {"same again", 2.0f, {20, 10}, true, 40},
        {"new size", 2.0f, {25, 10}, false, 50},    {"zero width: no image", 2.0f, {0, 10}, false, 0},
    };

    // Held, so a new image can never take the old one's address.
    Image previous;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        component.setSize (c.size.x, c.size.y);
        ScaledTarget target ({std::max (1, c.size.x), c.size.y}, c.scale);
        const auto paintsBefore = component.paints;

        component.paint (target.g);

        const auto& image = component.getCachedImage();
        EXPECT_EQ (image.getPixelData() != nullptr && image.getPixelData() == previous.getPixelData(), c.sameImage);
        EXPECT_EQ (component.getCachedImage().getWidth(), c.imageWidth);
        EXPECT_EQ (component.paints - paintsBefore, c.imageWidth > 0 ? 1 : 0);
        previous = image;
    }
}

TEST_F (KVXSkiaJuceComponentTest, PaintWithSkiaDrawsIntoTheAreaAtTheContextsScale)
{
    for (const auto& c : scaleCases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale));
        ScaledTarget target ({40, 10}, c.scale);
        int calls = 0;

        paintWithSkia (target.g,
                       [&] (SkCanvas* canvas)
                       {
                           ++calls;
                           drawBar (canvas);
                       },
                       {10.0f, 2.0f, 20.0f, 6.0f});

        EXPECT_EQ (calls, 1);
        const auto origin = static_cast<int> (10 * c.scale);
        expectCoverage (target.image, origin - 1, static_cast<int> (4 * c.scale), 0);
        expectCoverage (target.image, origin, static_cast<int> (4 * c.scale), 255);
        expectCoverage (target.image, origin + c.lastFull, static_cast<int> (4 * c.scale), 255);
        expectCoverage (target.image, origin + c.edge, static_cast<int> (4 * c.scale), c.edgeAlpha);
        expectCoverage (target.image, origin, static_cast<int> (2 * c.scale) - 1, 0); // above the area
    }
}

TEST_F (KVXSkiaJuceComponentTest, PaintWithSkiaOnAnEmptyAreaNeverCallsTheFunction)
{
    ScaledTarget target ({20, 10}, 1.0f);
    int calls = 0;
    const std::function<void (SkCanvas*)> count = [&] (SkCanvas*) { ++calls; };

    for (const auto& area : {Rectangle<float> (2, 2, 0, 5), Rectangle<float> (2, 2, 5, 0)})
        paintWithSkia (target.g, count, area);

    EXPECT_EQ (calls, 0);
    EXPECT_THROW (paintWithSkia (target.g, {}, {0, 0, 5, 5}), std::bad_function_call);
}

// The CPU helper that painter pixel tests draw through: the layer's byte order and scale.

#include "tools/snapshot/SnapshotRenderer.h"
#include "tools/snapshot/SnapshotScenes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane::sk;
using namespace corvane::snapshot;

TEST (PaintToRaster, DrawsThePainterAtTheScaleInRGBAOrder)
{
    // Red over the left half, green over the right.
    FunctionPainter painter (
        [] (SkCanvas* canvas)
        {
            SkPaint paint;
            paint.setColor (SK_ColorGREEN);
            canvas->drawRect (SkRect::MakeXYWH (5, 0, 100, 4), paint);
            paint.setColor (SK_ColorRED);
            canvas->drawRect (SkRect::MakeWH (5, 4), paint);
        });

    struct Case
    {
        float scale;
        int width, height; // ceil (size × scale)
    };

    for (const auto& c : {Case{1.0f, 10, 4}, Case{2.0f, 20, 8}, Case{3.0f, 30, 12}})
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale));
        const auto pixels = paintToRaster (painter, 10, 4, c.scale);
        ASSERT_EQ (pixels.width, c.width);
        ASSERT_EQ (pixels.height, c.height);

        const auto edge = static_cast<int> (5 * c.scale);
        EXPECT_EQ (pixels.at (0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ (pixels.at (edge - 1, c.height - 1), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ (pixels.at (edge, 0), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ (pixels.at (c.width - 1, c.height - 1), (Rgba{0, 255, 0, 255}));
    }

    EXPECT_EQ (painter.paints.load(), 3);
}

// The scroll bar painted on a drawing thread while the message thread scrolls, resizes, hovers and
// recolours it. Run under ThreadSanitizer by tools/sanitize.sh; in the normal run it checks that
// every painted frame holds one whole thumb.

#include "ui/RasterPainting.h"

#include "framework/ui/widgets/KVXScrollBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace juce;
using namespace corvane_ui_test;

TEST (KVXScrollBarPaintThreadsTest, PaintingWhileTheBarChanges)
{
    const ScopedJuceInitialiser_GUI juce;
    constexpr int width = 8, height = 200, changes = 20000;
    constexpr uint32_t thumbColour = 0xff204060;

    KVXScrollBar bar (true);
    bar.scaffold->setColour (ScrollBar::trackColourId, 0xff102030);
    bar.scaffold->setColour (ScrollBar::thumbColourId, thumbColour);
    bar.setSize (width, height);
    bar.setRangeLimits (0.0, 1000.0);
    bar.setCurrentRange (0.0, 100.0);
    const auto painter = std::static_pointer_cast<KVXScrollBar::Painter> (bar.scaffold->painter.load());

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    int framesWithoutThumb = 0;

    std::thread drawing (
        [&]
        {
            bar.scaffold->layerSize = {width, height};

            while (!stop.load())
            {
                const auto raster =
                    paintRaster (width, height, 1.0f, [&] (sk::SkCanvas& canvas) { painter->paint (&canvas); });
                bool thumbSeen = false;

                for (int y = 0; y < height && !thumbSeen; ++y)
                    thumbSeen = raster.at (4, y).a == 255;

                framesWithoutThumb += thumbSeen ? 0 : 1;
                ++frames;
            }
        });

    // Every change below keeps a thumb of at least 16 pixels inside the bar.
    while (frames.load() == 0)
        std::this_thread::yield();

    for (int i = 0; i < changes; ++i)
    {
        bar.setCurrentRange (static_cast<double> (i % 900), 100.0 + i % 50);
        painter->hovered = i % 3 == 0;

        if (i % 100 == 0)
            bar.setRangeLimits (0.0, 1000.0 + i % 500);

        if (i % 250 == 0)
            bar.scaffold->setColour (ScrollBar::thumbColourId, i % 500 == 0 ? thumbColour : 0xff406080);
    }

    const auto framesDuringChanges = frames.load();
    stop = true;
    drawing.join();

    EXPECT_GT (framesDuringChanges, 0);
    EXPECT_EQ (framesWithoutThumb, 0);
}

// The clickable link: which addresses a click hands to the web-page launcher, the cursor, and the
// painter's text and underline as the text changes.

#include "framework/ui/widgets/text/KVXClickableLink.h"
#include "platform/web/KVXWebPageLauncher.h"

#include "ui/GLTestSupport.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
const bool fontsInstalled = useDataHomeForFonts (true);

class KVXClickableLinkTest : public GuiTestSuite
{
};

MouseEvent clickOn (Component& component)
{
    const Point<float> where{5.0f, 5.0f};
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), where,
                       ModifierKeys (ModifierKeys::leftButtonModifier), MouseInputSource::defaultPressure,
                       MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                       MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &component, &component, now,
                       where, now, 1, false);
}

/** A dialog that would close on a click reaching it. */
struct ClickParent : Component
{
    void mouseDown (const MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

TEST_F (KVXClickableLinkTest, AClickOpensOnlyAnHttpAddressExactlyAsGiven)
{
    struct Case
    {
        const char* name;
        const char* address;
        std::vector<std::string> opened; // what the launcher's starting step receives
    };

    const Case cases[] = {
        {"empty address", "", {}},
        {"https page", "https://example.com/manual", {"https://example.com/manual"}},
        {"query kept as written, not re-encoded",
         "HTTP://example.com/find?q=a+b&flag",
         {"HTTP://example.com/find?q=a+b&flag"}},
        // Reaches the opener as one literal argument, never through a shell.
        {"command text inside an http address",
         "https://example.com/$(touch /tmp/x)",
         {"https://example.com/$(touch /tmp/x)"}},
        {"command text alone", "$(touch /tmp/x)", {}},
        {"backquoted command", "`touch /tmp/x`", {}},
        {"an executable file", "/usr/bin/xterm", {}},
        {"file scheme", "file:///usr/bin/xterm", {}},
        {"javascript scheme", "javascript:alert(1)", {}},
        {"ftp scheme", "ftp://example.com/file", {}},
        {"scheme without a host", "https://", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::string> opened;
        const KVXWebPageLauncher::ScopedHook hook (
            [&opened] (const std::string& address)
            {
                opened.push_back (address);
                return true;
            });

        ClickParent parent;
        KVXClickableLink link;
        parent.addAndMakeVisible (link);
        link.setBounds (0, 0, 30, 24);
        link.setLink ("?", c.address);

        link.mouseDown (clickOn (link));

        EXPECT_EQ (opened, c.opened);
        EXPECT_EQ (parent.clicks, 0) << "the click is the link's alone";
    }
}

TEST_F (KVXClickableLinkTest, PointingHandAlsoWithoutAnAddress)
{
    for (const char* address : {"", "https://example.com"})
    {
        SCOPED_TRACE (address);
        KVXClickableLink link;
        link.setLink ("?", address);
        link.mouseEnter (clickOn (link));
        EXPECT_EQ (link.getMouseCursor(), MouseCursor (MouseCursor::PointingHandCursor));
    }
}

TEST_F (KVXClickableLinkTest, UnderlineFollowsTheTextAfterEveryChange)
{
    // The link is painted again after each change of text, as a frame would: a painter that shaped
    // only its first text would keep the first underline.
    struct Case
    {
        const char* text;
        int width;
        int height;
    };

    const Case cases[] = {{"?", 30, 24}, {"User Manual", 160, 30}, {"Hi", 60, 24}};

    KVXClickableLink link;
    auto& painter = *std::dynamic_pointer_cast<KVXClickableLink::Painter> (link.scaffold->painter.load());
    const auto underline = Rgba::premul (KVXClickableLink::Painter::underlineColour);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        link.setLink (c.text, "https://example.com");
        link.scaffold->bounds = {0, 0, c.width, c.height};

        KVXShapedText expected;
        expected.shape (c.text, KVXClickableLink::Painter::textFont());
        const auto& b = expected.bounds;
        const float x = static_cast<float> (c.width) / 2.0f - (b.fLeft + b.fRight) / 2.0f;
        const float y = static_cast<float> (c.height) / 2.0f - (b.fTop + b.fBottom) / 2.0f - 2.0f;
        const float lineY = b.fBottom + y + KVXClickableLink::Painter::underlineGap;

        const auto raster =
            paintRaster (c.width, c.height + 8, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });

        // The 2-point line fully covers the first pixel row starting at or below its top edge; its
        // ends are anti-aliased, so only columns a pixel inside them are checked.
        const int row = static_cast<int> (std::ceil (lineY - 1.0f));
        const int left = static_cast<int> (std::ceil (b.fLeft + x)) + 1;
        const int right = static_cast<int> (std::floor (b.fRight + x)) - 2;
        ASSERT_LT (left, right);
        EXPECT_TRUE (pixelNear (raster, left, row, underline, 2));
        EXPECT_TRUE (pixelNear (raster, right, row, underline, 2));
        EXPECT_EQ (raster.at (right + 4, row).a, 0) << "the line ends with the text";
        EXPECT_EQ (raster.at (left - 4, row).a, 0) << "the line starts with the text";
    }
}
} // namespace

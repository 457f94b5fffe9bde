// corvane-snapshot as a user runs it: the PNG it writes, its options and its errors.

#include "tools/RenderTestSupport.h"

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/widgets/KVXDimming.h"
#include "product/layout/QNTControlTable.h"
#include "tools/snapshot/WindowScenes.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using namespace render_test;

const std::string program = CORVANE_SNAPSHOT_PROGRAM;

/** Takes DISPLAY away for its lifetime; the programs started meanwhile inherit that. */
class NoDisplay
{
public:
    NoDisplay()
    {
        if (const auto* display = std::getenv ("DISPLAY"))
            saved = display;

        unsetenv ("DISPLAY");
    }

    ~NoDisplay()
    {
        if (saved)
            setenv ("DISPLAY", saved->c_str(), 1);
    }

private:
    std::optional<std::string> saved;
};

/** Whether a pixel carries the learn frame's pink: the hue of 0xFF1493 (327.6 degrees) within 20
    degrees, with a chroma (largest minus smallest channel) of at least 30. Blending the pink over
    a grey keeps its hue, so the glow passes over the window's greys; anti-aliasing and the
    window's slightly tinted greys are what the tolerance is for. */
bool isLearnPink (juce::Colour c)
{
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    const int high = std::max ({r, g, b}), low = std::min ({r, g, b});

    if (high - low < 30 || high != r)
        return false;

    const float hue = std::fmod (360.0f + 60.0f * static_cast<float> (g - b) / static_cast<float> (high - low), 360.0f);
    return std::abs (hue - 327.6f) <= 20.0f;
}

std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }
} // namespace

TEST (SnapshotProgram, WritesTheSceneAtTheScaleAsked)
{
    TempFolder folder;

    struct Case
    {
        const char* scale;
        int factor;
    };

    for (const auto& c : {Case{"1", 1}, Case{"2", 2}})
    {
        SCOPED_TRACE (std::string ("scale ") + c.scale);
        const auto out = folder / (std::string ("tree-") + c.scale + ".png");
        const auto result = run (program, {"--scene", "tree", "--scale", c.scale, "--frames", "2", "--out", out});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 320 * c.factor);
        EXPECT_EQ (image.getHeight(), 220 * c.factor);

        // The scene's background, and the red chip three levels down at (30, 50), 44 × 26.
        const auto background = image.getPixelAt (5 * c.factor, 100 * c.factor);
        EXPECT_EQ (background.getARGB(), 0xff202428u);
        const auto chip = image.getPixelAt (34 * c.factor, 63 * c.factor);
        EXPECT_EQ (chip.getARGB(), 0xffff0000u);
    }
}

TEST (SnapshotProgram, LayoutSceneDrawsTheThemeAsked)
{
    TempFolder folder;
    const auto document = juce::KVDrawingJSON{}.getDocument();

    struct Case
    {
        const char* theme;
        int themeNumber;
    };

    for (const auto& c : {Case{"light", 0}, Case{"dark", 1}})
    {
        SCOPED_TRACE (c.theme);
        const auto out = folder / (std::string ("layout-") + c.theme + ".png");
        const auto result = run (program, {"--scene", "layout", "--theme", c.theme, "--language", "en", "--out", out});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 732);
        EXPECT_EQ (image.getHeight(), 388);

        // The main pane's preset bar and the advanced pane's bottom bar, clear of rules and labels.
        struct Probe
        {
            const char* entry;
            const char* tag;
            int x, y;
        };

        // Elements whose colour differs between the themes (the bottom strips are dark in both).
        for (const auto& probe : {Probe{"bg", "preset bar", 200, 350}, Probe{"bg-adv", "advanced pane", 600, 160}})
        {
            SCOPED_TRACE (probe.tag);
            uint32_t expected = 0;

            for (const auto& element : document->at (probe.entry))
                if (element.value ("tag", "") == probe.tag)
                    expected =
                        element.at (juce::KVDrawingJSON::themeKey (c.themeNumber)).at ("fill").at (1).get<uint32_t>();

            EXPECT_EQ (image.getPixelAt (probe.x, probe.y).getARGB(), expected);
        }
    }
}

TEST (SnapshotProgram, WidgetsSceneDrawsTheThemeAndDimsBelowTheModalViewer)
{
    TempFolder folder;

    struct Case
    {
        const char* theme;
        int themeNumber;
    };

    for (const auto& c : {Case{"light", 0}, Case{"dark", 1}})
    {
        SCOPED_TRACE (c.theme);
        const auto out = folder / (std::string ("widgets-") + c.theme + ".png");
        const auto result = run (program, {"--scene", "widgets", "--theme", c.theme, "--out", out});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 900);
        EXPECT_EQ (image.getHeight(), 630);

        const auto colourOf = [&c] (int32_t id, bool themed)
        {
            for (const auto& [entry, colour] : juce::KVXLookAndFeel::buildColourScheme (c.themeNumber, themed))
                if (entry == id)
                    return colour;
            ADD_FAILURE() << "no colour " << id;
            return uint32_t{};
        };

        // The page between the panels takes the theme.
        EXPECT_EQ (image.getPixelAt (5, 340).getARGB(), colourOf (juce::KVXLookAndFeel::frameworkColour11, true));

        // Inside the "Below" button under the viewer: the button's fill 0xFF5F5F6F under the dimming
        // colour at half opacity, blended in 8 bits (±2).
        const auto dimming = juce::Colour (colourOf (juce::KVXLookAndFeel::dimmingColour, false));
        const auto expected = juce::Colour (0xFF5F5F6Fu).overlaidWith (dimming.withAlpha (juce::dimmingAlpha (0.5f)));
        const auto dimmed = image.getPixelAt (700, 396);
        EXPECT_NEAR (dimmed.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (dimmed.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (dimmed.getBlue(), expected.getBlue(), 2);
    }
}

TEST (SnapshotProgram, ExplainsWhatItCannotDo)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        bool withoutDisplay;
        int exitCode;
        std::string says; // in standard output for exit 0, else in standard error
    };

    const Case cases[] = {
        {"help", {"--help"}, false, 0, "--scene NAME"},
        {"help lists the scenes", {"--help"}, false, 0, "tree"},
        {"no X display", {"--scene", "tree"}, true, 2, "no X display"},
        {"unknown scene", {"--scene", "nowhere"}, false, 2, "no scene called \"nowhere\""},
        {"no scene", {"--frames", "2"}, false, 2, "--scene is required"},
        {"scale out of range", {"--scene", "tree", "--scale", "0"}, false, 2, "--scale takes a number"},
        {"frames not a number", {"--scene", "tree", "--frames", "many"}, false, 2, "--frames takes a number"},
        {"unknown option", {"--colour", "red"}, false, 2, "unknown option: --colour"},
        {"help lists the layout scene", {"--help"}, false, 0, "layout"},
        {"unknown theme", {"--scene", "layout", "--theme", "grey"}, false, 2, "--theme takes light or dark"},
        {"unknown language", {"--scene", "layout", "--language", "xx"}, false, 2, "--language takes a language code"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::optional<NoDisplay> noDisplay;

        if (c.withoutDisplay)
            noDisplay.emplace();

        const auto result = run (program, c.arguments);
        EXPECT_TRUE (result.exitedWith (c.exitCode)) << result.err;
        EXPECT_NE ((c.exitCode == 0 ? result.out : result.err).find (c.says), std::string::npos)
            << result.out << result.err;
    }
}

TEST (SnapshotProgram, EditorSceneIsTheWindowAtItsDefaultSize)
{
    TempFolder folder;

    struct Case
    {
        const char* scale;
        int width, height; // the pane closed: 492 x 388 points
    };

    for (const auto& c : {Case{"1", 492, 388}, Case{"2", 984, 776}})
    {
        SCOPED_TRACE (std::string ("scale ") + c.scale);
        const auto out = folder / (std::string ("editor-") + c.scale + ".png");
        const auto result = run (program, {"--scene", "editor", "--scale", c.scale, "--out", out});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        // The last column is still the window, opaque, not an empty margin.
        EXPECT_EQ (image.getPixelAt (c.width - 1, c.height / 2).getAlpha(), 255);
    }
}

TEST (SnapshotProgram, MidiLearnSceneFramesEveryWindowAtItsOwnEdges)
{
    using Editor = juce::KVXAudioProcessorEditor;
    TempFolder folder;
    const auto out = folder / "midi-learn.png";
    const auto result = run (program, {"--scene", "midi-learn", "--out", out});
    ASSERT_TRUE (result.exitedWith (0)) << result.err;

    const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getBounds(), corvane::snapshot::learnPictureArea());

    for (const auto& panel : corvane::snapshot::learnPanels())
    {
        SCOPED_TRACE (std::to_string (panel.percent) + " %, pane " + (panel.paneOpen ? "open" : "closed"));
        const auto& a = panel.area;
        const float scale = static_cast<float> (a.getWidth()) /
                            static_cast<float> (panel.paneOpen ? Editor::openWidth : Editor::closedWidth);
        const auto at = [&] (float x, float y)
        { return image.getPixelAt (a.getX() + static_cast<int> (x), a.getY() + static_cast<int> (y)); };
        const float w = static_cast<float> (a.getWidth()), h = static_cast<float> (a.getHeight());

        // Pink a pixel inside each edge, a quarter, half and three quarters along it.
        for (const float t : {0.25f, 0.5f, 0.75f})
        {
            for (const auto& [x, y, edge] : {std::tuple{t * w, 1.0f, "top"}, std::tuple{t * w, h - 2.0f, "bottom"},
                                             std::tuple{1.0f, t * h, "left"}, std::tuple{w - 2.0f, t * h, "right"}})
            {
                const auto pixel = at (x, y);
                EXPECT_TRUE (isLearnPink (pixel)) << edge << " edge at " << t << ": " << describe (pixel);
            }
        }

        // None in the middle: the centre of every control that lies 48 points or more inside the
        // window (the glow fades out within about 25).
        const float inside = 48.0f;
        for (unsigned i = 0; i < 22; ++i)
        {
            const auto& r = QNTControlTable::descriptor (i).bounds;
            const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
            const float pointsWide = w / scale;

            if ((!panel.paneOpen && QNTControlTable::settings (i).pane == 2) || cx < inside || cy < inside ||
                cx > pointsWide - inside || cy > static_cast<float> (Editor::windowHeight) - inside)
                continue;

            const auto pixel = at (cx * scale, cy * scale);
            EXPECT_FALSE (isLearnPink (pixel)) << "centre of control " << i << ": " << describe (pixel);
        }

        // Where the closed window's right edge was, an opened pane shows no frame: it followed.
        if (panel.paneOpen)
        {
            const auto pixel = at (static_cast<float> (Editor::closedWidth) * scale - 2.0f, h / 2);
            EXPECT_FALSE (isLearnPink (pixel)) << "old right edge: " << describe (pixel);
        }
    }
}

TEST (SnapshotProgram, MenusSceneShowsTheMenuWhereTheWindowWasClicked)
{
    using namespace corvane::snapshot;
    TempFolder folder;

    struct Case
    {
        const char* theme;
        int themeNumber;
    };

    for (const auto& c : {Case{"light", 0}, Case{"dark", 1}})
    {
        SCOPED_TRACE (c.theme);
        const auto out = folder / (std::string ("menus-") + c.theme + ".png");
        const auto result = run (program, {"--scene", "menus", "--theme", c.theme, "--out", out});
        ASSERT_TRUE (result.exitedWith (0)) << result.err;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());

        // The window at the margin, the menu reaching beyond it, opened at the clicked point in
        // the theme's menu colour.
        EXPECT_GE (image.getWidth(), 492 + 2 * windowSceneGap);
        EXPECT_GT (image.getHeight(), 388 + 2 * windowSceneGap);

        uint32_t background = 0;
        for (const auto& [entry, colour] : juce::KVXLookAndFeel::buildColourScheme (c.themeNumber, true))
            if (entry == juce::PopupMenu::backgroundColourId)
                background = colour;

        const auto inside = image.getPixelAt (windowSceneGap + menuClickX + 3, windowSceneGap + menuClickY + 3);
        EXPECT_EQ (inside.getARGB(), background) << describe (inside);
    }
}

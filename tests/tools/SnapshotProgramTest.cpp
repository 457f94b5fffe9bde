// corvane-snapshot as a user runs it: the PNG it writes, its options and its errors.

#include "tools/RenderTestSupport.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/KVDrawingJSON.h"
#include "framework/ui/widgets/KVXDimming.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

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

        for (const auto& probe :
             {Probe{"bg", "preset bar", 200, 350}, Probe{"bg-adv", "advanced bottom bar", 600, 377}})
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

// The editor's popup-menu items: headers that choose nothing, and custom items whose highlight
// keeps a one-pixel margin and whose click closes every menu later, not at once.

#include "framework/editor/menus/KVXPopupMenu.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"

#include "editor/EditorUITestSupport.h"
#include "ui/GLTestSupport.h"

// X11's event-type macro would replace JUCE's class name.
#undef KeyPress

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace juce;
using namespace corvane_editor_test;

namespace
{
// Fixture for the popup-menu tests: it adds to the editor UI fixture a window-manager atoms object
// shared by the whole suite, which the click test asks whether an X display exists.
class KVXPopupMenuTest : public EditorUITest
{
protected:
    static void SetUpTestSuite()
    {
        // Created before the base suite is set up and released only after it is torn down, so the
        // atoms exist for the base suite's whole lifetime.
        atoms = std::make_unique<WindowManagerAtoms>();
        EditorUITest::SetUpTestSuite();
    }

    static void TearDownTestSuite()
    {
        EditorUITest::TearDownTestSuite();
        atoms.reset();
    }

    // Installed as JUCE's default while the tests run, as an editor installs it.
    std::shared_ptr<KVXLookAndFeelWrapper> lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();

    // Static inline, so each test in the suite sees this one instance.
    static inline std::unique_ptr<WindowManagerAtoms> atoms;
};

/** The component's pixels as JUCE paints it, in a cleared image of its size. */
Image paintedImage (Component& component)
{
    // The last argument clears the image to fully transparent pixels, so any nonzero alpha
    // afterwards came from the component's own painting.
    Image image (Image::ARGB, component.getWidth(), component.getHeight(), true);
    Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Scans row by row and stops at the first pixel with nonzero alpha; an image with no pixels gives
// false.
bool anyPixelDrawn (const Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

/** A content component of a fixed size. */
std::unique_ptr<Component> contentOfSize (int width, int height)
{
    auto content = std::make_unique<Component>();
    content->setSize (width, height);
    return content;
}
} // namespace

TEST_F (KVXPopupMenuTest, HeaderIsAnItemThatChoosesNothing)
{
    PopupMenu menu;
    KVXPopupMenu::addHeader (menu, "Plugin Settings");
    menu.addItem (5, "Undo");

    std::vector<const PopupMenu::Item*> items;
    // Collects the menu's top-level items in the order they were added, so the header added first
    // is expected at index 0.
    for (PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());

    ASSERT_EQ (items.size(), 2u);
    const auto& header = *items[0];
    EXPECT_EQ (header.itemID, -1);
    EXPECT_EQ (header.text, "Plugin Settings");
    EXPECT_EQ (header.subMenu, nullptr);
    ASSERT_NE (dynamic_cast<KVXPopupMenu::Header*> (header.customComponent.get()), nullptr);
    // Being not triggered automatically means a click on the header picks nothing.
    EXPECT_FALSE (header.customComponent->isTriggeredAutomatically());
    EXPECT_EQ (header.customComponent->getName(), "Plugin Settings");
}

TEST_F (KVXPopupMenuTest, HeaderSizeAndPaintComeFromTheFrameworkLookAndFeel)
{
    struct Case
    {
        const char* title;
        bool frameworkLookAndFeel;
    };
    // The same title appears twice, once with the framework look-and-feel and once with a plain
    // JUCE one, so only the look-and-feel differs between those two cases.
    const Case cases[] = {{"Presets", true}, {"A rather longer section title", true}, {"Presets", false}};
    LookAndFeel_V4 plain;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.title << (c.frameworkLookAndFeel ? "" : ", plain look-and-feel"));
        KVXPopupMenu::Header header;
        header.setName (c.title);
        if (!c.frameworkLookAndFeel)
            header.setLookAndFeel (&plain);

        // These sentinels show whether getIdealSize writes anything. With the plain look-and-feel,
        // the expected size stays at 33 by 44, so the header must leave both values untouched.
        int width = 33, height = 44;
        header.getIdealSize (width, height);

        int expectedWidth = 33, expectedHeight = 44;
        if (c.frameworkLookAndFeel)
            lookAndFeel->measurePopupMenuItem (c.title, false, -1, expectedWidth, expectedHeight, PopupMenu::Options(),
                                               true);
        EXPECT_EQ (width, expectedWidth);
        EXPECT_EQ (height, expectedHeight);

        // Gives at least a 40 by 10 area to paint into even when the measured size is tiny. For
        // example, in the plain case 33 by 44 becomes 40 by 44.
        header.setSize (std::max (width, 40), std::max (height, 10));
        EXPECT_EQ (anyPixelDrawn (paintedImage (header)), c.frameworkLookAndFeel);
        header.setLookAndFeel (nullptr);
    }
}

TEST_F (KVXPopupMenuTest, CustomItemHighlightKeepsAOnePixelMargin)
{
    struct Case
    {
        int width, height;
    };
    // These cases include sizes at the edges: 3 by 3 leaves exactly one interior pixel, 2 by 2
    // leaves none, and 0 by 0 only checks the ideal size.
    const Case cases[] = {{40, 16}, {3, 3}, {2, 2}, {0, 0}};
    const Colour highlight (0xFF2050A0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        KVXPopupMenu::CustomComponent item (contentOfSize (c.width, c.height), 850);
        int width = -1, height = -1;
        // The -1 values must be overwritten with the content's own size.
        item.getIdealSize (width, height);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
        EXPECT_TRUE (item.getContent().isVisible());
        EXPECT_EQ (item.getContent().getParentComponent(), &item);

        if (c.width == 0)
            continue; // nothing to paint into

        item.setSize (c.width, c.height);
        item.setColour (PopupMenu::highlightedBackgroundColourId, highlight);
        EXPECT_FALSE (anyPixelDrawn (paintedImage (item))) << "no highlight while not highlighted";

        item.setHighlighted (true);
        const auto image = paintedImage (item);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                // A pixel counts as inside when it is one pixel in from every edge. For 40 by 16
                // that is x from 1 to 38 and y from 1 to 14; for 2 by 2 no pixel qualifies, so
                // every pixel must be transparent.
                const bool inside = x >= 1 && y >= 1 && x < c.width - 1 && y < c.height - 1;
                EXPECT_EQ (image.getPixelAt (x, y), inside ? highlight : Colour()) << x << ", " << y;
            }
    }
}

TEST_F (KVXPopupMenuTest, CustomItemClickClosesEveryMenuLater)
{
    // This test fails without a display rather than skipping.
    if (!atoms->haveDisplay())
    {
        ADD_FAILURE() << "no X display to show a menu on";
        return;
    }

    auto custom = std::make_unique<KVXPopupMenu::CustomComponent> (contentOfSize (120, 40), 850);
    // The raw pointer is taken before ownership moves into the menu, so the test can still reach
    // the item later to click it.
    auto* item = custom.get();
    PopupMenu menu;
    KVXPopupMenu::addHeader (menu, "Diagnostics");
    menu.addCustomItem (-1, std::move (custom), nullptr, "Diagnostics text");
    menu.addItem (3, "Copy");

    struct Outcome
    {
        bool done = false;
        // Starts at -2 so it cannot be mistaken for the 0 that a dismissed menu reports.
        int result = -2;
    };
    // The callback captures its own copy of the shared pointer, so the outcome stays alive for as
    // long as the callback does.
    auto outcome = std::make_shared<Outcome>();
    menu.showMenuAsync (PopupMenu::Options().withTargetScreenArea ({100, 100, 1, 1}),
                        [outcome] (int result)
                        {
                            outcome->done = true;
                            outcome->result = result;
                        });

    ASSERT_TRUE (pumpUntil ([item] { return item->isShowing(); })) << "the menu never showed";

    leftClick (*item);
    // This is checked right after the click, before any pumping, so it proves the close is
    // deferred.
    EXPECT_FALSE (outcome->done) << "the click itself closes nothing";

    ASSERT_TRUE (pumpUntil ([outcome] { return outcome->done; })) << "the menu was never closed";
    EXPECT_EQ (outcome->result, 0) << "dismissed, nothing chosen";
}

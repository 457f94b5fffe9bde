/*
 * Tests the look and feel's colour scheme against a table written in designer terms, and tests the
 * shared wrapper that JUCE uses as its default look and feel. buildColourScheme gives the
 * theme-independent ids first and then the themed ones, and together they must equal
 * designedScheme in order. setTheme must update both the palette and JUCE's colour table, so
 * expectScheme reads each id through both. Theme 1 is dark, and themes 0 and 2 are light.
 */
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace juce;

namespace
{
// The scheme written the way its designer describes it (alpha over black or white, grey
// brightnesses, hues), so a slip in the table of ARGB values shows up here.
uint32_t black (int alpha) { return Colours::black.withAlpha (static_cast<uint8> (alpha)).getARGB(); }
uint32_t white (int alpha) { return Colours::white.withAlpha (static_cast<uint8> (alpha)).getARGB(); }
// Hue 0 and saturation 0 give a neutral grey, so the brightness alone sets all three channels, for
// example 0.95 gives 0xF2 each.
uint32_t grey (float brightness) { return Colour (0.0f, 0.0f, brightness, static_cast<uint8> (255)).getARGB(); }
uint32_t hsb (float h, float s, float b, int alpha) { return Colour (h, s, b, static_cast<uint8> (alpha)).getARGB(); }

struct SchemeEntry
{
    int32_t id;
    uint32_t light, dark;
};

// Row order matters: the first nine rows have the same colour in both themes and match
// buildColourScheme (theme, false), while the remaining rows match the themed list in the same
// order.
std::vector<SchemeEntry> designedScheme()
{
    return {
        {0x3000001, 0xFF5F5F6Fu, 0xFF5F5F6Fu},
        {0x3000002, 0xFF474753u, 0xFF474753u},
        {0x3000003, white (0xF2), white (0xF2)},
        {0x3000004, white (0xBF), white (0xBF)},
        {ToggleButton::tickColourId, white (255), white (255)},
        {TextEditor::outlineColourId, 0xFF7F7F8Bu, 0xFF7F7F8Bu},
        {TextEditor::focusedOutlineColourId, white (255), white (255)},
        {TextEditor::textColourId, white (255), white (255)},
        {TextEditor::highlightColourId, hsb (0.5472222f, 0.67f, 0.78f, 102), hsb (0.5472222f, 0.67f, 0.78f, 102)},
        {0x3000005, black (0xD9), white (0xD9)},
        {0x3000006, grey (0.95f), grey (0.05f)},
        {0x300000B, 0xFFF7F7F7u, 0xFF1A1A1Au},
        {0x3000007, hsb (0.6666667f, 0.14414415f, 1.0f, 140), hsb (0.6666667f, 0.14414415f, 1.0f, 140)},
        {0x3000008, grey (0.95f), grey (0.225f)},
        {0x3000009, grey (0.95f), grey (0.165f)},
        {PopupMenu::textColourId, black (0xD9), white (0xD9)},
        {PopupMenu::highlightedTextColourId, black (0xD9), white (0xD9)},
        {PopupMenu::highlightedBackgroundColourId, hsb (0.5972222f, 0.8f, 1.0f, 76),
         hsb (0.5972222f, 0.75f, 1.0f, 166)},
        {PopupMenu::backgroundColourId, grey (0.95f), grey (0.165f)},
        {TooltipWindow::backgroundColourId, grey (0.95f), grey (0.22f)},
        {TooltipWindow::textColourId, black (0xD9), white (0xD9)},
        {ScrollBar::trackColourId, black (0x26), white (0x26)},
        {ScrollBar::thumbColourId, grey (0.45f), grey (0.65f)},
    };
}

// Each id must be present in the palette and give the same ARGB there and through findColour, so a
// theme switch that updates only one of the two fails here.
void expectScheme (const KVXLookAndFeel& lookAndFeel, bool dark)
{
    for (const auto& entry : designedScheme())
    {
        SCOPED_TRACE (testing::Message() << "id 0x" << std::hex << entry.id << (dark ? " dark" : " light"));
        const auto expected = dark ? entry.dark : entry.light;
        const auto* colour = lookAndFeel.getPalette().find (entry.id);
        ASSERT_NE (colour, nullptr);
        EXPECT_EQ (colour->load(), expected);
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), expected);
    }
}

// The GUI initialiser is built before and destroyed after each test body, so every widget and look
// and feel a test creates lives inside it.
class KVXLookAndFeelTest : public ::testing::Test
{
    ScopedJuceInitialiser_GUI juce;
};
} // namespace

TEST_F (KVXLookAndFeelTest, SchemeListsHoldEveryIdOnceInOrder)
{
    for (const auto theme : {0, 1, 2})
    {
        SCOPED_TRACE (theme);
        // The false list followed by the true list must reproduce designedScheme row by row, with
        // dark colours only for theme 1.
        auto all = KVXLookAndFeel::buildColourScheme (theme, false);
        const auto themed = KVXLookAndFeel::buildColourScheme (theme, true);
        EXPECT_EQ (all.size(), 9u);
        all.insert (all.end(), themed.begin(), themed.end());

        const auto designed = designedScheme();
        ASSERT_EQ (all.size(), designed.size());

        for (size_t i = 0; i < all.size(); ++i)
        {
            EXPECT_EQ (all[i].first, designed[i].id);
            EXPECT_EQ (all[i].second, theme == 1 ? designed[i].dark : designed[i].light);
        }
    }
}

TEST_F (KVXLookAndFeelTest, ThemeSwitchesPaletteAndColourTable)
{
    KVXLookAndFeel lookAndFeel;
    // A fresh look and feel starts on theme 2, which uses the light colours.
    EXPECT_EQ (lookAndFeel.getTheme(), 2);
    EXPECT_EQ (lookAndFeel.getPalette().size(), designedScheme().size());
    expectScheme (lookAndFeel, false);

    const struct Case
    {
        int theme;
        bool dark;
    } cases[] = {{1, true}, {0, false}, {1, true}, {2, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.theme);
        lookAndFeel.setTheme (c.theme);
        EXPECT_EQ (lookAndFeel.getTheme(), c.theme);
        expectScheme (lookAndFeel, c.dark);
    }

    // 0x300000A is not in the scheme and must still be absent after all the switches.
    EXPECT_EQ (lookAndFeel.getPalette().find (0x300000A), nullptr);
}

// The wrapper is the default look and feel only while some shared_ptr from sharedInstance is
// alive; once the last one is released the default is something else again.
TEST_F (KVXLookAndFeelTest, DefaultLookAndFeelIsOursExactlyWhileAHolderLives)
{
    const auto isOurs = []
    { return dynamic_cast<KVXLookAndFeelWrapper*> (&LookAndFeel::getDefaultLookAndFeel()) != nullptr; };
    EXPECT_FALSE (isOurs());

    auto first = KVXLookAndFeelWrapper::sharedInstance();
    auto second = KVXLookAndFeelWrapper::sharedInstance();
    // A second call while the first is held returns the same instance, not a new one.
    EXPECT_EQ (first, second);
    EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), first.get());

    // JUCE's own widgets take their colours from it.
    first->setTheme (1);
    TextEditor editor;
    PopupMenu menu;
    EXPECT_EQ (editor.findColour (TextEditor::highlightColourId), first->findColour (TextEditor::highlightColourId));
    // The dark popup background is grey (0.165f): 0.165 × 255 = 42.1, so each channel is 0x2A.
    EXPECT_EQ (LookAndFeel::getDefaultLookAndFeel().findColour (PopupMenu::backgroundColourId).getARGB(), 0xFF2A2A2Au);

    // With one of two holders released the wrapper stays the default; the weak_ptr then shows that
    // releasing the second destroys it.
    first.reset();
    EXPECT_TRUE (isOurs()) << "one holder is still alive";
    const std::weak_ptr<KVXLookAndFeelWrapper> watch = second;
    second.reset();
    EXPECT_TRUE (watch.expired());
    EXPECT_FALSE (isOurs());

    // A call after expiry builds a fresh instance, so the dark theme set on the old one is not
    // carried over.
    auto again = KVXLookAndFeelWrapper::sharedInstance();
    EXPECT_TRUE (isOurs());
    EXPECT_EQ (again->getTheme(), 2) << "a new instance starts light";
}

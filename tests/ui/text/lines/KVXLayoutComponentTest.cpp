// The window artwork of both panes: which lists a data change rebuilds, the document's colours, and
// a broken drawing element that must not take the painting thread down.

#include "framework/ui/text/lines/KVXLayoutComponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace juce;
using nlohmann::json;

namespace
{
constexpr int width = 732;
constexpr int height = 388;

// The editor language whose code ("none") the translation file never holds, so merging the file
// leaves the test documents' own entries alone.
constexpr int32_t otherLanguage = 12;

json rectangle (float x, float y, float w, float h, uint32_t argb)
{
    return {{"default", {{"fill", {"f", argb}}}},
            {"dark", {{"fill", {"f", argb}}}},
            {"sk_pts", {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}},
            {"sk_verbs", {0, 1, 1, 1, 5}},
            {"bounds", {x, y, w, h}}};
}

// Background over (0, 0, 100, 100); group labels over (40, 40, 20, 20), one colour per language.
json documentWith (uint32_t backgroundColour, uint32_t englishLabel, uint32_t otherLabel)
{
    return {{"bg", {rectangle (0, 0, 100, 100, backgroundColour)}},
            {"clump-labels",
             {{"en", {rectangle (40, 40, 20, 20, englishLabel)}}, {"none", {rectangle (40, 40, 20, 20, otherLabel)}}}},
            {"flags", {{"arm", json::array()}}}};
}

const Point<int> backgroundPoint{10, 10};
const Point<int> labelPoint{50, 50};

class KVXLayoutComponentTest : public ::testing::Test
{
protected:
    void TearDown() override { holder->json = original; }

    /** Every layout component made while this holder lives draws from `document`. */
    void useDocument (const json& document) { holder->json = std::make_shared<KVDrawingJSON> (document); }

    static Image paint (KVXLayoutComponent& component)
    {
        Image image (Image::ARGB, width, height, true, SoftwareImageType());
        Graphics g (image);
        component.paint (g);
        return image;
    }

    ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<KVDrawingData> holder = KVDrawingData::sharedInstance();
    std::shared_ptr<KVDrawingJSON> original = holder->json;
};

TEST_F (KVXLayoutComponentTest, RebuildsOnlyTheListsTheChangeConcerns)
{
    const uint32_t oldBackground = 0xff102030, oldLabel = 0xff405060, oldOther = 0xff708090;
    const uint32_t newBackground = 0xffa01010, newLabel = 0xff10a010, newOther = 0xff1010a0;

    struct Case
    {
        const char* name;
        KVXLayoutComponent::Data data;
        uint32_t background;
        uint32_t label;
    };

    const Case cases[] = {
        {"nothing changed", {0, 0, {}}, oldBackground, oldLabel},
        {"language only", {otherLanguage, 0, {}}, oldBackground, newOther},
        {"hidden set", {0, 0, {4}}, newBackground, newLabel},
        {"theme", {0, 1, {}}, newBackground, newLabel},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        useDocument (documentWith (oldBackground, oldLabel, oldOther));
        KVXLayoutComponent component (0, 0, false);
        component.setBounds (0, 0, width, height);
        paint (component);

        // Lists read again from here on show the new colours; kept lists the old ones.
        useDocument (documentWith (newBackground, newLabel, newOther));
        component.setData (c.data);
        const auto image = paint (component);

        EXPECT_EQ (image.getPixelAt (backgroundPoint.x, backgroundPoint.y).getARGB(), c.background);
        EXPECT_EQ (image.getPixelAt (labelPoint.x, labelPoint.y).getARGB(), c.label);
    }
}

TEST_F (KVXLayoutComponentTest, BrokenElementKeepsThePreviousDrawing)
{
    const uint32_t background = 0xff204060, label = 0xff608040;

    struct Case
    {
        const char* name;
        const char* entry;
    };

    // Each change below rebuilds both lists, so a fault in either must leave both as they were.
    const Case cases[] = {{"broken background", "bg"}, {"broken group label", "clump-labels"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        useDocument (documentWith (background, label, label));
        KVXLayoutComponent component (0, 0, false);
        component.setBounds (0, 0, width, height);
        paint (component);

        auto broken = documentWith (0xffff0000, 0xffff0000, 0xffff0000);
        const json notAnElement = {{"sk_pts", "not points"}, {"sk_verbs", {0}}};
        auto& target = std::string (c.entry) == "bg" ? broken["bg"] : broken["clump-labels"]["en"];
        target.push_back (notAnElement);
        useDocument (broken);

        component.setData ({0, 1, {7}});
        Image image;
        EXPECT_NO_THROW (image = paint (component));

        EXPECT_EQ (image.getPixelAt (backgroundPoint.x, backgroundPoint.y).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (labelPoint.x, labelPoint.y).getARGB(), label);
    }
}

TEST_F (KVXLayoutComponentTest, HiddenSetDecidesTheHidingElements)
{
    const uint32_t background = 0xff204060, hiding = 0xffc08000;
    auto document = documentWith (background, background, background);
    auto shownWhileHidden = rectangle (0, 0, 20, 20, hiding);
    shownWhileHidden["hideIfParametersVisible"] = {3, 5};
    document["bg"].push_back (shownWhileHidden);

    struct Case
    {
        std::set<unsigned int> hidden;
        uint32_t expected;
    };

    const Case cases[] = {{{}, background}, {{3}, background}, {{3, 5}, hiding}, {{3, 5, 9}, hiding}};

    useDocument (document);
    KVXLayoutComponent component (0, 0, false);
    component.setBounds (0, 0, width, height);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.hidden));
        component.setData ({0, 0, c.hidden});
        EXPECT_EQ (paint (component).getPixelAt (backgroundPoint.x, backgroundPoint.y).getARGB(), c.expected);
    }
}

// The fill colour of the element with `tag` in the document's `entry`, for the theme.
uint32_t fillOf (const json& document, const std::string& entry, const std::string& tag, int theme)
{
    for (const auto& element : document.at (entry))
        if (element.value ("tag", "") == tag)
        {
            // An element the same in both themes has only its "default" style.
            const auto key =
                element.contains (KVDrawingJSON::themeKey (theme)) ? KVDrawingJSON::themeKey (theme) : "default";
            return element.at (key).at ("fill").at (1).get<uint32_t>();
        }

    ADD_FAILURE() << "no element " << tag << " in " << entry;
    return 0;
}

TEST_F (KVXLayoutComponentTest, BothPanesShowTheDocumentsColours)
{
    const auto document = original->getDocument();

    struct Case
    {
        bool advancedPane;
        const char* tag;
        Point<int> point; // inside the element, clear of rules and labels
    };

    const Case cases[] = {
        {false, "preset bar", {200, 350}},
        {false, "side column", {460, 120}},
        {true, "advanced pane", {600, 160}},
        {true, "advanced bottom bar", {600, 377}},
    };

    for (const int theme : {0, 1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.tag) + " theme " + std::to_string (theme));
            KVXLayoutComponent component (0, theme, c.advancedPane);
            component.setBounds (0, 0, width, height);
            const auto image = paint (component);
            const auto expected = fillOf (*document, c.advancedPane ? "bg-adv" : "bg", c.tag, theme);

            EXPECT_EQ (image.getPixelAt (c.point.x, c.point.y).getARGB(), expected);
        }
}
} // namespace

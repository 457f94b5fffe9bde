// The window's HUD panel and the rules a parameter's value applies to other controls, driven
// through a small product description (this product's HUD and rule tables are empty): a HUD
// button bound to a parameter, values that hide and show controls, a control that follows the
// disabled state of the one it depends on, requests for parameters the processor lacks, and a
// pair of parameters edited by one range control, and the right-click menu's target on the HUD and
// on the display's sketch controls.

#include "editor/EditorUITestSupport.h"
#include "framework/ui/controls/KVXRangeControl.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/menus/KVXEditorMenus.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "product/ProductTestSupport.h"
#include "product/layout/QNTControlTable.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using corvane_editor_test::pumpUntil;
using P = QNT0007Parameters;

namespace
{
/** The product's tables with the rules under test:
    - a HUD panel holding one button for Sidechain Listen (off, on);
    - Ratio's values hide and show Color and Warmth: 2:1 hides Color and shows Warmth, 4:1 hides
      Warmth and shows Color, 8:1 (past the hide lists) shows both, 20:1 (past every list) leaves
      them as they are;
    - Sidechain Source at Internal switches Sidechain Trim off, and Sidechain HPF is enabled only
      while its one master, Sidechain Trim, is (Master On/Off no longer lists it). */
QNTControlTable::Table testTable()
{
    auto table = QNTControlTable::productTable();

    auto& ratio = table[P::ratio].descriptor;
    ratio.hideLists = {{P::color}, {P::warmth}};
    ratio.showLists = {{P::warmth}, {P::color}, {P::color, P::warmth}};

    auto& source = table[P::sidechainSource].descriptor;
    source.disableMap = {{0.0f, {P::sidechainTrim}}};
    source.dependents = {P::sidechainTrim};
    table[P::sidechainTrim].descriptor.dependents = {P::sidechainHPF};
    table[P::sidechainHPF].descriptor.collectsMasters = 1;

    auto& power = table[P::masterOnOff].descriptor.dependents;
    power.erase (std::remove (power.begin(), power.end(), int32_t (P::sidechainHPF)), power.end());
    return table;
}

QNTHUDDescription testHUD()
{
    QNTHUDDescription hud;
    hud.panel = {250, 300, 40, 30};

    QNTHUDItem listen;
    listen.parameter = P::sidechainListen;
    listen.bounds = {254, 304, 30, 22};
    listen.states = {{0.0f, "Off"}, {1.0f, "On"}};
    hud.items = {listen};
    return hud;
}

/** What the host hears of one parameter. */
struct HostRecord : AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    std::vector<float> values;
    int gestures = 0;
};

class EditorHUDTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>
{
protected:
    void SetUp() override
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::open);
        prefs.uiScale.set (100);
        prefs.language.set (KVXLanguage::English);
        prefs.darkMode.set (KVXUserPrefs::DarkMode::off);
        prefs.tooltips.set (KVXUserPrefs::Tooltips::enabled);
        KVXAudioProcessorEditor::hudReplacement() = testHUD();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        KVXAudioProcessorEditor::hudReplacement().reset();
    }

    void open()
    {
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
        ASSERT_EQ (editor->hudControl->getButtons().size(), 1u);
    }

    /** Sets a parameter as the host does and lets one timer tick carry it to the window. */
    void setReal (unsigned index, float real)
    {
        processor->parameters[index]->setValueNotifyingHost (normaliseParameter (index, real));
        editor->timerCallback();
    }

    KVXTextButton& hudButton() const { return *editor->hudControl->getButtons().front(); }
    KVXControl& control (unsigned index) const { return *editor->controls.at (index); }
    float real (unsigned index) const { return processor->parameters[index]->getRealValue(); }

    const QNTControlTable::Table table = testTable();
    const QNTControlTable::ScopedReplacement replacement{table};
    std::unique_ptr<KVXAudioProcessor> processor = std::make_unique<KVXAudioProcessor>();
    std::unique_ptr<KVXAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorHUDTest, AClickOnTheHUDSetsItsParameterAndTheParameterMovesTheButton)
{
    processor->parameters[P::sidechainListen]->setValueNotifyingHost (1.0f);
    open();

    // The panel sits where the description puts it, above the controls and under the toolbars.
    auto& hud = *editor->hudControl;
    EXPECT_EQ (hud.getBounds(), Rectangle<int> (250, 300, 40, 30));
    const auto& root = *editor->root;
    EXPECT_EQ (root.getIndexOfChildComponent (&hud), root.getIndexOfChildComponent (editor->sideColumn.get()) + 1);
    EXPECT_EQ (root.getIndexOfChildComponent (editor->bannerToolbar.get()), root.getIndexOfChildComponent (&hud) + 1);

    // The window opens with the button at the parameter's value.
    EXPECT_EQ (hudButton().getState(), 1u);

    // A press the window routes itself, as it does the pointer's, lands on the button and asks for
    // Off; the host hears the value without a gesture.
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));
    HostRecord host;
    processor->parameters[P::sidechainListen]->addListener (&host);

    auto* peer = editor->getPeer();
    const auto at = peer->globalToLocal (hudButton().localPointToGlobal (Point<float> (15, 11)));
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (MouseInputSource::InputSourceType::mouse, at, ModifierKeys(), 0.0f, 0.0f, now);
    peer->handleMouseEvent (MouseInputSource::InputSourceType::mouse, at,
                            ModifierKeys (ModifierKeys::leftButtonModifier), MouseInputSource::defaultPressure, 0.0f,
                            now + 1);
    peer->handleMouseEvent (MouseInputSource::InputSourceType::mouse, at, ModifierKeys(), 0.0f, 0.0f, now + 100);

    EXPECT_EQ (real (P::sidechainListen), 0.0f);
    EXPECT_EQ (host.values, std::vector<float> ({0.0f}));
    EXPECT_EQ (host.gestures, 0);
    processor->parameters[P::sidechainListen]->removeListener (&host);

    // The host moves the parameter: the button follows on the next tick.
    for (const float value : {1.0f, 0.0f, 1.0f})
    {
        SCOPED_TRACE (value);
        setReal (P::sidechainListen, value);
        EXPECT_EQ (hudButton().getState(), unsigned (value));
    }
}

TEST_F (EditorHUDTest, RequestsForParametersTheProcessorLacksChangeNothing)
{
    open();

    struct Case
    {
        const char* name;
        unsigned index;
        bool sets;
    };

    const Case cases[] = {
        {"one past the last parameter", unsigned (P::count), false},
        {"an index that is negative as an int", 0xffffffffu, false},
        {"a parameter of the processor", P::sidechainListen, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> before;
        for (auto* parameter : processor->parameters)
            before.push_back (parameter->getValue());

        const auto wanted = before[P::sidechainListen] < 0.5f ? 1.0f : 0.0f;
        editor->hudControl->valueRequestSignal.emit (c.index, wanted);

        for (unsigned i = 0; i < P::count; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (processor->parameters[i]->getValue(), c.sets && i == c.index ? wanted : before[i]);
        }
    }
}

TEST_F (EditorHUDTest, AValueHidesAndShowsTheControlsItLists)
{
    open();

    struct Case
    {
        const char* name;
        float ratio; // real value, the list position
        bool colorVisible, warmthVisible;
    };

    // One after the other: each step starts from what the one before left.
    const Case steps[] = {
        {"2:1 hides Color, shows Warmth", 0, false, true},
        {"4:1 hides Warmth, shows Color", 1, true, false},
        {"20:1 lies past every list: nothing changes", 3, true, false},
        {"8:1 lies past the hide lists: shows both", 2, true, true},
        {"2:1 again", 0, false, true},
    };

    for (const auto& c : steps)
    {
        SCOPED_TRACE (c.name);
        setReal (P::ratio, c.ratio);
        // Later ticks apply the controls' availability again; a hidden control stays hidden.
        editor->timerCallback();
        EXPECT_EQ (control (P::color).isVisible(), c.colorVisible);
        EXPECT_EQ (control (P::warmth).isVisible(), c.warmthVisible);
    }
}

TEST_F (EditorHUDTest, AControlFollowsTheDisabledStateOfTheControlItDependsOn)
{
    processor->parameters[P::sidechainSource]->setValueNotifyingHost (0.0f);
    open();

    // The window opens with the source Internal: the trim is off, and the filter with it.
    EXPECT_TRUE (control (P::sidechainTrim).isControlDisabled());
    EXPECT_TRUE (control (P::sidechainHPF).isControlDisabled());

    struct Case
    {
        const char* name;
        float source; // Sidechain Source, real: 0 Internal, 1 External
        bool trimDisabled;
    };

    const Case steps[] = {
        {"External: the trim applies, and so does the filter", 1, false},
        {"Internal: the trim is off, and the filter with it", 0, true},
        {"External again", 1, false},
    };

    for (const auto& c : steps)
    {
        SCOPED_TRACE (c.name);
        setReal (P::sidechainSource, c.source);
        EXPECT_EQ (control (P::sidechainTrim).isControlDisabled(), c.trimDisabled);
        EXPECT_EQ (control (P::sidechainHPF).isControlDisabled(), c.trimDisabled);
    }
}

TEST_F (EditorHUDTest, ABrokenDependencyTableThrowsOutOfRange)
{
    open();

    struct Case
    {
        const char* name;
        unsigned master;
        int32_t dependent;
        const char* text;
    };

    const Case cases[] = {
        {"a dependent past the last parameter", P::ratio, int32_t (P::count), "array::at"},
        {"a dependent whose masters do not include the parameter", P::threshold, P::sidechainHPF,
         "map::at:  key not found"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto broken = table;
        broken[c.master].descriptor.dependents.push_back (c.dependent);
        const QNTControlTable::ScopedReplacement brokenTable (broken);
        const auto value = processor->parameters[c.master]->getValue();
        corvane_product_test::expectThrowsWithText<std::out_of_range> (
            [&] { editor->setControlValue (c.master, value, value); }, c.text);
    }
}

TEST_F (EditorHUDTest, TheTooltipAndLanguageCommandsReachTheHUD)
{
    {
        KVXUserPrefs prefs;
        prefs.tooltips.set (KVXUserPrefs::Tooltips::disabled);
    }

    open();
    EXPECT_FALSE (hudButton().tooltipsEnabled);

    auto& menus = editor->getMenuDriver();

    for (const bool expected : {true, false})
    {
        SCOPED_TRACE (expected);
        menus.toggleTooltips();
        EXPECT_EQ (hudButton().tooltipsEnabled, expected);
    }

    // Each language gives every state its drawing anew (this product's document has none to show).
    const auto before = hudButton().getPainter().content.load();
    ASSERT_NE (before, nullptr);
    menus.setLanguage (KVXLanguage::French);
    EXPECT_NE (hudButton().getPainter().content.load(), before);
}

TEST_F (EditorHUDTest, ARangePartnerMakesOneRangeControlOfTwoParameters)
{
    // Threshold and Ratio become one range control; Ratio's own row would put it in the advanced
    // pane, but the pair goes where its first parameter's row says.
    auto ranged = table;
    ranged[P::threshold].descriptor.rangePartner = P::ratio;
    ranged[P::ratio].settings.pane = 2;
    const QNTControlTable::ScopedReplacement rangedTable (ranged);
    open();

    auto* range = dynamic_cast<KVXRangeControl*> (control (P::threshold).getParentComponent());
    ASSERT_NE (range, nullptr);
    EXPECT_EQ (&control (P::threshold), &range->getLowSlider());
    EXPECT_EQ (&control (P::ratio), &range->getHighSlider());

    const auto holds = [range] (const KVXMetaComponent& container)
    {
        return std::count_if (container.heldChildren.begin(), container.heldChildren.end(),
                              [range] (const auto& child) { return child.get() == range; });
    };

    EXPECT_EQ (range->getParentComponent(), editor->mainArea.get());
    EXPECT_EQ (holds (*editor->mainArea), 1);
    EXPECT_EQ (holds (*editor->advancedPane), 0);
    const auto& bounds = ranged[P::threshold].descriptor.bounds;
    EXPECT_EQ (range->getBounds() + editor->mainArea->getPosition(),
               Rectangle<int> (int (bounds.x), int (bounds.y), int (bounds.width), int (bounds.height)));

    // Every other parameter still has its own control, outside the pair.
    for (unsigned i = 0; i < P::count; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_NE (editor->controls.at (i), nullptr);
        EXPECT_EQ (editor->controls[i]->getIndex(), i);
        EXPECT_EQ (editor->controls[i]->getParentComponent() == range, i == P::threshold || i == P::ratio);
    }

    // The host moves either parameter: its handle follows on the next tick.
    struct Case
    {
        unsigned index;
        float normalised;
    };

    const Case cases[] = {{P::threshold, 0.25f}, {P::ratio, 1.0f}, {P::threshold, 0.75f}, {P::ratio, 0.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        processor->parameters[c.index]->setValueNotifyingHost (c.normalised);
        editor->timerCallback();
        const auto expected = processor->parameters[c.index]->getValue();
        EXPECT_EQ (control (c.index).getNormalisedValue(), expected);
    }

    editor.reset();
}

TEST_F (EditorHUDTest, TheRightClickMenuTargetsTheHUDItemUnderAPointNoControlHolds)
{
    // Sidechain Listen's button lies over Master Mix's control; HQ Mode's and Link Mode's overlap
    // each other on the free space above Ratio.
    auto hud = testHUD();
    QNTHUDItem quality;
    quality.parameter = P::hqMode;
    quality.bounds = {150, 90, 30, 20};
    quality.states = {{0.0f, "Off"}, {1.0f, "On"}};
    QNTHUDItem link = quality;
    link.parameter = P::linkMode;
    link.bounds = {160, 95, 40, 20};
    hud.items.push_back (quality);
    hud.items.push_back (link);
    KVXAudioProcessorEditor::hudReplacement() = hud;

    // Only showing controls are targets: the window goes on the display.
    editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));

    constexpr auto none = std::optional<unsigned>();

    struct Case
    {
        const char* name;
        Point<int> at;    // root coordinates
        bool clickedRoot; // false: no clicked component, as for the options task button
        std::optional<unsigned> parameter;
    };

    const Case cases[] = {
        {"inside both overlapping items: the first listed", {165, 100}, true, P::hqMode},
        {"on the first item's top-left corner", {150, 90}, true, P::hqMode},
        {"on the first item's right edge, inside the second", {180, 100}, true, P::linkMode},
        {"inside the second item only", {195, 112}, true, P::linkMode},
        {"below both items, over no control", {195, 115}, true, none},
        {"a control over a HUD item wins", {260, 310}, true, P::masterMix},
        {"without a clicked component only the HUD is searched", {260, 310}, false, P::sidechainListen},
        {"without a clicked component, off every item", {120, 140}, false, none},
    };

    auto& menus = editor->getMenuDriver();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto context = menus.makeContext (c.at, c.clickedRoot ? editor->root.get() : nullptr);
        EXPECT_EQ (context.parameter, c.parameter);

        // The menu opens with the target's name, or with the plug-in's own section.
        const auto menu = KVXEditorMenus::contextMenu (context);
        PopupMenu::MenuItemIterator first (menu, false);
        ASSERT_TRUE (first.next());
        EXPECT_EQ (first.getItem().text,
                   c.parameter ? String (P::descriptors()[*c.parameter].name) : String ("Plugin Settings"));
    }
}

TEST_F (EditorHUDTest, TheRightClickMenuTargetsASketchControlOrItsMeter)
{
    // Ratio and Color become controls of the display's Sidechain Meter; Ratio's rectangle now
    // runs across the top of Threshold and of the top-bar readout.
    auto sketched = table;
    for (const auto index : {P::ratio, P::color})
    {
        sketched[index].descriptor.controlStyle = 12;
        sketched[index].settings.sketchId = QNT0007Meters::sidechainMeter;
    }
    sketched[P::ratio].descriptor.bounds = {0, 0, 200, 20};
    const QNTControlTable::ScopedReplacement sketchedTable (sketched);

    editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));

    // The display gives Color a shape of its own (control coordinates); Ratio has none.
    auto& color = dynamic_cast<KVXSketchControl&> (control (P::color));
    color.getSketchPainter().hitRect.store ({10, 10, 30, 30});
    const auto colorAt = color.getBounds().getPosition() + editor->mainArea->getPosition();

    // Only the first parameter's lock flag is set: a lock item shows the meter's first parameter.
    std::array<bool, P::count> locks{};
    locks[P::ratio] = true;
    processor->pluginState.setParameterLockStates (locks);

    constexpr auto none = std::optional<int32_t>();
    const int32_t meter = QNT0007Meters::sidechainMeter;

    struct Case
    {
        const char* name;
        Point<int> at; // root coordinates
        unsigned parameter;
        std::optional<int32_t> meter;
        const char* title;
        const char* reset;
        bool lockTicked;
    };

    const Case cases[] = {
        {"on Color's own shape", colorAt + Point<int> (20, 20), P::color, meter, "Color",
         "Reset to Factory Default Values", true},
        {"beside Color's shape: its meter", colorAt + Point<int> (60, 60), P::ratio, meter, "Sidechain Meter",
         "Reset to Factory Default Values", true},
        {"on Ratio, over nothing else: its meter",
         {78, 10},
         P::ratio,
         meter,
         "Sidechain Meter",
         "Reset to Factory Default Values",
         true},
        {"on Ratio over the top-bar readout: the later control",
         {100, 10},
         P::topBarReadout,
         none,
         "Top Bar Readout",
         "Reset to Factory Default Value",
         false},
        {"on Ratio over Threshold: the later control",
         {30, 10},
         P::threshold,
         none,
         "Threshold",
         "Reset to Factory Default Value",
         false},
    };

    auto& menus = editor->getMenuDriver();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto context = menus.makeContext (c.at, editor->root.get());
        EXPECT_EQ (context.parameter, std::optional<unsigned> (c.parameter));
        EXPECT_EQ (context.meter, c.meter);

        std::vector<String> texts;
        std::vector<bool> ticks;
        const auto menu = KVXEditorMenus::contextMenu (context);
        for (PopupMenu::MenuItemIterator it (menu, false); it.next() && texts.size() < 4;)
        {
            texts.push_back (it.getItem().text);
            ticks.push_back (it.getItem().isTicked);
        }

        ASSERT_EQ (texts.size(), 4u);
        EXPECT_EQ (texts[0], c.title);
        EXPECT_EQ (texts[2], c.reset);
        EXPECT_EQ (texts[3], "Lock When Switching Presets");
        EXPECT_EQ (ticks[3], c.lockTicked);
    }

    // Choosing the reset on the meter resets every parameter of the meter, and nothing else.
    for (const auto index : {P::threshold, P::ratio, P::color})
        processor->parameters[index]->setValueNotifyingHost (
            processor->parameters[index]->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    const auto thresholdBefore = processor->parameters[P::threshold]->getValue();
    const auto context = menus.makeContext (colorAt + Point<int> (60, 60), editor->root.get());
    KVXEditorMenus::popupMenuCallback (KVXEditorMenus::itemId (KVXEditorMenus::resetToDefault, 0), &menus,
                                       {nullptr, context.parameter, context.meter});

    for (const auto index : {P::ratio, P::color})
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor->parameters[index]->getValue(), processor->parameters[index]->getDefaultValue());
    }
    EXPECT_EQ (processor->parameters[P::threshold]->getValue(), thresholdBefore);

    editor.reset();
}

/*
 * Checks the window-free menu layer: building the context, preferences, language and MIDI learn
 * menus, decoding result IDs, and sending each result to its command. describe turns a menu into
 * one text line per item, and joined turns those lines into one string, so each comparison prints
 * both whole menus when it fails. popupMenuCallback is driven with RecordingCommands, which writes
 * each command as a text, so one test checks every item's dispatch by name and argument. The plain
 * TEST cases need no fixture; the others use EditorMenusTest, which starts JUCE's GUI side for the
 * whole test.
 */
#include "framework/editor/menus/KVXEditorMenus.h"

#include "editor/PrefsTestSupport.h"
#include "product/parameters/QNT0007Constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace juce;

namespace
{
/** One line per item: "---", "[Header]", "> Sub" (with its items indented), or
    "text #id" with " off" when disabled and " ticked" when ticked. */
std::vector<std::string> describe (const PopupMenu& menu, const std::string& indent = {})
{
    std::vector<std::string> lines;

    // The iterator does not recurse (false), so sub-menus are walked by the recursive call below,
    // which is what gives their lines the extra indent.
    for (PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();

        // A header is recognised as a custom component with item ID -1. It is tested before the
        // last branch, which would otherwise print it as an ordinary item with "#-1".
        if (item.isSeparator)
            lines.push_back (indent + "---");
        else if (item.customComponent != nullptr && item.itemID == -1)
            lines.push_back (indent + "[" + item.text.toStdString() + "]");
        else if (item.subMenu != nullptr)
        {
            // A sub-menu line shows only its text and the off marker, never an ID or tick. Its
            // items follow, indented by two more spaces, e.g. "> Language" then "  lang #-1".
            lines.push_back (indent + "> " + item.text.toStdString() + (item.isEnabled ? "" : " off"));

            for (auto& line : describe (*item.subMenu, indent + "  "))
                lines.push_back (line);
        }
        else
            lines.push_back (indent + item.text.toStdString() + " #" + std::to_string (item.itemID) +
                             (item.isEnabled ? "" : " off") + (item.isTicked ? " ticked" : ""));
    }

    return lines;
}

// Every line ends with a newline, so two lists give equal texts only if they match line for line,
// and an empty list gives an empty text.
std::string joined (const std::vector<std::string>& lines)
{
    std::string text;

    for (const auto& line : lines)
        text += line + "\n";

    return text;
}

// Builds an enabled, unticked menu of one item whose action does nothing. The context-menu test
// gives one to each sub-menu source of the Context, so its lines show only where each sub-menu is
// placed.
PopupMenu oneItem (const char* text)
{
    PopupMenu menu;
    menu.addItem (text, true, false, [] {});
    return menu;
}

// Wraps a name in the same byte sequences the menu texts put around preset names, so expected
// lines can be written from the plain name "Gentle".
const std::string quotedName (const std::string& name) { return "\xe2\x80\x9c" + name + "\xe2\x80\x9d"; }

// The GUI initialiser is a member, so it is up before each test body runs and shut down after it.
struct EditorMenusTest : ::testing::Test
{
    ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (EditorMenusTest, ContextMenuItemsByTargetClipboardAndPreset)
{
    // One row per target, clipboard text and preset state, with the menu lines that depend on
    // them.
    struct Case
    {
        const char* name;
        std::optional<unsigned> parameter;
        bool controlDisabled;
        const char* clipboard;
        bool modified, factory;
        std::vector<std::string> head; // the parameter section, before "Plugin Settings"
        // The three flags decide whether " off" follows the Paste, Reset-preset and Update lines.
        // general decides whether the General block and the manual item close the menu. In the
        // table, preset reset follows modified, while update is on only for the modified user
        // preset.
        bool pasteEnabled, resetPresetEnabled, updateEnabled, general;
    };

    // The head used by the background cases, which have no parameter section.
    const std::vector<std::string> none;
    const Case cases[] = {
        {"background, url, modified user preset", std::nullopt, false, "https://x/corvane-lim/3.15.0?th=-3", true,
         false, none, true, true, true, true},
        {"background, other text, unmodified", std::nullopt, false, "hello", false, false, none, false, false, false,
         true},
        {"background, marker case differs", std::nullopt, false, "CORVANE-LIM", true, true, none, false, true, false,
         true},
        {"threshold, modified factory preset",
         1u,
         false,
         "corvane-lim",
         true,
         true,
         {"[Threshold]", "Show in Plugin Manual #45", "Reset to Factory Default Value #36",
          "Lock When Switching Presets #300"},
         true,
         true,
         false,
         false},
        {"master on/off has no lock",
         0u,
         false,
         "",
         false,
         false,
         {"[Master On/Off]", "Show in Plugin Manual #45", "Reset to Factory Default Value #36"},
         false,
         false,
         false,
         false},
        {"reset meters has no lock",
         19u,
         false,
         "",
         false,
         false,
         {"[Reset Meters]", "Show in Plugin Manual #45", "Reset to Factory Default Value #36"},
         false,
         false,
         false,
         false},
        {"disabled hq mode: no lock, reset off",
         16u,
         true,
         "",
         false,
         false,
         {"[HQ Mode]", "Show in Plugin Manual #45", "Reset to Factory Default Value #36 off"},
         false,
         false,
         false,
         false},
        {"enabled hq mode",
         16u,
         false,
         "",
         false,
         false,
         {"[HQ Mode]", "Show in Plugin Manual #45", "Reset to Factory Default Value #36",
          "Lock When Switching Presets #300"},
         false,
         false,
         false,
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXEditorMenus::Context context;
        context.parameter = c.parameter;
        context.parameterEnabled = !c.controlDisabled;
        // Lockability comes from isLockable, so the lock line in each head also checks that
        // function. Master on/off (0) and reset meters (19) get no lock line, and HQ mode (16)
        // gets one only while its control is enabled.
        context.parameterLockable = c.parameter && KVXEditorMenus::isLockable (*c.parameter, c.controlDisabled);
        context.clipboard = c.clipboard;
        context.lastPresetName = "Gentle";
        context.presetModified = c.modified;
        context.factoryPreset = c.factory;
        context.languageMenu = [] { return oneItem ("lang"); };
        context.preferencesMenu = [] { return oneItem ("prefs"); };
        context.diagnosticsMenu = [] { return oneItem ("diag"); };
        context.midiLearnMenu = [] { return oneItem ("midi"); };

        // The separator after the parameter section is added only when a head exists, so a
        // background menu starts straight at "[Plugin Settings]".
        auto expected = c.head;
        const auto off = [] (bool enabled) { return std::string (enabled ? "" : " off"); };
        if (!expected.empty())
            expected.push_back ("---");

        // The Plugin Settings and Presets sections appear in every case. Only their off markers
        // vary, and their IDs are fixed.
        for (std::string line :
             {std::string ("[Plugin Settings]"), std::string ("Copy as URL to Clipboard #1"),
              "Paste From Clipboard #3" + off (c.pasteEnabled), std::string ("Reset All to Defaults #6"),
              std::string ("Reset Meters #10"), std::string ("---"), std::string ("[Presets]"),
              "Reset to " + quotedName ("Gentle") + " Preset #15" + off (c.resetPresetEnabled),
              "Update " + quotedName ("Gentle") + " Preset #28" + off (c.updateEnabled),
              std::string ("Create New Preset #21")})
            expected.push_back (line);

        // Each sub-menu line is followed by the single item its oneItem menu gives, at describe's
        // two-space indent.
        if (c.general)
            for (const char* line :
                 {"---", "[General]", "> Language", "  lang #-1", "> Preferences", "  prefs #-1", "> Diagnostics",
                  "  diag #-1", "> MIDI Learn", "  midi #-1", "---", "Read Corvane Limiter Manual #378"})
                expected.push_back (line);

        const auto lines = describe (KVXEditorMenus::contextMenu (context));
        EXPECT_EQ (joined (lines), joined (expected));
        ASSERT_FALSE (lines.empty());
        // Checked apart from the full comparison, so this rule still fails by name if a table row
        // is changed to expect a leading separator.
        EXPECT_NE (lines.front(), "---") << "a menu never starts with a separator";
    }
}

// For each valid ID, decode gives an (action, argument) pair and itemId must map that pair back to
// the same ID. Invalid IDs give no value.
TEST (EditorMenus, ResultIdsDecodeToCommands)
{
    struct Case
    {
        int result;
        std::optional<KVXEditorMenus::Decoded> expected;
    };

    const Case cases[] = {
        {1, {{1, 0}}},        {3, {{2, 0}}},      {300, {{24, 0}}},  {380, {{25, 2}}}, {351, {{26, 0}}},
        {435, {{29, 0}}},     {436, {{28, 1}}},   {406, {{28, 0}}},  {79, {{11, 1}}},  {253, {{22, 0}}},
        {0, std::nullopt},    {-1, std::nullopt}, {2, std::nullopt}, // (0, 1): no action 0
        {1000, std::nullopt},                                        // action 34
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        const auto decoded = KVXEditorMenus::decode (c.result);
        // ASSERT rather than EXPECT: on a mismatch the test stops before an empty optional is
        // dereferenced below.
        ASSERT_EQ (decoded.has_value(), c.expected.has_value());

        if (decoded)
        {
            EXPECT_EQ (decoded->action, c.expected->action);
            EXPECT_EQ (decoded->argument, c.expected->argument);
            // The round trip, e.g. 380 decodes to action 25 with argument 2, and itemId (25, 2)
            // must give 380 again.
            EXPECT_EQ (KVXEditorMenus::itemId (decoded->action, decoded->argument), c.result);
        }
    }
}

namespace
{
/** Records every call as one text. */
struct RecordingCommands : KVXEditorMenus::Commands
{
    // Calls are kept in order, so a case can require one exact sequence. An empty list means the
    // result ran no command.
    std::vector<std::string> calls;
    // Counted apart from calls because every completion, a dismissal too, calls menuClosed.
    int closed = 0;

    void menuClosed (Component*) override { ++closed; }
    void copySettingsToClipboard() override { calls.push_back ("copy"); }
    void pasteSettingsFromClipboard() override { calls.push_back ("paste"); }
    void resetAllToDefaults() override { calls.push_back ("resetAll"); }
    void resetMeters() override { calls.push_back ("resetMeters"); }
    void resetToLastPreset() override { calls.push_back ("resetPreset"); }
    void createPreset() override { calls.push_back ("create"); }
    void updateLastPreset() override { calls.push_back ("update"); }
    void resetParameterToDefault (unsigned i) override { calls.push_back ("default " + std::to_string (i)); }
    void toggleParameterLock (unsigned i) override { calls.push_back ("lock " + std::to_string (i)); }
    void openWebPage (const std::string& a) override { calls.push_back ("open " + a); }
    void setAlwaysOpenAdvancedPane (bool o) override { calls.push_back ("pane " + std::to_string (o)); }
    void setKeyboardFocusMode (int m) override { calls.push_back ("focus " + std::to_string (m)); }
    void toggleMetering() override { calls.push_back ("metering"); }
    void toggleScrollInput() override { calls.push_back ("scroll"); }
    void toggleTooltips() override { calls.push_back ("tooltips"); }
    void setGranularity (int v) override { calls.push_back ("granularity " + std::to_string (v)); }
    void toggleHoverMarkers() override { calls.push_back ("hover"); }
    // The size is cast to int before it is recorded, so 120.0 is written as "size 120".
    void setWindowSizePercent (float p) override { calls.push_back ("size " + std::to_string (static_cast<int> (p))); }
    void setLanguage (int l) override { calls.push_back ("language " + std::to_string (l)); }
    void setDarkMode (int m) override { calls.push_back ("dark " + std::to_string (m)); }
    void setGPUAcceleration (int v) override { calls.push_back ("gpu " + std::to_string (v)); }
    void toggleMidiLearn() override { calls.push_back ("learn"); }
};
} // namespace

TEST (EditorMenus, EveryItemIdRunsItsCommand)
{
    using M = KVXEditorMenus;
    // The manual address comes from the product constants, so the expected texts are built from it
    // and do not repeat it.
    const auto manual = QNT0007Constants::manualPage();

    struct Case
    {
        int result;
        std::optional<unsigned> parameter;
        std::vector<std::string> calls;
        // Defaults to no meter. Only the meter-target row sets one, and that row expects an empty
        // anchor after the "#".
        std::optional<int32_t> meter = std::nullopt;
    };

    // Commands that need a parameter record nothing without one (36, 45 and 300 with {}). IDs that
    // decode to nothing (0, -1), or to an argument the callback ignores (language 10 and 12, 351),
    // also record nothing.
    const Case cases[] = {
        {1, {}, {"copy"}},
        {3, {}, {"paste"}},
        {6, {}, {"resetAll"}},
        {10, {}, {"resetMeters"}},
        {15, {}, {"resetPreset"}},
        {21, {}, {"create"}},
        {28, {}, {"update"}},
        {36, 5u, {"default 5"}},
        {36, {}, {}}, // no parameter target: nothing to reset
        {45, 5u, {"open " + manual + "#AttackTimeConstant"}},
        {45, {}, {}},
        // A meter target opens the meter's own anchor, which no meter of the product sets.
        {45, 5u, {"open " + manual + "#"}, 2},
        {55, {}, {"open " + QNT0007Constants::productPage()}},
        {66, {}, {"pane 0"}},
        {79, {}, {"pane 1"}},
        {78, {}, {"focus 0"}},
        {92, {}, {"focus 1"}},
        {91, {}, {"metering"}},
        {105, {}, {"scroll"}},
        {120, {}, {"tooltips"}},
        {136, {}, {"granularity 0"}},
        {154, {}, {"granularity 1"}},
        {153, {}, {"hover"}},
        {171, {}, {"size 80"}},
        {190, {}, {"size 100"}},
        {210, {}, {"size 120"}},
        {231, {}, {"size 140"}},
        {253, {}, {"size 200"}},
        {M::itemId (M::language, 1), {}, {"language 1"}},
        {M::itemId (M::language, 9), {}, {"language 9"}},
        {M::itemId (M::language, 10), {}, {}}, // Asemic is not offered
        {M::itemId (M::language, 12), {}, {}},
        {300, 1u, {"lock 1"}},
        {300, {}, {}},
        {325, {}, {"dark 0"}},
        {352, {}, {"dark 1"}},
        {380, {}, {"dark 2"}},
        {351, {}, {}},
        {378, {}, {"open " + manual}},
        {406, {}, {"gpu 0"}},
        {436, {}, {"gpu 1"}},
        {435, {}, {"learn"}},
        {0, 1u, {}},
        {-1, 1u, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        // A fresh recorder for each case keeps calls and closed from carrying over, so closed must
        // be exactly one after each call.
        RecordingCommands commands;
        // The target passes a null component, the row's parameter and its optional meter.
        M::popupMenuCallback (c.result, &commands, {nullptr, c.parameter, c.meter});
        EXPECT_EQ (commands.calls, c.calls);
        EXPECT_EQ (commands.closed, 1) << "every completion closes the menu state, also a dismissal";
    }

    // The window closed while the menu was open: the callback gets no window and does nothing.
    M::popupMenuCallback (1, nullptr, {});
}

TEST_F (EditorMenusTest, PreferencesMenuIsSortedAndShowsItsStates)
{
    // Declared before prefs, so config exists for prefs' whole life and is destroyed after it.
    const PrivateConfigFolder config;
    KVXUserPrefs prefs;

    struct Case
    {
        const char* name;
        // gpuAtOpen is the GPU setting the window opened with. When the stored one differs, the
        // ticked line gets the reopen note, e.g. gpu 1 with gpuAtOpen 0 gives "Enabled (Reopen to
        // Update) #436 ticked".
        int uiScale, gpu, gpuAtOpen;
        // A scale with no entry of its own, such as 110, adds a separator and a disabled, ticked
        // "Custom (1.1x)" line. A listed one, such as 200, just ticks its entry.
        std::vector<std::string> sizeLines, gpuLines;
    };

    const Case cases[] = {
        {"standard size, gpu as opened",
         100,
         1,
         1,
         {"    Small (0.8x) #171", "    Standard (1.0x) #190 ticked", "    Large (1.2x) #210",
          "    Extra Large (1.4x) #231", "    XXL (2.0x) #253"},
         {"    Enabled #436 ticked", "    Reduced #406"}},
        {"110 %: custom line, enabled changed since opening",
         110,
         1,
         0,
         {"    Small (0.8x) #171", "    Standard (1.0x) #190", "    Large (1.2x) #210", "    Extra Large (1.4x) #231",
          "    XXL (2.0x) #253", "    ---", "    Custom (1.1x) #-1 off ticked"},
         {"    Enabled (Reopen to Update) #436 ticked", "    Reduced #406"}},
        {"reduced changed since opening",
         200,
         0,
         1,
         {"    Small (0.8x) #171", "    Standard (1.0x) #190", "    Large (1.2x) #210", "    Extra Large (1.4x) #231",
          "    XXL (2.0x) #253 ticked"},
         {"    Enabled #436", "    Reduced (Reopen to Update) #406 ticked"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same prefs object is reused and only these two settings change, so the other
        // expected ticks hold in every case.
        prefs.uiScale.set (c.uiScale);
        prefs.gpuAcceleration.set (static_cast<KVXUserPrefs::GPUAcceleration> (c.gpu));

        // The top-level texts run in alphabetical order, from Advanced Pane to Window Size, as the
        // test's name requires of preferencesMenu.
        std::vector<std::string> expected{"> Advanced Pane",
                                          "    Closed in New Instances #66 ticked",
                                          "    Open in New Instances #79",
                                          "> Control Granularity",
                                          "    Standard #136 ticked",
                                          "    Coarse #154",
                                          "> Dark Mode",
                                          "    Off #325",
                                          "    On #352",
                                          "    Auto #380 ticked",
                                          "Enable Hover Markers #153 ticked",
                                          "Enable Metering #91 ticked",
                                          "Enable Scroll Input #105 ticked",
                                          "Enable Tooltips #120 ticked",
                                          "> GPU Acceleration"};
        expected.insert (expected.end(), c.gpuLines.begin(), c.gpuLines.end());
        for (const char* line :
             {"> Keyboard Focus", "    Single-Click #78 ticked", "    Double-Click #92", "> Window Size"})
            expected.push_back (line);
        expected.insert (expected.end(), c.sizeLines.begin(), c.sizeLines.end());

        // With an empty indent, the nested items come out two spaces deep. The loop below widens
        // them to match the table.
        auto lines = describe (KVXEditorMenus::preferencesMenu (prefs, c.gpuAtOpen), "");
        // describe indents sub-menu items by two; the table above uses four for readability.
        for (auto& line : lines)
            if (line.rfind ("  ", 0) == 0)
                line = "  " + line;

        EXPECT_EQ (joined (lines), joined (expected));
    }
}

TEST_F (EditorMenusTest, LanguageMenuListsNativeNamesWithTheEffectiveOneTicked)
{
    // The argument 2 ticks the eighth line (#327), so it does not pick a language by its place in
    // this list.
    const auto lines = describe (KVXEditorMenus::languageMenu (2));
    // Names outside ASCII are written as UTF-8 byte escapes. One literal is split in two because a
    // hex escape would otherwise take in the letter after it.
    const std::vector<std::string> expected{
        "English #276",
        "Espa\xc3\xb1ol #441",
        "Portugu\xc3\xaas #354",
        "Fran\xc3\xa7"
        "ais #382",
        "Italiano #411",
        "\xd8\xa7\xd9\x84\xd8\xb9\xd9\x8e\xd8\xb1\xd9\x8e\xd8\xa8\xd9\x90\xd9\x8a\xd9\x8e\xd9\x91\xd8\xa9 #472",
        "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 #301",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e #327 ticked",
        "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87 #504",
        "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87 #537",
    };
    EXPECT_EQ (joined (lines), joined (expected));
}

TEST_F (EditorMenusTest, MidiLearnMenuListsBindingsAndClearsThem)
{
    using Key = KVXMidiMap::Key;

    struct Case
    {
        const char* name;
        KVXMidiMap::Map bindings;
        bool learning;
        std::vector<std::string> expected;
    };

    // Lines follow the map's key order, not the order in which bindings are listed. The four given
    // come out as pitch bend, controller 7, note 60, then note 61.
    const Case cases[] = {
        {"no binding", {}, false, {"> Mapped (0) ", "---", "MIDI Learn\xe2\x80\xa6 #435"}},
        {"learning", {}, true, {"> Mapped (0) ", "---", "MIDI Learn\xe2\x80\xa6 #435 ticked"}},
        {"three bindings in map order",
         {{{KVXMidiMap::controller, 7}, 1u},
          {{KVXMidiMap::note, 61}, 5u},
          {{KVXMidiMap::pitchBend, -1}, 17u},
          {{KVXMidiMap::note, 60}, 2u}},
         false,
         {"> Mapped (4) ", "  Pitch Bend: Master Mix #-1", "  CC #7: Threshold #-1", "  Note C4: Ratio #-1",
          "  Note Db4: Attack Time Constant #-1", "  Clear All #-1", "---", "MIDI Learn\xe2\x80\xa6 #435"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::vector<Key>> cleared;
        // The clear callback records each key list it receives, so the test can check what every
        // item clears.
        const auto menu = KVXEditorMenus::midiLearnMenu (
            c.bindings, c.learning, [&cleared] (std::vector<Key> keys) { cleared.push_back (keys); });
        EXPECT_EQ (joined (describe (menu)), joined (c.expected));

        // Each binding's item clears just that binding; "Clear All" clears all, in map order.
        PopupMenu::MenuItemIterator top (menu, false);
        // The first top-level item is the Mapped sub-menu that holds the bindings.
        ASSERT_TRUE (top.next());
        std::vector<Key> keys;
        // Walking the bindings gives the same key order the menu uses, so keys[i] belongs to the
        // i-th item.
        for (const auto& entry : c.bindings)
            keys.push_back (entry.first);

        int i = 0;
        // With no bindings the sub-menu is empty and this loop does not run. Otherwise each item's
        // action is run once, in order.
        for (PopupMenu::MenuItemIterator it (*top.getItem().subMenu, false); it.next(); ++i)
        {
            ASSERT_TRUE (it.getItem().action != nullptr);
            it.getItem().action();
            const auto expected =
                i < static_cast<int> (keys.size()) ? std::vector<Key>{keys[static_cast<size_t> (i)]} : keys;
            // Each action must call the clear callback exactly once, which the growing record
            // count checks.
            ASSERT_EQ (cleared.size(), static_cast<size_t> (i + 1));
            EXPECT_EQ (cleared.back(), expected);
        }
    }
}

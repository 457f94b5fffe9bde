// The plug-in window as a host opens it: its size and pane, what it takes from the processor when
// it opens, lock states, language, keyboard order, modal states, the OpenGL frame and its
// software fallback, and opening and closing while the audio thread runs.

#include "editor/EditorUITestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/dialogs/KVXPresetModal.h"
#include "product/metering/QNT0007Meters.h"
#include "product/layout/QNTControlTable.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace juce;
using corvane_editor_test::pumpUntil;

namespace
{
/** Records X errors instead of ending the process, as hosts do: with Mesa told to report OpenGL
    2.1, JUCE's request for a 3.2 core context fails with an X error before it falls back to a
    legacy context. */
/** The preset dialog the tests install: one plain component per known kind. */
struct TestDialog : Component
{
    // Asks for keyboard focus as a real dialog would; `kind` records which request built the view,
    // and the modal tests read it back through a dynamic_cast on the viewer's current view.
    explicit TestDialog (int k) : kind (k) { setWantsKeyboardFocus (true); }
    const int kind;
};

// Stands in for the window's own dialog factory. A request without key 0 gives kind -1, and
// anything outside 0 to 4 yields nullptr. The modal-stack test relies on that: a request for kind
// 7 must leave both the state and the stack as they were.
std::shared_ptr<Component> makeTestDialog (KVXAudioProcessorEditor&, const KVXModalViewer::ModalSettings& s)
{
    const auto found = s.values.find (0);
    // The stored value is cast to int, so the range check on the next line decides on the same
    // number the dialog keeps.
    const int kind = found != s.values.end() ? static_cast<int> (found->second) : -1;
    return kind >= 0 && kind <= 4 ? std::make_shared<TestDialog> (kind) : nullptr;
}

// Builds a request in the shape makeTestDialog reads, with the kind under key 0. `dismissible`
// decides whether the viewer shows a close button and takes Escape, as the modal tests check.
KVXModalViewer::ModalSettings dialogRequest (int kind, bool dismissible = true)
{
    KVXModalViewer::ModalSettings s;
    s.dismissible = dismissible;
    s.values[0] = kind;
    return s;
}

// Every test here runs on the display OnPrivateDisplay sets up, with the test dialog factory
// installed for the whole suite.
class EditorTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>
{
protected:
    // The base suite is set up first and the factory installed after it. Teardown runs in the
    // reverse order, so the factory is only in place while the base suite is.
    static void SetUpTestSuite()
    {
        WindowTestSuite::SetUpTestSuite();
        KVXAudioProcessorEditor::dialogFactory() = makeTestDialog;
    }

    static void TearDownTestSuite()
    {
        // The factory is cleared before the base teardown, the mirror of SetUpTestSuite.
        KVXAudioProcessorEditor::dialogFactory() = nullptr;
        WindowTestSuite::TearDownTestSuite();
    }

    // Each test starts from the same stored preferences: pane closed, 100 %, no language chosen,
    // dark mode off. Tests that change the zoom also put it back to 100 at their end, since later
    // KVXUserPrefs objects read the same store.
    void SetUp() override
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::closed);
        prefs.uiScale.set (100);
        prefs.language.set (KVXLanguage::None);
        prefs.darkMode.set (KVXUserPrefs::DarkMode::off);
    }

    // Builds the window without putting it on the display. OpenGL starts only once `show` has run,
    // so tests that need a frame call both.
    static std::unique_ptr<KVXAudioProcessorEditor> open (KVXAudioProcessor& p)
    {
        return std::make_unique<KVXAudioProcessorEditor> (p);
    }

    /** Puts the window on the (virtual) display, as a host does. */
    static void show (KVXAudioProcessorEditor& editor)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }
};
} // namespace

// The pane state comes from the processor's "AdvancedPaneOpen" attribute first, then
// "AdvancedPaneIsOpen", then the preference. The window size comes from the stored zoom percent.
TEST_F (EditorTest, OpensAtTheStoredPaneAndSize)
{
    struct Case
    {
        const char* name;
        std::optional<int> paneOpen;   // "AdvancedPaneOpen"
        std::optional<int> paneIsOpen; // "AdvancedPaneIsOpen"
        bool preferenceOpen;
        int uiScale; // percent
        bool expectOpen;
        int expectWidth, expectHeight;
    };

    // At 100 % the window is 492 points wide with the pane closed and 732 with it open, 388 high
    // either way. At 200 % both sides double: 1464 by 776. Stored percents that are far out of
    // range, such as the largest int, 0 or 1, open at the standard size rather than being clamped.
    const Case cases[] = {
        {"newer attribute closed wins over older open", 0, 1, true, 100, false, 492, 388},
        {"newer attribute open", 1, std::nullopt, false, 100, true, 732, 388},
        {"older attribute open", std::nullopt, 1, false, 100, true, 732, 388},
        {"older attribute closed", std::nullopt, 0, true, 100, false, 492, 388},
        {"no attribute: preference open", std::nullopt, std::nullopt, true, 100, true, 732, 388},
        {"no attribute: preference closed", std::nullopt, std::nullopt, false, 100, false, 492, 388},
        {"scaled 200 %, open", 1, std::nullopt, false, 200, true, 1464, 776},
        {"scaled 80 %, closed", 0, std::nullopt, false, 80, false, 393, 309},
        // Sizes no window can take open at the standard size.
        {"stored size the largest int", 0, std::nullopt, false, 2147483647, false, 492, 388},
        {"stored size 0", 1, std::nullopt, false, 0, true, 732, 388},
        {"stored size 1", 0, std::nullopt, false, 1, false, 492, 388},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            KVXUserPrefs prefs;
            prefs.alwaysOpenAdvPane.set (c.preferenceOpen ? KVXUserPrefs::AlwaysOpenAdvPane::open
                                                          : KVXUserPrefs::AlwaysOpenAdvPane::closed);
            prefs.uiScale.set (c.uiScale);
        }

        KVXAudioProcessor p;
        // An attribute is written only when the case gives one, so the cases without it test how
        // an absent attribute falls back.
        if (c.paneOpen)
            p.pluginState.element.setAttribute ("AdvancedPaneOpen", *c.paneOpen);
        if (c.paneIsOpen)
            p.pluginState.element.setAttribute ("AdvancedPaneIsOpen", *c.paneIsOpen);

        auto editor = open (p);
        EXPECT_EQ (editor->isAdvancedPaneOpen(), c.expectOpen);
        EXPECT_EQ (editor->getWidth(), c.expectWidth);
        EXPECT_EQ (editor->getHeight(), c.expectHeight);
        EXPECT_EQ (editor->advancedPane->isVisible(), c.expectOpen);
        // The Advanced Controls task button's state mirrors the pane: 1 when open, 0 when closed.
        EXPECT_EQ (editor->taskButtons->getButton (advancedControlsTask).getState(), c.expectOpen ? 1u : 0u);
        // Both attributes always carry the pane state once a window opened.
        EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneOpen", -1), c.expectOpen ? 1 : 0);
        EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneIsOpen", -1), c.expectOpen ? 1 : 0);
    }
}

TEST_F (EditorTest, TogglingThePaneWritesBothAttributesAndARefusedSizeChangesNothing)
{
    KVXAudioProcessor p;
    auto editor = open (p);
    ASSERT_FALSE (editor->isAdvancedPaneOpen());

    // State 1 from the task button opens the pane and widens the window from 492 to 732. Both
    // attributes are written at once.
    editor->onTaskButton (1, advancedControlsTask);
    EXPECT_TRUE (editor->isAdvancedPaneOpen());
    EXPECT_EQ (editor->getWidth(), 732);
    EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneOpen"), 1);
    EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneIsOpen"), 1);

    editor->onTaskButton (0, advancedControlsTask);
    EXPECT_FALSE (editor->isAdvancedPaneOpen());
    EXPECT_EQ (editor->getWidth(), 492);
    EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneOpen"), 0);
    EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneIsOpen"), 0);

    // A host that keeps the window at its present size.
    ComponentBoundsConstrainer fixed;
    // Minimum and maximum are both 492 by 388, so the 732-wide open pane is refused.
    fixed.setSizeLimits (492, 388, 492, 388);
    editor->setConstrainer (&fixed);
    auto& button = editor->taskButtons->getButton (advancedControlsTask);
    // Set to 1 first, as a click would. After the refusal the window must put the button back to 0
    // and leave the pane, the attribute, the width and the zoom untouched.
    button.setState (1, false); // the click already moved the button
    editor->onTaskButton (1, advancedControlsTask);
    EXPECT_FALSE (editor->isAdvancedPaneOpen());
    EXPECT_EQ (button.getState(), 0u);
    EXPECT_EQ (p.pluginState.element.getIntAttribute ("AdvancedPaneOpen"), 0);
    EXPECT_EQ (editor->getWidth(), 492);
    EXPECT_FLOAT_EQ (editor->getUIScale(), 1.0f);
    // The editor outlives `fixed`, which is a local declared after it. Clearing the constrainer
    // keeps the window from holding a pointer to it once it goes out of scope.
    editor->setConstrainer (nullptr);
}

// The width is held between 100 and 2000 points, and the height follows it in the window's
// proportions, rounded down. Closed at 2000 wide: 2000 * 388 / 492 = 1577.2, so 1577. Open: 2000 *
// 388 / 732 = 1060.1, so 1060. NaN, zero and negative scales land on the lower limit: 78 high
// closed, 53 open.
TEST_F (EditorTest, AnyScaleGivesAWidthWithinTheLimits)
{
    struct Case
    {
        const char* name;
        bool paneOpen;
        float scale;
        int expectWidth, expectHeight;
    };

    const Case cases[] = {
        {"largest int percent", false, 2147483647 * 0.01f, 2000, 1577},
        {"largest float", true, std::numeric_limits<float>::max(), 2000, 1060},
        {"infinite", true, std::numeric_limits<float>::infinity(), 2000, 1060},
        {"not a number", false, std::numeric_limits<float>::quiet_NaN(), 100, 78},
        {"negative", true, -3.0f, 100, 53},
        {"zero", false, 0.0f, 100, 78},
        {"double", true, 2.0f, 1464, 776},
    };

    KVXAudioProcessor p;
    auto editor = open (p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The pane is switched only when the case needs the other state, so the case's own width
        // is measured against the right base size.
        if (editor->isAdvancedPaneOpen() != c.paneOpen)
            editor->setAdvancedPaneOpen (c.paneOpen, true);

        // setUIScale reports success even for these values. They are clamped, not refused.
        EXPECT_TRUE (editor->setUIScale (c.paneOpen, c.scale));
        EXPECT_EQ (editor->getWidth(), c.expectWidth);
        EXPECT_EQ (editor->getHeight(), c.expectHeight);
    }
}

TEST_F (EditorTest, EveryParameterGetsOneControlInItsPane)
{
    KVXAudioProcessor p;
    auto editor = open (p);
    // There are 22 parameters, and each has exactly one control, stored at its own index.
    ASSERT_EQ (editor->controls.size(), 22u);

    for (unsigned i = 0; i < 22; ++i)
    {
        SCOPED_TRACE (i);
        const auto& control = editor->controls[i];
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->getIndex(), i);

        const auto pane = QNTControlTable::settings (i).pane;
        // Pane numbers: 0 is the main area, 1 the side column, and any other value the advanced
        // pane.
        Component* expected = pane == 0   ? editor->mainArea.get()
                              : pane == 1 ? editor->sideColumn.get()
                                          : editor->advancedPane.get();
        EXPECT_EQ (control->getParentComponent(), expected);

        // In editor points the control sits where its descriptor puts it.
        const auto& r = QNTControlTable::descriptor (i).bounds;
        // A control's bounds are relative to its pane. Adding the pane's position gives editor
        // points, which at the 100 % set in SetUp must match the descriptor's rectangle exactly.
        EXPECT_EQ (control->getBounds() + expected->getPosition(),
                   Rectangle<int> (int (r.x), int (r.y), int (r.width), int (r.height)));
    }

    // The pane table: Master On/Off alone in the side column, the link, sidechain and quality
    // controls in the advanced pane.
    for (unsigned i = 0; i < 22; ++i)
    {
        // Parameter 0 maps to pane 1. Parameters 9 to 16 and 19 to 21 map to pane 2, and the rest
        // to pane 0.
        const int expected = i == 0 ? 1 : (i >= 9 && i <= 16) || i >= 19 ? 2 : 0;
        EXPECT_EQ (QNTControlTable::settings (i).pane, expected) << i;
    }
}

TEST_F (EditorTest, OpeningStartsFromTheProcessorsStateAndRunsNothingQueuedBefore)
{
    KVXAudioProcessor p;
    // Values set before the window exists: the controls must start from them, not from defaults.
    p.parameters[1]->setValueNotifyingHost (0.25f);
    p.parameters[7]->setValueNotifyingHost (0.75f);

    // Work the audio thread queued while no window was open.
    int ranBefore = 0;
    // Both queues are marked as having a consumer before the pushes, so this work is waiting in
    // them when the window opens.
    p.timerQueue.consumerActive.store (true);
    p.renderQueue.consumerActive.store (true);
    ASSERT_TRUE (p.timerQueue.push ([&ranBefore] (KVXAudioProcessorEditor*) { ++ranBefore; }));
    ASSERT_TRUE (p.renderQueue.push ([&ranBefore] (KVXAudioProcessorEditor*) { ++ranBefore; }));

    auto editor = open (p);
    // A tenth of a second of message loop lets the window tick. Nothing queued before it opened
    // may run in that time.
    pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (ranBefore, 0);

    EXPECT_FLOAT_EQ (editor->controls[1]->getNormalisedValue(), p.parameters[1]->getValue());
    EXPECT_FLOAT_EQ (editor->controls[7]->getNormalisedValue(), p.parameters[7]->getValue());

    // The window announced itself on its first tick: the tempo post now reaches its record.
    EXPECT_TRUE (p.timerQueue.consumerActive.load());
    ASSERT_TRUE (p.timerQueue.push ([] (KVXAudioProcessorEditor* e) { e->tempo.receive (96.0); }));
    // Calling the tick directly runs the queued item on this thread, so the tempo can be checked
    // right after.
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (editor->tempo.tempo, 96.0);

    // Destroying the window must clear both consumer flags, or the audio side would go on queueing
    // work for a window that is gone.
    editor.reset();
    EXPECT_FALSE (p.timerQueue.consumerActive.load());
    EXPECT_FALSE (p.renderQueue.consumerActive.load());
}

TEST_F (EditorTest, AHostSetValueShowsAfterOneTick)
{
    KVXAudioProcessor p;
    auto editor = open (p);

    struct Case
    {
        unsigned index;
        float normalised;
    };

    // The cases span all three panes: 1 and 2 in the main area, 10 in the advanced pane, 17 in the
    // main area by the pane table.
    for (const auto& c : {Case{1, 0.1f}, Case{2, 0.9f}, Case{10, 0.5f}, Case{17, 0.3f}})
    {
        SCOPED_TRACE (c.index);
        p.parameters[c.index]->setValueNotifyingHost (c.normalised);
        // One tick is enough: no message loop runs here, so any update has to come from this call.
        editor->timerCallback();
        EXPECT_FLOAT_EQ (editor->controls[c.index]->getNormalisedValue(), p.parameters[c.index]->getValue());
    }
}

TEST_F (EditorTest, AChangeInTheClosedPaneFlashesTheAdvancedControlsButton)
{
    struct Case
    {
        const char* name;
        bool paneOpen;
        unsigned index;
        bool expectFlash;
    };

    const Case cases[] = {
        {"advanced control, pane closed", false, 14, true},
        {"advanced control, pane open", true, 14, false},
        {"main control, pane closed", false, 1, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", c.paneOpen ? 1 : 0);
        auto editor = open (p);
        // Slot 1 of the task button's animations is the flash checked here.
        auto& slot = editor->taskButtons->getButton (advancedControlsTask).getPainter().animations[1];
        // Opening reads the parameters for the first time, and that must not count as a change.
        EXPECT_FALSE (slot.isRunning()); // opening is no change

        const auto current = p.parameters[c.index]->getValue();
        // The new value differs from the old by at least 0.4, so it is a change whatever the
        // starting value.
        p.parameters[c.index]->setValueNotifyingHost (current < 0.5f ? 0.9f : 0.1f);
        editor->timerCallback();
        EXPECT_EQ (slot.isRunning(), c.expectFlash);
    }
}

TEST_F (EditorTest, LockStatesAreReadAndTheFlagsShownAreWrittenBack)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<unsigned> locked;
        bool writtenBack;
    };

    const Case cases[] = {
        // 0 cannot be locked; the text member ends the reading.
        {"reading stops at a non-boolean", R"({"0":true,"1":true,"2":"yes","3":true})", {1}, true},
        {"every lockable one",
         R"({"0":false,"1":true,"2":true,"3":false,"4":false,"5":false,"6":false,"7":false,"8":false,"9":false,"10":false,"11":false,"12":false,"13":false,"14":false,"15":false,"16":false,"17":false,"18":false,"19":false,"20":false,"21":false})",
         {1, 2},
         false},
        {"not JSON", "{", {}, false},
        {"absent", nullptr, {}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        if (c.text != nullptr)
            p.pluginState.element.setAttribute ("ParameterLockStates", c.text);
        // The text before opening, compared afterwards to tell whether the window wrote it back.
        const auto before = p.pluginState.element.getStringAttribute ("ParameterLockStates");

        auto editor = open (p);

        for (unsigned i = 0; i < 22; ++i)
        {
            const bool expected = std::find (c.locked.begin(), c.locked.end(), i) != c.locked.end();
            // The lock flag the window gave each control's painter, read through its mover.
            EXPECT_EQ (editor->controls[i]->getPainter().mover.writerData.locked, expected) << i;
        }

        const auto after = p.pluginState.element.getStringAttribute ("ParameterLockStates");
        EXPECT_EQ (after != before, c.writtenBack) << after;

        if (c.writtenBack)
        {
            // When written back, the stored flags must match the locked set, one for each of the
            // 22 parameters.
            const auto flags = p.pluginState.getParameterLockStates();
            for (unsigned i = 0; i < 22; ++i)
                EXPECT_EQ (flags[i], std::find (c.locked.begin(), c.locked.end(), i) != c.locked.end()) << i;
        }
    }
}

TEST_F (EditorTest, HostLanguageCodes)
{
    struct Case
    {
        const char* locale;
        const char* code;
        int language;
    };

    // The locale's encoding after "." and modifier after "@" are dropped, and "_" becomes "-". An
    // unset or empty locale, "C", "POSIX" and "C.UTF-8" give "en". For example, "ja_JP.eucJP"
    // gives "ja-JP", which maps to 2. CN and SG give 8; TW, HK and MO give 9. he-IL and de-DE map
    // to 0.
    const Case cases[] = {
        {nullptr, "en", 0},
        {"", "en", 0},
        {"C", "en", 0},
        {"POSIX", "en", 0},
        {"C.UTF-8", "en", 0},
        {"pt_BR.UTF-8", "pt-BR", 3},
        {"es_MX.UTF-8", "es-MX", 6},
        {"he_IL.UTF-8", "he-IL", 0},
        {"ko_KR", "ko-KR", 1},
        {"ja_JP.eucJP", "ja-JP", 2},
        {"fr_CA@euro", "fr-CA", 4},
        {"ar_EG.UTF-8", "ar-EG", 7},
        {"zh_CN.UTF-8", "zh-CN", 8},
        {"zh_SG", "zh-SG", 8},
        {"zh_TW.UTF-8", "zh-TW", 9},
        {"zh_HK", "zh-HK", 9},
        {"zh_MO", "zh-MO", 9},
        {"de_DE.UTF-8", "de-DE", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.locale == nullptr ? "unset" : c.locale);
        const auto code = KVXAudioProcessorEditor::hostCodeForLocale (c.locale);
        EXPECT_EQ (code, String (c.code));
        EXPECT_EQ (KVXAudioProcessorEditor::languageForHostCode (code), c.language);
    }

    // Codes hosts pass in other forms.
    for (const auto& [code, language] : std::vector<std::pair<const char*, int>>{
             {"zh-Hans", 8}, {"zh-CHS", 8}, {"zh-Hant-TW", 9}, {"zh-CHT", 9}, {"zh", 8}, {"it-IT", 5}})
        EXPECT_EQ (KVXAudioProcessorEditor::languageForHostCode (code), language) << code;
}

TEST_F (EditorTest, TheLanguagePreferenceWinsOverTheLocale)
{
    struct Case
    {
        KVXLanguage::Language preference;
        const char* lang;
        int expected;
    };

    // With no preference the locale decides: ja gives 2. A chosen French gives 4 over the Japanese
    // locale. Hebrew and Asemic give 0, as does a Hebrew locale.
    const Case cases[] = {
        {KVXLanguage::None, "ja_JP.UTF-8", 2},   {KVXLanguage::French, "ja_JP.UTF-8", 4},
        {KVXLanguage::Hebrew, "ja_JP.UTF-8", 0}, {KVXLanguage::Asemic, "ja_JP.UTF-8", 0},
        {KVXLanguage::None, "he_IL.UTF-8", 0},
    };

    const auto saved = [] (const char* name) -> std::optional<std::string>
    {
        const char* v = std::getenv (name);
        return v != nullptr ? std::optional<std::string> (v) : std::nullopt;
    };
    // The environment is saved so it can be restored at the end, whatever the cases set.
    const auto lcAll = saved ("LC_ALL"), lcMessages = saved ("LC_MESSAGES"), lang = saved ("LANG");
    // LC_ALL and LC_MESSAGES take precedence over LANG under POSIX. With both unset, LANG is what
    // the window reads.
    unsetenv ("LC_ALL");
    unsetenv ("LC_MESSAGES");

    KVXAudioProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.lang) + " " + std::to_string (int (c.preference)));
        setenv ("LANG", c.lang, 1);
        // A temporary KVXUserPrefs writes the preference to the store, which the window reads as
        // it opens.
        KVXUserPrefs().language.set (c.preference);
        auto editor = open (p);
        EXPECT_EQ (editor->effectiveLanguage(), c.expected);
    }

    // Restores the default preference and each variable: set to its saved value, or unset if it
    // was unset before.
    KVXUserPrefs().language.set (KVXLanguage::None);
    for (const auto& [name, value] :
         {std::pair{"LC_ALL", lcAll}, std::pair{"LC_MESSAGES", lcMessages}, std::pair{"LANG", lang}})
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
}

TEST_F (EditorTest, TabFollowsThePresentationOrderSkippingWhatCannotTakeFocus)
{
    KVXAudioProcessor p;
    p.pluginState.element.setAttribute ("AdvancedPaneOpen", 0);
    auto editor = open (p);
    show (*editor);

    // The presentation order, which differs from the index order: 18 follows 1, and 17 and 0 come
    // before the link controls.
    const std::vector<unsigned> order{1, 18, 2, 3, 4, 5, 6, 7, 8, 17, 0, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21};
    std::vector<unsigned> focusable;
    // With the pane closed, only panes 0 and 1 count, and only controls that want focus.
    for (const auto i : order)
        if (QNTControlTable::settings (i).pane < 2 && editor->controls[i]->getWantsKeyboardFocus())
            focusable.push_back (i);
    ASSERT_GE (focusable.size(), 3u);

    auto walk = [&] (bool forward)
    {
        auto traverser = editor->createKeyboardFocusTraverser();
        std::vector<unsigned> seen;
        Component* current = editor.get();

        // One step more than there are focusable controls, so the last step checks the wrap back
        // to the start.
        for (size_t step = 0; step < focusable.size() + 1; ++step)
        {
            current = forward ? traverser->getNextComponent (current) : traverser->getPreviousComponent (current);
            auto* control = dynamic_cast<KVXControl*> (current);
            // Stops at the first step that is not a control, leaving `seen` short so the
            // comparison below shows where the walk left the controls.
            if (control == nullptr)
                break;
            seen.push_back (control->getIndex());
        }

        return seen;
    };

    // Forward: presentation order, the closed pane skipped, wrapping to the first.
    auto expected = focusable;
    // Forward from the window the walk gives the list in order and then wraps to its first entry.
    expected.push_back (focusable.front());
    EXPECT_EQ (walk (true), expected);

    // Backward: the reverse, starting from the last row.
    std::vector<unsigned> backward (focusable.rbegin(), focusable.rend());
    // Backward it starts at the last control and wraps back to it. For a list 1, 18, 2 that is 2,
    // 18, 1, 2.
    backward.push_back (focusable.back());
    EXPECT_EQ (walk (false), backward);

    // A dimmed control is skipped (the preset browser dims the main pane).
    editor->setModalState (KVXAudioProcessorEditor::presetBrowser, true, {});
    {
        auto traverser = editor->createKeyboardFocusTraverser();
        // With the main pane dimmed, only Master On/Off in the side column is left, and the
        // advanced pane is closed here.
        auto* next = dynamic_cast<KVXControl*> (traverser->getNextComponent (editor.get()));
        ASSERT_NE (next, nullptr);
        EXPECT_EQ (next->getIndex(), 0u); // Master On/Off stays live
        // The next component after the only live control is that same control: the traverser wraps
        // onto it.
        EXPECT_EQ (traverser->getNextComponent (next), next);
    }

    // Nothing focusable: none.
    editor->setModalState (KVXAudioProcessorEditor::presetDialog, true, dialogRequest (0));
    // A dialog dims every control, as the modal test checks, so neither direction finds a
    // component.
    EXPECT_EQ (editor->createKeyboardFocusTraverser()->getNextComponent (editor.get()), nullptr);
    EXPECT_EQ (editor->createKeyboardFocusTraverser()->getPreviousComponent (editor.get()), nullptr);
}

TEST_F (EditorTest, ModalStatesWalkBackTheirStack)
{
    using E = KVXAudioProcessorEditor;

    for (const bool paneOpen : {true, false})
    {
        SCOPED_TRACE (paneOpen ? "pane open" : "pane closed");
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", paneOpen ? 1 : 0);
        auto editor = open (p);
        show (*editor);
        auto& viewer = *editor->modalViewer;

        // The browser: main-pane controls dimmed, Master On/Off and the advanced pane live.
        editor->setModalState (E::presetBrowser, true, {});
        // Setting a state that is already on top pushes nothing, so the stack keeps one entry.
        editor->setModalState (E::presetBrowser, true, {}); // repeated: pushes nothing
        EXPECT_EQ (editor->getModalStack().size(), 1u);
        EXPECT_TRUE (editor->presetView->isVisible());
        // The browser dims main-pane controls. Master On/Off (0) and the advanced control 14 stay
        // live.
        EXPECT_TRUE (editor->controls[1]->getPainter().mover.writerData.dimmed);
        EXPECT_FALSE (editor->controls[0]->getPainter().mover.writerData.dimmed);
        EXPECT_FALSE (editor->controls[14]->getPainter().mover.writerData.dimmed);

        // A dialog over it: the viewer spans the window, its close button in the top right.
        editor->pushModalState (E::presetDialog, dialogRequest (0));
        EXPECT_EQ (editor->getModalState(), E::presetDialog);
        EXPECT_EQ (editor->getModalStack().size(), 2u);
        EXPECT_FALSE (editor->presetView->isVisible());
        EXPECT_TRUE (viewer.isVisible());
        EXPECT_TRUE (viewer.showing.load());
        // The viewer spans the whole window, 492 or 732 by 388. Its close button is 28 by 28, four
        // points from the top and the right edge: 492 - 32 = 460, 732 - 32 = 700.
        EXPECT_EQ (viewer.getBounds(), Rectangle<int> (0, 0, paneOpen ? 732 : 492, 388));
        EXPECT_EQ (viewer.closeButton->getBounds(), Rectangle<int> (paneOpen ? 700 : 460, 4, 28, 28));
        EXPECT_TRUE (viewer.closeButton->isVisible());
        EXPECT_FLOAT_EQ (viewer.getPainter().opacity.load(), 0.925f);
        // Two views are shown: the dialog and its close button. Without the close button, as in
        // the non-dismissible case below, there is one.
        ASSERT_EQ (viewer.shownViews.size(), 2u);
        for (const auto& control : editor->controls)
            EXPECT_TRUE (control->getPainter().mover.writerData.dimmed) << control->getIndex();

        // A kind nobody makes leaves state and stack alone.
        editor->pushModalState (E::presetDialog, dialogRequest (7));
        EXPECT_EQ (editor->getModalState(), E::presetDialog);
        EXPECT_EQ (editor->getModalStack().size(), 2u);
        EXPECT_EQ (dynamic_cast<TestDialog*> (viewer.currentView.get())->kind, 0);

        // Escape closes the dismissible dialog back into the browser; the dialog lives until a
        // later turn of the message loop.
        std::weak_ptr<Component> closed = viewer.currentView;
        EXPECT_TRUE (viewer.keyPressed (KeyPress (KeyPress::escapeKey)));
        EXPECT_EQ (editor->getModalState(), E::presetBrowser);
        EXPECT_FALSE (closed.expired());
        EXPECT_TRUE (pumpUntil ([&] { return closed.expired(); }));
        EXPECT_FALSE (viewer.isVisible());
        EXPECT_TRUE (editor->presetView->isVisible());

        // Back to none: nothing dimmed, the Presets button at rest.
        editor->popModalState();
        EXPECT_EQ (editor->getModalState(), E::noModalView);
        EXPECT_TRUE (editor->getModalStack().empty());
        for (const auto& control : editor->controls)
            EXPECT_FALSE (control->getPainter().mover.writerData.dimmed);
        EXPECT_EQ (editor->mainToolbar->getButton (KVXMainToolbar::presetNameButton).getState(), 0u);

        // A pop with an empty stack changes nothing.
        editor->popModalState();
        EXPECT_EQ (editor->getModalState(), E::noModalView);

        // A dialog that is not dismissible shows no close button and Escape goes to the view.
        editor->setModalState (E::presetDialog, true, dialogRequest (3, false));
        EXPECT_FALSE (viewer.closeButton->isVisible());
        EXPECT_EQ (viewer.shownViews.size(), 1u);
        // With no close button, Escape is not consumed by the viewer and the dialog stays.
        EXPECT_FALSE (viewer.keyPressed (KeyPress (KeyPress::escapeKey)));
        EXPECT_EQ (editor->getModalState(), E::presetDialog);

        // Save, then replace over it; committing the replace (two pops) lands in none.
        editor->popModalState();
        editor->pushModalState (E::presetDialog, dialogRequest (0));
        editor->pushModalState (E::presetDialog, dialogRequest (4));
        EXPECT_EQ (editor->getModalStack().size(), 2u);
        editor->popModalStates (2);
        EXPECT_EQ (editor->getModalState(), E::noModalView);
        EXPECT_TRUE (editor->getModalStack().empty());
    }
}

TEST_F (EditorTest, TheFirstFrameCompletesOnOpenGL32)
{
    KVXAudioProcessor p;
    auto editor = open (p);
    show (*editor);

    // The tests read getGLState as follows: 0 while unsettled, 1 when the window paints in
    // software, 2 when it draws through OpenGL.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }, 30000));

    // A forced version starting with "2" makes Mesa report OpenGL 2.x, which sends the window to
    // software painting.
    if (const char* forced = std::getenv ("MESA_GL_VERSION_OVERRIDE");
        forced != nullptr && String (forced).startsWith ("2"))
    {
        // Mesa reports OpenGL 2.1: the context is detached and JUCE paints the window.
        EXPECT_EQ (editor->getGLState(), 1);
        EXPECT_TRUE (pumpUntil ([&] { return !editor->openGLContext.isAttached(); }));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        if (const char* out = std::getenv ("CORVANE_EDITOR_PNG"))
        {
            // JUCE's FileOutputStream appends to an existing file, so the stream is moved to the
            // start and truncated before the PNG is written.
            FileOutputStream stream{File (out)};
            stream.setPosition (0);
            stream.truncate();
            PNGImageFormat().writeImageToStream (image, stream);
        }
        // The controls show: the threshold control's area is not the plain background.
        const auto& r = QNTControlTable::descriptor (1).bounds;
        // The centre of control 1 is compared with the point (2, 2), which is background. Both
        // must be opaque and differ.
        const auto centre = image.getPixelAt (int (r.x + r.width / 2), int (r.y + r.height / 2));
        const auto corner = image.getPixelAt (2, 2);
        EXPECT_TRUE (centre.getAlpha() == 255 && corner.getAlpha() == 255);
        EXPECT_NE (centre.getARGB(), corner.getARGB());
        return;
    }

    EXPECT_EQ (editor->getGLState(), 2);
    EXPECT_TRUE (editor->openGLContext.isAttached());
    // When OpenGL draws, the render queue has a consumer.
    EXPECT_TRUE (p.renderQueue.consumerActive.load());
}

TEST_F (EditorTest, TwoWindowsOpenAtOnceAndCloseInEitherOrder)
{
    for (const bool firstFirst : {true, false})
    {
        SCOPED_TRACE (firstFirst ? "first closes first" : "second closes first");
        KVXAudioProcessor a, b;
        auto ea = open (a);
        auto eb = open (b);
        show (*ea);
        show (*eb);
        // Each window settles on OpenGL or software; which one depends on load, and either is
        // accepted.
        EXPECT_TRUE (pumpUntil ([&] { return ea->getGLState() != 0 && eb->getGLState() != 0; }, 30000));

        if (firstFirst)
            ea.reset();
        else
            eb.reset();

        // The one left open still ticks, and closes cleanly after the other.
        auto& remaining = firstFirst ? *eb : *ea;
        auto& remainingProcessor = firstFirst ? b : a;
        auto& closedProcessor = firstFirst ? a : b;
        // The closed window's processor must have no timer consumer, while the other window's must
        // still take work.
        EXPECT_FALSE (closedProcessor.timerQueue.consumerActive.load());
        int ticked = 0;
        // The pushed item runs only through the remaining window's tick, so `ticked` reaching 1
        // shows that window's timer still runs.
        ASSERT_TRUE (remainingProcessor.timerQueue.push ([&ticked] (KVXAudioProcessorEditor*) { ++ticked; }));
        EXPECT_TRUE (pumpUntil ([&] { return ticked == 1; }));
        EXPECT_NE (remaining.getGLState(), 0);

        ea.reset();
        eb.reset();
        // Both flags of the remaining processor fall once it closes too.
        EXPECT_FALSE (remainingProcessor.timerQueue.consumerActive.load());
        EXPECT_FALSE (remainingProcessor.renderQueue.consumerActive.load());
    }
}

TEST_F (EditorTest, OpensAndClosesManyTimesWhileTheAudioThreadRuns)
{
    KVXAudioProcessor p;
    // Prepared so that processBlock can run on the thread below while windows come and go.
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio (
        [&]
        {
            AudioBuffer<float> buffer (p.getTotalNumInputChannels(), 256);
            MidiBuffer midi;

            while (!stop.load())
            {
                // Cleared each block, so the processor gets silence rather than its own previous
                // output.
                buffer.clear();
                p.processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::yield();
            }
        });

    // Each window is destroyed at the end of its iteration. Every tenth waits until it settles on
    // a way to draw; the others close after a millisecond of loop, while their context may still
    // be starting.
    for (int i = 0; i < 100; ++i)
    {
        auto editor = open (p);
        show (*editor);
        if (i % 10 == 0)
            pumpUntil ([&] { return editor->getGLState() != 0; }, 30000);
        else
            MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    stop.store (true);
    audio.join();
    // At least one block ran, so the windows really did open and close with the audio thread live.
    EXPECT_GT (blocks.load(), 0);
    // After a hundred closes neither queue may be left marked active.
    EXPECT_FALSE (p.timerQueue.consumerActive.load());
    EXPECT_FALSE (p.renderQueue.consumerActive.load());
}

TEST_F (EditorTest, ShiftAndCommandClicksCopyAValueOverLinkGroups)
{
    // A table whose controls form groups (this product links none): 2, 3, 4 and 5 share the
    // first group; 2 and 3 the second number, 2 and 4 the third; 6 is in another group; 19, the
    // Reset Meters control, carries group numbers and still takes no part.
    auto table = QNTControlTable::productTable();
    // Each entry holds three group numbers. A shift-click copies to controls sharing the first and
    // second numbers, a command-click to those sharing the first and third, and both keys together
    // to the whole first group. So from 2: shift reaches 3, command reaches 4, and both reach 3, 4
    // and 5.
    table[2].settings.linkGroups = {1, 1, 1};
    table[3].settings.linkGroups = {1, 1, 2};
    table[4].settings.linkGroups = {1, 2, 1};
    table[5].settings.linkGroups = {1, 2, 2};
    table[6].settings.linkGroups = {2, 1, 1};
    table[19].settings.linkGroups = {1, 1, 1};
    // The replaced table stays in force until the end of the test, when `replacement` goes out of
    // scope.
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        const char* name;
        unsigned clicked;
        int mods;
        std::vector<unsigned> copiedTo;
    };

    const Case cases[] = {
        {"shift: same first and second number", 2, ModifierKeys::shiftModifier, {3}},
        {"command: same first and third number", 2, ModifierKeys::commandModifier, {4}},
        {"command and shift: the whole first group",
         2,
         ModifierKeys::commandModifier | ModifierKeys::shiftModifier,
         {3, 4, 5}},
        {"a control without a group copies nothing", 7, ModifierKeys::shiftModifier, {}},
        {"Reset Meters copies nothing", 19, ModifierKeys::shiftModifier, {}},
        {"a plain click copies nothing", 2, 0, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        auto editor = open (p);

        std::array<float, 22> before{};
        for (unsigned i = 0; i < 22; ++i)
            before[i] = p.parameters[i]->getValue();

        // A value no other control holds yet.
        p.parameters[c.clicked]->setValueNotifyingHost (before[c.clicked] < 0.5f ? 0.8f : 0.2f);
        const auto value = p.parameters[c.clicked]->getValue();

        // The control hands the click on to the window unchanged, as a child passes it up.
        auto& control = *editor->controls[c.clicked];
        // The event is built for the control but handed to the window's mouseDown, the path a
        // child's click takes upward.
        editor->mouseDown (
            corvane_editor_test::mouseEventFor (control, ModifierKeys (ModifierKeys::leftButtonModifier | c.mods)));

        for (unsigned i = 0; i < 22; ++i)
        {
            if (i == c.clicked)
                continue;

            SCOPED_TRACE (i);
            if (std::find (c.copiedTo.begin(), c.copiedTo.end(), i) != c.copiedTo.end())
                EXPECT_NEAR (p.parameters[i]->getValue(), value, 0.02f); // within the parameter's own step
            else
                EXPECT_EQ (p.parameters[i]->getValue(), before[i]);
        }
    }
}

TEST_F (EditorTest, ZoomButtonsSizeTheWindowAndStoreTheStep)
{
    struct Case
    {
        const char* name;
        int startPercent;
        unsigned id;
        int clickKind; // 0 plain, 1 Alt, 2 Command
        int expectPercent;
        int expectWidth; // pane closed, 492 points at 100 %
    };

    // The steps from 100 are 120 going in and 80 going out; from 140 the next step in is 200.
    // Alt-click resets to 100, and Command-click jumps to 200 or 80. Widths are 492 times the
    // percent, rounded down: 1.2 * 492 = 590.4, so 590.
    const Case cases[] = {
        {"zoom in from 100", 100, KVXBannerToolbar::zoomInButton, 0, 120, 590},
        {"zoom out from 100", 100, KVXBannerToolbar::zoomOutButton, 0, 80, 393},
        {"zoom in from 140", 140, KVXBannerToolbar::zoomInButton, 0, 200, 984},
        {"Alt-click goes to 100", 140, KVXBannerToolbar::zoomOutButton, 1, 100, 492},
        {"Command-click zoom in goes to 200", 100, KVXBannerToolbar::zoomInButton, 2, 200, 984},
        {"Command-click zoom out goes to 80", 100, KVXBannerToolbar::zoomOutButton, 2, 80, 393},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Written to the store before the processor and window exist, so the window opens at the
        // case's start percent.
        KVXUserPrefs().uiScale.set (c.startPercent);
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", 0);
        auto editor = open (p);

        if (c.clickKind == 0)
            editor->onToolbarButton (0, c.id);
        else if (c.clickKind == 1)
            editor->onToolbarButtonAltClick (c.id);
        else
            editor->onToolbarButtonCommandClick (c.id);

        EXPECT_EQ (editor->getWidth(), c.expectWidth);
        EXPECT_EQ (editor->userPrefs.uiScale.value, c.expectPercent);
        // A fresh KVXUserPrefs reads from the store, so this shows the step was saved, not just
        // held by the window.
        EXPECT_EQ (KVXUserPrefs().uiScale.value, c.expectPercent); // written through to the store
        // The scale follows from the whole-pixel width, not the percent: 590 / 492 is about
        // 1.1992, not 1.2.
        EXPECT_NEAR (editor->getUIScale(), float (c.expectWidth) / 492.0f, 1e-6f);
        // The root component carries the zoom as a plain scale transform.
        EXPECT_EQ (editor->root->getTransform(), AffineTransform::scale (editor->getUIScale()));
    }

    KVXUserPrefs().uiScale.set (100);
}

namespace
{
/** The window drawn through its software path into a raster of its size, premultiplied RGBA,
    scaled by its zoom as the window paints itself. */
std::vector<uint8_t> drawWindow (KVXAudioProcessorEditor& editor)
{
    // A row is w * 4 bytes with no padding. The index (y * w + x) * 4 used by the tests relies on
    // that.
    const int w = editor.getWidth(), h = editor.getHeight();
    std::vector<uint8_t> pixels (static_cast<size_t> (w * h * 4), 0);
    // The surface draws straight into the vector's memory. The vector stays alive past the
    // surface, which is gone before it is returned.
    auto surface = corvane::sk::SkSurface::MakeRasterDirect (
        corvane::sk::SkImageInfo::Make (w, h, corvane::sk::kRGBA_8888_SkColorType, corvane::sk::kPremul_SkAlphaType),
        pixels.data(), static_cast<size_t> (w) * 4u);
    // Scaled by the zoom so that drawing in points fills a raster the window's pixel size.
    surface->getCanvas()->scale (editor.getUIScale(), editor.getUIScale());
    editor.drawInSoftware (surface->getCanvas());
    return pixels;
}

/** The window's pixels as the (virtual) display shows them, read back from the X server: the
    OpenGL frame with everything it composited. RGBA rows top-down, alpha 255. */
std::vector<uint8_t> captureOnScreen (Component& window)
{
    const int w = window.getWidth(), h = window.getHeight();
    std::vector<uint8_t> pixels (static_cast<size_t> (w * h * 4), 0);
    // A connection of its own, separate from JUCE's. If there is none, or the window has no peer,
    // the raster stays all zeros.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr || window.getPeer() == nullptr)
        return pixels;

    XSync (display, False);
    // The peer's native handle is the X window id.
    const auto handle =
        static_cast<::Window> (reinterpret_cast<pointer_sized_uint> (window.getPeer()->getNativeHandle()));
    if (auto* image =
            XGetImage (display, handle, 0, 0, static_cast<unsigned> (w), static_cast<unsigned> (h), AllPlanes, ZPixmap))
    {
        // Only 32-bit pixels are decoded; any other layout leaves the raster at zero.
        if (image->bits_per_pixel == 32)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    uint32_t v = 0;
                    // memcpy reads the pixel without assuming the image data is aligned for a
                    // 32-bit load.
                    std::memcpy (&v, image->data + y * image->bytes_per_line + x * 4, 4);
                    const auto i = static_cast<size_t> ((y * w + x) * 4);
                    // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. Alpha
                    // is set to 255, since the screen holds no alpha.
                    pixels[i] = uint8_t ((v >> 16) & 0xff);
                    pixels[i + 1] = uint8_t ((v >> 8) & 0xff);
                    pixels[i + 2] = uint8_t (v & 0xff);
                    pixels[i + 3] = 255;
                }

        // The image is freed through its own function table, as Xlib requires for images from
        // XGetImage.
        image->f.destroy_image (image);
    }

    XCloseDisplay (display);
    return pixels;
}

/** Pumps the loop until the window completed `count` more OpenGL frames; false past the limit. */
bool waitForFrames (KVXAudioProcessorEditor& editor, int count)
{
    // Counts from the frames at the call, so frames drawn before it do not satisfy the wait.
    const int start = editor.completedFrames.load();
    return pumpUntil ([&] { return editor.completedFrames.load() >= start + count; }, 30000);
}
} // namespace

TEST_F (EditorTest, ADialogDarkensTheWindowByItsBackdrop)
{
    struct Case
    {
        const char* name;
        bool onScreen; // the OpenGL frame as the display shows it, else the software drawing
        std::vector<std::pair<int, int>> points;
    };

    // The software case reads one point the on-screen case leaves out. The on-screen case uses
    // (420, 250) instead, away from the meters.
    const Case cases[] = {
        {"software drawing", false, {{20, 200}, {200, 100}, {460, 300}, {300, 350}}},
        // Clear of the product display, whose meters may move between two frames.
        {"on screen, through the OpenGL frame", true, {{20, 200}, {460, 300}, {300, 350}, {420, 250}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", 0);
        auto editor = open (p);
        // The pixel index below uses a stride of 492, so the window must be closed at 100 %.
        ASSERT_EQ (editor->getWidth(), 492);

        if (c.onScreen)
        {
            show (*editor);
            ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }, 30000));
            // The on-screen case needs an OpenGL frame. Software painting would leave nothing
            // composited for the read-back to check.
            ASSERT_EQ (editor->getGLState(), 2);
            ASSERT_TRUE (waitForFrames (*editor, 3));
        }

        const auto draw = [&] { return c.onScreen ? captureOnScreen (*editor) : drawWindow (*editor); };
        const auto before = draw();
        editor->setModalState (KVXAudioProcessorEditor::presetDialog, true, dialogRequest (0));
        if (c.onScreen)
        {
            // Three frames after the change, so the dimmed frame is on the display before it is
            // read back.
            ASSERT_TRUE (waitForFrames (*editor, 3));
        }
        const auto after = draw();

        // What was read is the window: on these flat areas the display shows what the software
        // drawing draws.
        if (c.onScreen)
        {
            // Detached so the render thread stops drawing while this thread draws the software
            // path. Then the capture is checked against the software drawing of each state: the
            // undimmed one against `before`, the dimmed one against `after`.
            editor->openGLContext.detach();
            const auto drawn = drawWindow (*editor);
            editor->setModalState (KVXAudioProcessorEditor::noModalView, false, {});
            const auto undimmed = drawWindow (*editor);
            for (const auto& [x, y] : c.points)
                for (size_t ch = 0; ch < 3; ++ch)
                {
                    const auto i = static_cast<size_t> ((y * 492 + x) * 4) + ch;
                    EXPECT_NEAR (before[i], undimmed[i], 2) << x << ", " << y;
                    EXPECT_NEAR (after[i], drawn[i], 2) << x << ", " << y;
                }
        }

        // The test dialog draws nothing itself: what shows is the window under the backdrop colour
        // at the dialog's opacity (8-bit alpha, so within one step per channel; on screen the two
        // frames each round once more).
        const auto backdrop = editor->modalViewer->scaffold->findColour (KVXModalViewer::Painter::dimmingColourId);
        // The opacity passes through 8-bit alpha: 0.925 * 255 = 235.875, stored as 236, so a = 236
        // / 255, about 0.9255.
        const float a = float (std::lround (0.925f * 255.0f)) / 255.0f;
        // The backdrop's red, green and blue, taken from bits 16 to 23, 8 to 15 and 0 to 7 of its
        // ARGB value.
        const std::array<float, 3> colour{float ((backdrop >> 16) & 0xff), float ((backdrop >> 8) & 0xff),
                                          float (backdrop & 0xff)};

        for (const auto& [x, y] : c.points)
        {
            SCOPED_TRACE (std::to_string (x) + ", " + std::to_string (y));
            const auto i = static_cast<size_t> ((y * 492 + x) * 4);
            // The window under the dialog must be opaque, or the blend formula below would not
            // hold.
            ASSERT_EQ (before[i + 3], 255);
            for (size_t ch = 0; ch < 3; ++ch)
                EXPECT_NEAR (after[i + ch], before[i + ch] * (1.0f - a) + colour[ch] * a, c.onScreen ? 2.5f : 1.5f)
                    << ch;
        }
    }
}

TEST_F (EditorTest, ValuesSwitchOtherControlsOffAndLayoutRulesHideControls)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float normalised;
        std::vector<unsigned> disabled; // among 1, 10, 14
    };

    // Link Mode at 0 (L/R) switches off Link Side Gain (10) alone. Master at 0 switches off 1, 10
    // and 14 as well.
    const Case cases[] = {
        {"Link Mode L/R switches Link Side Gain off", 9, 0.0f, {10}},
        {"Link Mode linked leaves it on", 9, 1.0f, {}},
        {"Master off switches every other control off", 0, 0.0f, {1, 10, 14}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        // Linked before the window opens, so the case's own change is the only one the tick sees.
        p.parameters[9]->setValueNotifyingHost (1.0f);
        auto editor = open (p);
        p.parameters[c.index]->setValueNotifyingHost (c.normalised);
        editor->timerCallback();

        for (const unsigned i : {1u, 10u, 14u})
            EXPECT_EQ (editor->controls[i]->isControlDisabled(),
                       std::find (c.disabled.begin(), c.disabled.end(), i) != c.disabled.end())
                << i;
    }

    // A layout rule that hides a parameter hides its control and asks for a new background.
    KVXAudioProcessor p;
    // Pane open, so control 14 starts visible and hiding it can be seen.
    p.pluginState.element.setAttribute ("AdvancedPaneOpen", 1);
    auto editor = open (p);
    ASSERT_TRUE (editor->controls[14]->isVisible());
    // A forced parameter is hidden by the layout rules on the next tick, and its index is kept in
    // hiddenParameters.
    p.parameters[14]->forced.store (true);
    editor->timerCallback();
    EXPECT_FALSE (editor->controls[14]->isVisible());
    EXPECT_EQ (editor->hiddenParameters, std::set<unsigned>{14});

    p.parameters[14]->forced.store (false);
    editor->timerCallback();
    EXPECT_TRUE (editor->controls[14]->isVisible());
    EXPECT_TRUE (editor->hiddenParameters.empty());
}

TEST_F (EditorTest, MonoInputSwitchesTheLinkControlsOff)
{
    for (const bool mono : {true, false})
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        KVXAudioProcessor p;
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (0) = mono ? AudioChannelSet::mono() : AudioChannelSet::stereo();
        layout.outputBuses.getReference (0) = mono ? AudioChannelSet::mono() : AudioChannelSet::stereo();
        // Each sidechain bus takes the main input's channel set, keeping the layout consistent so
        // that setBusesLayout accepts it.
        for (int bus = 1; bus < layout.inputBuses.size(); ++bus)
            layout.inputBuses.getReference (bus) = layout.inputBuses[0]; // the sidechain follows
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (48000.0, 256);
        p.parameters[9]->setValueNotifyingHost (1.0f); // linked: Link Side Gain applies in stereo

        auto editor = open (p);
        editor->timerCallback();

        for (const unsigned i : {9u, 10u, 11u})
            EXPECT_EQ (!editor->controls[i]->isEnabled() || editor->controls[i]->isControlDisabled(), mono) << i;
    }
}

TEST_F (EditorTest, ThePresetDialogsOpenInTheViewer)
{
    using E = KVXAudioProcessorEditor;
    const auto saved = E::dialogFactory();
    // With the test factory removed, the window builds its own preset dialogs. The saved factory
    // is put back at the end.
    E::dialogFactory() = nullptr;

    KVXAudioProcessor p;
    auto editor = open (p);

    struct Case
    {
        const char* name;
        KVXModalViewer::ModalSettings request;
        bool opens;
    };

    // Only the save request opens a dialog. Kinds outside 0 to 4 and an update that names no
    // preset are refused, leaving the stack empty.
    const Case cases[] = {
        {"save", KVXPresetModal::makeSettings (KVXPresetModal::saveKind), true},
        {"a kind outside 0..4", dialogRequest (5), false},
        {"a negative kind", dialogRequest (-1), false},
        {"an update without the preset's uuid", KVXPresetModal::makeSettings (KVXPresetModal::updateKind), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->pushModalState (E::presetDialog, c.request);
        EXPECT_EQ (editor->getModalState(), c.opens ? E::presetDialog : E::noModalView);
        EXPECT_EQ (editor->getModalStack().size(), c.opens ? 1u : 0u);
        EXPECT_EQ (dynamic_cast<KVXPresetModal*> (editor->modalViewer->currentView.get()) != nullptr, c.opens);
        // Pops whatever the case pushed, zero or one state, so each case starts from none.
        editor->popModalStates (editor->getModalStack().size());
        EXPECT_EQ (editor->getModalState(), E::noModalView);
    }

    E::dialogFactory() = saved;
}

TEST_F (EditorTest, AfterTabTheFocusRingSurroundsTheFocusedControl)
{
    struct Case
    {
        const char* name;
        int percent;
        bool paneOpen;
        bool shift;    // Shift-Tab walks backwards from the window: the last control
        bool onScreen; // the OpenGL frame as the display shows it, else the software drawing
    };

    const Case cases[] = {
        {"software: Tab at 100 %, pane closed", 100, false, false, false},
        {"software: Shift-Tab at 140 %, pane open", 140, true, true, false},
        {"on screen: Tab at 120 %, pane open", 120, true, false, true},
    };

    const std::vector<unsigned> order{1, 18, 2, 3, 4, 5, 6, 7, 8, 17, 0, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set in the store before opening, so the window opens at the case's zoom. It is put back
        // to 100 at the end.
        KVXUserPrefs().uiScale.set (c.percent);
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", c.paneOpen ? 1 : 0);
        auto editor = open (p);

        // As a host holds it, inside a window of its own, so Tab has siblings to move among; drawn
        // on this thread only.
        Component host;
        host.setBounds (editor->getLocalBounds());
        host.addAndMakeVisible (*editor);
        host.addToDesktop (0);
        host.setVisible (true);
        if (c.onScreen)
        {
            ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }, 30000));
            ASSERT_EQ (editor->getGLState(), 2);
        }
        else
        {
            // The software cases detach OpenGL, so only this thread draws the window.
            editor->openGLContext.detach();
        }
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                // Focus may need some turns of the loop before the peer holds it, so the grab is
                // repeated until it sticks.
                editor->grabKeyboardFocus();
                return editor->hasKeyboardFocus (false);
            }));

        std::vector<unsigned> focusable;
        // With the pane open, its controls join the order, which is why this differs from the Tab
        // test's list.
        for (const auto i : order)
            if ((c.paneOpen || QNTControlTable::settings (i).pane < 2) && editor->controls[i]->getWantsKeyboardFocus())
                focusable.push_back (i);
        ASSERT_FALSE (focusable.empty());

        // Settled: the window's first tick has run (and, on screen, frames with it).
        const auto draw = [&]
        {
            if (!c.onScreen)
            {
                // The ring moves on the window's tick, so one is run before drawing.
                editor->timerCallback();
                return drawWindow (*editor);
            }

            EXPECT_TRUE (waitForFrames (*editor, 3));
            // The host is captured. It has the window's bounds, so pixel coordinates match the
            // editor's.
            return captureOnScreen (host);
        };

        const auto before = draw();
        // Sent through the host's peer, as the display would deliver it, rather than to the window
        // directly.
        host.getPeer()->handleKeyPress (KeyPress (KeyPress::tabKey, c.shift ? ModifierKeys::shiftModifier : 0, 0));
        auto* focused = dynamic_cast<KVXControl*> (Component::getCurrentlyFocusedComponent());
        ASSERT_NE (focused, nullptr);
        // Tab from the window reaches the first focusable control; Shift-Tab reaches the last.
        EXPECT_EQ (focused->getIndex(), c.shift ? focusable.back() : focusable.front());

        const auto after = draw(); // the ring follows the focus on the next tick
        // The ring's layer is the control grown by 8 points on every side, and every pixel that
        // changed lies in it (1.5 pixels more for anti-aliasing).
        EXPECT_EQ (
            editor->focusRingParent->getBounds(),
            editor->root->getLocalArea (focused, focused->getLocalBounds()).expanded (KVXFocusRingParent::margin));
        const auto control = editor->getLocalArea (focused, focused->getLocalBounds().toFloat());
        // In editor pixels: the 8-point margin times the zoom, plus 1.5 for anti-aliasing. At 140
        // % that is 8 * 1.4 + 1.5 = 12.7 pixels around the control.
        const auto area =
            control.expanded (static_cast<float> (KVXFocusRingParent::margin) * editor->getUIScale()).expanded (1.5f);

        // It goes around the rectangle the control's ring record names: dashes along each of its
        // four sides (those inside the window), within the stroke of each side's line.
        const auto& record = *focused->focusRingData;
        ASSERT_EQ (record.kind.load(), 0);
        // The record's rectangle grown by its inset, in editor pixels, is where the dashes are
        // expected.
        const auto around = editor->getLocalArea (
            focused, Rectangle<float> (record.x.load(), record.y.load(), record.width.load(), record.height.load())
                         .expanded (record.inset.load()));
        // How far a changed pixel may lie from a side's line and still count for that side: the
        // stroke width at the zoom plus 1.5.
        const float reach = record.strokeWidth.load() * editor->getUIScale() + 1.5f;
        const int w = editor->getWidth(), h = editor->getHeight();
        std::array<int, 4> sides{}; // left, top, right, bottom
        int strays = 0;

        // The meters move on their own from frame to frame (the history scrolls, the bars glide),
        // so their areas say nothing about the ring.
        const auto onAMeter = [&] (Point<float> at)
        {
            // Back to points, the units the meter descriptors use.
            const auto points = at / editor->getUIScale();
            for (const auto& [key, meter] : QNT0007Meters::descriptors())
                if (Rectangle<float> (meter.bounds.x, meter.bounds.y, meter.bounds.width, meter.bounds.height)
                        .expanded (1.5f)
                        .contains (points))
                    return true;
            return false;
        };

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto i = static_cast<size_t> ((y * w + x) * 4);
                bool changed = false;
                for (size_t ch = 0; ch < 4; ++ch)
                    changed = changed || std::abs (int (after[i + ch]) - int (before[i + ch])) > 6;

                if (!changed)
                    continue;

                const Point<float> at (float (x) + 0.5f, float (y) + 0.5f);
                // Any changed pixel outside the ring's area, and not on a meter, is a stray.
                strays += area.contains (at) || onAMeter (at) ? 0 : 1;

                const bool alongX = at.x > around.getX() && at.x < around.getRight();
                const bool alongY = at.y > around.getY() && at.y < around.getBottom();
                // A pixel counts for a side when it lies between the two sides across it and
                // within reach of that side's line.
                sides[0] += alongY && std::abs (at.x - around.getX()) <= reach ? 1 : 0;
                sides[1] += alongX && std::abs (at.y - around.getY()) <= reach ? 1 : 0;
                sides[2] += alongY && std::abs (at.x - around.getRight()) <= reach ? 1 : 0;
                sides[3] += alongX && std::abs (at.y - around.getBottom()) <= reach ? 1 : 0;
            }

        EXPECT_EQ (strays, 0) << "changed pixels outside the ring's layer";

        // A side at or beyond the window's edge draws nothing that can be seen, so it is only
        // checked when it lies inside.
        const std::array<bool, 4> sideInside{around.getX() > 0.0f, around.getY() > 0.0f, around.getRight() < float (w),
                                             around.getBottom() < float (h)};
        for (size_t side = 0; side < 4; ++side)
        {
            if (sideInside[side])
            {
                EXPECT_GT (sides[side], 0) << "no ring along side " << side;
            }
        }

        // The window is taken out of the host before the host goes out of scope. The host is
        // declared after the editor, so it is destroyed first.
        host.removeChildComponent (editor.get());
    }

    KVXUserPrefs().uiScale.set (100);
}

namespace
{
/** Whether an on-screen pixel (RGBA) carries the learn frame's pink: the hue of 0xFF1493 (327.6
    degrees) within 20 degrees and a chroma (largest minus smallest channel) of at least 30. The
    pink blended over a grey keeps its hue; the tolerance covers anti-aliasing and tinted greys. */
bool isLearnPink (const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    // The pixel must lean to red, and its hue must lie within 20 degrees of the pink. For red 200,
    // green 60, blue 130: chroma 140, 60 * (60 - 130) / 140 = -30, giving 330 after the wrap,
    // which is within range.
    const auto i = static_cast<size_t> ((y * width + x) * 4);
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    const int high = std::max ({r, g, b}), low = std::min ({r, g, b});

    // Greys and near-greys, with chroma under 30, fail here, as does any pixel whose largest
    // channel is not red. The hue formula below holds only for red-largest pixels.
    if (high - low < 30 || high != r)
        return false;

    // Adding 360 before fmod keeps negative hues in 0 to 360.
    const float hue = std::fmod (360.0f + 60.0f * float (g - b) / float (high - low), 360.0f);
    return std::abs (hue - 327.6f) <= 20.0f;
}
} // namespace

TEST_F (EditorTest, OnScreenTheLearnFrameFollowsTheWindowsEdges)
{
    struct Case
    {
        const char* name;
        int percent;
        bool paneOpen;
    };

    // Learning starts at 100 % with the pane closed; then the window takes the case's size.
    const Case cases[] = {
        {"100 %, pane closed", 100, false},
        {"140 %, pane opened", 140, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        p.pluginState.element.setAttribute ("AdvancedPaneOpen", 0);
        auto editor = open (p);
        show (*editor);
        ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }, 30000));
        ASSERT_EQ (editor->getGLState(), 2);

        // Learning starts at 100 % with the pane closed. The resize afterwards checks that the
        // frame follows the new edges, not the ones it was drawn for.
        editor->getMenuDriver().toggleMidiLearn();
        editor->setWindowSizePercent (float (c.percent));
        editor->setAdvancedPaneOpen (c.paneOpen, false);
        ASSERT_TRUE (waitForFrames (*editor, 3));
        const auto pixels = captureOnScreen (*editor);
        const int w = editor->getWidth(), h = editor->getHeight();
        const float scale = editor->getUIScale();

        // Pink a pixel inside each edge, a quarter, half and three quarters along it.
        for (const float t : {0.25f, 0.5f, 0.75f})
        {
            const int x = int (t * float (w)), y = int (t * float (h));
            // Row 1, row h - 2 and the matching columns sit one pixel inside each edge.
            EXPECT_TRUE (isLearnPink (pixels, w, x, 1)) << "top at " << t;
            EXPECT_TRUE (isLearnPink (pixels, w, x, h - 2)) << "bottom at " << t;
            EXPECT_TRUE (isLearnPink (pixels, w, 1, y)) << "left at " << t;
            EXPECT_TRUE (isLearnPink (pixels, w, w - 2, y)) << "right at " << t;
        }

        // None in the middle: the centre of every shown control 48 points or more inside the
        // window (the glow fades out within about 25).
        const float inside = 48.0f, pointsWide = float (w) / scale;
        for (unsigned i = 0; i < 22; ++i)
        {
            const auto& r = QNTControlTable::descriptor (i).bounds;
            const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
            // Controls that are hidden, or whose centre lies within 48 points of an edge, are
            // skipped, since the glow may reach them.
            if (!editor->controls[i]->isShowing() || cx < inside || cy < inside || cx > pointsWide - inside ||
                cy > float (KVXAudioProcessorEditor::windowHeight) - inside)
                continue;

            EXPECT_FALSE (isLearnPink (pixels, w, int (cx * scale), int (cy * scale))) << "control " << i;
        }

        // Where the closed window's right edge was, an opened pane shows no frame.
        if (c.paneOpen)
        {
            // The closed window's right edge in pixels, less 2. At 140 %: 492 * 1.4 = 688.8, so
            // 688 - 2 = 686.
            EXPECT_FALSE (
                isLearnPink (pixels, w, int (float (KVXAudioProcessorEditor::closedWidth) * scale) - 2, h / 2));
        }
    }

    // The zoom is put back so that later tests open at 100 %.
    KVXUserPrefs().uiScale.set (100);
}

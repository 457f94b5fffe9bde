/*
 * Exercises KVXPresetModal::create and the save, update, edit, delete and replace dialogs it
 * builds over a PresetFixture holding two user and two factory presets. The Dialog helper wraps
 * each dialog, records every closeSignal level count and every modalRequestSignal request, and
 * finds the dialog's fields, make-default box and buttons by its type. Requests are built from a
 * kind number plus uuid, name, notes and make-default values. The tests drive the dialogs through
 * typed text, clicks and key presses, then compare the user preset file byte for byte with text
 * rebuilt through the preset writer. Refused or failed commits must leave the file unchanged and
 * the dialog open.
 */
#include "framework/editor/dialogs/KVXPresetModal.h"
#include "editor/PresetBrowserTestSupport.h"
#include "framework/editor/dialogs/KVXPresetDeleteModal.h"
#include "framework/editor/dialogs/KVXPresetEditModal.h"
#include "framework/editor/dialogs/KVXPresetReplaceModal.h"
#include "framework/editor/dialogs/KVXPresetSaveModal.h"
#include "framework/editor/dialogs/KVXPresetUpdateModal.h"
#include "framework/processor/presets/KVXPresetFileWriter.h"
#include "framework/ui/widgets/text/KVXClickableLink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace corvane_editor_test;
using juce::KeyPress;
using juce::KVXPresetModal;
using Request = juce::KVXModalViewer::ModalSettings;

const std::string presetUrl = "https://www.quintrel.com/corvane-lim?th=-6&rt=100";

// Two user presets (a with a note), two factory presets; the favourite is given per fixture.
const std::vector<FixtureSection> userSections{{"User", {{"Alpha", "a", "first"}, {"Beta", "b", ""}}}};
// F1 is the first factory preset. The favourite moves to it when an edit clears the box of the
// current favourite.
const std::vector<FixtureSection> factorySections{{"Factory", {{"F1", "f1", ""}, {"F2", "f2", ""}}}};

// Exact in binary, so the file shows them as written here.
juce::KVXPresetController::Values capturedValues()
{
    // The array is value-initialised, so every slot starts at zero before the loop writes i ×
    // 0.25; for example, slot 3 holds 0.75.
    juce::KVXPresetController::Values values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.25f * static_cast<float> (i);
    return values;
}

std::string valuesText()
{
    std::string text = "{";
    // Writes keys '0' to '21' with std::to_string, which gives six decimals (slot 3 reads
    // 0.750000). Parsing the text in fileText turns these into numbers, so the compared bytes
    // carry the writer's own number form.
    for (size_t i = 0; i < 22; ++i)
        text += (i > 0 ? ", '" : "'") + std::to_string (i) + "': " + std::to_string (0.25 * static_cast<double> (i));
    return text + "}";
}

// Readable JSON (' for ") in the preset writer's exact form.
std::string fileText (const std::string& readable)
{
    return juce::KVXPresetFileWriter::toText (nlohmann::json::parse (quoted (readable)));
}

std::string userFile (const std::string& presets, const std::string& favorite = "f2")
{
    // An empty favourite leaves the key out entirely, giving a file with no favourite, as
    // ASaveWithoutAnyFavouriteNamesNone needs.
    const auto favoriteText = favorite.empty() ? std::string() : "'favorite': '" + favorite + "', ";
    return "{'RW5M': {" + favoriteText + "'sections': [{'presets': [" + presets + "], 'section': 'User'}]}}";
}

// The two user presets as the fixture holds them. An untouched preset keeps its original values
// and has no url, unlike one written by a save, update or replace.
const std::string alpha = "{'name': 'Alpha', 'note': 'first', 'uuid': 'a', 'values': {'1': -6}}";
const std::string beta = "{'name': 'Beta', 'uuid': 'b', 'values': {'1': -6}}";

// A preset as a save, update or replace writes it: the dialog's url and the values captured at
// creation. The note is present even when it is empty.
std::string saved (const std::string& name, const std::string& note, const std::string& uuid)
{
    return "{'name': '" + name + "', 'note': '" + note + "', 'url': '" + presetUrl + "', 'uuid': '" + uuid +
           "', 'values': " + valuesText() + "}";
}

Request request (int kind, const std::string& uuid = {})
{
    auto r = KVXPresetModal::makeSettings (kind);
    // An empty uuid leaves the key unset, which is how the cases "without uuid" are built.
    if (!uuid.empty())
        r.set (KVXPresetModal::uuidKey, uuid);
    return r;
}

Request replaceRequest (const std::string& uuid, const std::string& name, const std::string& notes, bool makeDefault)
{
    auto r = request (KVXPresetModal::replaceKind, uuid);
    r.set (KVXPresetModal::nameKey, name);
    r.set (KVXPresetModal::notesKey, notes);
    // The flag goes into the values map as a bool. The replace request that the save dialog sends
    // also carries its flag as a bool.
    r.values[KVXPresetModal::makeDefaultKey] = makeDefault;
    return r;
}

// Hands a key to the focused component and then to its parents until one uses it, as JUCE does.
bool press (juce::Component& focused, const KeyPress& key)
{
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return true;
    return false;
}

// A dialog over a fixture, with what it asked of its owner.
struct Dialog : KVXSignals::Trackable
{
    // Creation gives null for an unknown kind. The early return then leaves no signal connected,
    // and the caller checks dialog itself.
    Dialog (PresetFixture& fixture, const Request& r)
        : dialog (KVXPresetModal::create (fixture.harness.controller, presetUrl, r, capturedValues()))
    {
        if (dialog == nullptr)
            return;

        // Gives the dialog a fixed size before any test reads positions or message layout.
        dialog->setSize (430, 336);
        // Each close reports how many dialog levels to close: 1 for the dialog itself, 2 when a
        // replace also closes the save dialog beneath it.
        dialog->closeSignal.connect ([this] (unsigned levels) { closes.push_back (levels); }, this);
        dialog->modalRequestSignal.connect ([this] (Request next) { requests.push_back (next); }, this);
    }

    // Picks the named field's editor by dialog type. The save dialog maps any name other than name
    // and notes to its url field, and the edit dialog maps anything other than name to notes. The
    // update dialog answers only url. All other cases, including the delete and replace dialogs,
    // give null.
    juce::KVXTextEditor* field (const char* which) const
    {
        const std::string name (which);
        if (auto* save = dynamic_cast<juce::KVXPresetSaveModal*> (dialog.get()))
            return (name == "name"    ? save->nameField
                    : name == "notes" ? save->notesField
                                      : save->urlField)
                ->editor.get();
        if (auto* edit = dynamic_cast<juce::KVXPresetEditModal*> (dialog.get()))
            return (name == "name" ? edit->nameField : edit->notesField)->editor.get();
        if (auto* update = dynamic_cast<juce::KVXPresetUpdateModal*> (dialog.get()); update != nullptr && name == "url")
            return update->urlField->editor.get();
        return nullptr;
    }

    // Only the save and edit dialogs have a make-default box. For the others this is null, which
    // the tests use to tell the dialogs with a name field from the rest.
    juce::KVXTextButton* box() const
    {
        if (auto* save = dynamic_cast<juce::KVXPresetSaveModal*> (dialog.get()))
            return save->makeDefaultBox->getChild().get();
        if (auto* edit = dynamic_cast<juce::KVXPresetEditModal*> (dialog.get()))
            return edit->makeDefaultBox->getChild().get();
        return nullptr;
    }

    // Index 0 is the confirm button (Save, Delete or Replace) and index 1 is Cancel, matching how
    // nameOf labels them.
    juce::KVXTextButton& button (size_t index) const { return *dialog->getButtonRow()->buttons.at (index); }

    // A name for each control of the focus order.
    std::string nameOf (const juce::Component* c) const
    {
        for (const char* which : {"name", "notes", "url"})
            if (field (which) == c)
                return which;
        if (box() == c)
            return "box";
        if (&button (0) == c)
            return "confirm";
        if (&button (1) == c)
            return "cancel";
        return "?";
    }

    std::shared_ptr<KVXPresetModal> dialog;
    std::vector<unsigned> closes;
    std::vector<Request> requests;
};

class KVXPresetModalTest : public EditorUITest
{
};

TEST_F (KVXPresetModalTest, CreateBuildsTheRequestedKindWithItsTitleAndFocusOrder)
{
    PresetFixture fixture (userSections, factorySections, "f2");

    struct Case
    {
        Request r;
        std::string title; // empty: no dialog
        std::vector<std::string> focus;
        std::string confirm;
    };

    // Kinds 0 to 3 are save, update, edit and delete. An update of an unknown uuid still opens,
    // titled with None, while kinds 7 and −1 give no dialog at all.
    const std::vector<Case> cases{
        {request (0), "Create New Preset", {"name", "notes", "box", "url", "confirm", "cancel"}, "Save"},
        {request (1, "b"), "Update \u201cBeta\u201d", {"url", "confirm", "cancel"}, "Save"},
        {request (1, "gone"), "Update \u201cNone\u201d", {"url", "confirm", "cancel"}, "Save"},
        {request (2, "a"),
         "Edit \u201c"
         "Alpha\u201d",
         {"name", "notes", "box", "confirm", "cancel"},
         "Save"},
        {request (3, "b"), "Delete \u201cBeta\u201d?", {"confirm", "cancel"}, "Delete"},
        {replaceRequest ("f1", "F1", "", false),
         "Replace \u201c"
         "F1\u201d?",
         {"confirm", "cancel"},
         "Replace"},
        {request (7), "", {}, ""},
        {request (-1), "", {}, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::JSON::toString (c.r.values.at (0)) + " " + c.title);
        Dialog d (fixture, c.r);

        if (c.title.empty())
        {
            EXPECT_EQ (d.dialog, nullptr);
            continue;
        }

        ASSERT_NE (d.dialog, nullptr);
        EXPECT_TRUE (d.dialog->getSettings().dismissible);
        EXPECT_EQ (d.dialog->getTitleText(), juce::String::fromUTF8 (c.title.c_str()));
        EXPECT_FALSE (d.dialog->getWantsKeyboardFocus()) << "the first control takes the focus";

        std::vector<std::string> focus;
        for (const auto& component : d.dialog->getFocusOrder())
        {
            focus.push_back (d.nameOf (component.get()));
            EXPECT_TRUE (component->getWantsKeyboardFocus()) << focus.back();
        }
        EXPECT_EQ (focus, c.focus);
        EXPECT_TRUE (d.dialog->getMessageText().isEmpty());
        // The confirm button must not take the focus on a click, and it must not cycle through
        // states.
        EXPECT_FALSE (d.button (0).getMouseClickGrabsKeyboardFocus());
        EXPECT_FALSE (d.button (0).cycling);
    }
}

TEST_F (KVXPresetModalTest, IncompleteRequestsThrowTheMissingValueError)
{
    PresetFixture fixture (userSections, factorySections, "f2");
    // Only dismissible is set, so the request lacks even its kind.
    Request noKind;
    noKind.dismissible = true;
    auto noMakeDefault = replaceRequest ("b", "Beta", "", false);
    // Removing the flag after building leaves a replace request that is complete except for that
    // value.
    noMakeDefault.values.erase (KVXPresetModal::makeDefaultKey);

    // An edit of an unknown uuid throws, unlike an update of an unknown uuid, which opens in the
    // test above.
    const std::vector<std::pair<const char*, Request>> cases{
        {"no kind", noKind},
        {"update without uuid", request (1)},
        {"edit without uuid", request (2)},
        {"delete without uuid", request (3)},
        {"edit of an unknown uuid", request (2, "gone")},
        {"replace without its make-default flag", noMakeDefault},
    };

    for (const auto& [label, r] : cases)
    {
        SCOPED_TRACE (label);
        try
        {
            // Every case must throw before any dialog exists; reaching the next line fails the
            // case.
            KVXPresetModal::create (fixture.harness.controller, presetUrl, r, capturedValues());
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ (e.what(), "QNTChecked: value not valid");
        }
    }
}

TEST_F (KVXPresetModalTest, FieldsOpenWithTheirTextsAndTheFavouriteTicked)
{
    struct Case
    {
        const char* label;
        std::vector<FixtureSection> factory;
        std::string favorite;
        Request r;
        std::string name, notes;
        unsigned ticked;
    };

    const std::vector<Case> cases{
        {"save opens empty and unticked", factorySections, "a", request (0), "", "", 0},
        {"edit of the favourite is ticked", factorySections, "a", request (2, "a"), "Alpha", "first", 1},
        {"edit of another preset is not", factorySections, "a", request (2, "b"), "Beta", "", 0},
        // Without a favourite in the files the favourite index is only a fallback (here the first
        // preset, as there is no factory preset): it must not tick the box.
        {"without a favourite nothing is ticked", {}, "", request (2, "a"), "Alpha", "first", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, c.factory, c.favorite);
        Dialog d (fixture, c.r);
        ASSERT_NE (d.dialog, nullptr);
        EXPECT_EQ (d.field ("name")->getText(), juce::String (c.name));
        EXPECT_EQ (d.field ("notes")->getText(), juce::String (c.notes));
        // Every field opens with the caret at position 0 and nothing selected, whatever text it
        // was given.
        EXPECT_EQ (d.field ("name")->getCaretPosition(), 0);
        EXPECT_TRUE (d.field ("name")->getSelection().isEmpty());
        EXPECT_EQ (d.box()->getState(), c.ticked);
    }
}

TEST_F (KVXPresetModalTest, TheFocusOrderWrapsAtBothEnds)
{
    PresetFixture fixture (userSections, factorySections, "f2");

    for (const auto& r : {request (0), request (1, "b"), request (2, "a"), request (3, "b")})
    {
        Dialog d (fixture, r);
        SCOPED_TRACE (d.dialog->getTitleText());
        const auto& order = d.dialog->getFocusOrder();
        const auto traverser = d.dialog->createKeyboardFocusTraverser();
        juce::Component stranger;

        // Tab starts at the first control. From a component outside the dialog, it goes to the
        // first control forwards and the last control backwards.
        EXPECT_EQ (traverser->getDefaultComponent (d.dialog.get()), order.front().get());
        EXPECT_EQ (traverser->getNextComponent (order.back().get()), order.front().get()) << "after Cancel";
        EXPECT_EQ (traverser->getPreviousComponent (order.front().get()), order.back().get()) << "before the first";
        EXPECT_EQ (traverser->getNextComponent (&stranger), order.front().get());
        EXPECT_EQ (traverser->getPreviousComponent (&stranger), order.back().get());

        // Walking forwards from the first control must visit exactly the focus order. The
        // traverser must then list as many components as that order holds.
        juce::Component* at = order.front().get();
        for (size_t i = 1; i < order.size(); ++i)
        {
            at = traverser->getNextComponent (at);
            EXPECT_EQ (at, order[i].get());
        }
        EXPECT_EQ (traverser->getAllComponents (d.dialog.get()).size(), order.size());
    }
}

TEST_F (KVXPresetModalTest, ReturnCommitsFromAFieldAndAFocusedButtonTakesItItself)
{
    struct Case
    {
        const char* label;
        Request r;
        const char* focused; // a control of the focus order
        int key;
        bool used; // someone below the viewer used the key
        std::vector<unsigned> closes;
        bool written;      // the user file changed
        unsigned boxState; // the save dialog's box afterwards
    };

    const std::vector<Case> cases{
        {"Return in the name field saves", request (0), "name", KeyPress::returnKey, true, {1}, true, 0},
        {"Return in the notes field saves", request (0), "notes", KeyPress::returnKey, true, {1}, true, 0},
        {"Return in the read-only URL field saves", request (0), "url", KeyPress::returnKey, true, {1}, true, 0},
        {"Return on the check box toggles it", request (0), "box", KeyPress::returnKey, true, {}, false, 1},
        {"Return on Save saves", request (0), "confirm", KeyPress::returnKey, true, {1}, true, 0},
        {"Return on Cancel cancels", request (0), "cancel", KeyPress::returnKey, true, {1}, false, 0},
        {"Escape passes on to the viewer", request (0), "name", KeyPress::escapeKey, false, {}, false, 0},
        {"Return in the update dialog's URL field updates",
         request (1, "b"),
         "url",
         KeyPress::returnKey,
         true,
         {1},
         true,
         0},
        {"Return on Delete deletes", request (3, "b"), "confirm", KeyPress::returnKey, true, {1}, true, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, factorySections, "f2");
        const auto before = fileBytes (fixture.userFile);
        Dialog d (fixture, c.r);

        // Only dialogs with a box get a name typed. Gamma is a new, non-empty name, so a save
        // commits instead of stopping at the required-name message or asking for a replace.
        if (auto* name = d.field ("name"); name != nullptr && d.box() != nullptr)
            name->setText ("Gamma");

        // Looks the control up by its label in the focus order. A label the dialog lacks leaves
        // null and stops the case.
        juce::Component* focused = nullptr;
        for (const auto& component : d.dialog->getFocusOrder())
            if (d.nameOf (component.get()) == c.focused)
                focused = component.get();
        ASSERT_NE (focused, nullptr);

        // Return is used by a field, the box or a button below the viewer. Escape is used by none
        // of them, so press returns false and the key is left for the viewer.
        EXPECT_EQ (press (*focused, KeyPress (c.key)), c.used);
        EXPECT_EQ (d.closes, c.closes);
        EXPECT_EQ (fileBytes (fixture.userFile) != before, c.written);

        // Only save and edit dialogs have a box. Return on the box flips it to 1, and Return
        // anywhere else leaves it at 0.
        if (d.box() != nullptr)
        {
            EXPECT_EQ (d.box()->getState(), c.boxState);
        }
    }
}

TEST_F (KVXPresetModalTest, TheUrlFieldIsReadOnlyAndSelectsAllOnFocus)
{
    PresetFixture fixture (userSections, factorySections, "f2");

    for (const auto& r : {request (0), request (1, "b")})
    {
        Dialog d (fixture, r);
        auto& url = *d.field ("url");
        SCOPED_TRACE (d.dialog->getTitleText());
        EXPECT_EQ (url.getText(), juce::String (presetUrl));
        EXPECT_TRUE (url.getSelection().isEmpty());

        // A typed letter and a backspace must both leave the text as it was, and the field must
        // not accept text input.
        url.keyPressed (KeyPress ('x', {}, 'x'));
        url.keyPressed (KeyPress (KeyPress::backspaceKey));
        EXPECT_FALSE (url.isTextInputActive()) << "no input method types into it";
        EXPECT_EQ (url.getText(), juce::String (presetUrl));

        // Focus gained by Tab selects the whole url, from 0 to its length.
        url.focusGained (juce::Component::focusChangedByTabKey);
        EXPECT_EQ (url.getSelection(), juce::Range<int> (0, url.getTotalNumChars()));
    }
}

TEST_F (KVXPresetModalTest, TheHelpLinkSitsBesideTheUrlFieldAndOpensTheFaq)
{
    PresetFixture fixture (userSections, factorySections, "f2");

    for (const auto& r : {request (0), request (1, "b")})
    {
        Dialog d (fixture, r);
        SCOPED_TRACE (d.dialog->getTitleText());
        juce::KVXClickableLink* link = nullptr;
        // Scans only the dialog's direct children; if several links were found, the last one would
        // be kept.
        for (int i = 0; i < d.dialog->getNumChildComponents(); ++i)
            if (auto* found = dynamic_cast<juce::KVXClickableLink*> (d.dialog->getChildComponent (i)))
                link = found;
        ASSERT_NE (link, nullptr);
        EXPECT_EQ (link->getAddress(), juce::String ("https://www.quintrel.com/faq#copypaste"));

        // The link's position is compared with the url row, the editor's parent, because that row
        // is what the dialog places.
        auto* urlRow = d.field ("url")->getParentComponent();
        const auto field = urlRow->getBoundsInParent();
        const auto beside = link->getBoundsInParent();
        EXPECT_EQ (beside.getX(), field.getRight()) << "right of the field";
        EXPECT_EQ (beside.getBottom(), field.getY() + 30) << "level with the field's box";
    }
}

TEST_F (KVXPresetModalTest, EachCommitWritesTheExpectedFileAndClosesItsLevels)
{
    struct Case
    {
        const char* label;
        std::string favorite;
        Request r;
        std::function<void (Dialog&)> fill;
        std::function<std::string (const std::string& newUuid)> expected; // readable; null: unchanged
        std::vector<unsigned> closes;
        std::string message;
    };

    // Builds a fill step that types a name and notes, then clicks the box only when its state
    // differs from the wanted tick. A box that opened ticked for the favourite is therefore
    // cleared rather than toggled twice.
    const auto typed = [] (const char* name, const char* notes, bool tick)
    {
        return [=] (Dialog& d)
        {
            d.field ("name")->setText (name);
            d.field ("notes")->setText (notes);
            if (tick != (d.box()->getState() == 1))
                leftClick (*d.box());
        };
    };
    // Used for update, delete and replace, whose commit needs no typing.
    const auto nothing = [] (Dialog&) {};

    // An empty name shows the required-name message and closes nothing. A name already in use
    // neither writes nor shows a message, because it only sends a replace request. Replace commits
    // close two levels; every other commit here closes one.
    const std::vector<Case> cases{
        {"save under a new name appends it under a new uuid",
         "f2",
         request (0),
         typed ("Gamma", "third", false),
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("Gamma", "third", id)); },
         {1},
         ""},
        {"save with Make Default makes the new preset the favourite",
         "f2",
         request (0),
         typed ("Gamma", "", true),
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("Gamma", "", id), id); },
         {1},
         ""},
        {"a name of spaces only is saved",
         "f2",
         request (0),
         typed ("  ", "", false),
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("  ", "", id)); },
         {1},
         ""},
        {"a name that differs in case only is a new name",
         "f2",
         request (0),
         typed ("beta", "", false),
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("beta", "", id)); },
         {1},
         ""},
        {"an empty name writes nothing",
         "f2",
         request (0),
         typed ("", "notes", true),
         nullptr,
         {},
         "Preset name is required"},
        {"a name in use asks for the replace dialog and writes nothing",
         "f2",
         request (0),
         typed ("Beta", "", false),
         nullptr,
         {},
         ""},
        {"update writes the values captured when it opened",
         "f2",
         request (1, "b"),
         nothing,
         [] (const std::string&)
         {
             // Update keeps Beta's name and uuid but writes an empty note, the dialog's url and
             // the captured values in place of the old ones.
             return userFile (alpha + ",{'name': 'Beta', 'note': '', 'url': '" + presetUrl +
                              "', 'uuid': 'b', 'values': " + valuesText() + "}");
         },
         {1},
         ""},
        {"edit renames and keeps the uuid",
         "f2",
         request (2, "b"),
         typed ("Beta 2", "renamed", false),
         [] (const std::string&)
         { return userFile (alpha + ",{'name': 'Beta 2', 'note': 'renamed', 'uuid': 'b', 'values': {'1': -6}}"); },
         {1},
         ""},
        {"edit with an empty name writes nothing",
         "f2",
         request (2, "b"),
         typed ("", "", false),
         nullptr,
         {},
         "Preset name is required"},
        {"edit with Make Default ticked makes it the favourite",
         "f2",
         request (2, "b"),
         typed ("Beta", "", true),
         [] (const std::string&) { return userFile (alpha + "," + beta, "b"); },
         {1},
         ""},
        {"edit of the favourite with the box cleared moves the favourite to the first factory preset",
         "a",
         request (2, "a"),
         typed ("Alpha", "first", false),
         [] (const std::string&) { return userFile (alpha + "," + beta, "f1"); },
         {1},
         ""},
        {"delete removes the preset",
         "f2",
         request (3, "b"),
         nothing,
         [] (const std::string&) { return userFile (alpha); },
         {1},
         ""},
        {"replace of a user preset overwrites it and keeps its uuid, closing both dialogs",
         "f2",
         replaceRequest ("b", "Beta", "again", false),
         nothing,
         [] (const std::string&) { return userFile (alpha + "," + saved ("Beta", "again", "b")); },
         {2},
         ""},
        {"replace of a factory preset saves a user copy under a new uuid",
         "f2",
         replaceRequest ("f1", "F1", "", false),
         nothing,
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("F1", "", id)); },
         {2},
         ""},
        {"replace with Make Default makes the copy the favourite",
         "f2",
         replaceRequest ("f1", "F1", "", true),
         nothing,
         [] (const std::string& id) { return userFile (alpha + "," + beta + "," + saved ("F1", "", id), id); },
         {2},
         ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, factorySections, c.favorite);
        const auto before = fileBytes (fixture.userFile);
        Dialog d (fixture, c.r);
        ASSERT_NE (d.dialog, nullptr);
        c.fill (d);
        // Button 0 is the confirm button, so every case commits exactly once.
        leftClick (d.button (0));

        // The preset a commit added: the one whose uuid the fixture did not have.
        std::string newUuid;
        // Every uuid in the controller's list must be unique, which a save or replace must keep
        // when it adds a preset.
        std::set<std::string> uuids;
        for (const auto& preset : fixture.controller().presets)
        {
            const auto uuid = preset.uuid.toStdString();
            EXPECT_TRUE (uuids.insert (uuid).second) << "uuid " << uuid << " twice";
            if (uuid != "a" && uuid != "b" && uuid != "f1" && uuid != "f2")
                newUuid = uuid;
        }

        // A null expectation means the file must still hold the bytes read before the dialog
        // opened.
        EXPECT_EQ (fileBytes (fixture.userFile), c.expected ? fileText (c.expected (newUuid)) : before);
        EXPECT_EQ (d.closes, c.closes);
        EXPECT_EQ (d.dialog->getMessageText(), juce::String (c.message));
    }
}

TEST_F (KVXPresetModalTest, SavingUnderANameInUseRequestsTheReplaceDialog)
{
    struct Case
    {
        const char* name;
        const char* uuid;
        bool tick;
    };

    // Beta clashes with a user preset and F1 with a factory preset. Both must lead to a replace
    // request naming that preset's uuid.
    for (const auto& c : {Case{"Beta", "b", false}, Case{"F1", "f1", true}})
    {
        SCOPED_TRACE (c.name);
        PresetFixture fixture (userSections, factorySections, "f2");
        Dialog d (fixture, request (0));
        d.field ("name")->setText (c.name);
        d.field ("notes")->setText ("why");
        if (c.tick)
            leftClick (*d.box());

        // Return in the name field commits. The name clash turns that commit into exactly one
        // request instead of a write or a close.
        EXPECT_TRUE (press (*d.field ("name"), KeyPress (KeyPress::returnKey)));
        ASSERT_EQ (d.requests.size(), 1u);
        const auto& r = d.requests[0];
        EXPECT_TRUE (r.dismissible);
        std::vector<int> keys;
        for (const auto& entry : r.values)
            keys.push_back (entry.first);
        // The request holds exactly keys 0 to 4: the kind 4, then name, notes, uuid and the
        // make-default flag as a bool.
        EXPECT_EQ (keys, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ (static_cast<int> (r.values.at (0)), 4);
        EXPECT_EQ (r.values.at (3).toString(), juce::String (c.uuid));
        EXPECT_EQ (r.values.at (1).toString(), juce::String (c.name));
        EXPECT_EQ (r.values.at (2).toString(), juce::String ("why"));
        EXPECT_TRUE (r.values.at (4).isBool());
        EXPECT_EQ (static_cast<bool> (r.values.at (4)), c.tick);
        EXPECT_TRUE (d.closes.empty()) << "the save dialog stays under the replace dialog";
    }
}

TEST_F (KVXPresetModalTest, ASaveWithoutAnyFavouriteNamesNone)
{
    // No factory preset and an empty user section: the favourite index is the fallback 0, which is
    // where the new preset lands. A cleared box must not make it (or anything) the favourite.
    const std::vector<FixtureSection> emptyUser{{"User", {}}};
    PresetFixture fixture (emptyUser, {}, "");
    // Overwrites the fixture's file with an empty section and no favourite key, then reloads so
    // the controller reads that state.
    writeBytes (fixture.userFile, fileText (userFile ("", "")));
    fixture.controller().loadAllPresets();
    ASSERT_FALSE (fixture.controller().hasFavorite);

    Dialog d (fixture, request (0));
    d.field ("name")->setText ("Gamma");
    leftClick (d.button (0));

    // The new preset is the only one, so its uuid can be read from index 0.
    ASSERT_EQ (fixture.controller().presets.size(), 1u);
    const auto id = fixture.controller().presets[0].uuid.toStdString();
    EXPECT_EQ (fileBytes (fixture.userFile), fileText (userFile (saved ("Gamma", "", id), "")));
    EXPECT_FALSE (fixture.controller().hasFavorite);
    EXPECT_EQ (d.closes, (std::vector<unsigned>{1}));
}

TEST_F (KVXPresetModalTest, AFailedWriteKeepsTheDialogOpenWithTheControllersError)
{
    struct Case
    {
        const char* label;
        Request r;
        bool typeName;
    };

    // Save and edit get a fresh, non-empty name, so the commit reaches the controller rather than
    // stopping at a name check.
    const std::vector<Case> cases{
        {"save", request (0), true},
        {"update", request (1, "b"), false},
        {"edit", request (2, "b"), true},
        {"delete", request (3, "b"), false},
        {"replace", replaceRequest ("b", "Beta", "", false), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, factorySections, "f2");
        Dialog d (fixture, c.r);
        if (c.typeName)
            d.field ("name")->setText ("Gamma");

        // Another program broke the file after the list was read: the controller refuses to write.
        writeBytes (fixture.userFile, "not json");
        // Clicks each dialog kind's confirm button. The controller's refusal must reach the dialog
        // as its message text, with no close.
        leftClick (d.button (0));

        EXPECT_TRUE (d.closes.empty());
        EXPECT_EQ (fileBytes (fixture.userFile), "not json");
        EXPECT_EQ (d.dialog->getMessageText(),
                   "KVXPresetController: the user preset file is not valid JSON and was left unchanged: " +
                       fixture.userFile.getFullPathName());
        EXPECT_GT (d.dialog->getMessageBlock()->getHeight(), 18) << "the message takes room to be read";
        EXPECT_GE (d.dialog->getButtonRow()->getBoundsInParent().getY(),
                   d.dialog->getMessageBlock()->getBoundsInParent().getBottom())
            << "the column was placed again around the grown line";
    }
}
} // namespace

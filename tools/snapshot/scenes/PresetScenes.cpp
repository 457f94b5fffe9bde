/*
 * Builds the preset browser and preset dialog scenes, both 430 by 336. Each writes a user and a
 * factory preset file into a fresh temporary folder, builds a host-less KVXPresetController's list
 * from them, and deletes the folder once it is no longer read. The browser applies a preset, shows
 * a KVXPresetView, then expands a section. The dialog turns a modal kind into a request carrying
 * the uuid that kind needs, and shows the created dialog in a modal viewer over a plain page
 * colour.
 */
#include "tools/snapshot/scenes/Scenes.h"

#include "framework/editor/dialogs/KVXPresetModal.h"
#include "framework/editor/presets/KVXPresetView.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/widgets/KVXModalViewer.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

// The preset browser over a fixture list read from a private temporary folder (never the user's
// own presets): a user section with the selection and a noted preset, a factory section with the
// favourite, and a collapsed one.
std::unique_ptr<SceneComponent> buildPresetBrowser (const SceneOptions& options)
{
    // Held until the components hold it too, so they draw in this theme.
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);

    // A Uuid in the name gives every call its own folder, so scenes built in one run never share
    // fixture files.
    const auto folder =
        File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    folder.createDirectory();
    const auto user = folder.getChildFile ("QntUserPresets.json");
    const auto factory = folder.getChildFile ("KVPresets.json");
    // Three user presets: one with a short note, one with a long note and one with none; the
    // favourite uuid names a factory preset.
    user.replaceWithText (R"({"RW5M": {"favorite": "f2", "sections": [{"section": "My Presets", "presets": [
        {"name": "Mastering Bus", "uuid": "u1", "note": "gentle, for the final mix", "values": {"1": -3}},
        {"name": "Drum Room Smash", "uuid": "u2", "note": "fast release, lots of gain reduction on the room microphones", "values": {"1": -12}},
        {"name": "Vocal Rider", "uuid": "u3", "values": {"1": -6}}]}]}})");
    factory.replaceWithText (R"({"RW5M": {"sections": [{"section": "Mastering", "presets": [
        {"name": "Transparent", "uuid": "f1", "values": {"1": -1}},
        {"name": "Loud and Clear", "uuid": "f2", "note": "the default", "values": {"1": -4}},
        {"name": "Brickwall", "uuid": "f3", "values": {"1": -8}}]},
        {"section": "Mixing", "presets": [{"name": "Bus Glue", "uuid": "f4", "values": {"1": -2}}]}]}})");

    auto controller = std::make_shared<KVXPresetController> (KVXPresetController::Host{});
    controller->buildPresetFileList ({{1, user.getFullPathName()}, {0, factory.getFullPathName()}});
    // Applied before the view exists, so the view is built with this selection already in place.
    controller->applyPreset (1, false, false);

    auto root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 430, 336), [] (SkCanvas*) {});
    auto view = std::make_shared<KVXPresetView> (controller);
    view->setBounds (0, 0, 430, 336);
    // The root's child list does not own the view; heldChildren keeps it alive for the scene's
    // life.
    root->heldChildren.push_back (view);

    // Showing the browser reloads the files, as every opening does; the folder goes afterwards.
    root->addAndMakeVisible (*view);
    folder.deleteRecursively();
    // Set only after the view is shown, because showing reloads the list; refresh then redraws
    // with the second section open.
    controller->sections[1].expanded = true;
    view->refresh();
    return root;
}

// One preset dialog over the dimmed window, as the editor shows it, built from a request against a
// fixture preset list in a private temporary folder; the values and the settings URL are fixed.
std::unique_ptr<SceneComponent> buildPresetDialog (int kind, const SceneOptions& options)
{
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);
    // Read once after the theme is set and captured by value, so the background painter needs no
    // palette lookup.
    const SkColor page = lookAndFeel->getPalette().find (KVXLookAndFeel::frameworkColour11)->load();

    const auto folder =
        File::getSpecialLocation (File::tempDirectory).getChildFile ("corvane-snapshot-" + Uuid().toString());
    folder.createDirectory();
    const auto user = folder.getChildFile ("QntUserPresets.json");
    const auto factory = folder.getChildFile ("KVPresets.json");
    user.replaceWithText (R"({"RW5M": {"favorite": "u2", "sections": [{"section": "My Presets", "presets": [
        {"name": "Mastering Bus", "uuid": "u1", "note": "gentle, for the final mix", "values": {"1": -3}},
        {"name": "Drum Room Smash", "uuid": "u2", "note": "fast release", "values": {"1": -12}}]}]}})");
    factory.replaceWithText (R"({"RW5M": {"sections": [{"section": "Mastering", "presets": [
        {"name": "Loud and Clear", "uuid": "f1", "values": {"1": -4}}]}]}})");

    auto controller = std::make_shared<KVXPresetController> (KVXPresetController::Host{});
    controller->buildPresetFileList ({{1, user.getFullPathName()}, {0, factory.getFullPathName()}});
    // The folder goes as soon as the list is built, before any dialog exists.
    folder.deleteRecursively();

    auto request = KVXPresetModal::makeSettings (kind);
    // Update and delete act on user preset u1, edit on u2, and every other kind on factory preset
    // f1; a save request gets no uuid at all.
    const char* uuid = kind == KVXPresetModal::updateKind   ? "u1"
                       : kind == KVXPresetModal::editKind   ? "u2"
                       : kind == KVXPresetModal::deleteKind ? "u1"
                                                            : "f1";
    if (kind != KVXPresetModal::saveKind)
        request.set (KVXPresetModal::uuidKey, std::string (uuid));

    // A replace request names factory preset f1, with empty notes and not made default.
    if (kind == KVXPresetModal::replaceKind)
    {
        request.set (KVXPresetModal::nameKey, std::string ("Loud and Clear"));
        request.set (KVXPresetModal::notesKey, std::string());
        request.values[KVXPresetModal::makeDefaultKey] = false;
    }

    const String url ("https://www.quintrel.com/corvane-lim?power=1&th=-6.0&rt=120&co=0&out=-0.3&mix=100");
    const auto dialog = KVXPresetModal::create (controller, url, request, KVXPresetController::Values{});

    auto root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 430, 336),
                                                  [page] (SkCanvas* canvas) { canvas->drawColor (page); });
    // The viewer is set up by hand: request, current view, the dialog as a held child, bounds and
    // showing flag, then one forced animation tick so it draws its shown state at once.
    auto viewer = std::make_shared<KVXModalViewer>();
    viewer->settings = request;
    viewer->currentView = dialog;
    viewer->addAndMakeVisible (*dialog);
    viewer->heldChildren.push_back (dialog);
    viewer->setBounds (0, 0, 430, 336);
    viewer->showing.store (true);
    root->addAndMakeVisible (*viewer);
    root->heldChildren.push_back (viewer);
    viewer->updateAnimations (true);
    return root;
}
} // namespace corvane::snapshot

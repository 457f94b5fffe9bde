/*
 * Turns drawing functions into scene components and keeps the tool's fixed list of named scenes. A
 * SceneComponent wraps its function in a FunctionPainter that serves as its painter, and addChild
 * nests further components that the parent keeps alive. scenes() builds the list once and returns
 * the same vector on every call. findScene looks a name up in that list. Each entry either builds
 * one tree for the renderer or, where build is null, carries a capture that renders and assembles
 * its own picture.
 */
#include "tools/snapshot/SnapshotScenes.h"

#include "framework/editor/dialogs/KVXPresetModal.h"
#include "tools/snapshot/MetersScene.h"
#include "tools/snapshot/WindowScenes.h"
#include "tools/snapshot/scenes/Scenes.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

// The painter is made in the initialiser so that setPainter and getPainter share one object, whose
// paint count tests can read.
SceneComponent::SceneComponent (Rectangle<int> bounds, std::function<void (SkCanvas*)> draw)
    : functionPainter (std::make_shared<FunctionPainter> (std::move (draw)))
{
    setBounds (bounds);
    setPainter (functionPainter);
}

SceneComponent& SceneComponent::addChild (Rectangle<int> bounds, std::function<void (SkCanvas*)> draw)
{
    // The child is held by shared pointer in heldChildren, so it lives exactly as long as this
    // parent; the returned reference lets callers nest deeper.
    auto child = std::make_shared<SceneComponent> (bounds, std::move (draw));
    addAndMakeVisible (*child);
    heldChildren.push_back (child);
    return *child;
}

const std::vector<Scene>& scenes()
{
    // A function-local static is built once, on first call, with thread-safe initialisation, so
    // pointers into it stay valid for the whole program.
    static const std::vector<Scene> all{
        {"tree", "nested components, a translucent subtree and the canvas primitives", buildTree},
        {"layout", "the window background and group labels of both panes (--theme, --language)", buildLayout},
        {"text",
         "every font id, each language's labels, a paragraph, menu items, a tooltip and the language menu (--theme)",
         buildText},
        {"toolbars", "the toolbars and task buttons in both themes, and menus with headers and a custom item",
         buildToolbars},
        {"widgets", "every widget in its states, a focus ring and a modal viewer (--theme)", buildWidgets},
        {"preset-browser", "the preset browser over a fixture preset list (--theme)", buildPresetBrowser},
        {"editor", "the whole plug-in window at its default state after six seconds of a signal (--theme, --language)",
         buildFedEditorScene},
        {"dialog-save", "the preset dialog that saves a new preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::saveKind, o); }},
        {"dialog-update", "the preset dialog that updates a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::updateKind, o); }},
        {"dialog-edit", "the preset dialog that renames a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::editKind, o); }},
        {"dialog-delete", "the preset dialog that deletes a user preset (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::deleteKind, o); }},
        {"dialog-replace", "the preset dialog that replaces a preset of the same name (--theme)",
         [] (const SceneOptions& o) { return buildPresetDialog (KVXPresetModal::replaceKind, o); }},
        {"controls", "every parameter's control over both panes, one focused and one hovered (--theme, --language)",
         buildControls},
        {"meters", "the product display fed by a generated signal, light and dark (--gpu)", nullptr,
         [] (SnapshotRenderer& renderer, const SceneOptions& o, float scale, int frames)
         {
             // With --gpu the product display draws through GL and the capture path takes over;
             // otherwise one tree is rendered `frames` times and only the last frame is read back.
             if (o.gpu)
                 return captureMeters (renderer, o, scale, frames, true);

             auto root = buildMeters (o);

             for (int frame = 0; frame < frames; ++frame)
                 renderer.renderFrame (*root, scale);

             return renderer.readPixels();
         }},
        {"midi-learn", "the window learning MIDI at 100 % and 140 %, pane closed and open (--theme, --language)",
         nullptr, captureMidiLearn},
        {"menus", "the right-click menu on the window's background, a real popup window (--theme, --language)", nullptr,
         captureMenus},
    };

    return all;
}

const Scene* findScene (const std::string& name)
{
    // Exact, case-sensitive match in list order; the first scene with that name wins.
    for (const auto& scene : scenes())
        if (scene.name == name)
            return &scene;

    // An unknown name, such as one mistyped on the command line, yields null rather than throwing.
    return nullptr;
}
} // namespace corvane::snapshot

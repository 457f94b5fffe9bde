#pragma once

#include "framework/ui/canvas/paint/SkPaint.h"
#include "tools/snapshot/SnapshotScenes.h"

#include <memory>

/** The builders of the snapshot tool's component scenes, one file each (the preset browser and
    its dialogs share one); `scenes()` in SnapshotScenes.cpp lists them under their names. Every
    builder runs on the message thread. */
namespace corvane::snapshot
{
/** Nested components three levels deep, a translucent subtree and the canvas primitives. */
std::unique_ptr<SceneComponent> buildTree (const SceneOptions& options);

/** The window background and group labels of both panes, advanced pane under the main one. */
std::unique_ptr<SceneComponent> buildLayout (const SceneOptions& options);

/** Every font id, each language's labels, a paragraph, menu items, a tooltip and the language menu. */
std::unique_ptr<SceneComponent> buildText (const SceneOptions& options);

/** The toolbars and task buttons in both themes, and each theme's popup menu. */
std::unique_ptr<SceneComponent> buildToolbars (const SceneOptions& options);

/** Every widget in its states, a focus ring and a modal viewer. */
std::unique_ptr<SceneComponent> buildWidgets (const SceneOptions& options);

/** The preset browser over a fixture preset list. */
std::unique_ptr<SceneComponent> buildPresetBrowser (const SceneOptions& options);

/** One preset dialog of `kind` (a KVXPresetModal kind) over the dimmed window. */
std::unique_ptr<SceneComponent> buildPresetDialog (int kind, const SceneOptions& options);

/** Every parameter's control over both panes, one focused and one hovered. */
std::unique_ptr<SceneComponent> buildControls (const SceneOptions& options);

/** The editor scene after six seconds of a generated signal played through its instance. */
std::unique_ptr<SceneComponent> buildFedEditorScene (const SceneOptions& options);

/** An antialiased fill of `colour`. Any thread. */
inline corvane::sk::SkPaint fill (corvane::sk::SkColor colour)
{
    corvane::sk::SkPaint paint;
    paint.setColor (colour);
    paint.setAntiAlias (true);
    return paint;
}

/** An antialiased stroke of `colour`, `width` points wide. Any thread. */
inline corvane::sk::SkPaint stroke (corvane::sk::SkColor colour, float width)
{
    auto paint = fill (colour);
    paint.setStroke (true);
    paint.setStrokeWidth (width);
    return paint;
}
} // namespace corvane::snapshot

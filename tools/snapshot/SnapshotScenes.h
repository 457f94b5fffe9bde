#pragma once

#include "framework/ui/skia/KVXMetaComponent.h"
#include "tools/snapshot/SnapshotRenderer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class KVXAudioProcessor;
class KVXAudioProcessorEditor;
} // namespace juce

namespace corvane::snapshot
{
/** A painter that runs a drawing function and counts its paints. Paints on the drawing thread; the
    function is set before the component's first frame and never changed after.
*/
class FunctionPainter : public juce::KVXSkiaComponent::PainterBase
{
public:
    explicit FunctionPainter (std::function<void (corvane::sk::SkCanvas*)> drawFunction)
        : draw (std::move (drawFunction))
    {
    }

    void paint (corvane::sk::SkCanvas* canvas) override
    {
        paints.fetch_add (1);

        if (draw)
            draw (canvas);
    }

    /** How often `paint` ran. Any thread. */
    std::atomic<int> paints{0};

private:
    const std::function<void (corvane::sk::SkCanvas*)> draw;
};

/** A scene's building block: a container whose own pixels come from a drawing function. Message
    thread.
*/
class SceneComponent : public juce::KVXMetaComponent
{
public:
    /** A component at `bounds` drawn by `draw` (in its logical coordinates). */
    SceneComponent (juce::Rectangle<int> bounds, std::function<void (corvane::sk::SkCanvas*)> draw);

    /** Makes a child, owned by this one and shown on top of what it drew before. */
    SceneComponent& addChild (juce::Rectangle<int> bounds, std::function<void (corvane::sk::SkCanvas*)> draw);

    /** The painter, for its paint count. */
    FunctionPainter& getPainter() const noexcept { return *functionPainter; }

private:
    std::shared_ptr<FunctionPainter> functionPainter;
};

/** The choices a scene may draw with; scenes that have no use for one ignore it. */
struct SceneOptions
{
    int theme = 0;    ///< 1 dark, any other value the default theme
    int language = 0; ///< an editor language number (0 English)
    bool gpu = false; ///< the product display draws its views through GL (meters scene)
};

/** The picture of a scene that is more than one component tree in one frame (several windows
    side by side, or a real popup window): renders through `renderer` at `displayScale`, `frames`
    frames for each tree, captures what it needs and returns the pixels. Message thread.
*/
using SceneCapture =
    std::function<Pixels (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames)>;

/** One named scene of the snapshot tool: either a tree to build and render, or a capture. */
struct Scene
{
    std::string name;
    std::string description;
    std::function<std::unique_ptr<SceneComponent> (const SceneOptions&)> build; ///< message thread
    SceneCapture capture = {};                                                  ///< set instead of `build`
};

/** The whole plug-in window as a scene: it owns the instance, its window and the private folder
    its preferences and presets live in, and shows the window's views (the window's `root`) over
    the window background. Message thread.
*/
class EditorScene : public SceneComponent
{
public:
    using SceneComponent::SceneComponent;
    ~EditorScene() override;

    juce::File home;
    std::unique_ptr<juce::KVXAudioProcessor> processor;
    std::unique_ptr<juce::KVXAudioProcessorEditor> editor;
};

/** A fresh instance's window at its default state, its preferences read from and written to a
    private folder (never the user's own). Message thread.
*/
std::unique_ptr<EditorScene> buildEditorScene (const SceneOptions& options);

/** Every scene, in the order `--help` lists them. Later drawings add theirs here. */
const std::vector<Scene>& scenes();

/** The scene of that name, or null. */
const Scene* findScene (const std::string& name);
} // namespace corvane::snapshot

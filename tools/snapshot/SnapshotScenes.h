#pragma once

#include "framework/ui/skia/KVXMetaComponent.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
};

/** One named scene of the snapshot tool. */
struct Scene
{
    std::string name;
    std::string description;
    std::function<std::unique_ptr<SceneComponent> (const SceneOptions&)> build; ///< message thread
};

/** Every scene, in the order `--help` lists them. Later drawings add theirs here. */
const std::vector<Scene>& scenes();

/** The scene of that name, or null. */
const Scene* findScene (const std::string& name);
} // namespace corvane::snapshot

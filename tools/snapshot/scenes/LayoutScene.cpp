#include "tools/snapshot/scenes/Scenes.h"

#include "framework/ui/text/lines/KVXLayoutComponent.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

// The window artwork as the editor stacks it: the advanced pane's layout component first, the main
// pane's on top, both over the whole window in editor coordinates.
std::unique_ptr<SceneComponent> buildLayout (const SceneOptions& options)
{
    auto advanced = std::make_shared<KVXLayoutComponent> (options.language, options.theme, true);
    auto main = std::make_shared<KVXLayoutComponent> (options.language, options.theme, false);

    return std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 732, 388),
                                             [advanced, main] (SkCanvas* canvas)
                                             {
                                                 advanced->paintSkia (canvas);
                                                 main->paintSkia (canvas);
                                             });
}
} // namespace corvane::snapshot

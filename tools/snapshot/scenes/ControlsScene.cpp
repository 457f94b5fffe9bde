/*
 * Builds the controls scene on a 732 by 388 root that paints both panes' layout artwork beneath.
 * It makes one parameter per QNT0007Parameters index at its default value, then, in index order,
 * the control that the control table's style picks for it, placed at the descriptor's bounds. A
 * range partner folds two neighbouring parameters into one control. Ratio's control gets a
 * synthetic pointer entry, and Threshold's is handed to a focus ring parent added last. The root
 * keeps the parameters and controls alive, and its destructor orders their release.
 */
#include "tools/snapshot/scenes/Scenes.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXRangeControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"
#include "framework/ui/text/lines/KVXLayoutComponent.h"
#include "framework/ui/widgets/KVXFocusRingParent.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/layout/QNTControlTable.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

namespace
{
/** The controls scene's root: the parameters the controls edit and the controls themselves; the
    controls go first, as they hold pointers to the parameters. */
class ControlsRoot : public SceneComponent
{
public:
    using SceneComponent::SceneComponent;

    // Children are detached first so the component tree holds no reference to a control while the
    // vector frees it.
    ~ControlsRoot() override
    {
        removeAllChildren();
        controls.clear();
        parameters.clear();
    }

    std::vector<std::unique_ptr<KVXAudioParameter>> parameters;
    // Shared ownership keeps each control alive, since addAndMakeVisible only links it into the
    // tree by reference.
    std::vector<std::shared_ptr<KVXComponent>> controls;
};

// Copies the descriptor's choice hit areas into float rectangles in the same order; with no hit
// areas the result is empty.
std::vector<Rectangle<float>> stateRectanglesOf (const QNTParameterDescriptor& d)
{
    std::vector<Rectangle<float>> rectangles;

    for (const auto& r : d.choiceHitAreas)
        rectangles.emplace_back (r.x, r.y, r.width, r.height);

    return rectangles;
}
} // namespace

// Every parameter's control built as the editor builds it, from the descriptor's control type, over
// the window artwork of both panes at the parameters' defaults: Threshold holds the keyboard focus
// (its ring drawn by a ring parent, as in the editor) and the pointer rests on Ratio.
std::unique_ptr<SceneComponent> buildControls (const SceneOptions& options)
{
    using P = QNT0007Parameters;
    const auto lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    lookAndFeel->setTheme (options.theme);

    auto advanced = std::make_shared<KVXLayoutComponent> (options.language, options.theme, true);
    auto main = std::make_shared<KVXLayoutComponent> (options.language, options.theme, false);
    auto root = std::make_unique<ControlsRoot> (Rectangle<int> (0, 0, 732, 388),
                                                [advanced, main] (SkCanvas* canvas)
                                                {
                                                    advanced->paintSkia (canvas);
                                                    main->paintSkia (canvas);
                                                });

    // Every parameter exists before any control is made, since a range control at index i also
    // takes parameter i + 1.
    for (unsigned i = 0; i < P::count; ++i)
        root->parameters.push_back (std::make_unique<KVXAudioParameter> (i, P::descriptor (i).defaultValue));

    KVXControl* focused = nullptr;

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& d = QNTControlTable::descriptor (i);
        auto* p = root->parameters[i].get();
        std::shared_ptr<KVXControl> control;

        switch (d.controlStyle)
        {
            case 0:
                // A range control takes parameters i and i + 1 together; the ++i and continue skip
                // parameter i + 1 as well as the shared setup below. With a partner at 4,
                // parameters 4 and 5 share one control and the loop resumes at 6. The last index
                // falls back to a slider even when it has a partner.
                if (d.rangePartner >= 0 && i + 1 < P::count)
                {
                    auto range = std::make_shared<KVXRangeControl> (p, i, root->parameters[i + 1].get(), i + 1);
                    range->setBounds (int (d.bounds.x), int (d.bounds.y), int (d.bounds.width), int (d.bounds.height));
                    root->addAndMakeVisible (*range);
                    root->controls.push_back (range);
                    ++i;
                    continue;
                }

                control = std::make_shared<KVXSlider> (p, i, 0, unsigned (d.trackLength));
                break;
            case 1:
            case 2:
            case 3:
            case 13:
                control = std::make_shared<KVXIndexedControl> (p, i);
                break;
            case 6:
                control = std::make_shared<KVXNumberControl> (p, i);
                break;
            case 7:
            case 8:
                control = std::make_shared<KVXToggle> (p, i, stateRectanglesOf (d));
                break;
            case 11:
                control = std::make_shared<KVXBlankControl> (p, i);
                break;
            // Styles not listed here get no control at all.
            default:
                continue;
        }

        control->setBounds (int (d.bounds.x), int (d.bounds.y), int (d.bounds.width), int (d.bounds.height));
        control->applyDisplaySettings ({options.language, options.theme}, true);
        // Starts the control at its parameter's default value.
        control->setNormalisedValue (p->getValue());
        root->addAndMakeVisible (*control);
        root->controls.push_back (control);

        // A synthetic mouse entry, with the control as both event and originating component, puts
        // Ratio's control in its hover state without a real pointer.
        if (i == P::ratio)
            control->mouseEnter (MouseEvent (
                Desktop::getInstance().getMainMouseSource(), {}, {}, MouseInputSource::defaultPressure,
                MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                MouseInputSource::defaultTiltY, control.get(), control.get(), Time(), {}, Time(), 1, false));

        if (i == P::threshold)
            focused = control.get();
    }

    // The value texts and handles are built by the first tick, as the editor's timer does.
    for (auto& control : root->controls)
        control->updateAnimations (true);

    // Added after every control so it sits on top of them; it is pushed into the controls vector
    // so it is also released before the parameters.
    auto ringParent = std::make_shared<KVXFocusRingParent>();
    root->addAndMakeVisible (*ringParent);
    root->controls.push_back (ringParent);
    ringParent->applyFrameRing (ringParent->followFocus (*root, focused));
    return root;
}
} // namespace corvane::snapshot

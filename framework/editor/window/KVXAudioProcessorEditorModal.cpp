// What the window shows modally: the preset browser and the preset dialogs over the dimmed window,
// with the stack of states a dialog returns through.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/dialogs/KVXPresetModal.h"
#include "framework/processor/state/KVXSettingsUrl.h"

#include <algorithm>

namespace juce
{
namespace
{
// Settings match only when dismissible agrees and the value pairs are equal in the same order, so
// the same pairs in another order count as a different request.
bool sameSettings (const KVXModalViewer::ModalSettings& a, const KVXModalViewer::ModalSettings& b)
{
    if (a.dismissible != b.dismissible || a.values.size() != b.values.size())
        return false;

    return std::equal (a.values.begin(), a.values.end(), b.values.begin(),
                       [] (const auto& x, const auto& y) { return x.first == y.first && x.second == y.second; });
}

// Hides and empties the viewer, and lifts the dimming from every control.
void closeViewer (KVXModalViewer& viewer, const std::vector<std::shared_ptr<KVXControl>>& controls)
{
    viewer.setVisible (false);
    viewer.showing.store (false);
    viewer.clear();

    // Lifts the dimming from every control, including those the browser dimmed in the main pane
    // only.
    for (const auto& control : controls)
        if (control != nullptr)
            control->setDimmed (false);
}
} // namespace

// There is one function-local static for the process; while it holds a callable, it builds every
// preset dialog in place of the built-in preset modal.
KVXAudioProcessorEditor::DialogFactory& KVXAudioProcessorEditor::dialogFactory()
{
    static DialogFactory factory;
    return factory;
}

void KVXAudioProcessorEditor::dimControls (bool mainPaneOnly)
{
    // With mainPaneOnly, only controls in pane 0 are dimmed; otherwise every control is.
    for (const auto& control : controls)
        if (control != nullptr && (!mainPaneOnly || paneOf (control->getIndex()) == 0))
            control->setDimmed (true);
}

void KVXAudioProcessorEditor::setModalState (KVXModalState state, bool pushCurrent, const ModalSettings& settings)
{
    // Asking again for what is already shown changes nothing and pushes nothing, so a repeated
    // push cannot grow the stack.
    if (state == modalState.load() && sameSettings (settings, modalSettings))
        return;

    switch (state)
    {
        case noModalView:
            presetView->setVisible (false);
            closeViewer (*modalViewer, controls);
            // Closing every view also returns the preset-name button to state 0.
            mainToolbar->getButton (KVXMainToolbar::presetNameButton).setState (0, false);
            break;

        case presetBrowser:
            // Any open dialog is closed before the browser shows, and only the main pane is dimmed
            // behind it.
            closeViewer (*modalViewer, controls);
            presetView->setVisible (true);
            dimControls (true);
            break;

        case presetDialog:
        {
            // A request for a dialog kind nobody makes leaves everything as it was.
            auto& factory = dialogFactory();
            std::shared_ptr<Component> dialog;

            if (factory)
            {
                dialog = factory (*this, settings);
            }
            else
            {
                // The settings URL is built from the same collected values the modal receives, so
                // both describe one moment.
                const auto values = KVXSettingsUrl::collectParameterValues (processor);
                std::shared_ptr<KVXPresetModal> modal;

                try
                {
                    modal = KVXPresetModal::create (presetController, KVXSettingsUrl::buildSettingsUrl (values),
                                                    settings, values);
                }
                catch (const std::exception&)
                {
                    // A request that lacks what its dialog needs opens nothing.
                }

                if (modal != nullptr)
                {
                    // Closing pops count states, so a dialog can unwind several levels at once;
                    // opening another dialog pushes, which keeps this one on the stack to return
                    // to.
                    modal->closeSignal.connect ([this] (unsigned count) { popModalStates (count); }, this);
                    modal->modalRequestSignal.connect ([this] (ModalSettings s) { pushModalState (presetDialog, s); },
                                                       this);
                }

                dialog = modal;
            }

            // Without a dialog it returns before the stack, modalState or modalSettings are
            // touched.
            if (dialog == nullptr)
                return;

            presetView->setVisible (false);
            showModalView (std::move (dialog), settings);
            break;
        }

        default:
            // Any other state returns here, leaving everything as it was.
            return;
    }

    // modalState and modalSettings are stored only below, so the pushed entry is the state being
    // left.
    if (pushCurrent)
        modalStack.emplace_back (getModalState(), modalSettings);

    modalState.store (state);
    modalSettings = settings;
}

void KVXAudioProcessorEditor::pushModalState (KVXModalState state, const ModalSettings& settings)
{
    setModalState (state, true, settings);
}

void KVXAudioProcessorEditor::popModalState()
{
    // Popping an empty stack closes every modal view.
    if (modalStack.empty())
    {
        setModalState (noModalView, false, {});
        return;
    }

    // The entry is copied before pop_back, which would destroy anything referring to it.
    const auto top = modalStack.back();
    modalStack.pop_back();
    // pushCurrent is false, so returning does not push again. Example: browser, then dialog A
    // (stack: browser), then A opens B (stack: browser, A); B closing with count 2 returns to A,
    // then to the browser, leaving the stack empty.
    setModalState (top.first, false, top.second);
}

void KVXAudioProcessorEditor::popModalStates (unsigned count)
{
    // Pops past an empty stack repeat noModalView with empty settings, which the check in
    // setModalState then skips.
    for (unsigned i = 0; i < count; ++i)
        popModalState();
}

void KVXAudioProcessorEditor::showModalView (std::shared_ptr<Component> view, const ModalSettings& settings)
{
    auto& viewer = *modalViewer;
    viewer.clear();
    viewer.getPainter().opacity.store (0.925f);
    viewer.scaffold->dirty.store (true);
    viewer.applySettings (settings);

    viewer.currentView = view;
    viewer.shownViews.push_back (view);
    view->setVisible (true);
    viewer.addChildComponent (*view);

    // The viewer's bounds from its last showing are used; while they are still empty, the view is
    // not sized here.
    if (!viewer.getBounds().isEmpty())
        view->setBounds (viewer.getLocalBounds());

    auto& close = *viewer.closeButton;

    // The close button appears only for dismissible settings and is recorded in shownViews beside
    // the view.
    if (settings.dismissible)
    {
        close.resetInteractionState();
        close.setVisible (true);
        viewer.shownViews.push_back (viewer.closeButton);
        viewer.addChildComponent (close);
    }

    const int width = advancedPaneOpen ? openWidth : closedWidth;
    viewer.setBounds (0, 0, width, windowHeight);
    // The button sits 32 from the right edge: with width 800, it lies at x 768, 28 by 28, leaving
    // a 4-pixel margin.
    close.setBounds (width - 32, 4, 28, 28);
    viewer.setVisible (true);
    viewer.showing.store (true);

    // Focus is taken only when the viewer is really on screen.
    if (viewer.isShowing())
    {
        if (viewer.currentView != nullptr)
            viewer.currentView->grabKeyboardFocus();
        else
            viewer.grabKeyboardFocus();
    }

    // Every control is dimmed, not just the main pane.
    dimControls (false);
}
} // namespace juce

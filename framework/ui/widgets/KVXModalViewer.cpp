/*
 * Escape and the close button both end in `closeSignal`. `clear` takes the children down and moves
 * the current view into `retiredViews`, and the `AsyncUpdater` turn it triggers destroys those
 * views through `releaseRetiredViews`. `applySettings` stores the request, toggles the close
 * button and sets the scaffold's dirty flag. The painter fills its layer with the dimming colour
 * at the atomic opacity.
 */
#include "framework/ui/widgets/KVXModalViewer.h"

#include "framework/ui/canvas/paint/SkBlendMode.h"
#include "framework/ui/widgets/KVXDimming.h"

#include <utility>

namespace juce
{
namespace sk = corvane::sk;

void KVXModalViewer::ModalSettings::set (int key, const std::string& text)
{
    // Passing data and size reads exactly `text.size()` bytes as UTF-8 instead of stopping at a
    // terminator.
    set (key, String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}

// `operator[]` inserts or overwrites, so a repeated key keeps only the last text.
void KVXModalViewer::ModalSettings::set (int key, const String& text) { values[key] = var (text); }

KVXModalViewer::KVXModalViewer()
    : closeButton (std::make_shared<KVXTextButton> (0, 1)), painter (std::make_shared<Painter>())
{
    setPainter (painter);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    closeButton->clickSignal.connect ([this] (unsigned int, unsigned int) { requestClose(); }, this);
}

KVXModalViewer::~KVXModalViewer()
{
    // Cancelled first so no pending release runs on a viewer being destroyed; views still in
    // `retiredViews` go with the members.
    cancelPendingUpdate();
    // Views leave while the viewer is still whole: a view destroyed below would call back into
    // a parent whose members are already gone.
    removeAllChildren();
}

bool KVXModalViewer::keyPressed (const KeyPress& key)
{
    if (settings.dismissible && key.getKeyCode() == KeyPress::escapeKey)
    {
        closeSignal.emit();
        return true;
    }

    return currentView != nullptr && currentView->keyPressed (key);
}

void KVXModalViewer::resized()
{
    if (getNumChildComponents() > 0)
        getChildComponent (0)->setBounds (getLocalBounds());
}

void KVXModalViewer::requestClose() { closeSignal.emit(); }

void KVXModalViewer::clear()
{
    // Walks from the last index down so each removal leaves the indices still to visit unchanged.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    shownViews.clear();
    settings = {};

    // The view is moved into the list and not reset here, because `clear` may be running inside
    // that view's own callback; `handleAsyncUpdate` destroys it later.
    if (currentView != nullptr)
    {
        retiredViews.push_back (std::move (currentView));
        currentView = nullptr;
        triggerAsyncUpdate();
    }
}

void KVXModalViewer::applySettings (const ModalSettings& newSettings)
{
    settings = newSettings;
    closeButton->setVisible (settings.dismissible);
    repaint();
    scaffold->dirty.store (true);
}

void KVXModalViewer::releaseRetiredViews()
{
    // Taken out before it dies, so a view that retires another while it goes leaves a list in order.
    while (!retiredViews.empty())
    {
        auto view = std::move (retiredViews.back());
        retiredViews.pop_back();
        view.reset();
    }
}

void KVXModalViewer::handleAsyncUpdate() { releaseRetiredViews(); }

void KVXModalViewer::Painter::paint (sk::SkCanvas* canvas)
{
    // Without a scaffold the base colour is 0, so the fill is black at the dimming alpha.
    const auto colour = scaffold != nullptr ? scaffold->findColour (dimmingColourId) : 0u;
    // `kSrc` writes the colour with its alpha straight into the layer instead of blending it over
    // what is there.
    canvas->drawColor (sk::SkColorSetA (colour, dimmingAlpha (opacity.load())), sk::SkBlendMode::kSrc);
}
} // namespace juce

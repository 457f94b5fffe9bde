// What the toolbar and task buttons do, the window-size steps among them.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/window/KVXZoomSteps.h"
#include "framework/processor/state/KVXSettingsUrl.h"
#include "product/parameters/QNT0007Constants.h"

#include <cmath>

namespace juce
{
// Dispatches on the button id. For toggle buttons, state is 1 when switched on. onControlABAction
// also calls this with state 0.
void KVXAudioProcessorEditor::onToolbarButton (unsigned state, unsigned id)
{
    switch (id)
    {
        case KVXMainToolbar::undoButton:
            processor.undoManager.undo();
            break;
        case KVXMainToolbar::redoButton:
            processor.undoManager.redo();
            break;
        case KVXMainToolbar::presetNameButton:
            // The browser opens when the button is toggled on; any other state pops the top modal
            // state.
            if (state == 1)
                setModalState (presetBrowser, true, {});
            else
                popModalState();
            break;
        case KVXMainToolbar::previousPresetButton:
        case KVXMainToolbar::nextPresetButton:
        {
            // Only from a selected preset; both directions wrap around the list.
            if (presetController == nullptr || !presetController->selectedIndex || presetController->presets.empty())
                break;

            const auto count = static_cast<uint32_t> (presetController->presets.size());
            const auto selected = *presetController->selectedIndex;
            // With 5 presets, previous from 0 gives (5) - 1 = 4, and next from 4 gives 0.
            const auto index = id == KVXMainToolbar::previousPresetButton ? (selected == 0 ? count : selected) - 1
                                                                          : (selected + 1 >= count ? 0 : selected + 1);
            presetController->applyPreset (index, true, true);
            break;
        }
        case KVXBannerToolbar::manualButton:
            if (menuDriver != nullptr)
                menuDriver->openWebPage (QNT0007Constants::manualPage());
            break;
        case KVXBannerToolbar::settingsURLButton:
            if (menuDriver != nullptr)
                menuDriver->openWebPage (KVXSettingsUrl::currentSettingsUrl (processor).toStdString());
            break;
        case KVXMainToolbar::slotAButton:
        case KVXMainToolbar::slotBButton:
        case KVXMainToolbar::copySlotButton:
        {
            // Either letter switches to the other slot; the toolbar then lights the slot now shown.
            const auto uuid = presetController != nullptr ? presetController->getLastPresetUuid() : String();
            const auto slot = processor.parameterManager.toggleAB (uuid, id == KVXMainToolbar::copySlotButton);
            // toggleAB returns the slot now shown, and the toolbar lights B when that slot is 1.
            mainToolbar->setABState (slot == 1);
            break;
        }
        case KVXBannerToolbar::zoomInButton:
        case KVXBannerToolbar::zoomOutButton:
        {
            // The steps depend on the current scale and on the window width for the pane's present
            // state, so the same button can give different steps with the pane open or closed.
            const auto steps = computeZoomSteps (userPrefs.uiScale.value, minimumWidth, maximumWidth,
                                                 advancedPaneOpen ? openWidth : closedWidth);
            const auto step = id == KVXBannerToolbar::zoomInButton ? steps.nextStep : steps.previousStep;
            setWindowSizePercent (step);
            break;
        }
        default:
            break;
    }
}

// Alt-click is a reset: either zoom button returns to 100%, and the preset name reverts to the
// last loaded preset.
void KVXAudioProcessorEditor::onToolbarButtonAltClick (unsigned id)
{
    if (id == KVXBannerToolbar::zoomInButton || id == KVXBannerToolbar::zoomOutButton)
        setWindowSizePercent (100.0f);
    else if (id == KVXMainToolbar::presetNameButton && menuDriver != nullptr)
        menuDriver->resetToLastPreset();
}

// Command-click jumps straight to the largest or smallest step, and on the settings-URL button
// copies the settings instead of opening them.
void KVXAudioProcessorEditor::onToolbarButtonCommandClick (unsigned id)
{
    if (id == KVXBannerToolbar::zoomInButton)
        setWindowSizePercent (200.0f);
    else if (id == KVXBannerToolbar::zoomOutButton)
        setWindowSizePercent (80.0f);
    else if (id == KVXBannerToolbar::settingsURLButton && menuDriver != nullptr)
        menuDriver->copySettingsToClipboard();
}

void KVXAudioProcessorEditor::onTaskButton (unsigned state, unsigned id)
{
    // The advanced pane needs no menu driver; every other task does, so they are all ignored when
    // it is null.
    if (id == advancedControlsTask)
        setAdvancedPaneOpen (state == 1, false);
    else if (menuDriver == nullptr)
        return;
    else if (id == showPluginOptionsTask)
        menuDriver->showPluginOptions();
    else if (id == getCurrentSettingsTask)
        menuDriver->openWebPage (KVXSettingsUrl::currentSettingsUrl (processor).toStdString());
    else if (id == prereleaseVersionTask)
        menuDriver->openWebPage (QNT0007Constants::productPage() + "/prerelease/" +
                                 QNT0007Constants::productCode().substr (2));
}

// Control A/B actions go through the toolbar handler, so the slot toggle and the toolbar light
// update exactly as for a click.
void KVXAudioProcessorEditor::onControlABAction (KVXControl::ABAction action)
{
    switch (action)
    {
        case KVXControl::ABAction::switchSide:
            onToolbarButton (0, KVXMainToolbar::slotAButton);
            break;
        case KVXControl::ABAction::copyToOtherSide:
            onToolbarButton (0, KVXMainToolbar::copySlotButton);
            break;
        default:
            break; // a value the controls never send asks for nothing
    }
}

void KVXAudioProcessorEditor::setWindowSizePercent (float percent)
{
    // Rounds to a whole percent. For example, 124.6 gives 125 and a scale of 1.25. The preference
    // and the look and feel change only when setUIScale accepts the scale, so a refused size
    // leaves the stored scale as it was.
    const auto p = static_cast<int> (std::round (percent));

    if (setUIScale (advancedPaneOpen, 0.01f * static_cast<float> (p)))
    {
        userPrefs.uiScale.set (p);
        lookAndFeel->setUIScale (p);
    }
}
} // namespace juce

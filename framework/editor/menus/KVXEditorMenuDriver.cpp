/*
 * Connects the editor's banner buttons, right clicks and menu items to the processor, the preset
 * controller and the user preferences. A right click passes through RightClicks and
 * opensContextMenu, findTarget picks the control, meter or HUD item under the point, makeContext
 * gathers the state the menu shows, and show opens an asynchronous PopupMenu whose result goes to
 * KVXEditorMenus::popupMenuCallback with this driver. The learning flag mirrors
 * processor.midiLearnActive, and applyLearnMode pushes it to the controls, the sketch host, the
 * banner highlight and the overlay. MIDI map changes reach the audio thread as functions pushed
 * onto processor.audioQueue.
 */
#include "framework/editor/menus/KVXEditorMenuDriver.h"

#include "framework/editor/dialogs/KVXPresetModal.h"
#include "framework/editor/toolbars/KVXToolbar.h"
#include "framework/processor/audio/KVXChannelLayouts.h"
#include "framework/processor/state/KVXSettingsUrl.h"
#include "framework/ui/controls/KVXControlDrawing.h"
#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "platform/web/KVXWebPageLauncher.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/layout/QNT0007EditorLayout.h"
#include "product/layout/QNTControlTable.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
namespace
{
// Takes the button's rectangle from the toolbar table: its top-left corner, or its bottom-left
// when bottom is set; a spec at x 10, y 4, height 20 gives (10, 4) or (10, 24). at() throws for an
// id the table lacks.
Point<int> tableCorner (int buttonId, bool bottom)
{
    const auto& spec = KVXToolbar::buttonTable().at (buttonId);
    return {static_cast<int> (spec.x), static_cast<int> (bottom ? spec.y + spec.height : spec.y)};
}
} // namespace

//==============================================================================
/** The glowing pink frame over the whole window while MIDI learn is on. Takes no clicks. */
class KVXEditorMenuDriver::LearnOverlay : public KVXSkiaComponent
{
public:
    /** Reads only the size the message thread handed over. */
    struct Painter : PainterBase
    {
        // Strokes the rectangle from (0, 0) to the handed-over size with a 4-wide pink line
        // softened by a normal blur of radius 10.
        void paint (corvane::sk::SkCanvas* canvas) override
        {
            if (canvas == nullptr)
                return;

            corvane::sk::SkPaint frame;
            frame.setAntiAlias (true);
            frame.setStyle (corvane::sk::SkPaint::kStroke_Style);
            frame.setStrokeWidth (4.0f);
            frame.setColor (0xFFFF1493u);
            frame.setMaskFilter (corvane::sk::SkMaskFilter::MakeBlur (
                corvane::sk::kNormal_SkBlurStyle, corvane::sk::SkBlurMask::ConvertRadiusToSigma (10.0f), true));
            canvas->drawRect (
                corvane::sk::SkRect::MakeWH (static_cast<float> (width.load()), static_cast<float> (height.load())),
                frame);
        }

        // Both start at 0, so a paint before the first resized draws an empty rectangle.
        std::atomic<int> width{0}, height{0};
    };

    LearnOverlay()
    {
        // The overlay lies over the whole root, so it must let presses through: the controls
        // beneath it are the ones learning binds to.
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
        setPainter (painter);
    }

    void resized() override
    {
        painter->width.store (getWidth());
        painter->height.store (getHeight());
    }

    // A member initialiser, so the painter already exists when the constructor body hands it to
    // setPainter.
    const std::shared_ptr<Painter> painter = std::make_shared<Painter>();
};

//==============================================================================
KVXEditorMenuDriver::KVXEditorMenuDriver (KVXAudioProcessorEditor& e)
    : editor (e), processor (e.processor), gpuAtOpen (static_cast<int> (e.userPrefs.gpuAcceleration.value))
{
    // Each of the four buttons is connected only when the banner exists and the table lists it;
    // the handler treats the signal's second argument as the button id.
    for (const int id : {KVXBannerToolbar::preferencesButton, KVXBannerToolbar::diagnosticsButton,
                         KVXBannerToolbar::languageButton, KVXBannerToolbar::midiLearnButton})
        if (editor.bannerToolbar != nullptr && KVXToolbar::buttonTable().count (id) != 0)
            editor.bannerToolbar->getButton (id).clickSignal.connect (
                [this] (unsigned, unsigned b) { onBannerButton (b); }, this);

    // Null when there is no banner or no learn button, and then the highlight setup is skipped.
    if (auto* highlight = learnHighlight())
    {
        // Learning has no end the highlight could know of: it repeats, its counter never moving
        // on, until leaving learn mode asks it to stop. Set while the slot is idle, before any
        // start, so the drawing thread never reads these while they change.
        highlight->repeatCount = 1;
        highlight->repeatStep = 0;

        // A stop still pending when learning starts again ends that run; the next one starts here.
        editor.bannerToolbar->getButton (KVXBannerToolbar::midiLearnButton)
            .blinkFinishedSignal.connect (
                [this] (unsigned)
                {
                    if (learning)
                        if (auto* h = learnHighlight())
                            h->start();
                },
                this);
    }

    // Listening with children included, so a right click on any control inside the editor reaches
    // RightClicks.
    editor.addMouseListener (&rightClicks, true);

    // Root resizes are watched so the learn overlay keeps covering the whole root.
    if (editor.root != nullptr)
        editor.root->addComponentListener (this);

    // A window opened while the processor still learns starts learning too, rather than showing
    // "off" while MIDI is being bound.
    learning = processor.midiLearnActive.load();

    if (learning)
        applyLearnMode();
}

KVXEditorMenuDriver::~KVXEditorMenuDriver()
{
    editor.removeMouseListener (&rightClicks);

    if (editor.root != nullptr)
        editor.root->removeComponentListener (this);

    // The overlay is owned here but parented to root; detaching it first keeps root from holding a
    // pointer to a component this driver frees.
    if (overlay != nullptr && overlay->getParentComponent() != nullptr)
        overlay->getParentComponent()->removeChildComponent (overlay.get());

    // No window, no focused control: MIDI arriving now must bind to nothing. The learn flag stays.
    processor.midiLearnTarget.exchange (-1);

    // A diagnostics menu still open completes into no window and so cannot end the measuring it
    // started; without this the audio thread would time every block until another window's menu
    // closed.
    switchLoadRecordsOff();
}

//==============================================================================
Component* KVXEditorMenuDriver::getLearnOverlay() const noexcept { return overlay.get(); }

// Returns the learn button's second animation slot; callers check for null before using it.
KVXAnimation* KVXEditorMenuDriver::learnHighlight() const
{
    if (editor.bannerToolbar == nullptr || KVXToolbar::buttonTable().count (KVXBannerToolbar::midiLearnButton) == 0)
        return nullptr;

    return &editor.bannerToolbar->getButton (KVXBannerToolbar::midiLearnButton).getPainter().animations.at (1);
}

void KVXEditorMenuDriver::RightClicks::mouseDown (const MouseEvent& event)
{
    auto& editor = driver.editor;
    const auto mods = event.mods;

    // Only a popup-menu click with neither shift nor alt, on an editor that has a root, outside
    // the views listed in opensContextMenu, opens the window's menu.
    if (!mods.isPopupMenu() || mods.isShiftDown() || mods.isAltDown() || editor.root == nullptr ||
        !driver.opensContextMenu (event.originalComponent))
        return;

    // The position is taken relative to root, and root is passed as the clicked component, because
    // findTarget measures the point in that component.
    const auto point = event.getEventRelativeTo (editor.root.get()).getPosition();
    driver.showContextMenu (point, editor.root.get());
}

bool KVXEditorMenuDriver::opensContextMenu (const Component* clicked) const
{
    // The views over the window have right clicks of their own (the preset rows' menu) or none:
    // the window's menu, with a control hidden underneath as its target, must not open there.
    const Component* views[] = {editor.presetView.get(), editor.modalViewer.get(), editor.bannerToolbar.get(),
                                editor.mainToolbar.get(), editor.taskButtons.get()};

    // A null clicked component matches no view, so the menu is allowed.
    for (const auto* view : views)
        if (view != nullptr && clicked != nullptr && (view == clicked || view->isParentOf (clicked)))
            return false;

    return true;
}

void KVXEditorMenuDriver::componentMovedOrResized (Component&, bool, bool wasResized)
{
    // Moves are ignored; only a size change needs the overlay's bounds brought to the root's.
    if (wasResized && overlay != nullptr && editor.root != nullptr)
        overlay->setBounds (editor.root->getLocalBounds());
}

void KVXEditorMenuDriver::onBannerButton (unsigned id)
{
    // Each banner menu opens at the top-left corner of its own button; ids outside the four open
    // nothing.
    const auto at = tableCorner (static_cast<int> (id), false);

    switch (static_cast<int> (id))
    {
        case KVXBannerToolbar::preferencesButton:
            showSubMenuAt (at, getPreferencesMenu());
            break;
        case KVXBannerToolbar::diagnosticsButton:
            showSubMenuAt (at, getDiagnosticsMenu());
            break;
        case KVXBannerToolbar::languageButton:
            showSubMenuAt (at, getLanguageMenu());
            break;
        case KVXBannerToolbar::midiLearnButton:
            showSubMenuAt (at, getMidiLearnMenu());
            break;
        default:
            break;
    }
}

//==============================================================================
KVXEditorMenuDriver::Target KVXEditorMenuDriver::findTarget (Point<int> pointInRoot, Component* clicked) const
{
    Target target;

    if (clicked != nullptr)
    {
        // Walking the presentation order backwards tests later controls first, so where two
        // overlap the later one is returned.
        const auto& order = QNT0007EditorLayout::presentationOrder;

        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            const auto parameter = static_cast<size_t> (*it);

            // Indices past the control list, missing controls and hidden controls are skipped.
            if (parameter >= editor.controls.size() || editor.controls[parameter] == nullptr)
                continue;

            auto& control = *editor.controls[parameter];

            if (!control.isShowing())
                continue;

            // The point is converted from the clicked component, which RightClicks sets to root,
            // into the control's own coordinates.
            const auto local = control.getLocalPoint (clicked, pointInRoot);
            // inside is a plain bounds test; hitTest below is the control's own shape test.
            const bool inside =
                local.x >= 0 && local.y >= 0 && local.x < control.getWidth() && local.y < control.getHeight();
            const auto& d = control.getDescriptor();

            // A style-12 control hit on its shape returns at once, with its meter, and sketchHit
            // set.
            if (d.controlStyle == 12)
            {
                const auto meter = QNTControlTable::settings (control.getIndex()).sketchId;

                // The display draws around its controls: a click beside a control's own shape
                // means the meter the control belongs to.
                if (control.hitTest (local.x, local.y))
                    return {control.getIndex(), meter, fromLatin1Text (d.name), true};

                // A bounds-only hit is remembered and the search goes on, so a later shape or
                // plain hit still wins; among several bounds-only hits the last tested, earliest
                // in presentation order, remains.
                if (inside)
                {
                    const auto& m = QNT0007Meters::descriptor (meter);
                    const auto parameters = KVXEditorMenus::meterParameters (m.index);
                    // The meter's first parameter stands for the whole meter, so its parameter
                    // list must not be empty.
                    target = {parameters.front(), m.index, fromLatin1Text (m.name), false};
                }

                continue;
            }

            if (inside)
                return {control.getIndex(), std::nullopt, fromLatin1Text (d.name), false};
        }

        // The remembered meter is used only when no control was hit outright.
        if (target.parameter)
            return target;
    }

    // The HUD's buttons are no controls: a click that hit no control finds them by their rectangles.
    if (editor.hudControl == nullptr)
        return target;

    // Reached with no clicked component, or when nothing matched; rectangles are half-open and the
    // first item containing the point wins.
    const auto point = pointInRoot.toFloat();

    for (const auto& item : editor.hudControl->getItems())
    {
        const auto& r = item.bounds;

        if (r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height)
        {
            const auto& d = QNTControlTable::descriptor (static_cast<unsigned> (item.parameter));
            return {static_cast<unsigned> (d.index), std::nullopt, fromLatin1Text (d.name), false};
        }
    }

    return target;
}

bool KVXEditorMenuDriver::controlDisabled (unsigned index) const
{
    // An index past the list or a missing control counts as disabled, so lock toggling refuses it.
    return index >= editor.controls.size() || editor.controls[index] == nullptr || !editor.controls[index]->isEnabled();
}

KVXEditorMenus::Context KVXEditorMenuDriver::makeContext (Point<int> pointInRoot, Component* clicked)
{
    KVXEditorMenus::Context c;
    const auto target = findTarget (pointInRoot, clicked);
    c.parameter = target.parameter;
    c.meter = target.meter;
    c.title = target.title;

    if (c.parameter)
    {
        c.parameterEnabled = !controlDisabled (*c.parameter);
        c.parameterLockable = KVXEditorMenus::isLockable (*c.parameter, controlDisabled (*c.parameter));

        // The lock item of a sketch control acts on its meter's parameters: it shows the first one's.
        const auto shown = target.sketchHit ? KVXEditorMenus::meterParameters (*target.meter).front() : *c.parameter;
        // A sketch hit shows the lock state of the meter's first parameter, the one its lock item
        // acts on.
        c.parameterLocked = processor.pluginState.getParameterLockStates().at (shown);
    }

    c.clipboard = SystemClipboard::getTextFromClipboard();

    if (const auto& presets = processor.presetController)
    {
        c.lastPresetName = presets->getLastPresetName();
        c.presetModified = presets->presetModified;
        // False when nothing is selected or the selected index is past the list.
        c.factoryPreset = presets->selectedIndex && *presets->selectedIndex < presets->presets.size() &&
                          presets->presets[*presets->selectedIndex].isUser == 0;
    }

    // The submenus are passed as the same builders the banner buttons use, so both routes show the
    // same menus.
    c.languageMenu = [this] { return getLanguageMenu(); };
    c.preferencesMenu = [this] { return getPreferencesMenu(); };
    c.diagnosticsMenu = [this] { return getDiagnosticsMenu(); };
    c.midiLearnMenu = [this] { return getMidiLearnMenu(); };
    return c;
}

void KVXEditorMenuDriver::showContextMenu (Point<int> pointInRoot, Component* clicked)
{
    const auto context = makeContext (pointInRoot, clicked);
    // The clicked component, parameter and meter travel to the callback in PopupInfo; the context
    // menu alone gets a minimum width.
    show (KVXEditorMenus::contextMenu (context), pointInRoot, {clicked, context.parameter, context.meter}, true);
}

// With no clicked component findTarget skips the controls and only the HUD rectangles are tested,
// at the bottom-left corner of the task button.
void KVXEditorMenuDriver::showPluginOptions() { showContextMenu (tableCorner (showPluginOptionsTask, true), nullptr); }

void KVXEditorMenuDriver::showSubMenuAt (Point<int> pointInRoot, const PopupMenu& menu)
{
    show (menu, pointInRoot, {}, false);
}

void KVXEditorMenuDriver::show (const PopupMenu& menu, Point<int> pointInRoot, KVXEditorMenus::PopupInfo info,
                                bool minimumWidth)
{
    // Any open menu is dismissed first so only one callback is pending; menuClosed clears the
    // showing flag again.
    PopupMenu::dismissAllActiveMenus();
    editor.setMenuShowing (true);

    auto* root = editor.root.get();
    // The menu targets a zero-size area at the point in screen coordinates; without a root the
    // point is used unchanged.
    const auto screen = root != nullptr ? root->localPointToGlobal (pointInRoot) : pointInRoot;

    auto options = PopupMenu::Options()
                       .withTargetComponent (root)
                       .withTargetScreenArea ({screen.x, screen.y, 0, 0})
                       .withItemThatMustBeVisible (0)
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (22);

    if (minimumWidth)
        options = options.withMinimumWidth (30);

    PopupMenu shown (menu);
    // forComponent skips the callback when this driver is deleted before the menu completes, which
    // is why the destructor switches the load records off itself.
    shown.showMenuAsync (options, ModalCallbackFunction::forComponent (popupMenuCallback, this, info));
}

void KVXEditorMenuDriver::popupMenuCallback (int result, KVXEditorMenuDriver* driver, KVXEditorMenus::PopupInfo info)
{
    // A static function so ModalCallbackFunction can call it; the driver and PopupInfo come back
    // as arguments.
    KVXEditorMenus::popupMenuCallback (result, driver, info);
}

//==============================================================================
PopupMenu KVXEditorMenuDriver::getLanguageMenu() { return KVXEditorMenus::languageMenu (editor.effectiveLanguage()); }

PopupMenu KVXEditorMenuDriver::getPreferencesMenu()
{
    // Passes the GPU setting captured when this driver was built, next to the current preferences.
    return KVXEditorMenus::preferencesMenu (editor.userPrefs, gpuAtOpen);
}

PopupMenu KVXEditorMenuDriver::getMidiLearnMenu()
{
    // The clear action may run after this driver is gone, so it holds a SafePointer and checks it
    // first.
    return KVXEditorMenus::midiLearnMenu (processor.pluginState.getMidiMap(), learning,
                                          [safe = Component::SafePointer<KVXEditorMenuDriver> (this)] (auto keys)
                                          {
                                              if (safe != nullptr)
                                                  safe->midiClearMap (keys);
                                          });
}

PopupMenu KVXEditorMenuDriver::getDiagnosticsMenu()
{
    return KVXDiagnostics::getPopupMenu (KVXDiagnostics::collect (diagnosticsSources(), true),
                                         processor.processingUsage, processor.drawingUsage,
                                         [safe = Component::SafePointer<KVXEditorMenuDriver> (this)]
                                         {
                                             if (safe != nullptr)
                                                 safe->copyDiagnosticsToClipboard();
                                         });
}

KVXDiagnostics::Sources KVXEditorMenuDriver::diagnosticsSources()
{
    KVXDiagnostics::Sources s;
    s.format = AudioProcessor::getWrapperTypeDescription (processor.wrapperType);
    // A zero sample rate reads as no configuration yet.
    s.hasConfiguration = processor.getSampleRate() > 0.0;
    s.sampleRate = processor.getSampleRate();
    s.blockSize = processor.getBlockSize();
    s.inputLayout = KVXChannelLayouts::layoutCodeForChannelSet (processor.getChannelLayoutOfBus (true, 0));
    s.outputLayout = KVXChannelLayouts::layoutCodeForChannelSet (processor.getChannelLayoutOfBus (false, 0));
    s.latency = processor.getLatencySamples();
    s.processingError = processor.getProcessingError();
    s.hostScale = Component::getApproximateScaleFactorForComponent (&editor);

    // Each preset is counted once, as factory when isUser is 0, otherwise as user.
    if (const auto& presets = processor.presetController)
        for (const auto& preset : presets->presets)
            ++(preset.isUser == 0 ? s.factoryPresets : s.userPresets);

    s.hostDescription = PluginHostType().getHostDescription();
    s.hostExecutable = File::getSpecialLocation (File::hostApplicationPath).getFullPathName();
    // The URL is built only when the diagnostics ask for it.
    s.settingsUrl = [this] { return KVXSettingsUrl::currentSettingsUrl (processor); };
    s.prefs = &editor.userPrefs;
    s.physicalCores = SystemStats::getNumPhysicalCpus();
    return s;
}

void KVXEditorMenuDriver::copyDiagnosticsToClipboard()
{
    SystemClipboard::copyTextToClipboard (KVXDiagnostics::join (
        KVXDiagnostics::buildText (KVXDiagnostics::collect (diagnosticsSources(), false),
                                   processor.processingUsage.get(), processor.drawingUsage.get(), false)));
}

void KVXEditorMenuDriver::midiClearMap (const std::vector<KVXMidiMap::Key>& keys)
{
    // The map is edited as a copy and stored back in the plug-in state before the audio thread is
    // sent anything, so the state holds the cleared map even if the push below is dropped.
    auto map = processor.pluginState.getMidiMap();

    for (const auto& key : keys)
        map.erase (key);

    processor.pluginState.setMidiMap (map);
    // The editor reloads its view of the bindings from the stored map.
    editor.reloadMidiMap();

    // The fixed-size table travels inside the function, made here; the audio thread only copies
    // it into its own, and the slot is freed here when reused. A full ring drops it: the plug-in
    // state holds the cleared map and the next map change brings the audio thread up to date.
    const auto table = KVXMidiMap::Table::fromMap (map);
    processor.audioQueue.push ([table] (KVXAudioProcessor* p) { p->midiMap = table; });
}

//==============================================================================
void KVXEditorMenuDriver::switchLoadRecordsOff()
{
    // Both recorders are switched off and their mean set to -1; a missing recorder is skipped.
    for (auto* usage : {processor.processingUsage.get(), processor.drawingUsage.get()})
    {
        if (usage != nullptr)
        {
            usage->enabled.exchange (false);
            usage->meanPercent.exchange (-1.0f);
        }
    }
}

void KVXEditorMenuDriver::menuClosed (Component* clickedComponent)
{
    // Ends the per-menu state in one place: load records off, menu flag cleared, banner buttons
    // reset, and the clicked component's interaction state reset when it is a KVXComponent.
    switchLoadRecordsOff();
    editor.setMenuShowing (false);

    if (editor.bannerToolbar != nullptr)
        editor.bannerToolbar->resetMenuButtons();

    if (auto* component = dynamic_cast<KVXComponent*> (clickedComponent))
        component->resetInteractionState();
}

void KVXEditorMenuDriver::copySettingsToClipboard()
{
    SystemClipboard::copyTextToClipboard (KVXSettingsUrl::currentSettingsUrl (processor));
}

void KVXEditorMenuDriver::pasteSettingsFromClipboard()
{
    KVXSettingsUrl::applySettingsText (processor, SystemClipboard::getTextFromClipboard());
}

void KVXEditorMenuDriver::resetAllToDefaults()
{
    // The favourite is applied while the locks still hold (locked parameters keep their values);
    // only then are the locks cleared. Without a favourite, favoriteIndex is the fallback selection.
    if (const auto& presets = processor.presetController; presets != nullptr && !presets->presets.empty())
        presets->applyPreset (presets->favoriteIndex, true, true);

    // An empty set clears every lock; the editor then shows the state read back from the plug-in
    // state.
    processor.pluginState.setParameterLockStates ({});
    editor.applyParameterLockStates (processor.pluginState.getParameterLockStates());
}

void KVXEditorMenuDriver::resetMeters()
{
    // Pulses the parameter to 1 and back to 0, telling listeners each time, so they see the 1
    // while the parameter ends at 0.
    auto* p = processor.parameters.at (QNT0007Parameters::resetMeters);
    p->setValue (1.0f);
    p->sendValueChangedMessageToListeners (1.0f);
    p->setValue (0.0f);
    p->sendValueChangedMessageToListeners (0.0f);
}

void KVXEditorMenuDriver::resetToLastPreset()
{
    const auto& presets = processor.presetController;

    // With no controller or no presets there is nothing to apply.
    if (presets == nullptr || presets->presets.empty())
        return;

    const auto index = presets->findPresetIndex (presets->getLastPresetUuid());
    // A last preset no longer in the list falls back to favoriteIndex.
    presets->applyPreset (index ? *index : presets->favoriteIndex, true, true);
}

void KVXEditorMenuDriver::createPreset()
{
    editor.setModalState (KVXAudioProcessorEditor::presetDialog, true, KVXPresetModal::makeSettings (0));
}

void KVXEditorMenuDriver::updateLastPreset()
{
    auto settings = KVXPresetModal::makeSettings (1);

    if (processor.presetController != nullptr)
        settings.set (3, processor.presetController->getLastPresetUuid());

    editor.setModalState (KVXAudioProcessorEditor::presetDialog, true, settings);
}

void KVXEditorMenuDriver::resetParameterToDefault (unsigned i)
{
    auto* p = processor.parameters.at (i);
    // The descriptor's default is a plain value, converted to the 0–1 range setValue expects
    // before listeners are told.
    const auto normalised = normaliseParameter (i, QNT0007Parameters::descriptor (i).defaultValue);
    p->setValue (normalised);
    p->sendValueChangedMessageToListeners (normalised);
}

void KVXEditorMenuDriver::toggleParameterLock (unsigned i)
{
    // Non-lockable and disabled parameters are left as they are.
    if (!KVXEditorMenus::isLockable (i, controlDisabled (i)))
        return;

    auto locks = processor.pluginState.getParameterLockStates();
    // The locks are flipped on a copy, stored, and the editor shows what the state holds
    // afterwards.
    locks.at (i) = !locks.at (i);
    processor.pluginState.setParameterLockStates (locks);
    editor.applyParameterLockStates (processor.pluginState.getParameterLockStates());
}

void KVXEditorMenuDriver::openWebPage (const std::string& address) { KVXWebPageLauncher::open (address); }

void KVXEditorMenuDriver::setAlwaysOpenAdvancedPane (bool open)
{
    editor.userPrefs.alwaysOpenAdvPane.set (open ? KVXUserPrefs::AlwaysOpenAdvPane::open
                                                 : KVXUserPrefs::AlwaysOpenAdvPane::closed);
}

void KVXEditorMenuDriver::setKeyboardFocusMode (int mode)
{
    editor.userPrefs.doubleClickKeyEntry.set (static_cast<KVXUserPrefs::DoubleClickKeyEntry> (mode));
    // In mode 1 neither the editor nor the sketch host takes focus on a click, and focus held
    // inside the editor is given away below.
    editor.setWantsKeyboardFocus (mode != 1);
    editor.setMouseClickGrabsKeyboardFocus (mode != 1);
    editor.sketchHost->setUISetting (KVXSketchPublic::Setting::doubleClickKeyEntry, mode == 1 ? 1 : 0);
    editor.sketchHost->setMouseClickGrabsKeyboardFocus (mode != 1);

    if (mode == 1)
        if (auto* focused = Component::getCurrentlyFocusedComponent();
            focused != nullptr && (focused == &editor || editor.isParentOf (focused)))
            focused->giveAwayKeyboardFocus();

    applyFocusGrabbing();
}

void KVXEditorMenuDriver::toggleMetering()
{
    // A stored value of 0 means off, so 0 switches on and anything else switches off; the tooltip
    // and hover-marker toggles follow the same rule.
    const bool on = static_cast<int> (editor.userPrefs.metering.value) == 0;
    editor.userPrefs.metering.set (on ? KVXUserPrefs::Metering::enabled : KVXUserPrefs::Metering::disabled);
    editor.sketchHost->setUISetting (KVXSketchPublic::Setting::metering, on ? 1 : 0);
}

void KVXEditorMenuDriver::toggleScrollInput()
{
    const bool on = static_cast<int> (editor.userPrefs.scrolling.value) == 0;
    editor.userPrefs.scrolling.set (on ? KVXUserPrefs::Scrolling::enabled : KVXUserPrefs::Scrolling::disabled);

    for (const auto& control : editor.controls)
    {
        if (control == nullptr)
            continue;

        // Wheel input is offered to control kinds 0, 6 and 13 only.
        const auto type = QNT0007Parameters::descriptor (control->getIndex()).controlStyle;
        // Switching scrolling off clears wheel input on every control.
        control->wheelEnabled = on && (type == 0 || type == 6 || type == 13);
    }
}

void KVXEditorMenuDriver::toggleTooltips()
{
    const bool on = static_cast<int> (editor.userPrefs.tooltips.value) == 0;
    editor.userPrefs.tooltips.set (on ? KVXUserPrefs::Tooltips::enabled : KVXUserPrefs::Tooltips::disabled);
    editor.applyTooltipPreference();
}

void KVXEditorMenuDriver::setGranularity (int value)
{
    // The granularity goes to the preference, every control and the sketch host, so all three
    // agree.
    editor.userPrefs.granularity.set (static_cast<KVXUserPrefs::Granularity> (value));

    for (const auto& control : editor.controls)
        if (control != nullptr)
            control->setGranularity (value);

    editor.sketchHost->setUISetting (KVXSketchPublic::Setting::granularity, value);
}

void KVXEditorMenuDriver::toggleHoverMarkers()
{
    const bool on = static_cast<int> (editor.userPrefs.hoverMarkers.value) == 0;
    editor.userPrefs.hoverMarkers.set (on ? KVXUserPrefs::HoverMarkers::enabled : KVXUserPrefs::HoverMarkers::disabled);
    editor.setDarkMode (static_cast<int> (editor.userPrefs.darkMode.value)); // re-applies display settings
}

void KVXEditorMenuDriver::setWindowSizePercent (float percent) { editor.setWindowSizePercent (percent); }

void KVXEditorMenuDriver::setLanguage (int language)
{
    editor.userPrefs.language.set (static_cast<KVXLanguage::Language> (language));
    editor.setDarkMode (static_cast<int> (editor.userPrefs.darkMode.value)); // re-applies language and theme
}

void KVXEditorMenuDriver::setDarkMode (int mode) { editor.setDarkMode (mode); }

void KVXEditorMenuDriver::setGPUAcceleration (int value)
{
    editor.userPrefs.gpuAcceleration.set (static_cast<KVXUserPrefs::GPUAcceleration> (value));
}

void KVXEditorMenuDriver::toggleMidiLearn()
{
    // The processor's flag is updated too, so a window opened later starts in the same mode.
    learning = !learning;
    processor.midiLearnActive.exchange (learning);
    applyLearnMode();
}

//==============================================================================
void KVXEditorMenuDriver::applyFocusGrabbing()
{
    // Each control also leaves its click-grab off for High Quality Mode while it learns.
    const int mode = static_cast<int> (editor.userPrefs.doubleClickKeyEntry.value) == 1 ? 1 : 0;

    for (const auto& control : editor.controls)
        if (control != nullptr)
            control->setKeyboardFocusMode (mode);
}

void KVXEditorMenuDriver::applyLearnMode()
{
    // The controls' learn flags are set before applyFocusGrabbing, because the focus mode a
    // control takes depends on whether it is learning.
    for (const auto& control : editor.controls)
        if (control != nullptr)
            control->midiLearnMode = learning;

    editor.sketchHost->setMidiLearnMode (learning);
    applyFocusGrabbing();

    // The number controls show the plain pointer while learning: a press picks, it does not drag.
    for (const auto& control : editor.controls)
        if (control != nullptr)
            control->updateMouseCursor();

    // Starting repeats the highlight; requestStop lets it end, and the blink-finished handler
    // restarts it if learning came back meanwhile.
    if (auto* highlight = learnHighlight())
    {
        if (learning)
            highlight->start();
        else
            highlight->requestStop();
    }

    // The overlay is made once per learn session, only when there is a root; made visible before
    // it is added, since addChildComponent does not show it, and added last so it sits above
    // root's other children.
    if (learning && overlay == nullptr && editor.root != nullptr)
    {
        overlay = std::make_shared<LearnOverlay>();
        overlay->setBounds (editor.root->getLocalBounds());
        overlay->setVisible (true);
        editor.root->addChildComponent (*overlay);
    }
    else if (!learning && overlay != nullptr)
    {
        // It is detached from root before being freed.
        if (auto* parent = overlay->getParentComponent())
            parent->removeChildComponent (overlay.get());

        overlay.reset();
    }
}
} // namespace juce

// The window's shell: its construction from the product's tables, the advanced pane and the
// window size, teardown, and its registration with the processor.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/presets/KVXParameterLockStates.h"
#include "framework/editor/toolbars/KVXToolbar.h"
#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXRangeControl.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"
#include "product/layout/QNT0007EditorLayout.h"
#include "product/layout/QNTControlTable.h"
#include "product/ui/QNT0007KVXSketch.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace juce
{
//==============================================================================
int KVXAudioProcessorEditor::paneOf (unsigned parameter) { return QNTControlTable::settings (parameter).pane; }

// Panes 2 and 3 both end up in the advanced pane (see `placeControl`).
bool KVXAudioProcessorEditor::inAdvancedPane (unsigned parameter)
{
    const auto pane = paneOf (parameter);
    return pane == 2 || pane == 3;
}

//==============================================================================
KVXSketchPublic::SketchFactory& KVXAudioProcessorEditor::displayFactory()
{
    // Shared by every editor in the process. While it holds no function, the constructor falls
    // back to the product's own display.
    static KVXSketchPublic::SketchFactory factory;
    return factory;
}

std::optional<QNTHUDDescription>& KVXAudioProcessorEditor::hudReplacement()
{
    // While empty, `buildInterface` uses the product layout's HUD description instead.
    static std::optional<QNTHUDDescription> description;
    return description;
}

KVXAudioProcessorEditor::KVXAudioProcessorEditor (KVXAudioProcessor& p) : AudioProcessorEditor (p), processor (p)
{
    systemDarkMode = Desktop::getInstance().isDarkModeActive();
    gpuAcceleration = static_cast<int> (userPrefs.gpuAcceleration.value);
    lookAndFeel = KVXLookAndFeelWrapper::sharedInstance();
    tempo = {};
    tempo.tempoChanged = true;
    tempo.tempoReset = true;
    processingUsage = p.processingUsage;
    drawingUsage = p.drawingUsage;

    advancedPane = std::make_shared<KVXMetaComponent>();
    root = std::make_shared<KVXMetaComponent>();
    mainArea = std::make_shared<KVXMetaComponent>();
    sideColumn = std::make_shared<KVXMetaComponent>();
    bottomStrip = std::make_shared<KVXMetaComponent>();

    // These containers only group and offset their children; clicks pass through them to their
    // children.
    for (auto* container : {advancedPane.get(), root.get(), mainArea.get(), sideColumn.get(), bottomStrip.get()})
        container->setInterceptsMouseClicks (false, true);

    const auto theme = effectiveTheme();
    mainLayout = std::make_shared<KVXLayoutComponent> (effectiveLanguage(), theme, false);
    advancedLayout = std::make_shared<KVXLayoutComponent> (effectiveLanguage(), theme, true);
    tooltipWindow = std::make_unique<KVXTooltipWindow> (nullptr, 700);
    tooltipWindow->setOpaque (false);
    presetController = p.presetController;
    focusRingParent = std::make_shared<KVXFocusRingParent>();

    lookAndFeel->setTheme (theme);
    lookAndFeel->setUIScale (userPrefs.uiScale.value);
    Desktop::getInstance().addFocusChangeListener (this);
    Desktop::getInstance().addDarkModeSettingListener (this);

    modalViewer = std::make_unique<KVXModalViewer>();
    {
        auto& close = *modalViewer->closeButton;
        close.setText (glyphText (0xE906),
                       KVXFont (3, modalViewer->scaffold->findColour (0x3000003), 1, 0xff111111u, 0, 21.0f), false);
        close.setTooltip ("Dismiss");
        modalViewer->getPainter().opacity.store (0.5f);
    }

    // The connection is tracked by `this`, like every connection the editor makes here.
    p.midiMapChanged.connect ([this] { reloadMidiMap(); }, this);

    {
        // Slots past the processor's parameter count stay null.
        std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters{};
        for (unsigned i = 0; i < parameters.size() && i < p.parameters.size(); ++i)
            parameters[i] = p.parameters[i];

        // This takes a copy, so moving it into the display below leaves the shared factory intact.
        KVXSketchPublic::SketchFactory factory = displayFactory();

        if (factory == nullptr)
            factory = [] (KVXSketchAbstract::Size size, const KVXAudioParamsForUI& config,
                          MeterMessaging* hub) -> std::unique_ptr<KVXSketchAbstract>
            { return std::make_unique<QNT0007KVXSketch> (size, config, hub); };

        // The preference is read once: a display changes its drawing mode only when the window
        // opens again.
        sketchHost = std::make_unique<KVXSketchPublic> (parameters, std::move (factory), gpuAcceleration == 1);
    }

    // `setAdvancedPaneOpen`, the toolbar wiring and the `hudControl` connection below all use
    // components built here, so this call must come first.
    buildInterface();

    // The pane: the newer attribute first, then the older one, then the preference.
    const auto& state = p.pluginState.element;
    // For example, a state holding only "AdvancedPaneIsOpen" = 1 opens the pane whatever the
    // preference says.
    bool open = false;

    if (state.hasAttribute ("AdvancedPaneOpen"))
        open = state.getBoolAttribute ("AdvancedPaneOpen");
    else if (state.hasAttribute ("AdvancedPaneIsOpen"))
        open = state.getBoolAttribute ("AdvancedPaneIsOpen");
    else
        open = userPrefs.alwaysOpenAdvPane.value == KVXUserPrefs::AlwaysOpenAdvPane::open;

    // Forcing applies the size and the task-button state even when `advancedPaneOpen` already
    // equals `open`.
    setAdvancedPaneOpen (open, true);
    pushDisplaySettings();

    // A weak pointer means a signal arriving after the toolbar is gone does nothing, rather than
    // touching a freed object.
    std::weak_ptr<KVXMainToolbar> toolbar = mainToolbar;
    p.undoManager.availabilityChanged.connect (
        [toolbar] (bool canUndo, bool canRedo)
        {
            if (auto t = toolbar.lock())
                t->setUndoRedoState (canUndo, canRedo);
        },
        this);
    // The signal reports only later changes, so the current availability is pushed here once.
    mainToolbar->setUndoRedoState (p.undoManager.canUndo(), p.undoManager.canRedo());

    // Every control starts at its parameter's current normalised value, passed as both values.
    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
    {
        const auto n = p.parameters.at (i)->getValue();
        setControlValue (i, n, n);
    }

    hudControl->valueRequestSignal.connect (
        [this] (unsigned index, float value) { hudValueChanged (static_cast<int> (index), value); }, this);

    setWantsKeyboardFocus (true);
    // Outside double-click key entry, a click on the window takes keyboard focus.
    setMouseClickGrabsKeyboardFocus (userPrefs.doubleClickKeyEntry.value !=
                                     KVXUserPrefs::DoubleClickKeyEntry::doubleClick);

    applyParameterLockStates (readParameterLockStates (p.pluginState.element));
    midiMap = p.pluginState.getMidiMap();

    // The tempo starts at 120 BPM and is flagged as changed but not reset, until the host sends
    // one through `receiveTempo`.
    tempo.tempo = tempo.previousTempo = 120.0;
    tempo.tempoChanged = true;
    tempo.tempoReset = false;

    // The editor renders the window itself; JUCE's own component painting into the GL context is
    // switched off.
    openGLContext.setRenderer (this);
    openGLContext.setComponentPaintingEnabled (false);
    // The window's surface only ever receives the compositor's picture, copied texel for pixel,
    // so samples there would change no pixel. They would cost a resolve at every swap, four times
    // the surface's memory and, on a software GL, about 100 ms at the first window of a process,
    // where the driver compiles the copy that fills new sample buffers.
    openGLContext.setMultisamplingEnabled (false);
    // JUCE's argument order is bits per colour component, alpha bits, depth bits, stencil bits.
    const OpenGLPixelFormat pixelFormat (8, 8, 16, 0);
    openGLContext.setPixelFormat (pixelFormat);
    openGLContext.setOpenGLVersionRequired (OpenGLContext::openGL3_2);
    // Frames are requested by the editor rather than redrawn continuously.
    openGLContext.setContinuousRepainting (false);

    // Whatever the audio thread queued while no window was open belongs to no window.
    p.timerQueue.discard();
    p.renderQueue.discard();

    // The frame driver is made only after both queues are emptied, so it starts from nothing.
    sketchDriver = std::make_unique<KVXSketchFrameDriver> (p, *sketchHost);

    // A display without GLX (or without a visual for the format) would end the host's process on
    // JUCE's render thread: the window paints in software from the start, as for an old OpenGL.
    if (KVXGLDriverPreload::displayOffersGLX (pixelFormat.redBits, pixelFormat.alphaBits, pixelFormat.depthBufferBits))
    {
        openGLContext.attachTo (*this);
    }
    else
    {
        // With no GL context, the claim is marked abandoned and the window paints opaquely in
        // software.
        contextClaim.store (contextAbandoned);
        glState.store (1);
        setOpaque (true);
    }

    attachedAtMs = Time::getMillisecondCounter();
    menuDriver = std::make_unique<KVXEditorMenuDriver> (*this);
    // The first tick runs at once, so the window does not wait a full frame period for its first
    // update.
    timerCallback();
    startTimer (framePeriodMs);
}

KVXAudioProcessorEditor::~KVXAudioProcessorEditor()
{
    // The menu driver goes first, and the timer stops before anything else is torn down, so no
    // tick runs on a half-destroyed window.
    menuDriver.reset();
    stopTimer();
    Desktop::getInstance().removeFocusChangeListener (this);
    Desktop::getInstance().removeDarkModeSettingListener (this);
    // Detaching ends the render thread, which the queue flags below rely on.
    openGLContext.detach();

    // After the render thread ended: a last frame would announce the window again.
    processor.timerQueue.consumerActive.store (false);
    processor.renderQueue.consumerActive.store (false);
    PopupMenu::dismissAllActiveMenus();

    // Views that close themselves wait in the viewer; they go before the containers do.
    if (modalViewer != nullptr)
    {
        modalViewer->clear();
        modalViewer->releaseRetiredViews();
    }

    // Children are removed from the last one backwards, so the indices still to visit stay valid.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    for (auto* container : {root.get(), advancedPane.get(), mainArea.get(), sideColumn.get(), bottomStrip.get()})
        container->removeAllChildren();
}

//==============================================================================
void KVXAudioProcessorEditor::buildInterface()
{
    // The layout is fixed, in unscaled points: the main area is 430 × 336 and the side column is
    // 62 wide at x 430, so its right edge is the advanced pane's left edge at 492. The bottom
    // strip ends at y 388, the full height.
    mainArea->setBounds (0, 0, 430, 336);
    advancedPane->setBounds (492, 0, 240, 388);
    sideColumn->setBounds (430, 0, 62, 388);
    bottomStrip->setBounds (0, 366, 430, 22);
    mainLayout->setBounds (0, 0, openWidth, windowHeight);
    advancedLayout->setBounds (0, 0, openWidth, windowHeight);

    // One slot per parameter. Styles that build nothing leave their slot null, and later loops
    // skip those slots.
    controls.assign (KVXAudioProcessor::numParameters, nullptr);

    // What each presentation position places, and the parameter whose row says where.
    struct Placed
    {
        std::shared_ptr<KVXComponent> component;
        unsigned parameter;
    };

    // Keyed by `d.order`, so controls are placed in presentation order rather than parameter
    // order; a later parameter with the same order replaces the earlier one.
    std::map<int, Placed> byRow;

    const auto connectSignals = [this] (KVXControl& control)
    {
        control.menuSignal.connect ([this] (bool shown) { setMenuShowing (shown); }, this);
        control.abActionSignal.connect ([this] (KVXControl::ABAction a) { onControlABAction (a); }, this);
    };

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
    {
        const auto& d = QNTControlTable::descriptor (i);
        auto* parameter = processor.parameters.at (i);
        std::shared_ptr<KVXControl> control;

        switch (d.controlStyle)
        {
            case 0:
                if (d.rangePartner >= 0)
                {
                    // One component edits this parameter and the next; each keeps its own entry in
                    // `controls`, and the pair shares the range control's lifetime.
                    auto range =
                        std::make_shared<KVXRangeControl> (parameter, i, processor.parameters.at (i + 1), i + 1);
                    range->setBounds (static_cast<int> (d.bounds.x), static_cast<int> (d.bounds.y),
                                      static_cast<int> (d.bounds.width), static_cast<int> (d.bounds.height));

                    for (auto* slider : {&range->getLowSlider(), &range->getHighSlider()})
                    {
                        connectSignals (*slider);
                        // This aliasing pointer points at the slider but shares ownership of the
                        // whole range control, so either half keeps the pair alive.
                        controls[slider->getIndex()] = std::shared_ptr<KVXControl> (range, slider);
                    }

                    byRow[d.order] = {range, i};
                    // Together with the loop's own increment, this skips the partner, which
                    // already has its control.
                    ++i;
                    continue;
                }

                control = std::make_shared<KVXSlider> (parameter, i, 0, static_cast<unsigned> (d.trackLength));
                break;
            case 1:
            case 2:
            case 3:
            case 13:
                control = std::make_shared<KVXIndexedControl> (parameter, i);
                break;
            case 6:
                control = std::make_shared<KVXNumberControl> (parameter, i);
                break;
            case 7:
            case 8:
            {
                // The hit areas are copied into float rectangles, one per toggle state.
                std::vector<Rectangle<float>> states;
                for (const auto& r : d.choiceHitAreas)
                    states.emplace_back (r.x, r.y, r.width, r.height);
                control = std::make_shared<KVXToggle> (parameter, i, states);
                break;
            }
            case 11:
                control = std::make_shared<KVXBlankControl> (parameter, i);
                break;
            case 12:
                control = std::make_shared<KVXSketchControl> (parameter, i, sketchHost.get());
                break;
            // An unknown style builds no control; its slot stays null and the parameter has
            // nothing on screen.
            default:
                break;
        }

        if (control == nullptr)
            continue;

        control->setBounds (static_cast<int> (d.bounds.x), static_cast<int> (d.bounds.y),
                            static_cast<int> (d.bounds.width), static_cast<int> (d.bounds.height));

        // Blank controls (style 11) get neither the menu nor the A/B signals.
        if (d.controlStyle != 11)
            connectSignals (*control);

        byRow[d.order] = {control, i};
        controls[i] = control;
    }

    for (const auto& [row, entry] : byRow)
        placeControl (entry.component, paneOf (entry.parameter));

    // The display finds the controls it shares its area with, and hears the keys its own get.
    for (const auto& control : controls)
    {
        if (control == nullptr)
            continue;

        // Each range half registers under its own index, but `dynamic_pointer_cast` below sees a
        // slider, so only real sketch controls join `sketchControls`.
        sketchHost->controlMap[control->getIndex()] = control;

        if (auto sketchControl = std::dynamic_pointer_cast<KVXSketchControl> (control))
        {
            sketchHost->sketchControls.push_back (sketchControl);
            sketchControl->addKeyListener (&sketchHost->keyForwarder);
        }
    }

    const bool doubleClick = userPrefs.doubleClickKeyEntry.value == KVXUserPrefs::DoubleClickKeyEntry::doubleClick;

    for (const auto& control : controls)
    {
        if (control == nullptr)
            continue;

        const auto style = control->getDescriptor().controlStyle;
        control->setKeyboardFocusMode (doubleClick ? 1 : 0);
        // The mouse wheel is enabled only with scrolling on, and only for sliders, ranges (style
        // 0), number controls (6) and style 13.
        control->wheelEnabled =
            userPrefs.scrolling.value == KVXUserPrefs::Scrolling::enabled && (style == 0 || style == 6 || style == 13);
        control->setGranularity (userPrefs.granularity.value == KVXUserPrefs::Granularity::coarse ? 1 : 0);
    }

    applyDisplaySettingsToControls();

    // Views, back to front.
    root->addAndMakeVisible (*advancedPane);
    root->addAndMakeVisible (*mainArea);
    root->addAndMakeVisible (*sideColumn);

    // The reference binds either to the static replacement or to the layout's description.
    const auto& hud = hudReplacement().has_value() ? *hudReplacement() : QNT0007EditorLayout::hudDescription();
    hudControl = std::make_shared<KVXHUDControl> (hud);
    hudControl->setBounds (static_cast<int> (hud.panel.x), static_cast<int> (hud.panel.y),
                           static_cast<int> (hud.panel.width), static_cast<int> (hud.panel.height));
    hudControl->setLanguage (effectiveLanguage());
    root->addAndMakeVisible (*hudControl);

    bannerToolbar = std::make_shared<KVXBannerToolbar>();
    // The banner shares the bottom strip's rectangle; the strip is added after it, so it lies on
    // top.
    bannerToolbar->setBounds (0, 366, 430, 22);
    root->addAndMakeVisible (*bannerToolbar);
    root->addAndMakeVisible (*bottomStrip);

    presetView = std::make_shared<KVXPresetView> (presetController);
    presetView->setBounds (0, 0, 430, 336);
    presetView->setWantsKeyboardFocus (false);
    // Added hidden; it appears only when the preset view is shown.
    root->addChildComponent (*presetView);

    // The toolbar starts with the B side shown when the processor's active A/B slot is 1.
    mainToolbar = std::make_shared<KVXMainToolbar> (processor.parameterManager.getABSlot() == 1);
    mainToolbar->setPresetModified (presetController->presetModified);
    mainToolbar->setPresetName (presetController->getPresetName (presetController->getLastPresetUuid()).get(), false);
    mainToolbar->setBounds (0, 336, 430, 30);
    root->addAndMakeVisible (*mainToolbar);

    // Both toolbars feed the same handlers; the button id passed with each click tells them apart.
    for (auto* toolbar : {static_cast<KVXToolbar*> (bannerToolbar.get()), static_cast<KVXToolbar*> (mainToolbar.get())})
    {
        for (auto& [id, button] : toolbar->buttons)
        {
            button->clickSignal.connect ([this] (unsigned s, unsigned b) { onToolbarButton (s, b); }, this);
            button->optionClickSignal.connect ([this] (unsigned b) { onToolbarButtonAltClick (b); }, this);
            button->commandClickSignal.connect ([this] (unsigned b) { onToolbarButtonCommandClick (b); }, this);
        }
    }

    std::weak_ptr<KVXMainToolbar> toolbar = mainToolbar;
    presetController->presetNameChanged.connect (
        [toolbar] (const String& name, bool force)
        {
            if (auto t = toolbar.lock())
                t->setPresetName (name, force);
        },
        this);
    presetController->presetModifiedChanged.connect (
        [toolbar] (bool modified)
        {
            if (auto t = toolbar.lock())
                t->setPresetModified (modified);
        },
        this);

    // The last recorded preset is selected, not applied: the parameters keep their values.
    if (const auto index = presetController->findPresetIndex (presetController->getLastPresetUuid()); index.has_value())
    {
        presetController->applyPreset (*index, false, false);
        bool modified = false;

        // Parameter 0 is left out of this check, and the `||` stops querying once one modified
        // parameter is found.
        for (unsigned i = 1; i < KVXAudioProcessor::numParameters; ++i)
            modified = modified || presetController->isParameterModified (i, processor.parameters[i]->getValue());

        presetController->presetModified = modified;
        // The signal is emitted so the main toolbar, already connected above, shows the result.
        presetController->presetModifiedChanged.emit (modified);
    }

    taskButtons = std::make_shared<KVXTaskButtons>();
    // The task column has the side column's rectangle; it is added later, so it lies above it.
    taskButtons->setBounds (430, 0, 62, 388);
    for (auto& [id, button] : taskButtons->buttons)
        button->clickSignal.connect ([this] (unsigned s, unsigned b) { onTaskButton (s, b); }, this);
    root->addAndMakeVisible (*taskButtons);

    presetView->openModal.connect ([this] (ModalSettings s) { pushModalState (presetDialog, s); }, this);
    presetView->closeRequested.connect ([this] { popModalState(); }, this);
    presetView->menuShown.connect ([this] (bool shown) { setMenuShowing (shown); }, this);

    focusRingParent->setInterceptsMouseClicks (false, false);
    root->addAndMakeVisible (*focusRingParent);
    root->addChildComponent (*modalViewer);
    modalViewer->closeSignal.connect ([this] { popModalState(); }, this);

    // The root keeps shared ownership of these views, which are held only through raw children
    // otherwise.
    root->heldChildren = {hudControl, bannerToolbar, presetView, mainToolbar, taskButtons, focusRingParent};
    applyTooltipPreference();

    // Behind every view: it gets the clicks that land on no control (the meters), and hands the
    // ones no meter takes on to the window.
    sketchHost->setBounds (0, 0, openWidth, windowHeight);
    // Added before `root`, so the display lies behind every view.
    addAndMakeVisible (*sketchHost);
    addAndMakeVisible (*root);
}

void KVXAudioProcessorEditor::placeControl (const std::shared_ptr<KVXComponent>& control, int pane)
{
    KVXMetaComponent* container = nullptr;

    switch (pane)
    {
        case 0:
            container = mainArea.get();
            break;
        case 1:
            container = sideColumn.get();
            break;
        case 2:
        case 3:
            container = advancedPane.get();
            break;
        case 5:
            container = bottomStrip.get();
            break;
        default:
            // A pane without a container (4, for example) leaves the component unplaced, though it
            // stays in `controls`.
            return;
    }

    // Editor coordinates become container-relative: a control at (500, 40) placed into the
    // advanced pane at (492, 0) ends up at (8, 40).
    control->setTopLeftPosition (control->getPosition() - container->getPosition());
    container->heldChildren.push_back (control);
    container->addAndMakeVisible (*control);
}

//==============================================================================
void KVXAudioProcessorEditor::setAdvancedPaneOpen (bool open, bool force)
{
    if (!force && open == advancedPaneOpen)
        return;

    // `getButton` throws if the task column has no advanced-controls button.
    auto& taskButton = taskButtons->getButton (advancedControlsTask);
    // The preference is a percentage: 150 gives a scale of 1.5.
    const auto scale = static_cast<float> (userPrefs.uiScale.value) * 0.01f;

    // Controls hidden while the pane was closed are marked dirty, so they redraw when it opens.
    if (open)
        for (const auto& control : controls)
            if (control != nullptr && inAdvancedPane (control->getIndex()))
                control->scaffold->dirty.store (true);

    // The task button shows the pane's state; a scale the window cannot take puts it back.
    if (force)
        taskButton.setState (open ? 1 : 0, false);

    // If the host refuses the size, the button is flipped back and nothing else changes: not the
    // root, the pane, the stored state nor `advancedPaneOpen`.
    if (!setUIScale (open, scale))
    {
        taskButton.setState (open ? 0 : 1, false);
        return;
    }

    // The root is cut to the closed width when the pane closes, which also hides whatever lies
    // past it.
    root->setBounds (0, 0, open ? openWidth : closedWidth, windowHeight);
    advancedPane->setVisible (open);
    storeAdvancedPaneOpen (processor.pluginState, open);
    advancedPaneOpen = open;

    sketchHost->setUISetting (KVXSketchPublic::Setting::advancedPane, advancedPaneOpen ? 1 : 0);

    // Focus inside the now-hidden pane moves to the editor, or is given away when the editor
    // cannot take it.
    if (auto* focused = Component::getCurrentlyFocusedComponent();
        focused != nullptr && isParentOf (focused) && advancedPane->isParentOf (focused))
    {
        if (getWantsKeyboardFocus() && isEnabled())
            grabKeyboardFocus();
        else
            focused->giveAwayKeyboardFocus();
    }

    needsFullRedraw.store (true);
}

void KVXAudioProcessorEditor::storeAdvancedPaneOpen (KVXAudioProcessor::KVXPluginState& state, bool open)
{
    // Both attribute names are written, so states read by either lookup order in the constructor
    // agree.
    state.element.setAttribute ("AdvancedPaneOpen", open ? 1 : 0);
    state.element.setAttribute ("AdvancedPaneIsOpen", open ? 1 : 0);
}

bool KVXAudioProcessorEditor::setUIScale (bool advancedOpen, float scale)
{
    const int base = advancedOpen ? openWidth : closedWidth;
    // Clamped while still a float: a huge scale (or an infinite one) has no int to become.
    const auto wanted = scale > 0.0f ? std::floor (scale * static_cast<float> (base)) : 0.0f;
    const int width =
        static_cast<int> (std::clamp (wanted, static_cast<float> (minimumWidth), static_cast<float> (maximumWidth)));
    // For a base of 492 points and a scale of 1.25, wanted is 615; inside the limits, g is 615 /
    // 492 = 1.25, and the height is windowHeight × 1.25, rounded down.
    auto g = static_cast<float> (width) / static_cast<float> (base);
    const int height = static_cast<int> (std::floor (static_cast<float> (windowHeight) * g));

    // Only the atomic: the render thread owns the GPU context and hands the scale to it per frame.
    uiScale.store (g);
    // The host or a constrainer may alter these bounds, so the size actually taken is checked
    // next.
    setBoundsConstrained ({getX(), getY(), width, height});

    const bool took = getWidth() == width && getHeight() == height;

    if (!took)
    {
        // The pane stays as it is shown when the host refuses, so the scale follows the shown
        // pane's width; the requested pane's width would shrink the drawing inside the window.
        const int shownBase = advancedPaneOpen ? openWidth : closedWidth;
        g = static_cast<float> (getWidth()) / static_cast<float> (shownBase);
        uiScale.store (g);
        // The window may keep its old size, so `resized` cannot be relied on to apply the
        // corrected scale; it is set here.
        root->setTransform (AffineTransform::scale (g));
    }

    // The zoom buttons get the effective scale as a rounded percentage, together with the base the
    // window actually uses.
    if (bannerToolbar != nullptr)
        bannerToolbar->updateZoomButtons (roundToInt (g * 100.0f), minimumWidth, maximumWidth,
                                          took ? base : (advancedPaneOpen ? openWidth : closedWidth));

    needsFullRedraw.store (true);
    return took;
}

void KVXAudioProcessorEditor::resized()
{
    // Both layers get the same stored scale, so the display behind the views lines up with the
    // controls.
    if (root != nullptr)
        root->setTransform (AffineTransform::scale (uiScale.load()));

    if (sketchHost != nullptr)
        sketchHost->setTransform (AffineTransform::scale (uiScale.load()));
}

void KVXAudioProcessorEditor::setScaleFactor (float newScale)
{
    // The base class is called only when the host's scale actually changes.
    if (newScale != hostScale)
    {
        hostScale = newScale;
        AudioProcessorEditor::setScaleFactor (newScale);
    }
}

//==============================================================================
namespace
{
AudioProcessorEditor* createWindow (KVXAudioProcessor& processor) { return new KVXAudioProcessorEditor (processor); }

void receiveTempo (KVXAudioProcessorEditor* editor, double bpm)
{
    // With no window open, the tempo is dropped.
    if (editor != nullptr)
        editor->tempo.receive (bpm);
}

void receivePlayState (KVXAudioProcessorEditor* editor, bool playing)
{
    if (editor != nullptr)
        editor->hostPlaying.store (playing);
}

// This has static storage, so the pointer that `registerEditorBinding` hands over stays valid for
// the whole process.
const KVXEditorBinding editorBinding{createWindow, receiveTempo, receivePlayState};
} // namespace

void registerEditorBinding() { KVXAudioProcessor::setEditorBinding (&editorBinding); }
} // namespace juce

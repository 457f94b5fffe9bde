#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/presets/KVXParameterLockStates.h"
#include "framework/editor/dialogs/KVXPresetModal.h"
#include "framework/processor/state/KVXSettingsUrl.h"
#include "framework/editor/toolbars/KVXToolbar.h"
#include "framework/editor/window/KVXZoomSteps.h"
#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"
#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/skia/KVXRenderNode.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/layout/QNT0007EditorLayout.h"
#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"
#include "product/ui/QNT0007KVXSketch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace juce
{
using namespace corvane::sk;
using namespace juce::gl;

namespace
{
// A context needs this long to make its first frame before the window gives up on OpenGL: a
// display without GLX never starts JUCE's render thread, so no frame would ever report failure.
constexpr uint32 firstFrameLimitMs = 1000;

bool sameNodes (const std::vector<KVXRenderNode>& a, const std::vector<KVXRenderNode>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto& x = a[i];
        const auto& y = b[i];

        if (x.scaffold != y.scaffold || x.opacity != y.opacity || x.visible != y.visible ||
            x.focusState != y.focusState || x.bounds != y.bounds || x.editorPosition != y.editorPosition ||
            x.clipArea != y.clipArea || !sameNodes (x.children, y.children))
            return false;
    }

    return true;
}

// A painter waits to run: raised on the message thread, taken by the frame.
bool anyLayerDirty (const std::vector<KVXRenderNode>& nodes)
{
    for (const auto& node : nodes)
        if (node.scaffold->dirty.load() || anyLayerDirty (node.children))
            return true;

    return false;
}

// A layer that was only moved is painted again at its exact place a few frames later. Drawing thread.
bool anyMoveRepaintPending (const std::vector<KVXRenderNode>& nodes)
{
    for (const auto& node : nodes)
        if (node.scaffold->moveRepaintCountdown > 0 || anyMoveRepaintPending (node.scaffold->children))
            return true;

    return false;
}
} // namespace

//==============================================================================
int KVXAudioProcessorEditor::paneOf (unsigned parameter) { return QNTControlTable::settings (parameter).pane; }

bool KVXAudioProcessorEditor::inAdvancedPane (unsigned parameter)
{
    const auto pane = paneOf (parameter);
    return pane == 2 || pane == 3;
}

int64 KVXAudioProcessorEditor::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

//==============================================================================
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

    p.midiMapChanged.connect ([this] { reloadMidiMap(); }, this);

    {
        std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters{};
        for (unsigned i = 0; i < parameters.size() && i < p.parameters.size(); ++i)
            parameters[i] = p.parameters[i];

        KVXSketchPublic::SketchFactory factory = displayFactory();

        if (factory == nullptr)
            factory = [] (KVXSketchAbstract::Size size, const KVXAudioParamsForUI& config,
                          MeterMessaging* hub) -> std::unique_ptr<KVXSketchAbstract>
            { return std::make_unique<QNT0007KVXSketch> (size, config, hub); };

        // The preference is read once: a display changes its drawing mode only when the window
        // opens again.
        sketchHost = std::make_unique<KVXSketchPublic> (parameters, std::move (factory), gpuAcceleration == 1);
    }

    buildInterface();

    // The pane: the newer attribute first, then the older one, then the preference.
    const auto& state = p.pluginState.element;
    bool open = false;

    if (state.hasAttribute ("AdvancedPaneOpen"))
        open = state.getBoolAttribute ("AdvancedPaneOpen");
    else if (state.hasAttribute ("AdvancedPaneIsOpen"))
        open = state.getBoolAttribute ("AdvancedPaneIsOpen");
    else
        open = userPrefs.alwaysOpenAdvPane.value == KVXUserPrefs::AlwaysOpenAdvPane::open;

    setAdvancedPaneOpen (open, true);
    pushDisplaySettings();

    std::weak_ptr<KVXMainToolbar> toolbar = mainToolbar;
    p.undoManager.availabilityChanged.connect (
        [toolbar] (bool canUndo, bool canRedo)
        {
            if (auto t = toolbar.lock())
                t->setUndoRedoState (canUndo, canRedo);
        },
        this);
    mainToolbar->setUndoRedoState (p.undoManager.canUndo(), p.undoManager.canRedo());

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
    {
        const auto n = p.parameters.at (i)->getValue();
        setControlValue (i, n, n);
    }

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (userPrefs.doubleClickKeyEntry.value !=
                                     KVXUserPrefs::DoubleClickKeyEntry::doubleClick);

    applyParameterLockStates (readParameterLockStates (p.pluginState.element));
    midiMap = p.pluginState.getMidiMap();

    tempo.tempo = tempo.previousTempo = 120.0;
    tempo.tempoChanged = true;
    tempo.tempoReset = false;

    openGLContext.setRenderer (this);
    openGLContext.setComponentPaintingEnabled (false);
    // The window's surface only ever receives the compositor's picture, copied texel for pixel,
    // so samples there would change no pixel. They would cost a resolve at every swap, four times
    // the surface's memory and, on a software GL, about 100 ms at the first window of a process,
    // where the driver compiles the copy that fills new sample buffers.
    openGLContext.setMultisamplingEnabled (false);
    const OpenGLPixelFormat pixelFormat (8, 8, 16, 0);
    openGLContext.setPixelFormat (pixelFormat);
    openGLContext.setOpenGLVersionRequired (OpenGLContext::openGL3_2);
    openGLContext.setContinuousRepainting (false);

    // Whatever the audio thread queued while no window was open belongs to no window.
    p.timerQueue.discard();
    p.renderQueue.discard();

    sketchDriver = std::make_unique<KVXSketchFrameDriver> (p, *sketchHost);

    // A display without GLX (or without a visual for the format) would end the host's process on
    // JUCE's render thread: the window paints in software from the start, as for an old OpenGL.
    if (KVXGLDriverPreload::displayOffersGLX (pixelFormat.redBits, pixelFormat.alphaBits, pixelFormat.depthBufferBits))
    {
        openGLContext.attachTo (*this);
    }
    else
    {
        contextClaim.store (contextAbandoned);
        glState.store (1);
        setOpaque (true);
    }

    attachedAtMs = Time::getMillisecondCounter();
    menuDriver = std::make_unique<KVXEditorMenuDriver> (*this);
    timerCallback();
    startTimer (framePeriodMs);
}

KVXAudioProcessorEditor::~KVXAudioProcessorEditor()
{
    menuDriver.reset();
    stopTimer();
    Desktop::getInstance().removeFocusChangeListener (this);
    Desktop::getInstance().removeDarkModeSettingListener (this);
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

    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    for (auto* container : {root.get(), advancedPane.get(), mainArea.get(), sideColumn.get(), bottomStrip.get()})
        container->removeAllChildren();
}

//==============================================================================
void KVXAudioProcessorEditor::buildInterface()
{
    mainArea->setBounds (0, 0, 430, 336);
    advancedPane->setBounds (492, 0, 240, 388);
    sideColumn->setBounds (430, 0, 62, 388);
    bottomStrip->setBounds (0, 366, 430, 22);
    mainLayout->setBounds (0, 0, openWidth, windowHeight);
    advancedLayout->setBounds (0, 0, openWidth, windowHeight);

    controls.assign (KVXAudioProcessor::numParameters, nullptr);
    std::map<int, std::shared_ptr<KVXControl>> byRow;

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
    {
        const auto& d = QNTControlTable::descriptor (i);
        auto* parameter = processor.parameters.at (i);
        std::shared_ptr<KVXControl> control;

        switch (d.controlStyle)
        {
            case 0:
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
            default:
                break;
        }

        if (control == nullptr)
            continue;

        control->setBounds (static_cast<int> (d.bounds.x), static_cast<int> (d.bounds.y),
                            static_cast<int> (d.bounds.width), static_cast<int> (d.bounds.height));

        if (d.controlStyle != 11)
        {
            control->menuSignal.connect ([this] (bool shown) { setMenuShowing (shown); }, this);
            control->abActionSignal.connect ([this] (KVXControl::ABAction a) { onControlABAction (a); }, this);
        }

        byRow[d.order] = control;
        controls[i] = control;
    }

    for (const auto& [row, control] : byRow)
        placeControl (control, paneOf (control->getIndex()));

    // The display finds the controls it shares its area with, and hears the keys its own get.
    for (const auto& control : controls)
    {
        if (control == nullptr)
            continue;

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
        control->wheelEnabled =
            userPrefs.scrolling.value == KVXUserPrefs::Scrolling::enabled && (style == 0 || style == 6 || style == 13);
        control->setGranularity (userPrefs.granularity.value == KVXUserPrefs::Granularity::coarse ? 1 : 0);
    }

    applyDisplaySettingsToControls();

    // Views, back to front.
    root->addAndMakeVisible (*advancedPane);
    root->addAndMakeVisible (*mainArea);
    root->addAndMakeVisible (*sideColumn);

    bannerToolbar = std::make_shared<KVXBannerToolbar>();
    bannerToolbar->setBounds (0, 366, 430, 22);
    root->addAndMakeVisible (*bannerToolbar);
    root->addAndMakeVisible (*bottomStrip);

    presetView = std::make_shared<KVXPresetView> (presetController);
    presetView->setBounds (0, 0, 430, 336);
    presetView->setWantsKeyboardFocus (false);
    root->addChildComponent (*presetView);

    mainToolbar = std::make_shared<KVXMainToolbar> (processor.parameterManager.getABSlot() == 1);
    mainToolbar->setPresetModified (presetController->presetModified);
    mainToolbar->setPresetName (presetController->getPresetName (presetController->getLastPresetUuid()).get(), false);
    mainToolbar->setBounds (0, 336, 430, 30);
    root->addAndMakeVisible (*mainToolbar);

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

        for (unsigned i = 1; i < KVXAudioProcessor::numParameters; ++i)
            modified = modified || presetController->isParameterModified (i, processor.parameters[i]->getValue());

        presetController->presetModified = modified;
        presetController->presetModifiedChanged.emit (modified);
    }

    taskButtons = std::make_shared<KVXTaskButtons>();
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

    root->heldChildren = {bannerToolbar, presetView, mainToolbar, taskButtons, focusRingParent};
    applyTooltipPreference();

    // Behind every view: it gets the clicks that land on no control (the meters), and hands the
    // ones no meter takes on to the window.
    sketchHost->setBounds (0, 0, openWidth, windowHeight);
    addAndMakeVisible (*sketchHost);
    addAndMakeVisible (*root);
}

void KVXAudioProcessorEditor::placeControl (const std::shared_ptr<KVXControl>& control, int pane)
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
            return;
    }

    control->setTopLeftPosition (control->getPosition() - container->getPosition());
    container->heldChildren.push_back (control);
    container->addAndMakeVisible (*control);
}

//==============================================================================
void KVXAudioProcessorEditor::setAdvancedPaneOpen (bool open, bool force)
{
    if (!force && open == advancedPaneOpen)
        return;

    auto& taskButton = taskButtons->getButton (advancedControlsTask);
    const auto scale = static_cast<float> (userPrefs.uiScale.value) * 0.01f;

    if (open)
        for (const auto& control : controls)
            if (control != nullptr && inAdvancedPane (control->getIndex()))
                control->scaffold->dirty.store (true);

    // The task button shows the pane's state; a scale the window cannot take puts it back.
    if (force)
        taskButton.setState (open ? 1 : 0, false);

    if (!setUIScale (open, scale))
    {
        taskButton.setState (open ? 0 : 1, false);
        return;
    }

    root->setBounds (0, 0, open ? openWidth : closedWidth, windowHeight);
    advancedPane->setVisible (open);
    storeAdvancedPaneOpen (processor.pluginState, open);
    advancedPaneOpen = open;

    sketchHost->setUISetting (KVXSketchPublic::Setting::advancedPane, advancedPaneOpen ? 1 : 0);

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
    auto g = static_cast<float> (width) / static_cast<float> (base);
    const int height = static_cast<int> (std::floor (static_cast<float> (windowHeight) * g));

    // Only the atomic: the render thread owns the GPU context and hands the scale to it per frame.
    uiScale.store (g);
    setBoundsConstrained ({getX(), getY(), width, height});

    const bool took = getWidth() == width && getHeight() == height;

    if (!took)
    {
        // The pane stays as it is shown when the host refuses, so the scale follows the shown
        // pane's width; the requested pane's width would shrink the drawing inside the window.
        const int shownBase = advancedPaneOpen ? openWidth : closedWidth;
        g = static_cast<float> (getWidth()) / static_cast<float> (shownBase);
        uiScale.store (g);
        root->setTransform (AffineTransform::scale (g));
    }

    if (bannerToolbar != nullptr)
        bannerToolbar->updateZoomButtons (roundToInt (g * 100.0f), minimumWidth, maximumWidth,
                                          took ? base : (advancedPaneOpen ? openWidth : closedWidth));

    needsFullRedraw.store (true);
    return took;
}

void KVXAudioProcessorEditor::resized()
{
    if (root != nullptr)
        root->setTransform (AffineTransform::scale (uiScale.load()));

    if (sketchHost != nullptr)
        sketchHost->setTransform (AffineTransform::scale (uiScale.load()));
}

void KVXAudioProcessorEditor::pushDisplaySettings()
{
    const bool doubleClick = userPrefs.doubleClickKeyEntry.value == KVXUserPrefs::DoubleClickKeyEntry::doubleClick;
    auto& host = *sketchHost;
    host.setUISetting (KVXSketchPublic::Setting::language, effectiveLanguage());
    host.setUISetting (KVXSketchPublic::Setting::darkMode, effectiveTheme());
    host.setUISetting (KVXSketchPublic::Setting::metering,
                       userPrefs.metering.value == KVXUserPrefs::Metering::enabled ? 1 : 0);
    host.setUISetting (KVXSketchPublic::Setting::doubleClickKeyEntry, doubleClick ? 1 : 0);
    host.setUISetting (KVXSketchPublic::Setting::granularity,
                       userPrefs.granularity.value == KVXUserPrefs::Granularity::coarse ? 1 : 0);
    host.setUISetting (KVXSketchPublic::Setting::focusedParameter, -1);
    host.setUISetting (KVXSketchPublic::Setting::advancedPane, advancedPaneOpen ? 1 : 0);
    host.setMouseClickGrabsKeyboardFocus (!doubleClick);
}

void KVXAudioProcessorEditor::setScaleFactor (float newScale)
{
    if (newScale != hostScale)
    {
        hostScale = newScale;
        AudioProcessorEditor::setScaleFactor (newScale);
    }
}

//==============================================================================
void KVXAudioProcessorEditor::applyTooltipPreference()
{
    // A flag, not an emptied text: the buttons change their own texts (the zoom steps, the A/B
    // copy direction, a theme change), and a text emptied here would come back with them.
    const bool on = userPrefs.tooltips.value == KVXUserPrefs::Tooltips::enabled;

    for (const auto& control : controls)
        if (control != nullptr)
            control->setTooltipsEnabled (on);

    for (auto* toolbar : {static_cast<KVXToolbar*> (bannerToolbar.get()), static_cast<KVXToolbar*> (mainToolbar.get())})
        if (toolbar != nullptr)
            for (auto& entry : toolbar->buttons)
                entry.second->setTooltipsEnabled (on);

    if (taskButtons != nullptr)
        for (auto& entry : taskButtons->buttons)
            entry.second->setTooltipsEnabled (on);

    if (modalViewer != nullptr && modalViewer->closeButton != nullptr)
        modalViewer->closeButton->setTooltipsEnabled (on);
}

String KVXAudioProcessorEditor::hostCodeForLocale (const char* locale)
{
    if (locale == nullptr || *locale == 0)
        return "en";

    auto text = String (locale).upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);

    if (text.isEmpty() || text == "C" || text == "POSIX")
        return "en";

    return text.replaceCharacter ('_', '-');
}

int KVXAudioProcessorEditor::languageForHostCode (const String& code)
{
    if (code.startsWith ("zh"))
    {
        for (const auto* traditional : {"zh-TW", "zh-HK", "zh-MO", "zh-Hant", "zh-CHT"})
            if (code.startsWith (traditional))
                return KVXLanguage::ChineseTraditional;

        return KVXLanguage::ChineseSimplified;
    }

    static const std::map<String, int> byPrefix{{"en", 0}, {"ko", 1}, {"ja", 2}, {"pt", 3}, {"fr", 4},
                                                {"it", 5}, {"es", 6}, {"ar", 7}, {"he", 11}};
    const auto found = byPrefix.find (code.substring (0, 2));
    const int language = found != byPrefix.end() ? found->second : 0;

    // Only the languages the window is drawn in; Hebrew and the rest show English.
    return language == 11 ? 0 : language;
}

int KVXAudioProcessorEditor::effectiveLanguage() const
{
    const auto preference = static_cast<int> (userPrefs.language.value);

    if (preference != KVXLanguage::None)
        return preference == KVXLanguage::Asemic || preference == KVXLanguage::Hebrew ? 0 : preference;

    const char* locale = std::getenv ("LC_ALL");
    if (locale == nullptr || *locale == 0)
        locale = std::getenv ("LC_MESSAGES");
    if (locale == nullptr || *locale == 0)
        locale = std::getenv ("LANG");

    return languageForHostCode (hostCodeForLocale (locale));
}

int KVXAudioProcessorEditor::effectiveTheme() const
{
    const auto mode = static_cast<int> (userPrefs.darkMode.value);
    return mode == 2 ? (systemDarkMode ? 1 : 0) : mode;
}

void KVXAudioProcessorEditor::applyDisplaySettingsToControls()
{
    const KVXControl::DisplaySettings settings{effectiveLanguage(), effectiveTheme()};
    const bool markers = userPrefs.hoverMarkers.value == KVXUserPrefs::HoverMarkers::enabled;

    for (const auto& control : controls)
        if (control != nullptr)
            control->applyDisplaySettings (settings, markers);
}

void KVXAudioProcessorEditor::setDarkMode (int mode)
{
    userPrefs.darkMode.set (static_cast<KVXUserPrefs::DarkMode> (mode));
    const auto theme = effectiveTheme();

    for (auto* layout : {mainLayout.get(), advancedLayout.get()})
        layout->setData ({effectiveLanguage(), theme, hiddenParameters});

    lookAndFeel->setTheme (theme);
    sendLookAndFeelChange();
    applyDisplaySettingsToControls();
    sketchHost->setUISetting (KVXSketchPublic::Setting::darkMode, theme);
    sketchHost->setUISetting (KVXSketchPublic::Setting::language, effectiveLanguage());
    needsFullRedraw.store (true);
    repaint();
}

void KVXAudioProcessorEditor::darkModeSettingChanged()
{
    systemDarkMode = Desktop::getInstance().isDarkModeActive();
    setDarkMode (static_cast<int> (userPrefs.darkMode.value));
}

//==============================================================================
KVXSketchPublic::SketchFactory& KVXAudioProcessorEditor::displayFactory()
{
    static KVXSketchPublic::SketchFactory factory;
    return factory;
}

//==============================================================================

//==============================================================================

//==============================================================================
void KVXAudioProcessorEditor::timerCallback()
{
    pushValuesToControls();

    for (auto* container : {mainArea.get(), sideColumn.get(), advancedPane.get(), bottomStrip.get()})
        if (isShownOnDesktop (*container))
            container->updateAnimations (false);

    auto ring = focusRingParent->followFocus (*this);

    if (isShownOnDesktop (*root))
        root->updateAnimations (false);

    modalViewer->updateAnimations (false);

    auto nodes = collectRenderNodes (*this, {});

    // JUCE makes the context only once the window is on screen (visible with a peer, minimised
    // or not): a host may show it long after building it, so the wait for the first frame
    // starts then.
    if (!isShownOnDesktop (*this))
        attachedAtMs = Time::getMillisecondCounter();

    if (glState.load() == 0 && Time::getMillisecondCounter() - attachedAtMs > firstFrameLimitMs)
    {
        auto pending = static_cast<int> (contextPending);

        if (contextClaim.compare_exchange_strong (pending, contextAbandoned))
            glState.store (1);
    }

    // The window's context holds the driver and its compiled shaders after its first frame (or
    // will never draw): the loader's screen, with its own rasteriser threads, has done its work.
    if (glState.load() != 0)
        driverPreload.letGo();

    if (glState.load() == 1)
    {
        fallBackToSoftware();
        repaint();
        return;
    }

    // An unchanged snapshot is not published again: the frame keeps drawing the last one.
    const bool snapshotChanged = !hasPublished || ring != publishedRing || !sameNodes (nodes, publishedNodes);

    if (snapshotChanged)
    {
        publishedNodes = nodes;
        publishedRing = ring;
        hasPublished = true;
        publishSnapshot (std::move (nodes), std::move (ring));
    }

    frameWanted = somethingToDraw (snapshotChanged, publishedNodes) || frameWanted;

    // A wish held back by the four-millisecond rule stays for the next tick.
    if (frameWanted && steadyNowNs() - lastFrameStartNs.load() > 3'999'999)
    {
        frameWanted = false;
        ++requestedFrames;
        openGLContext.triggerRepaint();
    }
}

bool KVXAudioProcessorEditor::somethingToDraw (bool snapshotChanged, const std::vector<KVXRenderNode>& nodes)
{
    // Every check is a few atomic loads; on a tick with nothing to draw the window costs no frame,
    // which on a software GL is most of its idle cost.
    if (snapshotChanged || glState.load() != 2 || needsFullRedraw.load() || anyLayerDirty (nodes))
        return true;

    if (processor.renderQueue.hasWaiting() || sketchDriver->hasWaitingPosts() || sketchHost->hasWaitingMeterItems())
        return true;

    // Handed-over values and events are taken only by a frame that draws the display.
    if (!modalViewer->showing.load() && sketchHost->hasWaitingInput())
        return true;

    return KVXSketchClock::now() >= nextFrameTime.load();
}

void KVXAudioProcessorEditor::fallBackToSoftware()
{
    if (openGLContext.isAttached())
    {
        openGLContext.detach();
        setOpaque (true);
        repaint();
    }
}

void KVXAudioProcessorEditor::publishSnapshot (std::vector<KVXRenderNode> nodes,
                                               std::shared_ptr<KVXFocusRing::Data> ring)
{
    snapshots.write ({std::move (nodes), std::move (ring)});
}

//==============================================================================
void KVXAudioProcessorEditor::releaseGLResources()
{
    if (backgroundTexture != nullptr)
        backgroundTexture->release();

    backgroundTexture.reset();

    if (windowCompositor != nullptr)
        windowCompositor->release();

    if (gpuContext != nullptr)
        gpuContext->releaseGPUResources();
}

void KVXAudioProcessorEditor::newOpenGLContextCreated()
{
    releaseGLResources();

    // Every surface of the display is made again for the new context.
    if (auto* sketch = sketchHost->getSketch())
        sketch->lastDisplayScale = 0.0f;

    sketchHost->setGeometryChanged();
    displayScale = 0.0f;
    auto pending = static_cast<int> (contextPending);
    contextClaim.compare_exchange_strong (pending, contextMade);
    gpuContext = std::make_unique<KVXGPUContext>();
    gpuContext->uiScale = uiScale.load();
    windowCompositor = std::make_unique<KVXWindowCompositor> (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1.0f});
    gpuContext->setWindowCompositor (windowCompositor.get());
    needsFullRedraw.store (true);
}

void KVXAudioProcessorEditor::openGLContextClosing()
{
    releaseGLResources();

    // The display forgets its configuration, so the next frame builds it again and the meters
    // resume at once in a reopened context.
    sketchDriver->contextClosing();
    // Made on this thread, so it goes on this thread: the GL objects it holds die with the context.
    windowCompositor.reset();
    gpuContext.reset();
}

bool KVXAudioProcessorEditor::checkGLVersion()
{
    if (!openGLContext.isActive() || !openGLContext.areShadersAvailable())
        return false;

    const auto* version = reinterpret_cast<const char*> (glGetString (GL_VERSION));

    if (version == nullptr)
        return false;

    return String (version).upToFirstOccurrenceOf (" ", false, false).getDoubleValue() >= 3.2;
}

void KVXAudioProcessorEditor::renderOpenGL()
{
    const auto frameStart = steadyNowNs();
    lastFrameStartNs.store (frameStart);

    // When the next frame is wanted, handed to the timer however this frame ends: at once unless
    // the frame comes to its end and finds that nothing it drew will move on by itself.
    struct NextFrame
    {
        std::atomic<double>& time;
        double value = 0.0;

        ~NextFrame() { time.store (value); }
    } nextFrame{nextFrameTime};

    // Only frames that come to their end are timed: a later start replaces an abandoned one.
    if (drawingUsage != nullptr)
        KVXDiagnostics::beginDrawingMeasurement (*drawingUsage, frameStart);

    // The timer gave up on this context and is detaching it: a frame now would mark it drawn.
    if (contextClaim.load() == contextAbandoned)
        return;

    processor.renderQueue.consumerActive.store (true);
    processor.renderQueue.drain (this);

    // Configuration, the processor's posts and the meters run every frame, drawn or not, so that
    // no meter ring fills up behind a covered display.
    sketchDriver->beginFrame();
    const bool displayDrawn = glState.load() == 2 && !modalViewer->showing.load();

    if (glState.load() != 2 && !checkGLVersion())
    {
        glState.store (1);
        return;
    }

    if (gpuContext == nullptr)
        return;

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const Point<int> size (viewport[2], viewport[3]);
    const auto contextScale = static_cast<float> (openGLContext.getRenderingScale());
    const auto ui = uiScale.load();

    gpuContext->displayScale = contextScale;
    gpuContext->uiScale = ui;

    // The window is drawn into the compositor's picture, which keeps what did not change since
    // the last frame; however the frame ends, the picture is presented to JUCE's framebuffer.
    windowCompositor->beginFrame (size);
    KVXRenderTarget target (windowCompositor->getFramebuffer(), false, {0.0f, 0.0f}, size.toFloat());
    gpuContext->pushRenderTarget (&target);

    struct Present
    {
        KVXWindowCompositor& compositor;
        KVXGPUContext& gpu;
        double& nextFrame;

        ~Present()
        {
            compositor.endFrame();
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gpu.popRenderTarget();

            // What changed the picture may go on changing (a slide, a fade): one more frame
            // finds out.
            if (!compositor.getLastDamage().isEmpty())
                nextFrame = 0.0;
        }
    } present{*windowCompositor, *gpuContext, nextFrame.value};

    glEnable (GL_MULTISAMPLE);

    if (backgroundTexture == nullptr)
        needsFullRedraw.store (true);

    if (needsFullRedraw.exchange (false) || size != frameImageSize || renderScale != contextScale)
    {
        frameImageSize = size;
        renderScale = contextScale;

        if (frameImage.isValid() && frameImage.getWidth() == size.x && frameImage.getHeight() == size.y)
            frameImage.clear (frameImage.getBounds());
        else if (size.x > 0 && size.y > 0)
            frameImage = Image (Image::ARGB, size.x, size.y, true, SoftwareImageType());
        else
            frameImage = {};

        if (frameImage.isNull())
        {
            glState.store (1);
            return;
        }

        {
            Graphics g (frameImage);
            g.addTransform (AffineTransform::scale (ui * renderScale));
            advancedLayout->paintEntireComponent (g, true);
            mainLayout->paintEntireComponent (g, true);
        }

        uploadBackground();
    }

    const auto* newest = snapshots.read();

    if (newest == nullptr)
        return;

    const auto& snapshot = *newest;

    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gpuContext->drawTexture (*backgroundTexture);

    if (displayDrawn)
    {
        // A new scale remakes every surface of the display at the new pixel size.
        if (const auto scale = ui * contextScale; scale != displayScale)
        {
            displayScale = scale;
            sketchHost->setGeometryChanged();
        }

        // The views' textures are laid over the background, never copied onto it. The pane does
        // not slide in this window: it stands at its own place.
        glEnable (GL_BLEND);
        sketchDriver->drawFrame (&openGLContext, displayScale, KVXSketchAbstract::paneX, windowCompositor.get());
    }

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    focusRingParent->applyFrameRing (snapshot.ring);

    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto nodes = snapshot.nodes;

    for (const auto& node : nodes)
        node.scaffold->applyRenderNode (node);
    for (const auto& node : nodes)
        node.scaffold->updateTree (gpuContext.get());
    for (const auto& node : nodes)
        node.scaffold->compositeTree (*gpuContext);

    nextFrame.value = std::numeric_limits<double>::infinity();

    if (displayDrawn)
        nextFrame.value = sketchHost->nextFrameTime();

    if (anyMoveRepaintPending (nodes))
        nextFrame.value = 0.0;

    glState.store (2);
    completedFrames.fetch_add (1);

    if (drawingUsage != nullptr)
        KVXDiagnostics::endDrawingMeasurement (*drawingUsage, steadyNowNs());
}

void KVXAudioProcessorEditor::uploadBackground()
{
    const auto width = frameImage.getWidth();
    const auto height = frameImage.getHeight();

    if (backgroundTexture == nullptr || backgroundTexture->getWidth() != width ||
        backgroundTexture->getHeight() != height)
    {
        if (backgroundTexture != nullptr)
            backgroundTexture->release();

        backgroundTexture = std::make_unique<KVXTexture> (width, height);
    }

    // JUCE keeps a pixel as one 32-bit ARGB word (on this machine blue comes first in memory); the
    // texture takes bytes in R, G, B, A order. Both are premultiplied.
    backgroundPixels.resize (static_cast<size_t> (width) * static_cast<size_t> (height) * 4u);
    const Image::BitmapData pixels (frameImage, Image::BitmapData::readOnly);
    auto* out = backgroundPixels.data();

    for (int y = 0; y < height; ++y)
    {
        const auto* in = pixels.getLinePointer (y);

        for (int x = 0; x < width; ++x, in += pixels.pixelStride, out += 4)
        {
            out[0] = in[PixelARGB::indexR];
            out[1] = in[PixelARGB::indexG];
            out[2] = in[PixelARGB::indexB];
            out[3] = in[PixelARGB::indexA];
        }
    }

    backgroundTexture->update (backgroundPixels.data(), 0.0f, 0.0f);
}

//==============================================================================
namespace
{
void drawComponentLayers (Component& component, SkCanvas* canvas)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;

        const auto saved = canvas->save();
        const auto position = child->getPosition().toFloat();
        canvas->translate (position.x, position.y);

        if (!child->getTransform().isIdentity())
        {
            const auto t = child->getTransform();
            const SkScalar affine[6] = {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12};
            SkMatrix matrix;
            matrix.setAffine (affine);
            canvas->concat (matrix);
        }

        canvas->clipRect (
            SkRect::MakeWH (static_cast<float> (child->getWidth()), static_cast<float> (child->getHeight())),
            SkClipOp::kIntersect, true);

        if (auto* skia = dynamic_cast<KVXSkiaComponent*> (child))
        {
            if (auto painter = skia->scaffold->painter.load())
            {
                // A layer of its own, as in the OpenGL frame: a painter's blend modes act within
                // its layer, which is then laid over what lies below at the component's alpha.
                const auto layer =
                    canvas->saveLayerAlpha (nullptr, static_cast<unsigned> (std::lround (child->getAlpha() * 255.0f)));

                try
                {
                    painter->paint (canvas);
                }
                catch (...)
                {
                    // A painter that fails leaves its layer empty, as in the OpenGL frame.
                }

                canvas->restoreToCount (layer);
            }
        }

        drawComponentLayers (*child, canvas);
        canvas->restoreToCount (saved);
    }
}
} // namespace

void KVXAudioProcessorEditor::drawInSoftware (SkCanvas* canvas)
{
    // Painters read their component's geometry from its Scaffold, which a frame fills in; without
    // a render thread this is the only frame there is.
    for (const auto& node : collectRenderNodes (*this, {}))
        node.scaffold->applyRenderNode (node);

    // The ring's painter only draws what a frame handed it; without the OpenGL frame, this is it.
    focusRingParent->applyFrameRing (focusRingParent->focusedRing.load());

    advancedLayout->paintSkia (canvas);
    mainLayout->paintSkia (canvas);
    // While a render thread runs it owns the display; without one the message thread does.
    if (glState.load() == 1 && !openGLContext.isAttached() && !modalViewer->showing.load())
        drawDisplayInSoftware (canvas, uiScale.load());

    drawComponentLayers (*root, canvas);
}

void KVXAudioProcessorEditor::softwareDisplayFrame()
{
    sketchDriver->beginFrame();

    try
    {
        sketchHost->prepareFrame (nullptr, uiScale.load());
        sketchHost->compositeFrame();
    }
    catch (...)
    {
        // The display keeps what it showed; the next frame tries again.
    }
}

void KVXAudioProcessorEditor::drawDisplayInSoftware (SkCanvas* canvas, float s)
{
    auto* sketch = sketchHost->getSketch();

    if (sketch == nullptr || s <= 0.0f)
        return;

    for (const auto& view : sketch->getDrawList())
    {
        const auto& r = view->getBounds();
        const int w = static_cast<int> (std::ceil (r.width * s));
        const int h = static_cast<int> (std::ceil (r.height * s));

        // A raster surface without a texture; the view's layers follow its pixel size.
        if (view->offscreenCanvas == nullptr || view->offscreenCanvas->texture != nullptr ||
            view->offscreenCanvas->pixelWidth != w || view->offscreenCanvas->pixelHeight != h)
        {
            view->releaseGPUResources();
            view->offscreenCanvas = std::make_shared<SkiaCanvasWithBackingTexture> (0, 0, w, h, 0.0f, 0.0f, s, false);
            view->setLayerPixelSize (w, h);
            view->redrawAll = true;
        }

        const auto& surface = view->offscreenCanvas->surface;

        if (surface == nullptr)
            continue;

        auto* target = surface->getCanvas();
        const int count = target->save();
        target->drawColor (0, SkBlendMode::kSrc);
        view->draw (target, true);
        target->restoreToCount (count);
        view->redrawAll = false;
        view->compositeChanged = false;

        const int saved = canvas->save();
        canvas->translate (r.x, r.y);
        canvas->scale (1.0f / s, 1.0f / s);
        surface->draw (canvas, 0.0f, 0.0f, SkSamplingOptions(), nullptr);
        canvas->restoreToCount (saved);
    }
}

void KVXAudioProcessorEditor::paintOverChildren (Graphics& g)
{
    // Over the children: they are Skia components, opaque to JUCE and covering the whole window,
    // so JUCE would skip the window's own paint.
    if (glState.load() != 1)
        return;

    const auto scale = uiScale.load();

    // No render thread runs the display's frame any more: this paint is its frame, and the
    // drawing time the diagnostics show is this paint's.
    const bool ownFrame = !openGLContext.isAttached();

    if (ownFrame && drawingUsage != nullptr)
        KVXDiagnostics::beginDrawingMeasurement (*drawingUsage, steadyNowNs());

    if (ownFrame)
        softwareDisplayFrame();

    paintWithSkia (
        g,
        [this, scale] (SkCanvas* canvas)
        {
            canvas->scale (scale, scale);
            drawInSoftware (canvas);
        },
        getLocalBounds().toFloat());

    if (ownFrame && drawingUsage != nullptr)
        KVXDiagnostics::endDrawingMeasurement (*drawingUsage, steadyNowNs());
}

//==============================================================================
namespace
{
AudioProcessorEditor* createWindow (KVXAudioProcessor& processor) { return new KVXAudioProcessorEditor (processor); }

void receiveTempo (KVXAudioProcessorEditor* editor, double bpm)
{
    if (editor != nullptr)
        editor->tempo.receive (bpm);
}

void receivePlayState (KVXAudioProcessorEditor* editor, bool playing)
{
    if (editor != nullptr)
        editor->hostPlaying.store (playing);
}

const KVXEditorBinding editorBinding{createWindow, receiveTempo, receivePlayState};
} // namespace

void registerEditorBinding() { KVXAudioProcessor::setEditorBinding (&editorBinding); }
} // namespace juce

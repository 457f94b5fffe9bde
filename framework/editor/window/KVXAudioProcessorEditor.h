#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/KVXTripleBuffer.h"
#include "framework/editor/toolbars/KVXBannerToolbar.h"
#include "framework/editor/window/KVXGLDriverPreload.h"
#include "framework/editor/window/KVXLanguage.h"
#include "framework/editor/toolbars/KVXMainToolbar.h"
#include "framework/editor/presets/KVXPresetView.h"
#include "framework/editor/toolbars/KVXTaskButtons.h"
#include "framework/editor/prefs/KVXUserPrefs.h"
#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/audio/KVXHostTempo.h"
#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/controls/KVXHUDControl.h"
#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/gpu/KVXWindowCompositor.h"
#include "framework/ui/skia/KVXMetaComponent.h"
#include "framework/ui/sketch/KVXSketchFrameDriver.h"
#include "framework/ui/sketch/KVXSketchPublic.h"
#include "framework/ui/text/lines/KVXLayoutComponent.h"
#include "framework/ui/widgets/KVXFocusRingParent.h"
#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/KVXTooltipWindow.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace juce
{
class KVXEditorMenuDriver;

/** Holds the flag that says one of the window's popup menus is open; while set the window takes
    no clicks. Message thread. */
class KVXPopupMenuHandler
{
public:
    /** A menu opened (true) or closed (false). */
    void setMenuShowing (bool showing) noexcept { menuShowing = showing; }

    /** True while a menu is open. */
    bool isMenuShowing() const noexcept { return menuShowing; }

protected:
    bool menuShowing = false;
};

/** The plug-in window: builds every view from the product's tables, keeps the controls in step
    with the parameters through a 16 ms timer, and draws through an OpenGL 3.2 core context that
    composites the window background and the layers of the Skia components. Where OpenGL 3.2 is
    not usable the context is detached and JUCE paints the same drawing in software.

    Every member runs on the message thread except the three juce::OpenGLRenderer callbacks (the
    OpenGL render thread). The threads share only atomics, the render-snapshot triple buffer and
    the processor's rings.

    The definitions are kept one concern a file: each section below names the file that holds
    it ("...Values.cpp" stands for KVXAudioProcessorEditorValues.cpp).
*/
class KVXAudioProcessorEditor : public AudioProcessorEditor,
                                public KVXPopupMenuHandler,
                                public KVXSignals::Trackable,
                                public FileDragAndDropTarget,
                                public Timer,
                                public OpenGLRenderer,
                                public FocusChangeListener,
                                public DarkModeSettingListener
{
public:
    /** What the window shows modally. */
    enum KVXModalState : int
    {
        noModalView = 0,
        presetBrowser = 1,
        presetDialog = 2
    };

    /** One request of the modal stack. */
    using ModalSettings = KVXModalViewer::ModalSettings;

    /** Makes the dialog view of a preset-dialog request; an empty pointer when the request names
        no dialog kind the window knows. */
    using DialogFactory = std::function<std::shared_ptr<Component> (KVXAudioProcessorEditor&, const ModalSettings&)>;

    /** Window size in unscaled points. */
    static constexpr int openWidth = 732;
    static constexpr int closedWidth = 492;
    static constexpr int windowHeight = 388;

    /** The smallest and largest window width, pixels. */
    static constexpr int minimumWidth = 100;
    static constexpr int maximumWidth = 2000;

    /** The frame timer's period, milliseconds. */
    static constexpr int framePeriodMs = 16;

    /** Builds the whole window from the processor's current state and starts the frame loop. */
    explicit KVXAudioProcessorEditor (KVXAudioProcessor& processor);

    /** Stops the timer, detaches the OpenGL context (the render thread ends first), then tears
        down the views. */
    ~KVXAudioProcessorEditor() override;

    //==============================================================================
    // Construction, layout, size (KVXAudioProcessorEditor.cpp)

    /** Opens (true) or closes the advanced pane; without `force` an unchanged request does
        nothing. A size the host refuses leaves the pane and its task button as they were. */
    void setAdvancedPaneOpen (bool open, bool force);

    /** Writes both pane attributes of the plug-in state, 1 open or 0 closed. */
    static void storeAdvancedPaneOpen (KVXAudioProcessor::KVXPluginState& state, bool open);

    /** Sizes the window for the pane and a scale (1 = 100 %); true when the host took the size.
        Only the atomic `uiScale` is written: the render thread hands it to its GPU context. */
    bool setUIScale (bool advancedOpen, float scale);

    void resized() override;
    void setScaleFactor (float newScale) override;

    /** Replaces the product display (tests); while empty the window builds the product's own.
        Read when a window opens. */
    static KVXSketchPublic::SketchFactory& displayFactory();

    /** Replaces the product's HUD description (tests); while empty the window builds its HUD panel
        from the product's own. Read when a window opens. */
    static std::optional<QNTHUDDescription>& hudReplacement();

    //==============================================================================
    // Values and locks (...Values.cpp)

    /** Moves the control of a parameter to a value and applies what depends on it. */
    void setControlValue (unsigned parameterIndex, float normalised, float display);

    /** The real value, quantised for display, of a normalised value; 0 above index 21. */
    static float quantisedValueForNormalised (unsigned parameterIndex, float normalised);

    /** A HUD button asks for a parameter value (normalised): set and announced to the host
        without a gesture; an index beyond the processor's parameters is ignored. */
    void hudValueChanged (int parameterIndex, float value);

    /** Shows lock flags on the controls; writes back the flags the controls really show when they
        differ (controls that cannot be locked keep false). */
    void applyParameterLockStates (const std::array<bool, QNT0007ParameterSpecs::count>& locks);

    /** Takes the stored MIDI map again. */
    void reloadMidiMap();

    //==============================================================================
    // Language, theme, preferences (...Appearance.cpp)

    /** The language the window shows (a KVXLanguage number). */
    int effectiveLanguage() const;

    /** The language of a host language code ("pt-BR", "zh-Hant", ...) among the window's languages. */
    static int languageForHostCode (const String& code);

    /** The host language code of a POSIX locale text ("pt_BR.UTF-8" -> "pt-BR"; unset, "C",
        "POSIX" -> "en"). */
    static String hostCodeForLocale (const char* locale);

    /** Stores the DarkMode preference (0 off, 1 on, 2 follow the system) and re-themes the window. */
    void setDarkMode (int mode);

    /** The theme the window shows: 1 dark, 0 light. */
    int effectiveTheme() const;

    void darkModeSettingChanged() override;

    /** Lets every control, toolbar, task and dialog button show its tooltip, or none, by the
        Tooltips preference. */
    void applyTooltipPreference();

    //==============================================================================
    // Modal states (...Modal.cpp)

    /** Switches to a modal state; with `pushCurrent` the state being left is pushed so a pop
        returns to it. An identical request does nothing; a dialog request that yields no dialog
        leaves state and stack as they were. */
    void setModalState (KVXModalState state, bool pushCurrent, const ModalSettings& settings);
    void pushModalState (KVXModalState state, const ModalSettings& settings);
    void popModalState();
    void popModalStates (unsigned count);

    /** Places one view in the modal viewer over the dimmed window. */
    void showModalView (std::shared_ptr<Component> view, const ModalSettings& settings);

    KVXModalState getModalState() const noexcept { return static_cast<KVXModalState> (modalState.load()); }
    const std::deque<std::pair<KVXModalState, ModalSettings>>& getModalStack() const noexcept { return modalStack; }

    /** Replaces the preset dialogs (tests); while empty the window builds KVXPresetModal's. */
    static DialogFactory& dialogFactory();

    //==============================================================================
    // Toolbar and task buttons (...Commands.cpp)

    void onToolbarButton (unsigned state, unsigned id);
    void onToolbarButtonAltClick (unsigned id);
    void onToolbarButtonCommandClick (unsigned id);
    void onTaskButton (unsigned state, unsigned id);
    void onControlABAction (KVXControl::ABAction action);

    /** Sets the window size by a percent and stores it as the preference when the host took it. */
    void setWindowSizePercent (float percent);

    //==============================================================================
    // Mouse, keyboard focus, file drops (...Input.cpp)

    std::unique_ptr<ComponentTraverser> createKeyboardFocusTraverser() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const MouseEvent& event) override;
    int getControlParameterIndex (Component& component) override;
    void globalFocusChanged (Component* focused) override;
    void focusGained (FocusChangeType cause) override;
    bool isInterestedInFileDrag (const StringArray& files) override;
    void filesDropped (const StringArray& files, int x, int y) override;

    //==============================================================================
    // The frame (...Frame.cpp)

    void timerCallback() override;
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    //==============================================================================
    // Drawing without OpenGL (...SoftwarePaint.cpp)

    /** After OpenGL was found unusable: the whole window through the canvas, in software. */
    void paintOverChildren (Graphics& g) override;

    /** The window's drawing (background, then every Skia component's layer) onto a canvas in
        unscaled points. Whatever thread paints without the OpenGL frame. */
    void drawInSoftware (corvane::sk::SkCanvas* canvas);

    /** One frame of the product display without OpenGL: configuration, the processor's posts,
        the meters, then the views' state. Only while no render thread runs (it owns the display
        otherwise): the software fallback's paint, or a window that is never shown. */
    void softwareDisplayFrame();

    /** Draws the product display's views onto a canvas in unscaled points, each through a raster
        surface of its own at `scale` pixels per point. Same conditions as softwareDisplayFrame. */
    void drawDisplayInSoftware (corvane::sk::SkCanvas* canvas, float scale);

    //==============================================================================
    // State the tests and the menus read

    KVXAudioProcessor& processor;

    /** Made before anything else, so that the first window's OpenGL driver loads while the
        window is built. */
    KVXGLDriverPreload driverPreload;

    KVXUserPrefs userPrefs;

    /** The host tempo record; the processor's timer ring writes it. Message thread. */
    KVXHostTempo tempo;

    /** The host transport runs; written by the drawing ring. */
    std::atomic<bool> hostPlaying{false};

    KVXAudioProcessor::MidiMap midiMap;

    std::shared_ptr<KVXMetaComponent> advancedPane, root, mainArea, sideColumn, bottomStrip;
    std::shared_ptr<KVXLayoutComponent> mainLayout, advancedLayout;
    std::shared_ptr<KVXHUDControl> hudControl;
    std::shared_ptr<KVXPresetView> presetView;
    std::shared_ptr<KVXTaskButtons> taskButtons;
    std::shared_ptr<KVXMainToolbar> mainToolbar;
    std::shared_ptr<KVXBannerToolbar> bannerToolbar;
    std::unique_ptr<KVXModalViewer> modalViewer;
    std::shared_ptr<KVXFocusRingParent> focusRingParent;

    /** One entry per parameter index. */
    std::vector<std::shared_ptr<KVXControl>> controls;

    /** The product display: a component behind the views that takes the mouse over the meters,
        and the display itself, which the frame draws between the background and the views. */
    std::unique_ptr<KVXSketchPublic> sketchHost;
    std::set<unsigned> hiddenParameters;

    bool isAdvancedPaneOpen() const noexcept { return advancedPaneOpen; }
    int getGLState() const noexcept { return glState.load(); }
    float getUIScale() const noexcept { return uiScale.load(); }

    /** How many frames completed; drawing thread writes. */
    std::atomic<int> completedFrames{0};

    /** How many frames the timer asked the OpenGL context for. Message thread. */
    int requestedFrames = 0;

    /** What keeps the window's picture between frames; none without a GL context. Drawing thread. */
    KVXWindowCompositor* getWindowCompositor() const noexcept { return windowCompositor.get(); }

    /** The OpenGL context the window draws through. */
    OpenGLContext openGLContext;

    /** The window's menus (right click, banner buttons, task button 2, MIDI learn). */
    KVXEditorMenuDriver& getMenuDriver() const noexcept { return *menuDriver; }

private:
    struct RenderSnapshot
    {
        std::vector<KVXRenderNode> nodes;
        std::shared_ptr<KVXFocusRing::Data> ring;
    };

    class FocusTraverser;

    // Construction, layout (KVXAudioProcessorEditor.cpp)

    /** The window region that holds a parameter's control (0 main, 1 Master column, 2 and 3
        the advanced pane, 5 the bottom strip). */
    static int paneOf (unsigned parameter);
    static bool inAdvancedPane (unsigned parameter);

    void buildInterface();
    void placeControl (const std::shared_ptr<KVXComponent>& control, int pane);

    // Values (...Values.cpp)

    /** The timer's first half: the processor's posts for the window, the running configuration,
        the parameters' changes and the host tempo, into the controls. */
    void pushValuesToControls();
    void availabilityPass();

    // Appearance (...Appearance.cpp)
    void applyDisplaySettingsToControls();
    void pushDisplaySettings();

    // Modal states (...Modal.cpp)
    void dimControls (bool mainPaneOnly);

    // Input (...Input.cpp)
    bool copyToLinkedControls (Component* clicked, ModifierKeys mods);

    // The frame (...Frame.cpp)

    /** The clock frames are started and timed by, nanoseconds. Any thread. */
    static int64 steadyNowNs();

    void publishSnapshot (std::vector<KVXRenderNode> nodes, std::shared_ptr<KVXFocusRing::Data> ring);
    void releaseGLResources();
    /** Hands the painted layouts to the background texture, made again when the size changed. */
    void uploadBackground();
    bool checkGLVersion();
    void fallBackToSoftware();

    bool systemDarkMode = false;
    int gpuAcceleration = 1;
    std::shared_ptr<KVXLookAndFeelWrapper> lookAndFeel;
    std::shared_ptr<KVXAudioProcessor::CPUUsage> processingUsage, drawingUsage;
    std::shared_ptr<KVXPresetController> presetController;
    std::unique_ptr<KVXTooltipWindow> tooltipWindow;

    bool advancedPaneOpen = false;
    std::atomic<int> modalState{noModalView};
    ModalSettings modalSettings;
    std::deque<std::pair<KVXModalState, ModalSettings>> modalStack;

    std::atomic<int> glState{0};
    std::atomic<bool> needsFullRedraw{true};
    std::atomic<float> uiScale{1.0f};
    float hostScale = 1.0f;
    uint32 attachedAtMs = 0;
    // Who settled the first context: the drawing thread when it made one, or the timer when none
    // came in time and the window went to software painting. Settled once, by whoever is first:
    // a check-then-store let a late first frame finish after the timer had detached the context,
    // which left a window that was neither drawn by OpenGL nor painted in software.
    enum ContextClaim : int
    {
        contextPending,
        contextMade,
        contextAbandoned
    };
    std::atomic<int> contextClaim{contextPending};

    // Drawing thread. The layouts are painted in software and the picture is uploaded whole:
    // JUCE's OpenGL renderer would compile its own shaders, and on a software GL a rasteriser for
    // each of its paths, only to copy images the canvas had already painted.
    Image frameImage;
    Point<int> frameImageSize;
    std::unique_ptr<KVXTexture> backgroundTexture;
    // Kept between redraws: when the block went back to the C library after each upload, every
    // later frame of the drawing thread faulted fresh pages in (at 200 % on llvmpipe, about 5.5
    // instead of 3 ms a frame).
    std::vector<uint8_t> backgroundPixels;
    float renderScale = 0.0f;
    std::unique_ptr<KVXGPUContext> gpuContext;
    std::unique_ptr<KVXWindowCompositor> windowCompositor;
    float displayScale = 0.0f;

    // The display's share of each frame; its sketch-queue consumer. Goes before the host.
    std::unique_ptr<KVXSketchFrameDriver> sketchDriver;

    // Message thread's copy of the running configuration.
    KVXAudioParamsForUI configuration;
    bool hasConfiguration = false;

    // Render snapshots: the timer writes, the frame reads.
    KVXTripleBuffer<RenderSnapshot> snapshots;
    std::atomic<int64> lastFrameStartNs{0};

    // A frame is asked for only when something would change on screen. The timer keeps what it
    // published last to compare the next tick's snapshot with, and the wish of a tick that the
    // four-millisecond rule held back; the frame says when it wants the next one (sketch clock
    // seconds: 0 at once, infinity never), because what it drew may move on by itself.
    std::vector<KVXRenderNode> publishedNodes;
    std::shared_ptr<KVXFocusRing::Data> publishedRing;
    bool hasPublished = false;
    bool frameWanted = true;
    const KVXAudioParamsForUI* lastTimerRecord = nullptr;
    std::atomic<double> nextFrameTime{0.0};

    /** Whether anything waits that a frame would show; message thread, once per tick. */
    bool somethingToDraw (bool snapshotChanged, const std::vector<KVXRenderNode>& nodes);

    // Right-click and toolbar menus; made last, over the finished window, and gone first.
    std::unique_ptr<KVXEditorMenuDriver> menuDriver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVXAudioProcessorEditor)
};

/** Registers the window with the processor layer: its factory and the receivers of the host tempo
    and play state. Message thread, before a host asks for a window. */
void registerEditorBinding();
} // namespace juce

#pragma once

#include "dsp/handover/KVXTripleBuffer.h"
#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/processor/parameters/KVXAudioParamsForUI.h"
#include "framework/ui/sketch/KVXMeterDelivery.h"
#include "framework/ui/sketch/KVXSketchAbstract.h"
#include "framework/ui/widgets/KVXFocusRing.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace juce
{
class KVXControl;
class KVXSketchControl;

/** The component that stands for the product display inside the editor and the only way into
    it: it builds the display for the running audio configuration and the meter hub of the running
    DSP, feeds it parameter values, element states, UI settings, mouse, key, focus and file-drop
    events, turns the display's parameter requests into undoable gestures, and prepares and
    composites it once per frame.

    Threads: construction, destruction, the value push, element states, UI settings and every event
    on the message thread; configuration, host time, meter delivery, restart, prepare, composite and
    release on the drawing thread. The recursive mutex keeps message-thread events away from a
    display that the drawing thread is replacing; everything else that crosses is atomic or goes
    through a triple buffer.
*/
class KVXSketchPublic : public Component, public KVXFocusRing
{
public:
    /** Makes the display for a configuration; its meter views register in the hub when one is
        given (the hub is detached while this runs). Drawing thread; may throw.
    */
    using SketchFactory = std::function<std::unique_ptr<KVXSketchAbstract> (
        KVXSketchAbstract::Size, const KVXAudioParamsForUI&, MeterMessaging*)>;

    /** The display's size in editor points. */
    static constexpr int displayWidth = 732;
    static constexpr int displayHeight = 388;

    /** The UI settings the editor hands over: value first, then the changed flag. */
    enum class Setting
    {
        advancedPane = 0,        ///< 1 while the advanced pane is open
        language = 1,            ///< the effective language number
        darkMode = 2,            ///< 1 dark
        metering = 3,            ///< 1 while metering is on (the default)
        doubleClickKeyEntry = 4, ///< 1 when a click takes focus only as a double click
        granularity = 5,         ///< 1 coarse; read directly by the mouse path
        focusedParameter = 6     ///< the parameter of the control holding keyboard focus, -1 none
    };

    /** A parameter per index (null where there is none); the factory builds every display.
        Message thread.
    */
    KVXSketchPublic (const std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters>& parameters,
                     SketchFactory factory, bool gpuDrawing = false);

    /** Destroys the display. The hub is not detached here: the GL context closes first
        (releaseResources). Message thread.
    */
    ~KVXSketchPublic() override;

    //==============================================================================
    /** A configuration can carry a display: a running block size, a positive rate and channels
        both ways.
    */
    static bool isUsable (const KVXAudioParamsForUI& config) noexcept;

    /** All nine numbers equal (the hub is compared on its own). */
    static bool sameConfiguration (const KVXAudioParamsForUI& a, const KVXAudioParamsForUI& b) noexcept;

    /** The configuration of a display without meters, sent while no DSP has published one. */
    static KVXAudioParamsForUI defaultConfiguration() noexcept;

    //==============================================================================
    // Drawing thread

    /** Rebuilds the display when the configuration or the hub differ from the current ones (both
        hubs detached first; the new one carries the new display's meters); an unusable
        configuration removes the display. An exception from building leaves the old display in
        place without meters and the configuration unchanged, so that the next snapshot tries again.
    */
    void updateSketchConfig (std::weak_ptr<MeterMessaging> hub, const KVXAudioParamsForUI& config);

    /** Hands the display the host's state: control lookup, pane, focused parameter, metering,
        focus mode, host time, theme, language and element states.
    */
    void initializeSketch();

    /** Remembers the transport pair; a change reaches the display at the next frame. */
    void setHostTimeInfo (double firstValue, double tempo);

    /** The processor was reset: every meter view restarts, everything is redrawn, and the display
        takes the host's state again.
    */
    void restartMeters();

    /** Hands the waiting meter items to the views; false when a callback threw (swallowed). */
    bool deliverMeters() noexcept;

    /** The advanced pane's offset in points, under the mutex. */
    void setPaneOffset (float offset);

    /** Asks for every surface to be made again at the next frame (the editor's scale changed). */
    void setGeometryChanged() noexcept { geometryChanged = true; }

    /** Applies the changed UI settings, host time, element states and values, then prepares the
        display's surfaces at scale (GL rendering scale x window scale). A null context prepares
        without surfaces. GL context current.
    */
    void prepareFrame (OpenGLContext* context, float scale);

    /** Composites every view into the current framebuffer (through `compositor` when that is its
        picture), moves the value glide on and places the focus ring of the focused view. GL
        context current.
    */
    void compositeFrame (KVXWindowCompositor* compositor = nullptr);

    /** When the display needs its next frame, in seconds of the sketch clock (see
        KVXSketchAbstract::nextFrameTime); at once while no display exists, so that frames go on
        until one is built.
    */
    double nextFrameTime() const;

    /** Something waits that a drawn frame would take to the display: a value, setting, element
        state or host time handed over, or an event that reached a view. Any thread; the editor's
        timer asks before it asks for a frame.
    */
    bool hasWaitingInput() const;

    /** Meter items wait in the hub; every frame delivers them, drawn or not. Any thread. */
    bool hasWaitingMeterItems() const { return delivery.hasWaitingItems(); }

    /** The GL context closes: the display drops its GPU objects and the hub is detached. The
        configuration is forgotten, so that the next snapshot (even an equal one) rebuilds the
        display and the meters resume at once.
    */
    void releaseResources();

    //==============================================================================
    // Message thread

    /** A control moved: the parameter's latest value and an earlier value of the same tick. */
    void pushParameterValue (unsigned index, float value, float earlier);

    /** Whether a parameter dims the view of a layout id. */
    void setElementState (unsigned layoutId, unsigned parameterIndex, bool on);

    /** Stores a UI setting and marks it changed. */
    void setUISetting (Setting setting, int value);

    /** While set (the editor's MIDI-learn overlay), the display's requests change no parameter. */
    void setMidiLearnMode (bool on) noexcept { midiLearnMode = on; }

    /** Whether the display takes the dragged files; false without a display. Under the mutex. */
    bool isInterestedInFileDrag (const StringArray& files);

    /** Files dropped at (x, y) in editor points: each parameter change the display asks for is
        applied as one gesture (unless in MIDI-learn mode). A request for a parameter the window
        does not have is skipped: a bad file must not end the host's drop callback. Under the mutex.
    */
    void filesDropped (const StringArray& files, int x, int y);

    /** Passes the keys that reach the editor's sketch controls on to the views those controls
        belong to. Message thread; every call under the host's mutex.
    */
    class SketchControlKeyForwarder : public KeyListener
    {
    public:
        explicit SketchControlKeyForwarder (KVXSketchPublic& owner) : host (owner) {}

        bool keyPressed (const KeyPress& key, Component* originatingComponent) override;
        bool keyStateChanged (bool isKeyDown, Component* originatingComponent) override;

    private:
        KVXSketchPublic& host;
    };

    /** The key listener the editor adds to each of its sketch controls. */
    SketchControlKeyForwarder keyForwarder{*this};

    //==============================================================================
    void mouseMove (const MouseEvent&) override;
    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;
    bool keyPressed (const KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

    //==============================================================================
    /** The display, or null. Drawing thread, or under the mutex. */
    KVXSketchAbstract* getSketch() const noexcept { return sketch.get(); }

    /** Held by the drawing thread while it replaces the display, and around every event. */
    std::recursive_mutex& getMutex() noexcept { return mutex; }

    /** The configuration the display was built for. Drawing thread. */
    const KVXAudioParamsForUI& getCurrentConfiguration() const noexcept { return currentConfig; }

    /** The hub of the display's configuration, or null. Drawing thread. */
    MeterMessaging* getHub() const noexcept { return delivery.getHub().get(); }

    /** Whether the display's meters are registered in the hub. Drawing thread. */
    bool isHubAttached() const noexcept { return delivery.isAttached(); }

    /** Per parameter, the control the editor built for it; filled by the editor. */
    std::unordered_map<unsigned, std::shared_ptr<KVXControl>> controlMap;

    /** The editor's sketch controls. */
    std::vector<std::shared_ptr<KVXSketchControl>> sketchControls;

    /** A parameter request's modifier word: the modifier flags and a use-modifiers bit. */
    static uint64_t requestModifiers (ModifierKeys mods) noexcept;

    /** The step mode of a request's modifier word under a granularity (1 coarse). */
    static int stepModeForRequest (uint64_t word, int granularity) noexcept;

private:
    struct UISetting
    {
        std::atomic<int> value{0};
        std::atomic<bool> changed{false};
    };

    using ElementStateMap = std::map<int, std::map<int, bool>>;

    bool applyParameterRequests (int kind, const MouseEvent& event);
    void forwardToParent (int kind, const MouseEvent& event);
    void applyRequestsAndGestures (int source, bool release);
    void closeGesture (unsigned index, int source);
    void destroySketch();
    void applyFocusedParameter();
    void applyMetering();
    void applyFocusMode();
    void applyTheme();
    void applyLanguage();
    void applyElementStates();
    void updateCursor();
    void endCursorOverride();
    int settingValue (Setting s) const noexcept;
    bool takeSetting (Setting s) noexcept;

    const std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters;
    const SketchFactory factory;
    const bool gpuDrawing;
    bool midiLearnMode = false;
    std::atomic<bool> keyboardFocused{false};
    std::atomic<bool> eventArrived{false}; // raised by events that reach the display, taken by a frame
    bool geometryChanged = false;
    KVXAudioParamsForUI currentConfig;
    bool configForgotten = false;
    double hostTime[2] = {0.0, 120.0};
    std::atomic<bool> timeChanged{true};
    std::unique_ptr<KVXSketchAbstract> sketch;
    std::recursive_mutex mutex;
    KVXMeterDelivery delivery;
    KVXSketchAbstract::ValueSlots valueSlots{};
    std::atomic<bool> newValues{false};
    std::array<UISetting, 7> settings;
    ElementStateMap masterElementStates;
    KVXTripleBuffer<ElementStateMap> elementStates;
    std::atomic<bool> elementChanged{false};
    std::vector<QNTSketch::Request> requests;
    std::vector<KVXSketchAbstract::Gesture> gestures;
    std::vector<unsigned> openGestures; // message thread
    MouseCursor ownCursor;              // message thread, while a view's cursor shows
    bool cursorOverridden = false;

    JUCE_DECLARE_NON_COPYABLE (KVXSketchPublic)
};
} // namespace juce

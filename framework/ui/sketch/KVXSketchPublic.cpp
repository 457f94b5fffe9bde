/*
 * Hosts a replaceable display object. updateSketchConfig builds it through the factory for each
 * usable, changed audio configuration and swaps it in under the recursive mutex, then
 * initializeSketch pushes every stored setting, host time and element state into it. Settings,
 * parameter values, host time and element states are stored with changed flags that prepareFrame
 * consumes on the drawing thread before preparing surfaces, and compositeFrame draws and places
 * the focus ring. Mouse, key and file-drop callbacks take the same mutex, let the display fill
 * request and gesture lists, then apply these to the audio parameters or pass unhandled mouse
 * events to the parent.
 */
#include "framework/ui/sketch/KVXSketchPublic.h"

#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "product/parameters/QNTParameterSteps.h"

#include <algorithm>

namespace juce
{
namespace
{
/** The request word's bit that says the modifier flags in its low half are to be used. */
constexpr uint64_t useModifiersBit = uint64_t{1} << 32;

/** Mouse-event kinds of the six mouse callbacks. */
enum Kind
{
    enterKind = 0,
    exitKind = 1,
    downKind = 2,
    upKind = 3,
    moveKind = 4,
    dragKind = 5
};

/** Gesture sources of the parameters. */
constexpr int mouseSource = 0;
constexpr int fileSource = 2;

// Gives keyboard focus to the enclosing editor when it wants focus and is enabled; otherwise the
// currently focused component, if any, gives its focus away.
void focusEditorOrNobody (Component& from)
{
    if (auto* editor = from.findParentComponentOfClass<AudioProcessorEditor>())
    {
        if (editor->getWantsKeyboardFocus() && editor->isEnabled())
        {
            editor->grabKeyboardFocus();
            return;
        }
    }

    if (auto* focused = Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}
} // namespace

// The lists are reserved up front, with two gesture entries per parameter, so handling a single
// event does not usually reallocate them.
KVXSketchPublic::KVXSketchPublic (const std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters>& params,
                                  SketchFactory sketchFactory, bool gpu)
    : parameters (params), factory (std::move (sketchFactory)), gpuDrawing (gpu)
{
    // currentConfig never keeps a hub reference; the hub is compared through delivery instead.
    currentConfig.meterMessaging.reset();
    controlMap.max_load_factor (1.0f);
    requests.reserve (KVXSketchAbstract::numParameters);
    gestures.reserve (2 * KVXSketchAbstract::numParameters);

    // Metering is on until the editor says otherwise.
    settings[static_cast<size_t> (Setting::metering)].value.store (1);
    // Unsigned parameter indexes cannot equal -1, so this start value matches no parameter.
    settings[static_cast<size_t> (Setting::focusedParameter)].value.store (-1);

    setWantsKeyboardFocus (true);
    focusRingData->inset.store (2.5f);
}

KVXSketchPublic::~KVXSketchPublic()
{
    // The key forwarder is removed from every non-null control before the display is destroyed, so
    // no control calls back into this object afterwards.
    for (const auto& control : sketchControls)
        if (control != nullptr)
            control->removeKeyListener (&keyForwarder);

    sketch.reset();
}

//==============================================================================
bool KVXSketchPublic::isUsable (const KVXAudioParamsForUI& c) noexcept
{
    // Usable only when block size, sample rate and both channel counts are nonzero; for example, a
    // record with 0 input channels makes updateSketchConfig destroy the display.
    return c.runningBlockSize != 0 && c.runningSampleRate > 0.0 && c.numInputChannels != 0 && c.numOutputChannels != 0;
}

bool KVXSketchPublic::sameConfiguration (const KVXAudioParamsForUI& a, const KVXAudioParamsForUI& b) noexcept
{
    // Compares every field except meterMessaging; updateSketchConfig compares the hub separately.
    return a.runningBlockSize == b.runningBlockSize && a.hostBlockSize == b.hostBlockSize &&
           a.runningSampleRate == b.runningSampleRate && a.hostSampleRate == b.hostSampleRate &&
           a.numInputChannels == b.numInputChannels && a.numOutputChannels == b.numOutputChannels &&
           a.latency == b.latency && a.inputLayout == b.inputLayout && a.outputLayout == b.outputLayout;
}

KVXAudioParamsForUI KVXSketchPublic::defaultConfiguration() noexcept
{
    // Stereo in and out at 48 kHz with 256-sample blocks and no latency, which passes isUsable.
    KVXAudioParamsForUI c;
    c.runningBlockSize = 256;
    c.hostBlockSize = 256;
    c.runningSampleRate = 48000.0;
    c.hostSampleRate = 48000.0;
    c.numInputChannels = 2;
    c.numOutputChannels = 2;
    c.latency = 0;
    c.inputLayout = 1;
    c.outputLayout = 1;
    return c;
}

int KVXSketchPublic::settingValue (Setting s) const noexcept { return settings[static_cast<size_t> (s)].value.load(); }

bool KVXSketchPublic::takeSetting (Setting s) noexcept
{
    // Reading and clearing happen in one exchange, so a flag raised between two frames is consumed
    // by exactly one caller.
    return settings[static_cast<size_t> (s)].changed.exchange (false);
}

//==============================================================================
void KVXSketchPublic::destroySketch()
{
    // GPU objects are released before the lock is taken; only the pointer reset is guarded,
    // because the event callbacks read sketch under the same mutex.
    if (sketch == nullptr)
        return;

    sketch->releaseGPUResources();
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    sketch.reset();
}

void KVXSketchPublic::updateSketchConfig (std::weak_ptr<MeterMessaging> weakHub, const KVXAudioParamsForUI& config)
{
    auto hub = weakHub.lock();

    // A display removed by an unusable configuration is built again by the next usable one, even
    // when that equals the configuration it was last built for.
    if (!configForgotten && hub == delivery.getHub() && sameConfiguration (config, currentConfig) &&
        (sketch != nullptr || !isUsable (config)))
        return;

    if (!isUsable (config))
    {
        // Both hubs end detached; the new one is remembered so that an equal snapshot changes
        // nothing.
        delivery.attach (hub, {});
        delivery.detach();
        destroySketch();
        return;
    }

    const KVXSketchAbstract::Size size{displayWidth, displayHeight, gpuDrawing};
    std::unique_ptr<KVXSketchAbstract> built;

    try
    {
        // With a hub, the factory runs inside the callback handed to attach and receives that hub
        // by reference.
        if (hub != nullptr)
            delivery.attach (hub, [&] (MeterMessaging& h) { built = factory (size, config, &h); });
        else
        {
            delivery.attach (nullptr, {});
            built = factory (size, config, nullptr);
        }
    }
    catch (...)
    {
        // The old display stays, without meters; the next snapshot tries again.
        if (sketch != nullptr)
            sketch->releaseGPUResources();

        // configForgotten pushes the next call past the early return even for an identical
        // configuration and hub; the exception propagates, and the frame driver responds by
        // clearing its last record.
        configForgotten = true;
        throw;
    }

    // The outgoing display releases its GPU objects before the swap and is destroyed by
    // built.reset() outside the lock, so event callbacks wait only for the pointer exchange.
    if (sketch != nullptr)
        sketch->releaseGPUResources();

    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        std::swap (sketch, built);
    }

    built.reset();
    sketch->setControls (sketchControls);
    // Setting geometryChanged makes the next prepareFrame rebuild surfaces for the new display.
    geometryChanged = true;
    currentConfig = config;
    currentConfig.meterMessaging.reset();
    configForgotten = false;
    initializeSketch();
}

// Like the other apply functions, this requires a non-null sketch; every caller checks first.
// Views are touched only when the value differs from the display's.
void KVXSketchPublic::applyFocusedParameter()
{
    const int focused = settingValue (Setting::focusedParameter);

    if (sketch->focusedControlParameter == focused)
        return;

    sketch->focusedControlParameter = focused;

    for (auto& view : sketch->getViews())
        view->setFocusedParameter (focused);
}

void KVXSketchPublic::applyMetering()
{
    // Switching on restarts every meter, forces one full redraw and resets lastTick to now, so the
    // one-second tick counts from here; switching off only deactivates the views and marks them
    // for redraw.
    const bool on = settingValue (Setting::metering) != 0;

    if (on)
    {
        for (auto& view : sketch->getViews())
            view->restartMeter();

        sketch->fullRedrawThisFrame = true;
        sketch->lastTick = KVXSketchClock::now();
    }

    for (auto& view : sketch->getViews())
    {
        view->active = on;
        view->activeChanged();
        view->redrawAll = true;
    }
}

void KVXSketchPublic::applyFocusMode()
{
    // Only the value 1 turns double-click entry on; every other value turns it off.
    const bool doubleClick = settingValue (Setting::doubleClickKeyEntry) == 1;
    sketch->doubleClickFocusMode.store (doubleClick);

    for (auto& view : sketch->getViews())
        view->doubleClickFocus = doubleClick;
}

void KVXSketchPublic::applyTheme()
{
    const bool darkMode = settingValue (Setting::darkMode) == 1;

    // The side strip keeps its light look in both themes.
    for (auto& view : sketch->getViews())
    {
        view->dark = darkMode && !view->inSideStrip;
        view->themeChanged();
        view->redrawAll = true;
    }

    sketch->themeChanged();
}

void KVXSketchPublic::applyLanguage()
{
    const int language = settingValue (Setting::language);

    for (auto& view : sketch->getViews())
    {
        view->language = language;
        view->redrawAll = true;
    }
}

void KVXSketchPublic::applyElementStates()
{
    // When read() returns null, the display keeps its current element states.
    if (const auto* states = elementStates.read())
        sketch->setElementStates (*states);
}

// Applies every setting whether or not its changed flag is raised, and leaves those flags alone,
// so the next prepareFrame may apply some of them again.
void KVXSketchPublic::initializeSketch()
{
    if (sketch == nullptr)
        return;

    // The lookup captures this; the destructor resets sketch, so the display never outlives the
    // map it reads.
    sketch->controlLookup = [this] (unsigned index) -> KVXControl*
    {
        const auto found = controlMap.find (index);
        return found != controlMap.end() ? found->second.get() : nullptr;
    };

    sketch->advancedPaneOpen.store (settingValue (Setting::advancedPane) != 0);
    sketch->paneStateChanged();
    applyFocusedParameter();
    applyMetering();
    applyFocusMode();
    sketch->setHostTimeInfo (hostTime[0], hostTime[1]);
    applyTheme();
    applyLanguage();
    applyElementStates();
}

// Stores the pair and raises timeChanged only on a real change; prepareFrame forwards the pair,
// and initializeSketch passes it to a freshly built display.
void KVXSketchPublic::setHostTimeInfo (double firstValue, double tempo)
{
    if (firstValue == hostTime[0] && tempo == hostTime[1])
        return;

    hostTime[0] = firstValue;
    hostTime[1] = tempo;
    timeChanged.store (true);
}

// Marks every view for a full redraw, then reapplies all settings, so applyMetering restarts each
// meter again while metering is on.
void KVXSketchPublic::restartMeters()
{
    if (sketch == nullptr)
        return;

    sketch->restartMeters();

    for (auto& view : sketch->getViews())
        view->redrawAll = true;

    initializeSketch();
}

bool KVXSketchPublic::deliverMeters() noexcept { return delivery.deliver(); }

void KVXSketchPublic::setPaneOffset (float offset)
{
    // Locked so that a display swap cannot replace sketch during the write.
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (sketch != nullptr)
        sketch->paneOffset = offset;
}

void KVXSketchPublic::prepareFrame (OpenGLContext* context, float scale)
{
    // Cleared at the start of each frame, so hasWaitingInput reports only events that came after
    // this frame.
    eventArrived.store (false);

    // Without a display the function returns before taking any flag, so changes made meanwhile
    // stay pending until a display exists.
    if (sketch == nullptr)
        return;

    if (takeSetting (Setting::advancedPane))
    {
        sketch->advancedPaneOpen.store (settingValue (Setting::advancedPane) != 0);
        sketch->paneStateChanged();
    }

    if (takeSetting (Setting::language))
        applyLanguage();

    if (takeSetting (Setting::darkMode))
        applyTheme();

    if (takeSetting (Setting::focusedParameter))
        applyFocusedParameter();

    if (takeSetting (Setting::metering))
        applyMetering();

    if (takeSetting (Setting::doubleClickKeyEntry))
        applyFocusMode();

    if (timeChanged.exchange (false))
        sketch->setHostTimeInfo (hostTime[0], hostTime[1]);

    if (elementChanged.exchange (false))
        applyElementStates();

    // newValues is cleared before the slots are read, so a value pushed during the read raises the
    // flag again for the next frame.
    sketch->updateParameterValues (newValues.exchange (false), valueSlots);
    sketch->prepareSurfaces (context, scale, geometryChanged);
    // Passed to prepareSurfaces once and then cleared; only updateSketchConfig sets it.
    geometryChanged = false;
}

void KVXSketchPublic::compositeFrame (KVXWindowCompositor* compositor)
{
    if (sketch == nullptr)
        return;

    sketch->composite (nullptr, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), compositor);
    // The animation steps once per composited frame, and the full-redraw request from
    // applyMetering lasts only this frame.
    sketch->valueAnimation.advance();
    sketch->fullRedrawThisFrame = false;

    // Without keyboard focus the ring data is left unchanged; focusLost has already hidden it.
    if (!keyboardFocused.load())
        return;

    // The ring goes around the focused view; the views draw no ring of their own.
    const int element = sketch->focusedElement.load();
    const auto& views = sketch->getViews();

    // An out-of-range element, including the -1 that focusLost stores, hides the ring.
    if (element < 0 || static_cast<size_t> (element) >= views.size())
    {
        focusRingData->visible.store (false);
        return;
    }

    const auto& view = *views[static_cast<size_t> (element)];
    const auto& r = view.getBounds();
    // For a view whose descriptor kind is 4, x is shifted by paneOffset minus paneX; for example,
    // paneOffset 300 with a paneX of 400 moves the ring 100 to the left.
    const float dx = view.descriptor->kind == 4 ? sketch->paneOffset - KVXSketchAbstract::paneX : 0.0f;
    focusRingData->elementId.store (element);
    focusRingData->x.store (r.x + dx);
    focusRingData->y.store (r.y);
    focusRingData->width.store (r.width);
    focusRingData->height.store (r.height);
    focusRingData->cornerRadius.store (0.0f);
    focusRingData->visible.store (true);
}

double KVXSketchPublic::nextFrameTime() const { return sketch != nullptr ? sketch->nextFrameTime() : 0.0; }

// True while anything the next prepareFrame would consume is pending or an event has arrived since
// the last one; a granularity change never raises its flag, so it never counts.
bool KVXSketchPublic::hasWaitingInput() const
{
    if (newValues.load() || elementChanged.load() || timeChanged.load() || eventArrived.load())
        return true;

    for (const auto& setting : settings)
        if (setting.changed.load())
            return true;

    return false;
}

void KVXSketchPublic::releaseResources()
{
    // The display object stays; configForgotten makes the next updateSketchConfig rebuild it and
    // reattach delivery, even when configuration and hub are unchanged.
    if (sketch != nullptr)
        sketch->releaseGPUResources();

    delivery.detach();
    configForgotten = true;
}

//==============================================================================
void KVXSketchPublic::pushParameterValue (unsigned index, float value, float earlier)
{
    // Both values share one slot word, so the pair changes together; newValues is raised only when
    // the packed word differs from the previous one, so pushing the same pair twice raises it
    // once.
    const auto pair = KVXSketchAbstract::packValues (value, earlier);

    if (valueSlots.at (index).exchange (pair) != pair)
        newValues.exchange (true);
}

void KVXSketchPublic::setElementState (unsigned layoutId, unsigned parameterIndex, bool on)
{
    // masterElementStates is the writer's copy, keyed by layout and then by parameter. Each change
    // republishes the whole map through elementStates, and repeating the current state returns
    // early.
    auto& states = masterElementStates[static_cast<int> (layoutId)];
    const auto found = states.find (static_cast<int> (parameterIndex));

    if (found != states.end() && found->second == on)
        return;

    states[static_cast<int> (parameterIndex)] = on;
    elementStates.write (masterElementStates);
    elementChanged.exchange (true);
}

void KVXSketchPublic::setUISetting (Setting setting, int value)
{
    auto& s = settings[static_cast<size_t> (setting)];
    s.value.store (value);

    // The mouse path reads the granularity directly; nothing waits for its flag.
    if (setting != Setting::granularity)
        s.changed.exchange (true);
}

uint64_t KVXSketchPublic::requestModifiers (ModifierKeys mods) noexcept
{
    // Keeps the raw modifier flags in the low 32 bits and sets bit 32, so stepModeForRequest can
    // tell a word carrying modifiers from one without.
    return useModifiersBit | static_cast<uint32_t> (mods.getRawFlags());
}

int KVXSketchPublic::stepModeForRequest (uint64_t word, int granularity) noexcept
{
    // Without the bit the mode is 0. With it, command alone gives 0, shift alone gives 1 at
    // granularity 1 and 2 otherwise, and any other key set, including none, gives the reverse. For
    // example, granularity 1 with no keys gives 2.
    if ((word & useModifiersBit) == 0)
        return 0;

    const int keys = static_cast<int> (static_cast<uint32_t> (word)) & ModifierKeys::allKeyboardModifiers;
    const bool coarse = granularity == 1;

    if (keys == ModifierKeys::commandModifier)
        return 0;

    if (keys == ModifierKeys::shiftModifier)
        return coarse ? 1 : 2;

    return coarse ? 2 : 1;
}

void KVXSketchPublic::applyRequestsAndGestures (int source, bool release)
{
    // In midiLearnMode no parameter changes, but both lists are still cleared and a release still
    // closes held gestures. Otherwise the order is: open begin gestures, apply quantised request
    // values, then close end gestures.
    if (!midiLearnMode)
    {
        for (const auto& g : gestures)
        {
            // A begin for a parameter that is already open is skipped, so openGestures holds each
            // index at most once.
            if (!g.begin ||
                std::find (openGestures.begin(), openGestures.end(), g.parameterIndex) != openGestures.end())
                continue;

            // A null parameter entry is skipped and not recorded as open.
            if (auto* p = parameters.at (g.parameterIndex))
            {
                p->beginGesture (source);
                openGestures.push_back (g.parameterIndex);
            }
        }

        const int granularity = settingValue (Setting::granularity);

        for (const auto& r : requests)
        {
            const auto index = static_cast<unsigned> (r.parameterIndex);

            if (auto* p = parameters.at (index))
            {
                // r.reserved carries the word from requestModifiers; a word without bit 32 gives
                // step mode 0.
                const float v = quantiseNormalisedValue (index, stepModeForRequest (r.reserved, granularity), r.value);
                p->setValue (v);
                p->sendValueChangedMessageToListeners (v);
            }
        }

        // closeGesture ignores indexes that were never opened here, so an end without a matching
        // begin does nothing.
        for (const auto& g : gestures)
            if (!g.begin)
                closeGesture (g.parameterIndex, source);
    }

    // A display replaced between a press and its release takes its held gestures with it; the
    // release still closes every gesture opened here.
    if (release)
        while (!openGestures.empty())
            closeGesture (openGestures.back(), source);

    requests.clear();
    gestures.clear();
}

void KVXSketchPublic::closeGesture (unsigned index, int source)
{
    const auto found = std::find (openGestures.begin(), openGestures.end(), index);

    if (found == openGestures.end())
        return;

    openGestures.erase (found);

    if (auto* p = parameters.at (index))
        p->endGesture (source);
}

bool KVXSketchPublic::applyParameterRequests (int kind, const MouseEvent& event)
{
    // The whole mouse path runs under the mutex, so the display cannot be swapped between
    // handleMouse and applying its requests.
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (sketch == nullptr)
    {
        // With no display, any cursor a view set is restored, and the false result sends the event
        // to the parent.
        endCursorOverride();
        return false;
    }

    const bool taken = sketch->handleMouse (kind, event, requests, gestures);
    updateCursor();

    // Only a press that the display takes on this component itself moves focus: to the host if a
    // view holds element focus, otherwise to the editor or to nobody.
    if (taken && kind == downKind && event.eventComponent == this)
    {
        if (!sketch->hasFocusedElement())
            focusEditorOrNobody (*this);
        else if (!hasKeyboardFocus (false))
            grabKeyboardFocus();
    }

    // Applied after every event, taken or not: a press on a view whose release lands outside
    // every view still ends its request and closes its gesture.
    applyRequestsAndGestures (mouseSource, kind == upKind);
    return taken;
}

void KVXSketchPublic::forwardToParent (int kind, const MouseEvent& event)
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // The event is converted to the parent's coordinates and the matching handler is called
    // directly; unknown kinds are ignored.
    const auto e = event.getEventRelativeTo (parent);

    switch (kind)
    {
        case enterKind:
            parent->mouseEnter (e);
            break;
        case exitKind:
            parent->mouseExit (e);
            break;
        case downKind:
            parent->mouseDown (e);
            break;
        case upKind:
            parent->mouseUp (e);
            break;
        case moveKind:
            parent->mouseMove (e);
            break;
        case dragKind:
            parent->mouseDrag (e);
            break;
        default:
            break;
    }
}

void KVXSketchPublic::mouseMove (const MouseEvent& e)
{
    // Each mouse callback raises eventArrived for hasWaitingInput, then passes the event to the
    // parent only when the display did not take it.
    eventArrived.store (true);

    if (!applyParameterRequests (moveKind, e))
        forwardToParent (moveKind, e);
}

void KVXSketchPublic::mouseEnter (const MouseEvent& e)
{
    eventArrived.store (true);

    if (!applyParameterRequests (enterKind, e))
        forwardToParent (enterKind, e);
}

void KVXSketchPublic::mouseExit (const MouseEvent& e)
{
    eventArrived.store (true);

    if (!applyParameterRequests (exitKind, e))
        forwardToParent (exitKind, e);
}

void KVXSketchPublic::mouseDown (const MouseEvent& e)
{
    eventArrived.store (true);

    if (!applyParameterRequests (downKind, e))
        forwardToParent (downKind, e);
}

void KVXSketchPublic::mouseDrag (const MouseEvent& e)
{
    eventArrived.store (true);

    if (!applyParameterRequests (dragKind, e))
        forwardToParent (dragKind, e);
}

void KVXSketchPublic::mouseUp (const MouseEvent& e)
{
    eventArrived.store (true);

    if (!applyParameterRequests (upKind, e))
        forwardToParent (upKind, e);
}

bool KVXSketchPublic::keyPressed (const KeyPress& key)
{
    eventArrived.store (true);
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // Returns false when no display exists, so the key goes on to other listeners.
    return sketch != nullptr && sketch->keyPressed (key, this);
}

bool KVXSketchPublic::keyStateChanged (bool isKeyDown)
{
    eventArrived.store (true);
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return sketch != nullptr && sketch->keyStateChanged (isKeyDown, this);
}

void KVXSketchPublic::focusGained (FocusChangeType)
{
    keyboardFocused.exchange (true);
    eventArrived.store (true);
}

void KVXSketchPublic::focusLost (FocusChangeType)
{
    // The ring is hidden at once without the lock; held keys and focusedElement are then reset
    // under it, so a later focus gain shows no ring until a view is focused again.
    keyboardFocused.exchange (false);
    eventArrived.store (true);
    focusRingData->visible.store (false);

    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (sketch != nullptr)
    {
        sketch->releaseAllKeys();
        sketch->focusedElement.store (-1);
    }
}

//==============================================================================
void KVXSketchPublic::updateCursor()
{
    // Requires a non-null sketch; it is called only after applyParameterRequests has checked. The
    // component's own cursor is saved only on the first override, so a view cursor is never saved
    // as the own one.
    std::shared_ptr<const MouseCursor> viewCursor;
    const auto& views = sketch->getViews();

    if (sketch->underMouse && sketch->hoverIndex < views.size())
        viewCursor = views[sketch->hoverIndex]->getHoverTarget();

    if (viewCursor == nullptr)
    {
        endCursorOverride();
        return;
    }

    if (!cursorOverridden)
    {
        ownCursor = getMouseCursor();
        cursorOverridden = true;
    }

    setMouseCursor (*viewCursor);
}

void KVXSketchPublic::endCursorOverride()
{
    if (!cursorOverridden)
        return;

    cursorOverridden = false;
    setMouseCursor (ownCursor);
}

bool KVXSketchPublic::isInterestedInFileDrag (const StringArray& files)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return sketch != nullptr && sketch->isInterestedInFileDrag (files);
}

void KVXSketchPublic::filesDropped (const StringArray& files, int x, int y)
{
    eventArrived.store (true);
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (sketch == nullptr)
        return;

    // requests is shared with the mouse path, so it is cleared both before and after the display
    // fills it.
    requests.clear();
    sketch->filesDropped (files, x, y, requests);

    if (!midiLearnMode)
    {
        for (const auto& r : requests)
        {
            // A request for an index past the last parameter is dropped: looking it up would
            // throw out of JUCE's drop callback, which does not expect exceptions.
            if (r.parameterIndex < 0 || static_cast<size_t> (r.parameterIndex) >= parameters.size())
                continue;

            const auto index = static_cast<unsigned> (r.parameterIndex);

            if (auto* p = parameters[index])
            {
                // Each dropped value is applied as its own begin, set and end under fileSource
                // with step mode 0, so modifier keys never change how it is quantised.
                const float v = quantiseNormalisedValue (index, 0, r.value);
                p->beginGesture (fileSource);
                p->setValue (v);
                p->sendValueChangedMessageToListeners (v);
                p->endGesture (fileSource);
            }
        }
    }

    requests.clear();
}

// Handles keys from controls this host listens to: only a view that owns the originating control
// sees the key, and the first view that consumes it ends the search.
bool KVXSketchPublic::SketchControlKeyForwarder::keyPressed (const KeyPress& key, Component* originatingComponent)
{
    host.eventArrived.store (true);
    const std::lock_guard<std::recursive_mutex> lock (host.mutex);

    if (host.sketch == nullptr)
        return false;

    for (const auto& view : host.sketch->getViews())
        if (view->ownsControl (originatingComponent) && view->keyPressed (key))
            return true;

    return false;
}

bool KVXSketchPublic::SketchControlKeyForwarder::keyStateChanged (bool isKeyDown, Component* originatingComponent)
{
    host.eventArrived.store (true);
    const std::lock_guard<std::recursive_mutex> lock (host.mutex);

    if (host.sketch == nullptr)
        return false;

    for (const auto& view : host.sketch->getViews())
        if (view->ownsControl (originatingComponent) && view->keyStateChanged (isKeyDown))
            return true;

    return false;
}
} // namespace juce

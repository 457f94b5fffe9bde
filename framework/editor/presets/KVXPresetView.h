#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/editor/presets/KVXPresetComponent.h"
#include "framework/editor/toolbars/KVXPresetToolbar.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/skia/KVXMetaComponentWithBackground.h"
#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/text/KVXTextButton.h"
#include "framework/ui/widgets/KVXViewport.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace juce
{
/** The preset browser: a title strip with three glyph buttons (new preset, preset menu, close)
    over a scrolling list of every preset in its sections. It rebuilds the list whenever the
    controller reloads, keeps the selected preset scrolled into view, offers the per-preset menu
    and the keyboard shortcuts, and asks the editor for the preset dialogs through `openModal`.

    Message thread only; the painters receive their data through the usual atomic hand-over.
*/
class KVXPresetView : public KVXMetaComponentWithBackground, public KVXSignals::Trackable, public AsyncUpdater
{
public:
    class Painter;

    /** One glyph button of the title strip. */
    struct HeaderButton
    {
        int side = 0; ///< 0 left, 1 right
        std::shared_ptr<KVXTextButton> button;
        std::string glyph; ///< UTF-8
        float glyphSize = 15.0f;
    };

    /** Dialog kinds of the requests sent through `openModal` (key 0 of the request). */
    enum DialogKind
    {
        saveDialog = 0,
        updateDialog = 1,
        editDialog = 2,
        deleteDialog = 3
    };

    /** The browser over `controller`'s presets, with its list built at once. */
    explicit KVXPresetView (std::shared_ptr<KVXPresetController> controller);
    ~KVXPresetView() override;

    /** Builds a new list now, or (asynchronous) once on a later message-loop turn however often
        asked before it. */
    void rebuildList (bool asynchronous);

    /** Rebuilds the list now. */
    virtual void refresh();

    /** Asks for the save dialog. */
    void openSaveDialog();

    /** Shows the preset menu for the preset with `uuid`, or without one for the selected preset;
        nothing for an unknown uuid or without a selection. */
    void showPresetMenu (std::optional<std::string> uuid);

    /** The menu `showPresetMenu` shows for the preset at `index`: a header with its name, "Make
        Default", and for a user preset (or an index out of range) "Edit", "Update" and "Delete". */
    PopupMenu makePresetMenu (unsigned index) const;

    /** Scrolls the least that shows the row of `presetIndex` whole; nothing when it is visible. */
    void scrollToPreset (unsigned presetIndex);

    /** Makes the preset with this uuid the favourite; nothing for an unknown uuid. */
    void setFavoriteByUuid (const std::string& uuid);

    /** The menu's completion: acts on `result` for `uuid` unless the view is gone. */
    static void presetMenuFinished (int result, KVXPresetView* view, std::string uuid);

    /** Becoming visible reloads the presets from disk (the list follows asynchronously). */
    void setVisible (bool shouldBeVisible) override;

    /** Stops clicks on the view's own area here. */
    void mouseDown (const MouseEvent&) override {}

    /** Repaints everything, restyles the buttons and rebuilds the list in the new colours. */
    void lookAndFeelChanged() override;

    /** Escape closes; "n" new preset; "f" makes the last recorded preset the favourite; for a
        selected user preset "e" edit, "u" update, Delete or Backspace delete. */
    bool keyPressed (const KeyPress& key) override;

    void resized() override;

    bool updateAnimations (bool force) override;

    /** Rebuilds the list. */
    void handleAsyncUpdate() override;

    /** The browser asks to be closed. */
    KVXSignals::Signal<void()> closeRequested;

    /** A preset dialog is asked for: key 0 the kind, key 3 the preset's uuid where one is concerned. */
    KVXSignals::Signal<void (KVXModalViewer::ModalSettings)> openModal;

    /** True when the preset menu opens, false when it closes. */
    KVXSignals::Signal<void (bool)> menuShown;

    KVXViewport& getViewport() noexcept { return *viewport; }
    KVXPresetToolbar& getPresetToolbar() noexcept { return *presetToolbar; }
    const std::array<HeaderButton, 3>& getHeaderButtons() const noexcept { return headerButtons; }
    std::shared_ptr<KVXPresetComponent> getList() const noexcept { return list; }

private:
    void styleHeaderButtons();
    void clearHeaderHover();
    void layoutList();
    void requestDialog (int kind, const String& uuid);
    bool selectedIsUserPreset() const;

    std::unique_ptr<KVXViewport> viewport;
    std::shared_ptr<KVXPresetToolbar> presetToolbar;
    std::array<HeaderButton, 3> headerButtons;
    std::shared_ptr<KVXPresetComponent> list;
    std::shared_ptr<KVXPresetController> controller;
    std::shared_ptr<Painter> painter;
    std::weak_ptr<KVXSignals::Lib::ConnectionBase> scrollConnection;

    JUCE_DECLARE_NON_COPYABLE (KVXPresetView)
};

/** Fills the view with the section bar colour, nearly opaque. */
class KVXPresetView::Painter : public KVXSkiaComponent::PainterBase
{
public:
    void paint (corvane::sk::SkCanvas* canvas) override;
};
} // namespace juce

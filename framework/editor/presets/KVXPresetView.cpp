/*
 * Builds the preset browser: a toolbar band at the top, three glyph buttons, and a viewport
 * holding a `KVXPresetComponent` list that is rebuilt from the controller each time. Each rebuild
 * connects every section's menu request and the controller's selection signal to the view, so the
 * selected row is scrolled into view. Header buttons, keys and menu choices all end in
 * `requestDialog`, which emits `openModal`, or in `setFavoriteByUuid`. A controller reload
 * rebuilds through the AsyncUpdater, so several reloads before the next message-loop turn cost one
 * rebuild. The menu's completion is static and takes a SafePointer, so a view deleted while its
 * menu is open is not touched.
 */
#include "framework/editor/presets/KVXPresetView.h"

#include "framework/editor/dialogs/KVXGenericForm.h"
#include "framework/editor/menus/KVXPopupMenu.h"
#include "framework/editor/dialogs/KVXPresetModal.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/lines/KVXShapedText.h"

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Buttons are 20 points square and step 24 apart, leaving a 4-point gap between neighbours.
constexpr int buttonSize = 20;
constexpr int buttonSpacing = 24;

std::string glyph (juce_wchar codePoint) { return String::charToString (codePoint).toStdString(); }
} // namespace

KVXPresetView::KVXPresetView (std::shared_ptr<KVXPresetController> controllerToUse)
    : viewport (std::make_unique<KVXViewport>()), presetToolbar (std::make_shared<KVXPresetToolbar> (controllerToUse)),
      controller (std::move (controllerToUse)), painter (std::make_shared<Painter>())
{
    setPainter (painter);
    viewport->setScrollBarsShown (true, false);

    headerButtons[0] = {0, nullptr, glyph (0xE23B), 15.0f};
    headerButtons[1] = {0, nullptr, glyph (0xE104), 17.0f};
    headerButtons[2] = {1, nullptr, glyph (0xE946), 15.0f};
    // Each record's button is still null here, so this creates all three buttons before the
    // connects below attach to them.
    styleHeaderButtons();

    headerButtons[0].button->clickSignal.connect ([this] (unsigned, unsigned) { openSaveDialog(); }, this);
    headerButtons[1].button->clickSignal.connect ([this] (unsigned, unsigned) { showPresetMenu (std::nullopt); }, this);
    headerButtons[2].button->clickSignal.connect ([this] (unsigned, unsigned) { closeRequested.emit(); }, this);
    // A reload only schedules the rebuild, so the rebuild runs after the controller's signal has
    // returned.
    controller->presetsReloaded.connect ([this] { rebuildList (true); }, this);

    addAndMakeVisible (*viewport);
    heldChildren.push_back (presetToolbar);
    addAndMakeVisible (*presetToolbar);

    for (const auto& record : headerButtons)
    {
        heldChildren.push_back (record.button);
        addAndMakeVisible (*record.button);
    }

    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (false);
    // The width is still 0 here, so this skips layout and scrolling; `resized` does both once the
    // view has a size.
    rebuildList (false);
}

KVXPresetView::~KVXPresetView()
{
    // Without this, an update still pending could call `rebuildList` on a view that is being
    // destroyed.
    cancelPendingUpdate();
    removeAllChildren();
    viewport->setViewedComponent (nullptr);
}

void KVXPresetView::styleHeaderButtons()
{
    const uint32_t text = scaffold->findColour (KVXLookAndFeel::textColour);

    for (size_t i = 0; i < headerButtons.size(); ++i)
    {
        auto& record = headerButtons[i];

        // Buttons are created only on the first call. Later calls from `lookAndFeelChanged`
        // restyle the existing buttons, which keeps their click connections.
        if (record.button == nullptr)
            record.button = std::make_shared<KVXTextButton> (static_cast<unsigned> (i), 1u);

        auto& button = *record.button;
        button.setText (record.glyph, KVXFont (3, text, 1, 0xFF111111u, 0, record.glyphSize), false);
        button.getPainter().mover.writerData.shape = 1;
        // The shape written into the mover's writer data reaches the painter only when it is
        // published.
        button.getPainter().mover.publish();
        button.cycling = false;
    }
}

void KVXPresetView::clearHeaderHover()
{
    for (const auto& record : headerButtons)
        record.button->resetInteractionState();
}

void KVXPresetView::refresh() { rebuildList (false); }

void KVXPresetView::handleAsyncUpdate() { rebuildList (false); }

void KVXPresetView::rebuildList (bool asynchronous)
{
    if (asynchronous)
    {
        triggerAsyncUpdate();
        return;
    }

    // Each rebuild makes new sections, so each one needs its menu connection made again below.
    list = std::make_shared<KVXPresetComponent> (controller);
    list->setWantsKeyboardFocus (true);

    for (const auto& section : list->getSections())
        section->presetMenuRequested.connect ([this] (std::string uuid) { showPresetMenu (std::move (uuid)); }, this);

    // The old list's relay goes; the new one follows the list's own handler, so rows are in place
    // before the view scrolls to them.
    if (auto old = scrollConnection.lock())
        old->disconnect();

    scrollConnection = controller->presetSelected.connect (&KVXPresetView::scrollToPreset, this);
    viewport->setViewedComponent (list);

    // Layout and scrolling wait for a width; with none yet, `resized` does them later.
    if (getWidth() > 0)
    {
        layoutList();

        if (controller->selectedIndex.has_value())
            scrollToPreset (*controller->selectedIndex);
    }

    // The list takes keyboard focus only when it is on screen.
    if (list->isShowing())
        list->grabKeyboardFocus();

    scaffold->dirty.store (true);
}

void KVXPresetView::layoutList()
{
    if (list == nullptr)
        return;

    // Only the width follows the view. The list's x and y carry the viewport's scroll offset and
    // are kept, and `updateLayout` works from the new width.
    list->setBounds (list->getX(), list->getY(), getWidth(), list->getHeight());
    list->updateLayout();
}

void KVXPresetView::resized()
{
    const int width = getWidth();
    presetToolbar->setBounds (0, 0, width, 48);

    // For a width of 300, the left-side buttons go to x 2 and 26 and the right-side one to x 278,
    // so its right edge sits 2 points in from the view's edge.
    int left = 2;
    int right = width - 2 - buttonSize;

    for (const auto& record : headerButtons)
    {
        if (record.side == 0)
        {
            record.button->setBounds (left, 2, buttonSize, buttonSize);
            left += buttonSpacing;
        }
        else
        {
            record.button->setBounds (right, 2, buttonSize, buttonSize);
            right -= buttonSpacing;
        }
    }

    // The viewport's height is clamped at 0 when the view is shorter than the toolbar band.
    viewport->setBounds (0, KVXPresetToolbar::bandHeight, width,
                         std::max (0, getHeight() - KVXPresetToolbar::bandHeight));
    layoutList();

    // A resize can push the selected row out of view, so it is brought back.
    if (controller->selectedIndex.has_value())
        scrollToPreset (*controller->selectedIndex);
}

void KVXPresetView::scrollToPreset (unsigned presetIndex)
{
    // When the row is not found, top and height stay 0, so a view scrolled down goes back to the
    // top.
    int top = 0, height = 0;

    if (list != nullptr && presetIndex < controller->presets.size())
    {
        const auto sectionIndex = controller->presets[presetIndex].sectionIndex;
        const auto& sections = list->getSections();

        if (sectionIndex < sections.size())
            for (const auto& row : sections[sectionIndex]->getRows())
                if (row->getPresetIndex() == presetIndex)
                {
                    top = sections[sectionIndex]->getY() + row->getY();
                    height = row->getHeight();
                    break;
                }
    }

    if (viewport->getViewedComponent() == nullptr)
        return;

    const auto visible = viewport->getViewArea();
    int newTop = visible.getY();

    // Example: with a view area at y 100 and height 200 (bottom 300), a row at 280 with height 40
    // ends at 320, so newTop is 120 and the row's bottom meets the view's bottom.
    if (top + height > visible.getBottom())
        newTop = top + height - visible.getHeight();
    else if (top < visible.getY())
        newTop = top;
    else
        return;

    // The wanted view position is turned into the list's top-left, which moves the list under the
    // viewport.
    list->setTopLeftPosition (viewport->viewportPosToCompPos ({visible.getX(), newTop}));
}

void KVXPresetView::setFavoriteByUuid (const std::string& uuid)
{
    if (const auto index = controller->findPresetIndex (String (uuid)))
        controller->setFavoritePreset (*index);
}

void KVXPresetView::openSaveDialog() { requestDialog (saveDialog, {}); }

void KVXPresetView::requestDialog (int kind, const String& uuid)
{
    // Only the save dialog goes without a uuid under key 3.
    auto settings = KVXPresetModal::makeSettings (kind);

    if (kind != saveDialog)
        settings.set (3, uuid);

    openModal.emit (settings);
}

PopupMenu KVXPresetView::makePresetMenu (unsigned index) const
{
    // For an index out of range the header is empty and the edit items are still added.
    const bool known = index < controller->presets.size();
    PopupMenu menu;
    KVXPopupMenu::addHeader (menu, quoted (known ? controller->presets[index].name : String()));
    // The item ids 1 to 4 match the cases in `presetMenuFinished`.
    menu.addItem (1, "Make Default");

    if (!known || controller->presets[index].isUser != 0)
    {
        menu.addItem (2, "Edit");
        menu.addItem (3, "Update");
        menu.addItem (4, "Delete");
    }

    return menu;
}

void KVXPresetView::showPresetMenu (std::optional<std::string> uuid)
{
    unsigned index = 0;
    const bool fromRow = uuid.has_value();

    if (fromRow)
    {
        const auto found = controller->findPresetIndex (String (*uuid));

        if (!found.has_value())
            return;

        index = *found;
    }
    else
    {
        if (!controller->selectedIndex.has_value())
            return;

        index = *controller->selectedIndex;
        // The header button acts on the selected preset, with the controller's last preset uuid as
        // the one to act on.
        uuid = controller->getLastPresetUuid().toStdString();
    }

    auto menu = makePresetMenu (index);
    PopupMenu::dismissAllActiveMenus();
    // The matching `menuShown (false)` comes only if the view still exists when the menu finishes.
    menuShown.emit (true);

    auto options = PopupMenu::Options();
    const auto mouse = Desktop::getMousePosition();

    // A row's menu opens at the mouse point (a zero-size area); the header's menu opens under its
    // preset menu button.
    if (fromRow)
        options = options.withTargetComponent (this).withTargetScreenArea (Rectangle<int> (mouse, mouse));
    else
        options = options.withTargetComponent (headerButtons[1].button.get());

    options = options.withMaximumNumColumns (1).withStandardItemHeight (22);
    // The uuid is captured by value, because the completion can run after this call has returned.
    menu.showMenuAsync (options, [safe = Component::SafePointer<KVXPresetView> (this), chosen = *uuid] (int result)
                        { presetMenuFinished (result, safe.getComponent(), chosen); });
}

void KVXPresetView::presetMenuFinished (int result, KVXPresetView* view, std::string uuid)
{
    if (view == nullptr)
        return;

    view->menuShown.emit (false);

    // A result of 0 means the menu was dismissed without a choice.
    if (result <= 0)
        return;

    switch (result)
    {
        case 1:
            view->setFavoriteByUuid (uuid);
            break;
        case 2:
            view->requestDialog (editDialog, String (uuid));
            break;
        case 3:
            view->requestDialog (updateDialog, String (uuid));
            break;
        case 4:
            view->requestDialog (deleteDialog, String (uuid));
            break;
        default:
            break;
    }

    // The menu took the mouse away from the header buttons, so their hover state is reset.
    view->clearHeaderHover();
}

void KVXPresetView::setVisible (bool shouldBeVisible)
{
    // Reloading happens only on the change from hidden to shown. The new list then arrives through
    // `presetsReloaded` and the async rebuild.
    if (shouldBeVisible && !isVisible())
    {
        clearHeaderHover();
        controller->loadAllPresets();
    }

    Component::setVisible (shouldBeVisible);
}

void KVXPresetView::lookAndFeelChanged()
{
    markSubtreeDirty (*this);
    styleHeaderButtons();
    rebuildList (false);
}

bool KVXPresetView::selectedIsUserPreset() const
{
    // The range check comes before the lookup, so a stale selected index is never used to index
    // `presets`.
    return controller->selectedIndex.has_value() && *controller->selectedIndex < controller->presets.size() &&
           controller->presets[*controller->selectedIndex].isUser != 0;
}

bool KVXPresetView::keyPressed (const KeyPress& key)
{
    if (key.getKeyCode() == KeyPress::escapeKey)
    {
        closeRequested.emit();
        return true;
    }

    const auto character = key.getTextCharacter();

    // The match is on the exact character, so "N" with shift does not match here.
    if (character == 'n')
    {
        openSaveDialog();
        return true;
    }

    if (character == 'f')
    {
        setFavoriteByUuid (controller->getLastPresetUuid().toStdString());
        return true;
    }

    // Any other key on a factory preset returns false, so the key goes on to other handlers.
    if (!selectedIsUserPreset())
        return false;

    const auto uuid = controller->getLastPresetUuid();

    if (character == 'e')
        requestDialog (editDialog, uuid);
    else if (character == 'u')
        requestDialog (updateDialog, uuid);
    else if (key.getKeyCode() == KeyPress::deleteKey || key.getKeyCode() == KeyPress::backspaceKey)
        requestDialog (deleteDialog, uuid);
    else
        return false;

    return true;
}

bool KVXPresetView::updateAnimations (bool force)
{
    bool changed = false;

    if (isShownOnDesktop (*this) || force)
    {
        // `changed` is on the right of `||`, so every `updateAnimations` call runs even after an
        // earlier one reported a change.
        changed = presetToolbar->updateAnimations (false) || changed;

        for (const auto& record : headerButtons)
            changed = record.button->updateAnimations (false) || changed;
    }

    // The list is animated even when the view is not on the desktop.
    if (list != nullptr)
        changed = list->updateAnimations (true) || changed;

    return changed;
}

void KVXPresetView::Painter::paint (sk::SkCanvas* canvas)
{
    // Without a canvas or scaffold there is nothing to draw into and no colours to read.
    if (canvas == nullptr || scaffold == nullptr)
        return;

    sk::SkPaint fill;
    // Opaque: at any translucency the control names below showed through the list's texts.
    fill.setColor (scaffold->findColour (KVXLookAndFeel::frameworkColour8) | 0xFF000000u);
    canvas->drawRect (sk::SkRect::MakeXYWH (0.0f, 0.0f, static_cast<float> (scaffold->bounds.getWidth()),
                                            static_cast<float> (scaffold->bounds.getHeight())),
                      fill);
}
} // namespace juce

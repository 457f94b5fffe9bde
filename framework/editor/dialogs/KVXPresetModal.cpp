/*
 * Builds and runs the preset dialogs. create reads key 0 of the request and makes the matching
 * subclass. That subclass's constructor calls the builders in display order: each appends a row to
 * rows, and each focusable control goes to focusOrder as it is made. finishRows then hands rows to
 * the form. Return and the confirm button lead to commit; Cancel leads to cancel, which emits
 * closeSignal. Controller results pass through succeeded, which shows any failure through
 * showMessage, and showMessage lays the column out again.
 */
#include "framework/editor/dialogs/KVXPresetModal.h"

#include "framework/editor/dialogs/KVXPresetDeleteModal.h"
#include "framework/editor/dialogs/KVXPresetEditModal.h"
#include "framework/editor/dialogs/KVXPresetReplaceModal.h"
#include "framework/editor/dialogs/KVXPresetSaveModal.h"
#include "framework/editor/dialogs/KVXPresetUpdateModal.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "framework/ui/widgets/text/KVXClickableLink.h"
#include "product/parameters/QNT0007Constants.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace
{
constexpr uint32 white = 0xffffffffu;
constexpr uint32 outlineBlack = 0xff111111u;

// Width of a labelled text field; the title, the explanation and the help link are placed from it.
constexpr int fieldWidth = 296;
// The title is narrower than a field, so the form centres it: (296 - 280) / 2 = 8 pixels in.
constexpr int titleWidth = 280;
// Centred the same way, the message line sits (296 - 220) / 2 = 38 pixels in.
constexpr int messageWidth = 220;

// Zero when nothing has been laid out, so a block still gets its fixed padding as its height.
float laidOutHeight (KVXTextBlock& block)
{
    const auto paragraph = block.getPainter().getParagraph();
    const auto* laidOut = paragraph != nullptr ? paragraph->getParagraph() : nullptr;
    return laidOut != nullptr ? laidOut->getHeight() : 0.0f;
}

// Moves the caret to position 0 and refreshes the shown text and the caret, so a pre-filled field
// shows its beginning.
void placeCaretAtStart (KVXTextEditor& editor)
{
    editor.moveCaretTo (0, false);
    editor.updateDisplayText();
    editor.updateCaret();
}
} // namespace

//==============================================================================
KVXPresetModal::PresetKeyboardFocusTraverser::PresetKeyboardFocusTraverser (
    const std::vector<std::shared_ptr<Component>>* focusOrder)
    : order (focusOrder)
{
}

// The first control made, for example the name field in the edit dialog.
Component* KVXPresetModal::PresetKeyboardFocusTraverser::getDefaultComponent (Component*)
{
    return order->empty() ? nullptr : order->front().get();
}

// Unlike the form's own traverser, disabled controls are not skipped, and an empty order hands
// back current.
Component* KVXPresetModal::PresetKeyboardFocusTraverser::getNextComponent (Component* current)
{
    if (order->empty())
        return current;

    const auto found =
        std::find_if (order->begin(), order->end(), [current] (const auto& c) { return c.get() == current; });

    // Past the last entry, or from a component not in the list, Tab wraps to the first entry.
    if (found == order->end() || std::next (found) == order->end())
        return order->front().get();

    return std::next (found)->get();
}

Component* KVXPresetModal::PresetKeyboardFocusTraverser::getPreviousComponent (Component* current)
{
    if (order->empty())
        return current;

    const auto found =
        std::find_if (order->begin(), order->end(), [current] (const auto& c) { return c.get() == current; });

    // Before the first entry, or from a component not in the list, the step goes to the last
    // entry.
    if (found == order->end() || found == order->begin())
        return order->back().get();

    return std::prev (found)->get();
}

std::vector<Component*> KVXPresetModal::PresetKeyboardFocusTraverser::getAllComponents (Component*)
{
    std::vector<Component*> all;
    all.reserve (order->size());

    for (const auto& component : *order)
        all.push_back (component.get());

    return all;
}

//==============================================================================
std::shared_ptr<KVXPresetModal> KVXPresetModal::create (std::shared_ptr<KVXPresetController> controller,
                                                        const String& presetUrl,
                                                        const KVXModalViewer::ModalSettings& request,
                                                        const KVXPresetController::Values& parameterValues)
{
    // An absent key 0 passes an empty var, marked not present, to readChecked.
    const auto entry = request.values.find (kindKey);
    const bool present = entry != request.values.end();
    const auto kind = static_cast<int> (readChecked (present ? entry->second : var(), present));

    switch (kind)
    {
        case saveKind:
            return std::make_shared<KVXPresetSaveModal> (std::move (controller), presetUrl, request, parameterValues);
        case updateKind:
            return std::make_shared<KVXPresetUpdateModal> (std::move (controller), presetUrl, request, parameterValues);
        case editKind:
            return std::make_shared<KVXPresetEditModal> (std::move (controller), presetUrl, request, parameterValues);
        case deleteKind:
            return std::make_shared<KVXPresetDeleteModal> (std::move (controller), presetUrl, request, parameterValues);
        case replaceKind:
            return std::make_shared<KVXPresetReplaceModal> (std::move (controller), presetUrl, request,
                                                            parameterValues);
        // Kinds outside 0..4 give a null dialog.
        default:
            return {};
    }
}

// Holds only the kind; the requester adds the uuid and any other keys.
KVXModalViewer::ModalSettings KVXPresetModal::makeSettings (int kind)
{
    KVXModalViewer::ModalSettings request;
    request.dismissible = true;
    request.values[kindKey] = kind;
    return request;
}

String KVXPresetModal::helpAddress()
{
    // The maker's site is the host of the product page; only the path and anchor are fixed here.
    const URL productPage (String (QNT0007Constants::productPage()));
    // Only the scheme and domain of the product page are kept; its path is dropped.
    return productPage.getScheme() + "://" + productPage.getDomain() + "/faq#copypaste";
}

KVXPresetModal::KVXPresetModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                const KVXModalViewer::ModalSettings& request, const KVXPresetController::Values& values)
    : presetController (std::move (controller)), parameterValues (values), presetUrl (url), settings (request)
{
    goldenSectionOffset = true;
}

KVXPresetModal::~KVXPresetModal() = default;

// An absent key gives a default QNTChecked; a present var is converted with toString, so the kind
// 2 reads "2".
QNTChecked<std::string> KVXPresetModal::settingsString (int key) const
{
    const auto entry = settings.values.find (key);

    if (entry == settings.values.end())
        return {};

    return entry->second.toString().toStdString();
}

void KVXPresetModal::cancel() { closeSignal.emit (1u); }

// Return is taken even when commit fails, so a refused commit does not pass the key on to the
// parents.
bool KVXPresetModal::keyPressed (const KeyPress& key)
{
    if (key.getKeyCode() == KeyPress::returnKey)
    {
        commit();
        return true;
    }

    return false;
}

std::unique_ptr<ComponentTraverser> KVXPresetModal::createKeyboardFocusTraverser()
{
    // The traverser keeps a pointer to the live focusOrder, so it sees controls added later. The
    // dialog must outlive it.
    return std::make_unique<PresetKeyboardFocusTraverser> (&focusOrder);
}

//==============================================================================
void KVXPresetModal::addRow (std::shared_ptr<Component> row) { rows.push_back (std::move (row)); }

// setFields takes the rows by value, so rows itself stays intact.
void KVXPresetModal::finishRows() { setFields (rows); }

void KVXPresetModal::addTitle (const String& text)
{
    titleText = text;
    auto title = std::make_shared<KVXTextBlock>();
    title->font = KVXFont (2, white, 1, outlineBlack, 0, 17.0f);
    title->setText (text.toStdString());
    title->showPendingText (static_cast<float> (titleWidth));
    // The height is the laid-out text height plus 12: a 22-pixel paragraph gives 34.
    title->setBounds (0, 0, titleWidth, static_cast<int> (laidOutHeight (*title) + 12.0f));
    addRow (std::move (title));
}

std::shared_ptr<KVXTextEditorWithLabel> KVXPresetModal::makeTextField (const std::string& label, bool optional)
{
    auto field = std::make_shared<KVXTextEditorWithLabel> (label, optional,
                                                           scaffold->findColour (KVXLookAndFeel::dimmingColour));
    // Tab order is therefore the order the controls are made, not the order of the rows.
    focusOrder.push_back (field->editor);
    return field;
}

std::shared_ptr<KVXTextEditorWithLabel> KVXPresetModal::makeNameField (const String& text, const String& placeholder)
{
    auto field = makeTextField ("Preset Name", false);
    field->editor->setText (text);
    field->editor->setPlaceholder (placeholder, scaffold->findColour (KVXLookAndFeel::frameworkColour4));
    placeCaretAtStart (*field->editor);
    return field;
}

std::shared_ptr<KVXTextEditorWithLabel> KVXPresetModal::makeNotesField (const String& text)
{
    auto field = makeTextField ("Notes", true);
    field->editor->setText (text);
    placeCaretAtStart (*field->editor);
    return field;
}

std::shared_ptr<KVXTextEditorWithLabel> KVXPresetModal::makeUrlField()
{
    auto field = makeTextField ("Preset URL", false);
    auto& editor = *field->editor;
    editor.setText (presetUrl);
    editor.setFont (KVXFont (1, white, 0, outlineBlack, 0, 16.0f));
    // The URL is there to be copied whole, never edited.
    editor.setReadOnly (true);
    editor.setSelectAllMode (true);
    placeCaretAtStart (editor);
    return field;
}

std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> KVXPresetModal::makeCheckBox (const std::string& label)
{
    auto box = makeLabelledCheckBox (label, false);
    // The button inside the labelled box takes the focus, not the wrapper.
    focusOrder.push_back (box->getChild());
    return box;
}

bool KVXPresetModal::isTicked (const KVXComponentWithLabel<KVXTextButton>& box)
{
    return box.getChild()->getState() == 1u;
}

void KVXPresetModal::addHelpLink()
{
    auto link = std::make_shared<KVXClickableLink>();
    link->setLink ("?", helpAddress());
    // Beside the URL field: 30 right of its edge, level with it, taking no room in the column.
    link->setBounds (fieldWidth + 30, -28, 30, 24);
    // As a floating row, the link adds no height and does not widen the column.
    link->getProperties().set ("floating", true);
    addRow (std::move (link));
}

void KVXPresetModal::addUrlExplanation()
{
    // A piece ending in a line break stands alone; every other piece is followed by one space.
    const std::vector<std::string> pieces{"Copy and paste this URL into any\n", QNT0007Constants::productName(),
                                          "to instantly set all controls to this preset."};
    std::string text;

    // Joining gives "…any\n", then the product name plus a space, then the last sentence plus a
    // trailing space. An empty piece becomes a single space.
    for (const auto& piece : pieces)
        text += piece.empty() || piece.back() != '\n' ? piece + " " : piece;

    auto block = std::make_shared<KVXTextBlock>();
    block->setText (text);
    // The text wraps at 256 pixels inside a 296-wide block.
    block->showPendingText (static_cast<float> (fieldWidth - 40));
    // Rounds up so the last line is not cut: a height of 41.2 gives 42. The block sits 12 below
    // the row above.
    block->setBounds (0, 12, fieldWidth, static_cast<int> (std::ceil (laidOutHeight (*block))));
    addRow (std::move (block));
}

void KVXPresetModal::addMessageLine (bool reserveSpace)
{
    messageBlock = std::make_shared<KVXTextBlock>();
    // Reserved, the line takes 10 + 30 = 40 pixels of the column; otherwise it takes none.
    messageBlock->setBounds (0, reserveSpace ? 10 : 0, messageWidth, reserveSpace ? 30 : 0);
    addRow (messageBlock);
}

void KVXPresetModal::showMessage (const String& text)
{
    // Without a message line, nothing is shown.
    if (messageBlock == nullptr)
        return;

    messageText = text;
    const auto width = messageBlock->getWidth();
    messageBlock->font = KVXFont (1, white, 1, outlineBlack, 0, 14.0f);
    messageBlock->setText (text.toStdString());
    messageBlock->showPendingText (static_cast<float> (width));
    // The height is the laid-out text plus 18, below a margin of 6: a 17-pixel line takes 41.
    messageBlock->setBounds (0, 6, width, static_cast<int> (laidOutHeight (*messageBlock) + 18.0f));

    // The line may have grown: the column is placed again around it.
    resized();
}

void KVXPresetModal::addButtonRow (const std::string& confirmText)
{
    // Two buttons: index 0 confirms and index 1 cancels.
    buttonRow = std::make_shared<KVXTextButtonRow> (2u);
    const auto background = Colour (scaffold->findColour (KVXLookAndFeel::dimmingColour));
    const KVXFont font (0, Colours::white.getARGB(), 1, outlineBlack, 0, 14.0f);

    for (size_t i = 0; i < buttonRow->buttons.size(); ++i)
    {
        auto& button = *buttonRow->buttons[i];
        button.setText (i == 0 ? confirmText : std::string ("Cancel"), font, false);
        button.cycling = false;
        button.setWantsKeyboardFocus (true);
        // A click does not take the focus away from the text field being edited.
        button.setMouseClickGrabsKeyboardFocus (false);
        button.scaffold->setColour (1, 0xb2ffffffu);
        button.scaffold->setColour (
            0, (i == 0 ? background.interpolatedWith (Colours::white, 0.2f) : background).getARGB());

        auto& data = button.getPainter().mover.writerData;
        data.shape = 1;
        data.outline = true;
        // The shape and outline are written first and only then published.
        button.getPainter().mover.publish();

        // The buttons come after the fields and the box in the Tab order.
        focusOrder.push_back (buttonRow->buttons[i]);
    }

    buttonRow->buttons[0]->clickSignal.connect ([this] (unsigned, unsigned) { commit(); }, this);
    buttonRow->buttons[1]->clickSignal.connect ([this] (unsigned, unsigned) { cancel(); }, this);
    addRow (buttonRow);
}

String KVXPresetModal::quotedPresetName() const
{
    // A request without key 3 throws from get().
    return quoted (presetController->getPresetName (String (settingsString (uuidKey).get())).get());
}

bool KVXPresetModal::succeeded (const Result& result)
{
    if (result.wasOk())
        return true;

    // The dialog stays open and the error shows in its message line.
    showMessage (result.getErrorMessage());
    return false;
}

bool KVXPresetModal::applyMakeDefault (const String& uuid, bool makeDefault)
{
    auto& controller = *presetController;
    const auto index = controller.findPresetIndex (uuid);

    // A preset not in the list has no favourite status to change, so this counts as success.
    if (!index.has_value())
        return true;

    if (makeDefault)
        return succeeded (controller.setFavoritePreset (*index));

    // By uuid, not by position: after a save the favourite's index may point at the new preset by
    // coincidence. Without a favourite the index is only a fallback and there is nothing to move.
    const bool isFavorite = controller.hasFavorite && controller.favoriteIndex < controller.presets.size() &&
                            controller.presets[controller.favoriteIndex].uuid == uuid;

    if (!isFavorite)
        return true;

    const auto& presets = controller.presets;
    const auto firstFactory =
        std::find_if (presets.begin(), presets.end(), [] (const KVXPresetRecord& p) { return p.isUser == 0; });
    // With presets [user A, user B, factory C] and A the favourite, unticking moves the favourite
    // to index 2. With no factory preset it goes to index 0.
    const auto target = firstFactory == presets.end() ? 0u : static_cast<uint32_t> (firstFactory - presets.begin());
    return succeeded (controller.setFavoritePreset (target));
}
} // namespace juce

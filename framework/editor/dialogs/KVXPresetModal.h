#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/QNTChecked.h"
#include "framework/editor/dialogs/KVXGenericForm.h"
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/ui/widgets/text/KVXComponentWithLabel.h"
#include "framework/ui/widgets/KVXModalViewer.h"
#include "framework/ui/widgets/text/KVXTextBlock.h"
#include "framework/ui/widgets/text/KVXTextButtonRow.h"
#include "framework/ui/widgets/text/KVXTextEditorWithLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** The base of the five preset dialogs (save, update, edit, delete, replace): a form of a title,
    labelled fields, a check box, a help link, explanations, a message line and a confirm/Cancel
    button row, built from a request (`KVXModalViewer::ModalSettings`).

    Tab walks the focus order and wraps; Return that reaches the dialog (text fields let it through)
    confirms; a focused button takes Return itself. A dialog asks its owner to close it, or to show
    another dialog on top of it, through its two signals; it never closes itself.

    Message thread only; the rows hand their drawing to their painters.
*/
class KVXPresetModal : public KVXGenericForm, public KVXSignals::Trackable
{
public:
    /** The dialog kinds, key 0 of a request. */
    enum Kind
    {
        saveKind = 0,
        updateKind = 1,
        editKind = 2,
        deleteKind = 3,
        replaceKind = 4
    };

    /** The request keys. */
    enum Key
    {
        kindKey = 0,
        nameKey = 1,
        notesKey = 2,
        uuidKey = 3,
        makeDefaultKey = 4
    };

    /** Tab order over a dialog's focus order: wraps at both ends, and a component outside the list
        steps to an end. */
    class PresetKeyboardFocusTraverser : public KeyboardFocusTraverser
    {
    public:
        /** `order` must outlive the traverser (the dialog that made it owns it). */
        explicit PresetKeyboardFocusTraverser (const std::vector<std::shared_ptr<Component>>* order);

        /** The first entry; null when there is none. */
        Component* getDefaultComponent (Component* parentComponent) override;
        /** The entry after `current`; the first after the last or for a stranger. */
        Component* getNextComponent (Component* current) override;
        /** The entry before `current`; the last before the first or for a stranger. */
        Component* getPreviousComponent (Component* current) override;
        /** Every entry in order. */
        std::vector<Component*> getAllComponents (Component* parentComponent) override;

    private:
        const std::vector<std::shared_ptr<Component>>* order;
    };

    /** The dialog named by key 0 of `request`, laid out and ready to show; null for a kind outside
        0..4. A request without key 0, or an update, edit, delete or replace request without key 3
        (a replace request also needs keys 1, 2 and 4), or an edit request for a uuid that is not in
        the list throws std::runtime_error "QNTChecked: value not valid". */
    static std::shared_ptr<KVXPresetModal> create (std::shared_ptr<KVXPresetController> controller,
                                                   const String& presetUrl,
                                                   const KVXModalViewer::ModalSettings& request,
                                                   const KVXPresetController::Values& parameterValues);

    /** A dismissible request for the dialog `kind`; requesters add the uuid under key 3. */
    static KVXModalViewer::ModalSettings makeSettings (int kind);

    /** The address the "?" beside the URL field opens: the maker's site, its FAQ's copy-and-paste
        answer. */
    static String helpAddress();

    /** Stores what the dialog works with; rows, focus order and message line start empty. */
    KVXPresetModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                    const KVXModalViewer::ModalSettings& request, const KVXPresetController::Values& parameterValues);
    ~KVXPresetModal() override;

    /** Confirms the dialog: the kind's controller call, then a request to close (or for another
        dialog); a failure leaves the dialog open with the reason in its message line. */
    virtual void commit() = 0;

    /** Asks to close this dialog only. */
    virtual void cancel();

    /** Return confirms; every other key goes on to the parents (the viewer takes Escape). */
    bool keyPressed (const KeyPress& key) override;

    std::unique_ptr<ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Shows `text` centred in the message line and places the rows again. */
    void showMessage (const String& text);

    /** Asks the owner to close this many stacked preset dialogs (1, or 2 after a replace). */
    KVXSignals::Signal<void (unsigned)> closeSignal;

    /** Asks the owner for another preset dialog on top of this one. */
    KVXSignals::Signal<void (KVXModalViewer::ModalSettings)> modalRequestSignal;

    /** The request the dialog was made from. */
    const KVXModalViewer::ModalSettings& getSettings() const noexcept { return settings; }
    /** The keyboard-focusable controls in Tab order. */
    const std::vector<std::shared_ptr<Component>>& getFocusOrder() const noexcept { return focusOrder; }
    /** The title as shown. */
    const String& getTitleText() const noexcept { return titleText; }
    /** The text of the message line; empty while none is shown. */
    const String& getMessageText() const noexcept { return messageText; }
    /** The message line. */
    const std::shared_ptr<KVXTextBlock>& getMessageBlock() const noexcept { return messageBlock; }
    /** The confirm/Cancel row; null before it is added. */
    const std::shared_ptr<KVXTextButtonRow>& getButtonRow() const noexcept { return buttonRow; }

    /** Key `key` of the request as text; not valid when the key is absent. */
    QNTChecked<std::string> settingsString (int key) const;

protected:
    // Building blocks, appended to the rows in the order the kind calls them.
    void addTitle (const String& text);
    std::shared_ptr<KVXTextEditorWithLabel> makeTextField (const std::string& label, bool optional);
    std::shared_ptr<KVXTextEditorWithLabel> makeNameField (const String& text, const String& placeholder);
    std::shared_ptr<KVXTextEditorWithLabel> makeNotesField (const String& text);
    std::shared_ptr<KVXTextEditorWithLabel> makeUrlField();
    std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> makeCheckBox (const std::string& label);
    void addHelpLink();
    void addUrlExplanation();
    /** `reserveSpace` false: the line takes no height until a message is shown. */
    void addMessageLine (bool reserveSpace);
    void addButtonRow (const std::string& confirmText);
    void addRow (std::shared_ptr<Component> row);
    /** Hands the rows to the form. */
    void finishRows();

    /** The quoted display name of the preset of key 3 ("None" for one not in the list). */
    String quotedPresetName() const;

    /** Makes the preset with `uuid` the favourite when `makeDefault`; when not, and it is the
        favourite, gives that role to the first factory preset (the first preset when there is
        none). A write that fails is shown and false returned. */
    bool applyMakeDefault (const String& uuid, bool makeDefault);

    /** Shows a failed result's message; true when it succeeded. */
    bool succeeded (const Result& result);

    /** Whether the box is ticked. */
    static bool isTicked (const KVXComponentWithLabel<KVXTextButton>& box);

    std::shared_ptr<KVXPresetController> presetController;
    const KVXPresetController::Values parameterValues;
    const String presetUrl;
    std::vector<std::shared_ptr<Component>> rows;
    std::vector<std::shared_ptr<Component>> focusOrder;
    std::shared_ptr<KVXTextBlock> messageBlock;
    const KVXModalViewer::ModalSettings settings;

private:
    std::shared_ptr<KVXTextButtonRow> buttonRow;
    String titleText;
    String messageText;

    JUCE_DECLARE_NON_COPYABLE (KVXPresetModal)
};
} // namespace juce

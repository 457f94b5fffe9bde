#pragma once

#include "framework/ui/skia/KVXMetaComponent.h"

#include <memory>
#include <vector>

namespace juce
{
/** Raises the dirty flag of every Skia child `component` holds, depth first through nested
    containers, and then its own, so the whole subtree is painted again. Message thread. */
void markSubtreeDirty (KVXMetaComponent& component);

/** The container of the small dialogs: a column of rows (fields, buttons, links) centred
    horizontally, with the free height split at the golden section above and below, and a Tab
    order that walks the rows.

    A row's bounds are its own business: their x and y are margins inside the row's slot, and the
    form moves rows only with translation transforms. A row whose "floating" property is true takes
    no height and does not widen the column; it sits where the next row starts, so a negative y
    puts it beside the row before it.

    Message thread only.
*/
class KVXGenericForm : public KVXMetaComponent
{
public:
    /** Walks the rows of a form in list order, wrapping at both ends; rows that do not want the
        focus or are disabled are passed over. */
    class GenericFormFocusTraverser : public KeyboardFocusTraverser
    {
    public:
        explicit GenericFormFocusTraverser (std::vector<std::shared_ptr<Component>> rows);

        /** None: the dialog chooses its first focus itself. */
        Component* getDefaultComponent (Component* parentComponent) override;

        /** The next focusable row after `current` (the first when `current` is the last or not a
            row); null after one fruitless pass. */
        Component* getNextComponent (Component* current) override;

        /** The same backwards. */
        Component* getPreviousComponent (Component* current) override;

    private:
        Component* step (Component* current, bool forwards) const;

        std::vector<std::shared_ptr<Component>> fields;
    };

    /** An empty form placed at the golden section. */
    KVXGenericForm();
    ~KVXGenericForm() override;

    /** Takes the rows, top to bottom, and shows them; null rows are skipped. Called once. */
    void setFields (std::vector<std::shared_ptr<Component>> rows);

    /** Places the rows. */
    void resized() override;

    std::unique_ptr<ComponentTraverser> createKeyboardFocusTraverser() override;

    /** The rows, top to bottom, shared with the dialog that made them. */
    std::vector<std::shared_ptr<Component>> fields;

    /** True: the column sits at the golden section of the free height; false: at the top. */
    bool goldenSectionOffset = true;

    JUCE_DECLARE_NON_COPYABLE (KVXGenericForm)
};
} // namespace juce

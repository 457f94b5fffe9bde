/*
 * Places rows in a centred column and walks them with Tab. setFields replaces the children, keeps
 * the Skia rows in heldChildren and marks the subtree for repainting. resized never changes a
 * row's bounds. It only sets translation transforms: first each row is centred in the widest slot
 * and stacked below the non-floating rows before it, then the whole column is shifted to the
 * form's horizontal centre and down to the golden section. The traverser works on its own copy of
 * the rows.
 */
#include "framework/editor/dialogs/KVXGenericForm.h"

#include <cmath>

namespace juce
{
namespace
{
// The smaller golden section, 1 − 1/φ: about 38 % of the free height above the column.
constexpr float goldenSection = 0.38196602f;

// std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int nearest (float value) { return static_cast<int> (std::round (value)); }

// A row without the property reads a void var, which converts to false.
bool isFloating (const Component& row) { return static_cast<bool> (row.getProperties()["floating"]); }
} // namespace

// A nested meta container raises its own flag at the end of its own call, so no flag is set twice.
void markSubtreeDirty (KVXMetaComponent& component)
{
    for (const auto& child : component.heldChildren)
    {
        if (auto* meta = dynamic_cast<KVXMetaComponent*> (child.get()))
            markSubtreeDirty (*meta);
        else
            child->scaffold->dirty.store (true);
    }

    component.scaffold->dirty.store (true);
}

KVXGenericForm::KVXGenericForm() = default;

KVXGenericForm::~KVXGenericForm()
{
    removeAllChildren();
    fields.clear();
}

void KVXGenericForm::setFields (std::vector<std::shared_ptr<Component>> rows)
{
    // Detaches the old children from the back, so indices stay valid while removing.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    fields = std::move (rows);

    for (const auto& row : fields)
    {
        if (row == nullptr)
            continue;

        // Only KVXComponent rows go into heldChildren, and only those are reached by
        // markSubtreeDirty.
        if (auto skiaRow = std::dynamic_pointer_cast<KVXComponent> (row))
            heldChildren.push_back (std::move (skiaRow));

        // addChildComponent does not change visibility, so the row is made visible first; -1
        // appends it on top.
        row->setVisible (true);
        addChildComponent (*row, -1);
    }

    markSubtreeDirty (*this);
}

void KVXGenericForm::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // The column width is the rightmost slot edge (x + width) of the non-floating rows: slots 296
    // and 8 + 280 give 296.
    int column = 0;

    for (const auto& row : fields)
        if (row != nullptr && !isFloating (*row))
            column = std::max (column, row->getX() + row->getWidth());

    int y = 0;

    for (const auto& row : fields)
    {
        if (row == nullptr)
            continue;

        const int slotWidth = row->getX() + row->getWidth();
        // setTransform replaces the earlier transform, so repeated layouts do not pile up offsets.
        // A 280-wide slot in a 296 column moves right by 8; a floating 356-wide slot moves by -30.
        row->setTransform (AffineTransform::translation (
            static_cast<float> (nearest (static_cast<float> (column - slotWidth) * 0.5f)), static_cast<float> (y)));

        // A floating row leaves y alone and sits where the next row starts. A row's own y counts
        // as a top margin of its slot.
        if (!isFloating (*row))
            y += row->getY() + row->getHeight();
    }

    // Free height 400 - 240 = 160 gives 61.1, so dy is 61.
    const int dy = goldenSectionOffset ? nearest (static_cast<float> (getHeight() - y) * goldenSection) : 0;
    // A width of 500 and a column of 296 give dx = 102.
    const int dx = nearest (static_cast<float> (getWidth() - column) * 0.5f);

    for (const auto& row : fields)
        if (row != nullptr)
            row->setTransform (row->getTransform().translated (static_cast<float> (dx), static_cast<float> (dy)));
}

std::unique_ptr<ComponentTraverser> KVXGenericForm::createKeyboardFocusTraverser()
{
    // The traverser copies the rows now, so later changes to fields are not seen by it.
    return std::make_unique<GenericFormFocusTraverser> (fields);
}

//==============================================================================
KVXGenericForm::GenericFormFocusTraverser::GenericFormFocusTraverser (std::vector<std::shared_ptr<Component>> rows)
    : fields (std::move (rows))
{
}

Component* KVXGenericForm::GenericFormFocusTraverser::getDefaultComponent (Component*) { return nullptr; }

Component* KVXGenericForm::GenericFormFocusTraverser::getNextComponent (Component* current)
{
    return step (current, true);
}

Component* KVXGenericForm::GenericFormFocusTraverser::getPreviousComponent (Component* current)
{
    return step (current, false);
}

Component* KVXGenericForm::GenericFormFocusTraverser::step (Component* current, bool forwards) const
{
    // The count is signed so that the wrap arithmetic below stays in range.
    const auto count = static_cast<std::ptrdiff_t> (fields.size());

    if (count == 0)
        return nullptr;

    std::ptrdiff_t position = -1;

    for (std::ptrdiff_t i = 0; i < count; ++i)
        if (fields[static_cast<size_t> (i)].get() == current)
        {
            position = i;
            break;
        }

    // Not a row: start just outside the list, so the first step lands on an end.
    if (position < 0)
        position = forwards ? count - 1 : 0;

    // One full pass at most: a list without a focusable row gives none instead of spinning.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried)
    {
        // Stepping back adds count - 1 instead of subtracting 1, so the modulo never sees a
        // negative number: with 4 rows, 0 goes to 3.
        position = (position + (forwards ? 1 : count - 1)) % count;
        auto* candidate = fields[static_cast<size_t> (position)].get();

        // Null rows are skipped along with unfocusable and disabled ones.
        if (candidate != nullptr && candidate->getWantsKeyboardFocus() && candidate->isEnabled())
            return candidate;
    }

    return nullptr;
}
} // namespace juce

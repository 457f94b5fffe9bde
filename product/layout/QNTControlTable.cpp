#include "product/layout/QNTControlTable.h"

#include "product/parameters/QNT0007Parameters.h"

#include <stdexcept>

namespace
{
QNTControlTable::Table buildProductTable()
{
    QNTControlTable::Table table;

    for (unsigned i = 0; i < QNTControlTable::count; ++i)
    {
        auto& entry = table[i];
        entry.descriptor = QNT0007Parameters::descriptor (i);

        // Values shown by a label use the number font unless a row asks for another.
        if (!entry.descriptor.labelFonts.empty())
            entry.settings.labelFont = entry.descriptor.labelFonts.front();
    }

    // The time constants and the sidechain filter accept note names as typed values.
    for (auto i : {QNT0007Parameters::attackTimeConstant, QNT0007Parameters::releaseTimeConstant,
                   QNT0007Parameters::sidechainHPF})
        table[i].settings.noteEntry = 1;

    table[QNT0007Parameters::topBarReadout].settings.popupDrawings = true;

    // Master On/Off sits in the side column; the link, sidechain and quality controls in the
    // advanced pane; everything else in the main pane.
    table[0].settings.pane = 1;
    table[QNT0007Parameters::resetMeters].settings.resetMetersMarker = 1;
    for (unsigned i : {9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 19u, 20u, 21u})
        table[i].settings.pane = 2;
    return table;
}
} // namespace

const QNTControlTable::Table& QNTControlTable::productTable()
{
    static const Table table = buildProductTable();
    return table;
}

std::atomic<const QNTControlTable::Table*>& QNTControlTable::installed()
{
    static std::atomic<const Table*> table{nullptr};
    return table;
}

const QNTControlTable::Table& QNTControlTable::current()
{
    if (const auto* table = installed().load())
        return *table;

    return productTable();
}

const QNTParameterDescriptor& QNTControlTable::descriptor (unsigned index)
{
    if (index >= count)
        throw std::out_of_range ("array::at");

    return current()[index].descriptor;
}

const QNTControlSettings& QNTControlTable::settings (unsigned index)
{
    if (index >= count)
        throw std::out_of_range ("array::at");

    return current()[index].settings;
}

QNTControlTable::ScopedReplacement::ScopedReplacement (const Table& replacement)
    : previous (installed().exchange (&replacement))
{
}

QNTControlTable::ScopedReplacement::~ScopedReplacement() { installed().store (previous); }

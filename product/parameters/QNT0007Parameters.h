#pragma once

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNTParameterDescriptor.h"

#include <array>
#include <map>
#include <string>

/** The product's parameter table: one QNTParameterDescriptor per parameter, indexed 0..21.

    Built once when the plug-in is loaded and never changed afterwards, so any thread may read it
    without locking. The audio side uses the compact rows of QNT0007ParameterSpecs instead.
*/
class QNT0007Parameters
{
public:
    /** Number of parameters of the product. */
    static constexpr unsigned count = QNT0007ParameterSpecs::count;

    /** Parameter indices, the identity of a parameter everywhere in code. */
    enum Index : unsigned
    {
        masterOnOff = 0,
        threshold = 1,
        ratio = 2,
        color = 3,
        warmth = 4,
        attackTimeConstant = 5,
        releaseTimeConstant = 6,
        outputGain = 7,
        autoGain = 8,
        linkMode = 9,
        linkSideGain = 10,
        linkAmount = 11,
        sidechainListen = 12,
        sidechainSource = 13,
        sidechainTrim = 14,
        sidechainHPF = 15,
        hqMode = 16,
        masterMix = 17,
        topBarReadout = 18,
        resetMeters = 19,
        preprocessInputGain = 20,
        postprocessOutputGain = 21
    };

    /** The whole table, indexed by parameter index. Any thread. */
    static const std::array<QNTParameterDescriptor, count>& descriptors();

    /** One record; an index above 21 throws std::out_of_range "array::at". Any thread. */
    static const QNTParameterDescriptor& descriptor (unsigned index);

    /** Every short id of every record mapped to the record's index, for lookups by id (presets,
        settings texts). Any thread. */
    static const std::map<std::string, unsigned>& indicesById();
};

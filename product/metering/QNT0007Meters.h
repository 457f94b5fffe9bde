#pragma once

#include "product/metering/QNTMeterDescriptor.h"

#include <cstdint>
#include <map>
#include <vector>

/** The product's meters: the four meter descriptors and the meters offered to hosts.

    Built once when the plug-in is loaded, never changed; any thread may read them.
*/
class QNT0007Meters
{
public:
    /** Meter keys, the meter indices of the meter transport and the meter views. */
    enum Key : int32_t
    {
        sidechainMeter = 0,
        topBarDisplay = 1,
        grHistory = 2,
        inputOutputMeter = 3
    };

    /** Number of meters. */
    static constexpr unsigned count = 4;

    /** A meter published to the host as a read-only parameter (only under the AAX wrapper). */
    struct HostMeter
    {
        /** Host-visible name. */
        const char* name;

        /** Meter kind; 2 is the compressor/limiter gain-reduction category. */
        int32_t kind;
    };

    /** The four descriptors keyed 0 to 3. Any thread. */
    static const std::map<int32_t, QNTMeterDescriptor>& descriptors();

    /** One descriptor; a missing key throws std::out_of_range "map::at:  key not found". Any thread. */
    static const QNTMeterDescriptor& descriptor (int32_t key);

    /** The meters offered to hosts, in parameter order after the parameters. Any thread. */
    static const std::vector<HostMeter>& hostMeters();
};

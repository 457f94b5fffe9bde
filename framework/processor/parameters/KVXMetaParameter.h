#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class QNTPublicDSP;

/** The link side of a parameter: which parameters it tells when it changes, which ones it
    listens to, and the value it last offered to them.

    The product's table describes no links, so the maps stay empty here; the processor fills them
    at construction from the rows' link data. Links are written during construction only.
*/
class KVXMetaParameter
{
public:
    /** Releases the maps and the DSP host reference. */
    virtual ~KVXMetaParameter() = default;

    /** Sets the value on behalf of a linked parameter, inside a gesture of the link source when the
        parameter is available and link-enabled. Message thread. */
    virtual void setValueFromMeta (bool notifyHost, float normalised) = 0;

    /** Tells this parameter that the linked parameter with the given meta id changed. */
    virtual void metaLinkChanged (unsigned sourceMetaId) = 0;

    /** This parameter's meta id, its index. */
    uint32_t metaId = 0;

    /** The link inverts the offered value. */
    bool inverted = false;

    /** 0 none; 1, 2 or 3 by the kind of link data of the row. */
    int linkKind = 0;

    /** The parameters told when this one changes, by meta id. */
    std::map<int, KVXMetaParameter*> dependents;

    /** The parameters whose changes this one handles, by meta id. */
    std::map<int, KVXMetaParameter*> sources;

    /** Cleared when a link disables the parameter; a disabled parameter ignores new values. */
    std::atomic<bool> linkEnabled{true};

    /** (normalised value last set, real value it replaced), packed as two floats. */
    std::atomic<uint64_t> offeredValue{0};

    /** The processor's DSP host, assigned at every preparation. */
    std::weak_ptr<QNTPublicDSP> dspHost;
};

#pragma once

class MeterData;

/** The consumer's view of one meter ring: whether items wait, the oldest one, and removal.
    Drawing thread only. The producer writes through the concrete ring type.
*/
class DataStore
{
public:
    virtual ~DataStore() = default;

    /** True when no item waits. */
    virtual bool isEmpty() const noexcept = 0;

    /** The oldest waiting item; only when not empty. */
    virtual const MeterData& front() const noexcept = 0;

    /** Releases the oldest waiting item to the producer. */
    virtual void pop() noexcept = 0;

    /** Items waiting. */
    virtual unsigned available() const noexcept = 0;
};

#pragma once

#include <stdexcept>
#include <utility>

/** A value that may be missing: the value plus a valid flag.

    Reading a missing value throws, so code that can meet one either asks `isValid` first or lets
    the exception leave the operation. Not synchronised; use it on one thread at a time.
*/
/** The value of a "value with a valid flag" pair, for holders that keep the two apart: throws
    std::runtime_error "QNTChecked: value not valid" when the flag is clear. The one place that
    text is raised, so every layer reports a missing value the same way.
*/
template <typename T> const T& readChecked (const T& value, bool valid)
{
    if (!valid)
        throw std::runtime_error ("QNTChecked: value not valid");

    return value;
}

template <typename T> class QNTChecked
{
public:
    /** A missing value (default-constructed, not valid). */
    QNTChecked() = default;

    /** A present value. */
    QNTChecked (T v) : value (std::move (v)), valid (true) {}

    /** Stores a present value. */
    QNTChecked& operator= (T v)
    {
        value = std::move (v);
        valid = true;
        return *this;
    }

    QNTChecked (const QNTChecked&) = default;
    QNTChecked& operator= (const QNTChecked&) = default;

    /** True when a value is present. */
    bool isValid() const noexcept { return valid; }

    /** The value (a copy); throws std::runtime_error when it is missing. */
    T get() const { return readChecked (value, valid); }

private:
    T value{};
    bool valid = false;
};

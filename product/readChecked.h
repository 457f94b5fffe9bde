#pragma once

#include <stdexcept>

/** The value of a "value with a valid flag" pair: throws std::runtime_error "QNTChecked: value not
    valid" when the flag is clear, with the same text as the processor layer's checked values, so
    callers above see one error whichever layer held the value. Set-up code, or paths where an
    invalid read means a broken invariant.
*/
template <typename T>
const T& readChecked (const T& value, bool valid)
{
    if (! valid)
        throw std::runtime_error ("QNTChecked: value not valid");

    return value;
}

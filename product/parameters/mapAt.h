#pragma once

#include <stdexcept>
#include <type_traits>

/** map.at (key) with one fixed failure text: a missing key throws std::out_of_range
    "map::at:  key not found", the same on every platform whatever the standard library's own
    map::at says. The value comes back as const as the map is. Any thread.
*/
template <typename Map> auto& mapAt (Map& map, const typename std::remove_const_t<Map>::key_type& key)
{
    if (const auto found = map.find (key); found != map.end())
        return found->second;

    throw std::out_of_range ("map::at:  key not found");
}

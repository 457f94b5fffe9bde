#pragma once

#include <stdexcept>

/** map.at (key) with one fixed failure text: a missing key throws std::out_of_range
    "map::at:  key not found", the same on every platform whatever the standard library's own
    map::at says. Any thread.
*/
template <typename Map> const typename Map::mapped_type& mapAt (const Map& map, const typename Map::key_type& key)
{
    if (const auto found = map.find (key); found != map.end())
        return found->second;

    throw std::out_of_range ("map::at:  key not found");
}

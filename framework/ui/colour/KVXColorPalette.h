#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace juce
{
/** A colour-id table: ids sorted ascending with a parallel array of 32-bit ARGB colours.

    The id list never changes after construction, so readers search it without a lock; a colour may
    change in place (atomic exchange) and readers see it at once. Adding an id means building a new
    palette from `entries` and replacing the old one whole. Construction on any thread; `find` and
    colour loads and exchanges on any thread.
*/
class KVXColorPalette
{
public:
    /** One (colour id, ARGB colour) pair. */
    using Entry = std::pair<int32_t, uint32_t>;

    /** A palette of the given pairs, sorted by id; a repeated id keeps the last pair's colour. */
    explicit KVXColorPalette (const std::vector<Entry>& pairs)
        : ids (sortedIds (pairs)), colours (std::make_unique<std::atomic<uint32_t>[]> (ids.size()))
    {
        for (size_t i = 0; i < ids.size(); ++i)
            colours[i].store (0);

        for (const auto& [id, colour] : pairs)
            find (id)->store (colour);
    }

    KVXColorPalette (const KVXColorPalette&) = delete;
    KVXColorPalette& operator= (const KVXColorPalette&) = delete;

    /** The colour of `id`, or null when the palette does not hold the id. Any thread. */
    std::atomic<uint32_t>* find (int32_t id) const noexcept
    {
        const auto it = std::lower_bound (ids.begin(), ids.end(), id);

        if (it == ids.end() || *it != id)
            return nullptr;

        return &colours[static_cast<size_t> (it - ids.begin())];
    }

    /** Every pair in ascending id order, with the colours as they are now. Any thread. */
    std::vector<Entry> entries() const
    {
        std::vector<Entry> result;
        result.reserve (ids.size());

        for (size_t i = 0; i < ids.size(); ++i)
            result.emplace_back (ids[i], colours[i].load());

        return result;
    }

    /** Number of ids. */
    size_t size() const noexcept { return ids.size(); }

private:
    static std::vector<int32_t> sortedIds (const std::vector<Entry>& pairs)
    {
        std::vector<int32_t> result;
        result.reserve (pairs.size());

        for (const auto& pair : pairs)
            result.push_back (pair.first);

        std::sort (result.begin(), result.end());
        result.erase (std::unique (result.begin(), result.end()), result.end());
        return result;
    }

    const std::vector<int32_t> ids;
    const std::unique_ptr<std::atomic<uint32_t>[]> colours;
};
} // namespace juce

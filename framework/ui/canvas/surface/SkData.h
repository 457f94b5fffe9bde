#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): immutable byte blocks.

#include "framework/ui/canvas/surface/SkRefCnt.h"

#include <cstdint>
#include <vector>

namespace corvane::sk
{
/** An immutable, shared block of bytes (font files). Any thread. */
class SkData final : public SkRefCnt
{
public:
    /** A copy of `size` bytes from `data`. */
    static sk_sp<SkData> MakeWithCopy (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*> (data);
        return sk_sp<SkData> (new SkData (std::vector<uint8_t> (bytes, bytes + (bytes != nullptr ? size : 0))));
    }

    /** The whole file's bytes; null when it cannot be read. */
    static sk_sp<SkData> MakeFromFileName (const char path[]);

    const void* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    bool isEmpty() const { return bytes.empty(); }

private:
    explicit SkData (std::vector<uint8_t> b) : bytes (std::move (b)) {}
    std::vector<uint8_t> bytes;
};
} // namespace corvane::sk

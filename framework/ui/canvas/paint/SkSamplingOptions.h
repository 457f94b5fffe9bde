#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): image sampling.

namespace corvane::sk
{
/** How pixels are read when an image is drawn off the pixel grid. */
enum class SkFilterMode
{
    kNearest, ///< the nearest pixel
    kLinear,  ///< bilinear interpolation of the four nearest pixels
};

/** Whether mipmaps are used; there are none here. */
enum class SkMipmapMode
{
    kNone,
};

/** Image sampling choice; the default is nearest, no mipmaps. */
struct SkSamplingOptions
{
    SkFilterMode filter = SkFilterMode::kNearest;
    SkMipmapMode mipmap = SkMipmapMode::kNone;

    SkSamplingOptions() = default;
    explicit SkSamplingOptions (SkFilterMode f, SkMipmapMode m = SkMipmapMode::kNone) : filter (f), mipmap (m) {}
};
} // namespace corvane::sk

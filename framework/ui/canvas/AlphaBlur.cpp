/*
 * Blurs an 8-bit alpha image in place with a separable Gaussian. The bytes are copied into a float
 * plane, each row is blurred with sigmaX and then each column with sigmaY, and the result is
 * rounded back into the bytes. A sigma below 2 uses a sampled, normalised Gaussian kernel; a
 * larger one uses three box passes. Both treat values beyond the line as 0.
 */
#include "framework/ui/canvas/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::sk::detail
{
namespace
{
constexpr double kBoxBlurFrom = 2.0;

// Convolves a line with a kernel centred on each value (outside values count as 0).
void blurLine (float* line, int count, const std::vector<float>& kernel, std::vector<float>& scratch)
{
    // A kernel of 7 taps gives radius 3; the centre tap weights the value itself.
    const int radius = static_cast<int> (kernel.size() / 2);
    scratch.assign (line, line + count);
    for (int i = 0; i < count; ++i)
    {
        const int from = std::max (0, i - radius), to = std::min (count - 1, i + radius);
        float sum = 0.0f;
        for (int j = from; j <= to; ++j)
            sum += scratch[static_cast<size_t> (j)] * kernel[static_cast<size_t> (j - i + radius)];
        line[i] = sum;
    }
}

// One box pass: each value becomes the mean of the `left` values before it, itself and the
// `right` values after it.
void boxLine (float* line, int count, int left, int right, std::vector<float>& scratch)
{
    // The copy keeps the original values, because the loop reads values that lie before i and have
    // already been overwritten in line.
    scratch.assign (line, line + count);
    const float scale = 1.0f / static_cast<float> (left + right + 1);
    double sum = 0.0;
    // The window for the first value holds that value and up to `right` values after it, since
    // nothing lies before it.
    for (int j = 0; j <= std::min (right, count - 1); ++j)
        sum += scratch[static_cast<size_t> (j)];
    for (int i = 0; i < count; ++i)
    {
        // The divisor is always the full window width, so missing values at the edges count as 0;
        // with left = right = 1 and values 3, 0, 0 the result is 1, 1, 0.
        line[i] = static_cast<float> (sum) * scale;
        const int entering = i + right + 1, leaving = i - left;
        if (entering < count)
            sum += scratch[static_cast<size_t> (entering)];
        if (leaving >= 0)
            sum -= scratch[static_cast<size_t> (leaving)];
    }
}

void blurLineBy (float* line, int count, double sigma, std::vector<float>& scratch)
{
    if (sigma < kBoxBlurFrom)
    {
        const int radius = blurMargin (sigma);
        std::vector<float> kernel (static_cast<size_t> (2 * radius + 1));
        double total = 0.0;
        for (int i = -radius; i <= radius; ++i)
            total += kernel[static_cast<size_t> (i + radius)] = static_cast<float> (std::exp (-0.5 * i * i / (sigma * sigma)));
        for (auto& k : kernel)
            k = static_cast<float> (k / total);
        blurLine (line, count, kernel, scratch);
        return;
    }
    // Three box passes of width d approximate the Gaussian; an even d needs two boxes shifted
    // half a pixel either way and one of d + 1, so the result stays centred.
    const int d = static_cast<int> (std::floor (sigma * 3.0 * std::sqrt (2.0 * M_PI) / 4.0 + 0.5));
    if (d % 2 == 1)
    {
        for (int pass = 0; pass < 3; ++pass)
            boxLine (line, count, d / 2, d / 2, scratch);
    }
    else
    {
        boxLine (line, count, d / 2, d / 2 - 1, scratch);
        boxLine (line, count, d / 2 - 1, d / 2, scratch);
        boxLine (line, count, d / 2, d / 2, scratch);
    }
}
} // namespace

int blurMargin (double sigma)
{
    // Three sigma rounded up, with sigma capped at kMaxBlurSigma; sigma 1.2 gives 4, and sigma 0
    // or below gives 0.
    return sigma > 0.0 ? static_cast<int> (std::ceil (3.0 * std::min (sigma, kMaxBlurSigma))) : 0;
}

void blurAlpha (uint8_t* pixels, int width, int height, size_t rowBytes, double sigmaX, double sigmaY)
{
    if (width <= 0 || height <= 0)
        return;
    sigmaX = std::min (sigmaX, kMaxBlurSigma);
    sigmaY = std::min (sigmaY, kMaxBlurSigma);
    const auto w = static_cast<size_t> (width), h = static_cast<size_t> (height);
    // Only the first width bytes of each row are read and written; rowBytes is the stride between
    // rows.
    std::vector<float> plane (w * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            plane[y * w + x] = pixels[y * rowBytes + x];

    std::vector<float> scratch, column (h);
    // A sigma of 0 or below leaves that axis unblurred.
    if (sigmaX > 0.0)
        for (size_t y = 0; y < h; ++y)
            blurLineBy (plane.data() + y * w, width, sigmaX, scratch);
    if (sigmaY > 0.0)
        for (size_t x = 0; x < w; ++x)
        {
            // Each column is copied into a contiguous buffer so that blurLineBy can treat it like
            // a row.
            for (size_t y = 0; y < h; ++y)
                column[y] = plane[y * w + x];
            blurLineBy (column.data(), height, sigmaY, scratch);
            for (size_t y = 0; y < h; ++y)
                plane[y * w + x] = column[y];
        }

    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            pixels[y * rowBytes + x] = static_cast<uint8_t> (std::clamp (std::lround (plane[y * w + x]), 0L, 255L));
}
} // namespace corvane::sk::detail

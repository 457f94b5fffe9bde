#include "framework/ui/canvas/paint/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::sk::detail
{
namespace
{
// Below this sigma the sampled kernel (at most 49 taps) is cheap enough; above it three box
// passes cost the same for any sigma.
constexpr double kBoxBlurFrom = 8.0;

// The sampled Gaussian of a sigma below kBoxBlurFrom, normalised to sum 1.
std::vector<float> gaussianKernel (double sigma)
{
    const int radius = blurMargin (sigma);
    std::vector<float> kernel (static_cast<size_t> (2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t> (i + radius)] =
            static_cast<float> (std::exp (-0.5 * i * i / (sigma * sigma)));
    for (auto& k : kernel)
        k = static_cast<float> (k / total);
    return kernel;
}

// Convolves a line with a kernel centred on each value (outside values count as 0). It runs tap
// by tap over the whole line, which the compiler vectorises; every value still adds its products
// in order from its leftmost neighbour, so the sums are those of a value-by-value loop.
void blurLine (float* line, int count, const std::vector<float>& kernel, std::vector<float>& scratch)
{
    const int radius = static_cast<int> (kernel.size() / 2);
    scratch.assign (line, line + count);
    std::fill (line, line + count, 0.0f);
    for (int tap = 0; tap < static_cast<int> (kernel.size()); ++tap)
    {
        const int offset = tap - radius;
        const int from = std::max (0, -offset), to = std::min (count, count - offset);
        const float weight = kernel[static_cast<size_t> (tap)];
        for (int i = from; i < to; ++i)
            line[i] += scratch[static_cast<size_t> (i + offset)] * weight;
    }
}

// The same convolution down the columns of a plane of `width` × `height` values, row by row,
// adding each value's products in order from its topmost neighbour.
void blurColumns (float* plane, size_t width, size_t height, const std::vector<float>& kernel,
                  std::vector<float>& scratch)
{
    const auto radius = kernel.size() / 2;
    scratch.assign (plane, plane + width * height);
    std::fill (plane, plane + width * height, 0.0f);
    for (size_t y = 0; y < height; ++y)
    {
        float* out = plane + y * width;
        const size_t from = y >= radius ? y - radius : 0, to = std::min (height - 1, y + radius);
        for (size_t j = from; j <= to; ++j)
        {
            const float weight = kernel[j + radius - y];
            const float* in = scratch.data() + j * width;
            for (size_t x = 0; x < width; ++x)
                out[x] += in[x] * weight;
        }
    }
}

// One box pass: each value becomes the mean of the `left` values before it, itself and the
// `right` values after it.
void boxLine (float* line, int count, int left, int right, std::vector<float>& scratch)
{
    scratch.assign (line, line + count);
    const float scale = 1.0f / static_cast<float> (left + right + 1);
    double sum = 0.0;
    for (int j = 0; j <= std::min (right, count - 1); ++j)
        sum += scratch[static_cast<size_t> (j)];
    for (int i = 0; i < count; ++i)
    {
        line[i] = static_cast<float> (sum) * scale;
        const int entering = i + right + 1, leaving = i - left;
        if (entering < count)
            sum += scratch[static_cast<size_t> (entering)];
        if (leaving >= 0)
            sum -= scratch[static_cast<size_t> (leaving)];
    }
}

// Three box passes along a line, for a sigma of kBoxBlurFrom or more.
void boxBlurLine (float* line, int count, double sigma, std::vector<float>& scratch)
{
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
    return sigma > 0.0 ? static_cast<int> (std::ceil (3.0 * std::min (sigma, kMaxBlurSigma))) : 0;
}

void blurAlpha (uint8_t* pixels, int width, int height, size_t rowBytes, double sigmaX, double sigmaY)
{
    if (width <= 0 || height <= 0)
        return;
    sigmaX = std::min (sigmaX, kMaxBlurSigma);
    sigmaY = std::min (sigmaY, kMaxBlurSigma);
    const auto w = static_cast<size_t> (width), h = static_cast<size_t> (height);
    std::vector<float> plane (w * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            plane[y * w + x] = pixels[y * rowBytes + x];

    std::vector<float> scratch, column (h);
    if (sigmaX > 0.0 && sigmaX < kBoxBlurFrom)
    {
        const auto kernel = gaussianKernel (sigmaX);
        for (size_t y = 0; y < h; ++y)
            blurLine (plane.data() + y * w, width, kernel, scratch);
    }
    else if (sigmaX > 0.0)
    {
        for (size_t y = 0; y < h; ++y)
            boxBlurLine (plane.data() + y * w, width, sigmaX, scratch);
    }

    if (sigmaY > 0.0 && sigmaY < kBoxBlurFrom)
    {
        blurColumns (plane.data(), w, h, gaussianKernel (sigmaY), scratch);
    }
    else if (sigmaY > 0.0)
    {
        for (size_t x = 0; x < w; ++x)
        {
            for (size_t y = 0; y < h; ++y)
                column[y] = plane[y * w + x];
            boxBlurLine (column.data(), height, sigmaY, scratch);
            for (size_t y = 0; y < h; ++y)
                plane[y * w + x] = column[y];
        }
    }

    // Rounds half away from zero as lround does (exactly, in double), at a fraction of its cost.
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            pixels[y * rowBytes + x] = static_cast<uint8_t> (
                static_cast<int> (static_cast<double> (std::clamp (plane[y * w + x], 0.0f, 255.0f)) + 0.5));
}
} // namespace corvane::sk::detail

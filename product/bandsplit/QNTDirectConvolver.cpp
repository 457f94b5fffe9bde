/*
 * Applies direct FIR convolution per channel through a history buffer. Before each chunk, that
 * buffer holds the last numTaps − 1 inputs, and the chunk's new samples are appended after them.
 * One sliding dot product with the reversed taps then writes the chunk's outputs in place. Calls
 * longer than the block size are cut into block-sized chunks.
 */
#include "product/bandsplit/QNTDirectConvolver.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cstring>

QNTDirectConvolver::QNTDirectConvolver (unsigned channels, unsigned maxBlock, unsigned tapsCapacity)
    : numChannels (channels), blockSize (std::max (maxBlock, 1u)), maxTaps (std::max (tapsCapacity, 1u)),
      reversed (maxTaps, true), history (channels * (blockSize + maxTaps), true), historyStride (blockSize + maxTaps)
{
}

void QNTDirectConvolver::load (float const* taps, unsigned n) noexcept
{
    // At least one tap is kept, so n = 0 leaves a single zero tap and the output is silent.
    numTaps = std::max (std::min (n, maxTaps), 1u);
    reversed.clear();

    for (unsigned j = 0; j < std::min (n, maxTaps); ++j)
        reversed[numTaps - 1 - j] = taps[j];

    clear();
}

void QNTDirectConvolver::clear() noexcept { history.clear(); }

void QNTDirectConvolver::process (float* const* channels, unsigned numFrames) noexcept
{
    const unsigned past = numTaps - 1;

    for (unsigned done = 0; done < numFrames;)
    {
        const unsigned n = std::min (numFrames - done, blockSize);

        for (unsigned c = 0; c < numChannels; ++c)
        {
            float* h = history.data() + static_cast<unsigned long> (c) * historyStride;
            float* io = channels[c] + done;

            std::memcpy (h + past, io, sizeof (float) * n);
            vQNT_simd->vConv (h, 1, reversed.data(), 1, io, 1, n, numTaps);
            // Keeps the chunk's last numTaps − 1 inputs at the front for the next chunk. Example:
            // 4 taps keep 3 samples.
            std::memmove (h, h + n, sizeof (float) * past);
        }

        done += n;
    }
}

/*
 * Encodes a stereo pair in place as mid = (L + R)/2 and side = (L − R) × sideScale, then decodes
 * by sum and difference. A fade blends between the coded and the plain signals as the mode
 * changes. advance must move the fade once per block before that block's encode and decode. Mono
 * buffers, and the settled off state, skip both.
 */
#include "product/detection/QNT0007MidSide.h"

#include "product/gain/QNTSmoothedGain.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>

QNT0007MidSide::QNT0007MidSide (const QNTAudioConfig& config)
    : QNTCompositeBlock (config), scratch (std::max (config.blockSize, 1u), true), fade (childConfig (config)),
      sideScale (childConfig (config)), pair (2)
{
    // Both rows of pair hold one block, so encode and decode need no allocation.
    pair.setSize (std::max (config.blockSize, 1u));

    // On and settled: the owner's first block sees "Link Mode" as changed and sets it from there.
    QNTSmoothedGain::configure (fade, 1.0, 10.0, config.sampleRate).jumpTo (1.0);
    // The side starts at 0.5, so decoding is exact: mid + side = L and mid − side = R. Example: L
    // 1 and R 0.5 give mid 0.75 and side 0.25.
    QNTSmoothedGain::configure (sideScale, 1.0, 6.666666666666667, config.sampleRate).jumpTo (0.5);
}

void QNT0007MidSide::setMidSide (bool on) noexcept
{
    midSide = on;
    fade.setTarget (midSide ? 1.0 : 0.0, QNTSmoothedGain::rampTime);
}

void QNT0007MidSide::advance (unsigned n) noexcept
{
    // Encode and decode of this block both read the fade and side scale as advanced here.
    fade.process (n);
    sideScale.process (n);
}

bool QNT0007MidSide::active (const QNTAudioBuffer<double>& buffer) const noexcept
{
    // After the fade settles at zero with the mode off, the pair is left untouched.
    return buffer.getNumChannels() == 2 && (fade.isRamping() || midSide);
}

void QNT0007MidSide::encode (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    if (!active (buffer))
        return;

    double* left = buffer.getWritePointer (0);
    double* right = buffer.getWritePointer (1);
    double* mid = pair.getWritePointer (0);
    double* side = pair.getWritePointer (1);

    vQNT_simd->vAdd (left, right, mid, n);
    vQNT_simd->vsMul (mid, 0.5, mid, n);
    vQNT_simd->vSub (left, right, side, n);
    vQNT_simd->vsMul (side, sideScale.getOutput(), side, n);

    // The fade blends the coded signal with the untouched channels, writing back into left and
    // right.
    fade.crossfade (scratch.data(), mid, left, left, n);
    fade.crossfade (scratch.data(), side, right, right, n);
}

void QNT0007MidSide::decode (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    if (!active (buffer))
        return;

    double* first = buffer.getWritePointer (0);
    double* second = buffer.getWritePointer (1);
    double* sum = pair.getWritePointer (0);
    double* difference = pair.getWritePointer (1);

    // With side at half level, sum and difference give back left and right.
    vQNT_simd->vAdd (first, second, sum, n);
    vQNT_simd->vSub (first, second, difference, n);

    fade.crossfade (scratch.data(), sum, first, first, n);
    fade.crossfade (scratch.data(), difference, second, second, n);
}

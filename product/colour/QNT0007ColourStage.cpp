/*
 * Colours mono or stereo audio in place in two steps. The saturation step shapes the part above
 * 125 Hz through table t1 and blends the result with the dry signal. The harmonics step adds a
 * tilted copy, shaped through t2 and high-passed at 6 Hz. setAmounts moves three smoothed amounts
 * towards their targets. process advances them, then for stereo tries one fused pass over both
 * channels, and otherwise runs the filters and vector operations one block pass at a time.
 */
#include "product/colour/QNT0007ColourStage.h"
#include "product/colour/QNT0007DSPColour.h"

#include "dsp/filters/designBiquadSections.h"
#include "product/colour/QNT0007Tables.h"
#include "product/gain/QNTExp.h"
#include "product/gain/QNTSmoothedGain.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>

// scratch holds three work channels per audio channel: the lows, highs and direct buffers used by
// process's block passes.
QNT0007ColourStage::QNT0007ColourStage (const QNTAudioConfig& config)
    : QNTCompositeBlock (config), numChannels (static_cast<unsigned> (config.numChannels)),
      blendAmount (childConfig (config)), scratch (makeBuffer (3 * numChannels, config.blockSize)),
      lowsFilter (childConfig (config), 1, true), shapedHighPass (childConfig (config), 1, false),
      directLowPass (childConfig (config), 1, false), harmonicsAmount (childConfig (config)),
      directAmount (childConfig (config)), tiltFilter (childConfig (config), 2, false),
      harmonicHighPass (childConfig (config), 1, false), curve1 (QNT0007Tables::t1Size + 1, true),
      curve2 (QNT0007Tables::t2Size + 1, true)
{
    // The curves with their last entry once more after the end, as the one-pass kernel reads them.
    std::copy (QNT0007Tables::t1, QNT0007Tables::t1 + QNT0007Tables::t1Size, curve1.data());
    curve1[QNT0007Tables::t1Size] = QNT0007Tables::t1[QNT0007Tables::t1Size - 1];
    std::copy (QNT0007Tables::t2, QNT0007Tables::t2 + QNT0007Tables::t2Size, curve2.data());
    curve2[QNT0007Tables::t2Size] = QNT0007Tables::t2[QNT0007Tables::t2Size - 1];

    QNTSmoothedGain::configure (blendAmount, 1.0, 6.666666666666667, config.sampleRate);
    QNTSmoothedGain::configure (harmonicsAmount, 1.0, 6.666666666666667, config.sampleRate);
    QNTSmoothedGain::configure (directAmount, 1.0, 6.666666666666667, config.sampleRate);

    lowsFilter.addSections (butterworthLowPass, false, 125.0, 0.0, 0.7071067811865476, 1.0);
    shapedHighPass.addSections (butterworthHighPass, false, 6.0, 0.0, 0.7071067811865476, 1.0);
    directLowPass.addSections (butterworthLowPass, false, 6.0, 0.0, 0.7071067811865476, 1.0);
    tiltFilter.addSections (butterworthLowPass, false, 2000.0, 0.0, 0.7071067811865476, 1.0);
    tiltFilter.addSections (lowShelf, false, 200.0, 12.0, 0.25, 0.0);
    harmonicHighPass.addSections (butterworthHighPass, false, 6.0, 0.0, 0.7071067811865476, 1.0);
}

void QNT0007ColourStage::setAmounts (float colour, float masterMix) noexcept
{
    // k is colour % × 0.5 × mix %. Colour 100 and mix 100 give k = 0.5, so blend is 0.125 and
    // harmonics 0.5. Since t = max(2k − 1, 0) is then 0, direct is 0.
    const double k = (static_cast<double> (colour) * 0.01 * 0.5) * static_cast<double> (masterMix) * 0.01;
    const double t = std::max (2.0 * k - 1.0, 0.0);
    // Below t = 1 this is linear in t, and its value at t = 1 equals the constant used from t = 1
    // on (about 0.0838), so direct does not jump there.
    const double direct = t < 1.0 ? ((0.67085585031573 * t) * 0.03124236874) * 4.0 : 0.08383650338780113;

    blendAmount.setTarget (0.5 * k * k, QNTSmoothedGain::rampTime);
    harmonicsAmount.setTarget (2.0 * k * k, QNTSmoothedGain::rampTime);
    directAmount.setTarget (direct, QNTSmoothedGain::rampTime);
}

void QNT0007ColourStage::filterChannels (QNTBiquadM<double>& filter, double* const* channels, unsigned n) noexcept
{
    // Stereo runs both channels' filters through one paired call; any other channel count filters
    // channel by channel.
    if (numChannels == 2)
    {
        QNTBiquad<double>::processPair (filter[0], channels[0], filter[1], channels[1], n);
        return;
    }

    for (unsigned c = 0; c < numChannels; ++c)
        filter[c].process (channels[c], n);
}

bool QNT0007ColourStage::processPair (QNTAudioBuffer<double>& audio, unsigned n) noexcept
{
    using Colour = QNT0007DSPColour;

    if (numChannels != 2)
        return false;

    // Every filter must be just its settled cascade of the expected orders; a crossfade, or a design
    // of another shape, takes the block passes.
    bool ready = true;

    // ready stands on the right of &&, so settleForBlock is called on every channel of every
    // filter, even after one has already failed.
    for (auto* filter : {&lowsFilter, &directLowPass, &shapedHighPass, &tiltFilter, &harmonicHighPass})
        for (unsigned c = 0; c < 2; ++c)
            ready = (*filter)[c].settleForBlock() && ready;

    if (!ready)
        return false;

    Colour::Block block;

    // Section k of both channels into pair; false when a channel's cascade has another shape.
    const auto take =
        [] (QNTBiquadM<double>& filter, unsigned k, unsigned stages, bool firstOrder, Colour::Section* pair)
    {
        for (unsigned c = 0; c < 2; ++c)
        {
            if (filter[c].getActiveStages() != stages)
                return false;

            const auto section = filter[c].activeSection (k);

            if (section.firstOrder != firstOrder)
                return false;

            pair[c] = {section.coefficients, section.delays};
        }

        return true;
    };

    // Every filter must be a single first-order section, except the tilt, which must be a
    // first-order section followed by a second-order one. Any mismatch sends the block to the
    // general path.
    if (!(take (lowsFilter, 0, 1, true, block.lows) && take (directLowPass, 0, 1, true, block.directLowPass) &&
          take (shapedHighPass, 0, 1, true, block.shapedHighPass) && take (tiltFilter, 0, 2, true, block.tiltLowPass) &&
          take (tiltFilter, 1, 2, false, block.tiltShelf) &&
          take (harmonicHighPass, 0, 1, true, block.harmonicHighPass)))
        return false;

    block.curve1 = curve1.data();
    block.curve2 = curve2.data();
    block.left = audio.getWritePointer (0);
    block.right = audio.getWritePointer (1);
    block.blendAmounts = blendAmount.getBuffer();
    block.blendAmount = blendAmount.getOutput();
    block.harmonics = harmonicsAmount.getBuffer();
    block.direct = directAmount.getBuffer();
    block.n = n;

    // Picks from the same four cases the general path uses, so both paths blend the same way.
    if (blendAmount.isRamping())
        block.blend = Colour::Blend::ramp;
    else if (block.blendAmount == 1.0)
        block.blend = Colour::Blend::full;
    else if (block.blendAmount == 0.0)
        block.blend = Colour::Blend::none;
    else
        block.blend = Colour::Blend::constant;

    if (QNTExp::hasAVX2())
        Colour::runAVX2 (block);
    else
        Colour::run (block);

    return true;
}

void QNT0007ColourStage::process (QNTAudioBuffer<double>& audio, unsigned n) noexcept
{
    // Advanced before either path runs, so both the fused pass and the block passes read this
    // block's amount buffers.
    blendAmount.process (n);
    harmonicsAmount.process (n);
    directAmount.process (n);

    if (processPair (audio, n))
        return;

    // Three temporaries per channel, so that each filter runs over all channels at once.
    double* lows[2] = {};
    double* highs[2] = {};
    double* direct[2] = {};
    // Two slots, since the DSP is built only for one or two channels.
    double* x[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
    {
        lows[c] = scratch.getWritePointer (3 * c);
        highs[c] = scratch.getWritePointer (3 * c + 1);
        direct[c] = scratch.getWritePointer (3 * c + 2);
        x[c] = audio.getWritePointer (c);
    }

    // Saturation: soft-clip what lies above 125 Hz and blend the result in. The two 6 Hz filters are
    // complementary, so with a straight curve the sum would give the input back.
    for (unsigned c = 0; c < numChannels; ++c)
        std::copy (x[c], x[c] + n, lows[c]);

    filterChannels (lowsFilter, lows, n);

    for (unsigned c = 0; c < numChannels; ++c)
    {
        // highs = x − lows, the part above 125 Hz; direct starts as a copy of it.
        vQNT_simd->vSub (x[c], lows[c], highs[c], n);
        std::copy (highs[c], highs[c] + n, direct[c]);
    }

    filterChannels (directLowPass, direct, n);

    // The highs are shaped through curve t1 in place and then high-passed at 6 Hz, while direct
    // keeps their unshaped part below 6 Hz.
    for (unsigned c = 0; c < numChannels; ++c)
        vQNT_simd->vTabi (highs[c], QNT0007Tables::t1Scale, QNT0007Tables::t1Offset, QNT0007Tables::t1,
                          QNT0007Tables::t1Size, highs[c], n);

    filterChannels (shapedHighPass, highs, n);

    for (unsigned c = 0; c < numChannels; ++c)
    {
        // lows becomes lows + shaped highs + direct, which is the wet signal.
        vQNT_simd->vAdd (highs[c], lows[c], n);
        vQNT_simd->vAdd (direct[c], lows[c], n);

        if (blendAmount.isRamping())
        {
            // Computes x + blend·(wet − x) per sample while the amount ramps.
            vQNT_simd->vSub (lows[c], x[c], lows[c], n);
            vQNT_simd->vMul (blendAmount.getBuffer(), lows[c], n);
            vQNT_simd->vAdd (lows[c], x[c], n);
        }
        else if (blendAmount.getOutput() == 1.0)
        {
            std::copy (lows[c], lows[c] + n, x[c]);
        }
        else if (blendAmount.getOutput() != 0.0)
        {
            const double amount = blendAmount.getOutput();
            // x = amount·wet + (1 − amount)·x, so an amount of 0.125 gives 12.5% wet and 87.5%
            // dry. At 0, x is left untouched.
            vQNT_simd->vsMulsMulAdd (lows[c], amount, x[c], 1.0 - amount, x[c], n);
        }
    }

    // Harmonics: a tilted, shaped component added on top.
    for (unsigned c = 0; c < numChannels; ++c)
        std::copy (x[c], x[c] + n, lows[c]);

    // The blended signal passes through the 2 kHz low-pass and then the 200 Hz shelf before it is
    // shaped.
    filterChannels (tiltFilter, lows, n);

    for (unsigned c = 0; c < numChannels; ++c)
    {
        vQNT_simd->vTabi (lows[c], QNT0007Tables::t2Scale, QNT0007Tables::t2Offset, QNT0007Tables::t2,
                          QNT0007Tables::t2Size, highs[c], n);
        // highs = shaped·harmonics + tilted·direct per sample, with each weight taken from its own
        // smoother.
        vQNT_simd->vMulMulAdd (highs[c], harmonicsAmount.getBuffer(), lows[c], directAmount.getBuffer(), highs[c], n);
    }

    filterChannels (harmonicHighPass, highs, n);

    // x now holds the stage's output: the blended signal plus the high-passed harmonics.
    for (unsigned c = 0; c < numChannels; ++c)
        vQNT_simd->vAdd (highs[c], x[c], n);
}

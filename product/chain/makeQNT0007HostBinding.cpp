/*
 * Fills the host's product binding. It holds a factory that builds QNT0007DSP from the host
 * configuration and oversampling factor, a padding step that runs the DSP's latency sanitizer when
 * it has one, and the indices of the parameters the host treats specially.
 */
#include "product/chain/makeQNT0007HostBinding.h"

#include "product/chain/QNT0007DSP.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/chain/QNTLatencySanitizer.h"

QNTPublicDSP::ProductBinding makeQNT0007HostBinding()
{
    using P = QNT0007Parameters;
    QNTPublicDSP::ProductBinding binding;

    binding.makeDSP = [] (const QNTAbstractDSP::HostConfig& config,
                          unsigned oversamplingFactor) -> std::shared_ptr<QNTAbstractDSP>
    { return std::make_shared<QNT0007DSP> (config, oversamplingFactor); };

    // When the DSP has no sanitizer, the buffer is left as it is.
    binding.padLatency = [] (QNTAbstractDSP& dsp, QNTAudioBuffer<float>& buffer, unsigned frames)
    {
        if (auto* sanitizer = dsp.getLatencySanitizer())
            sanitizer->process (buffer, frames);
    };

    binding.indices.power = P::masterOnOff;
    binding.indices.hq = P::hqMode;
    binding.indices.resetMeters = P::resetMeters;
    binding.indices.preGain = P::preprocessInputGain;
    binding.indices.postGain = P::postprocessOutputGain;
    binding.indices.stereoOnly = {P::linkMode, P::linkSideGain, P::linkAmount};
    return binding;
}

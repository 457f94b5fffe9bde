#pragma once

#include "dsp/host/QNTPublicDSP.h"

/** What the DSP host needs from this product: a factory for the limiter at either rate, the
    latency padding of its oversampled instance, and the positions of "power", "hq", "rstm",
    "ppig", "ppog" and the stereo-link parameters. Any thread; the factory runs on the thread
    that builds an instance.
*/
QNTPublicDSP::ProductBinding makeQNT0007HostBinding();

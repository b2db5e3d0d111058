/*
 * Default loader that reads a sound file into the channel buffers and reports its rate, leaving
 * the decay data untouched.
 */
#include "dsp/convolution/ConvolutionReverb.h"

#include "libsndfile/include/sndfile_wrapper.h"

namespace Corvane::dsp
{

bool ConvolutionReverb::LoadImpulseFile(const std::string& name, SampleVector& left, SampleVector& right,
                                        float& sampleRate, std::optional<IrDecayData>& /*decay*/)
{
    SndfileWrapper file;
    if (!file.Open(name) || file.handle == nullptr)
        return false; // an empty name opens nothing
    const bool complete = file.ReadChannels(left, right, SndfileWrapper::kHammerCoreMaxMilliseconds);
    // Set even when the read was incomplete, so only the return value tells success.
    sampleRate = static_cast<float>(file.info.samplerate);
    return complete;
}

} // namespace Corvane::dsp

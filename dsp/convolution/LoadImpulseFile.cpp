#include "dsp/convolution/ConvolutionReverb.h"
#include "dsp/convolution/SndfileWrapper.h"

#include <algorithm>
#include <array>

namespace Corvane::dsp
{

bool ConvolutionReverb::LoadImpulseFile(const std::string& name, SampleVector& left, SampleVector& right,
                                        float& sampleRate, std::optional<IrDecayData>& /*decay*/)
{
    SndfileWrapper& wrapper = SndfileWrapper::GetInstance();
    SndfileWrapper::SampleFile file;
    if (!wrapper.open_impl(file, name, wrapper.sf_open))
        return false;
    if (!file.handle)
        return false; // an empty name opens nothing

    // At most 100 seconds.
    const sf_count_t limit = static_cast<sf_count_t>(file.info.samplerate) * 100000 / 1000;
    const sf_count_t frames = std::max<sf_count_t>(0, std::min(file.info.frames, limit));
    bool complete = false;
    if (file.info.channels == 1)
    {
        left.resize(static_cast<std::size_t>(frames));
        complete = wrapper.sf_readf_float(file.handle, left.data(), frames) == frames;
    }
    else if (file.info.channels == 2)
    {
        left.resize(static_cast<std::size_t>(frames));
        right.resize(static_cast<std::size_t>(frames));
        std::array<float, 2 * 512> chunk;
        sf_count_t done = 0;
        while (done < frames)
        {
            const sf_count_t wanted = std::min<sf_count_t>(512, frames - done);
            const sf_count_t read = wrapper.sf_readf_float(file.handle, chunk.data(), wanted);
            if (read <= 0)
                break;
            for (sf_count_t i = 0; i < read; ++i)
            {
                left[static_cast<std::size_t>(done + i)] = chunk[static_cast<std::size_t>(2 * i)];
                right[static_cast<std::size_t>(done + i)] = chunk[static_cast<std::size_t>(2 * i + 1)];
            }
            done += read;
        }
        complete = done == frames;
    }
    sampleRate = static_cast<float>(file.info.samplerate);
    file.Close();
    return complete;
}

} // namespace Corvane::dsp

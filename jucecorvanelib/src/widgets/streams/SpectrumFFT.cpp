#include "jucecorvanelib/src/widgets/streams/SpectrumFFT.h"

namespace Corvane::JuceCorvaneLib
{

void SpectrumFFT::SetSize(std::size_t length)
{
    if (length == GetSize())
        return;
    // The old plan goes first: two plans of the largest size need not live at once.
    mFft.reset();
    if (length > 0)
        mFft = std::make_unique<platform::ipp::RealFft>(length);
}

void SpectrumFFT::Forward(const float* input, float* output) const noexcept
{
    if (mFft)
        mFft->Forward(input, output);
}

} // namespace Corvane::JuceCorvaneLib

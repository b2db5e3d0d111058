#pragma once

#include "dsp/dynamics/Compressor.h"

#include <string>

namespace Corvane::Processor
{

/// The switchable output limiter: the compressor set for brick-wall limiting at -0.3 dBFS
/// with an infinite ratio, an immediate attack, a 500 ms release, one linked detector with a
/// smoothed level and a 0.1 ms look-ahead (4 samples at 44.1 and 48 kHz).
///
/// Run with two inputs and two outputs; its output is its input, delayed by the look-ahead,
/// times the computed gain. Its normalised "OutGainReduction" reads above 0.0016 when the
/// block reduced the gain by more than about 0.046 dB.
class Limiter : public dsp::Compressor
{
public:
    explicit Limiter(std::string name = "Limiter");
    ~Limiter() override;
};

} // namespace Corvane::Processor

/*
 * Designs one second-order section from a band's frequency, gain and width, and evaluates its
 * magnitude on the unit circle. A section is designed once and can then be evaluated at many
 * frequencies, since neither step keeps state. The axis text helper stands apart from both.
 */
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQSections.h"

#include <cmath>
#include <cstdio>

namespace Corvane::JuceCorvaneLib
{

double ParamEQSection::Magnitude(double w) const noexcept
{
    const double c = std::cos(w);
    const double s = std::sin(w);
    // This is cos(2w). Both polynomials are multiplied by z^2, which leaves the ratio's magnitude
    // alone because |z| is 1.
    const double c2 = c * c - s * s;
    const double numerator = std::hypot(b0 * c2 + b1 * c + b2, (2.0 * b0 * c + b1) * s);
    const double denominator = std::hypot(c2 + a1 * c + a2, (2.0 * c + a1) * s);
    return numerator / denominator;
}

ParamEQSection DesignParamEQSection(ParamEQBandKind kind, double frequency, double gain, double peakWidth) noexcept
{
    const double k = std::tan(frequency * kParamEQTanScale);
    const double k2 = k * k;
    const double sqrt2 = std::sqrt(2.0);
    const bool boost = gain > 1.0;
    // v is at least 1 for any positive gain: 0.5 and 2 both give 2. A gain of 0 would divide by
    // zero.
    const double v = boost ? gain : 1.0 / gain;
    // The band's own numerator n and denominator d in their boost form; a cut exchanges them,
    // and the inverse gain exchanges them once more.
    std::array<double, 3> n{};
    std::array<double, 3> d{};
    switch (kind)
    {
    case ParamEQBandKind::kLowShelf:
        n = {1.0 + std::sqrt(2.0 * v) * k + v * k2, 2.0 * (v * k2 - 1.0), 1.0 - std::sqrt(2.0 * v) * k + v * k2};
        d = {1.0 + sqrt2 * k + k2, 2.0 * (k2 - 1.0), 1.0 - sqrt2 * k + k2};
        break;
    case ParamEQBandKind::kHighShelf:
        n = {v + std::sqrt(2.0 * v) * k + k2, 2.0 * (k2 - v), v - std::sqrt(2.0 * v) * k + k2};
        d = {1.0 + sqrt2 * k + k2, 2.0 * (k2 - 1.0), 1.0 - sqrt2 * k + k2};
        break;
    case ParamEQBandKind::kPeak:
        n = {1.0 + v * peakWidth * k + k2, 2.0 * (k2 - 1.0), 1.0 - v * peakWidth * k + k2};
        d = {1.0 + peakWidth * k + k2, 2.0 * (k2 - 1.0), 1.0 - peakWidth * k + k2};
        break;
    }
    // A low shelf with gain 2 has d over n, so its level at 0 Hz is 4k2 / 8k2 = 0.5, the inverse
    // gain.
    const std::array<double, 3>& top = boost ? d : n;
    const std::array<double, 3>& bottom = boost ? n : d;
    return {top[0] / bottom[0], top[1] / bottom[0], top[2] / bottom[0], bottom[1] / bottom[0], bottom[2] / bottom[0]};
}

std::string FormatParamEQAxisValue(double value)
{
    const bool thousands = value >= 1000.0;
    double u = thousands ? value / 1000.0 : value;
    // Flooring precedes the whole-number test, so 1040 becomes 1.0 and prints "1K", while 1250
    // prints "1.2K".
    u = std::floor(u * 10.0) / 10.0;
    char text[64];
    if (u != std::floor(u))
        std::snprintf(text, sizeof text, "%.1f", u);
    else
        std::snprintf(text, sizeof text, "%.0f", u);
    return std::string(text) + (thousands ? "K" : "");
}

} // namespace Corvane::JuceCorvaneLib

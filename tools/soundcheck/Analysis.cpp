#include "tools/soundcheck/Analysis.h"

#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/RealFft.h"

#include <algorithm>
#include <cmath>

namespace Tessaro::SoundCheck
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

size_t PowerOfTwoAtLeast(size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

/// Hann weight of sample i of `length`.
double Hann(size_t i, size_t length)
{
    return 0.5 - 0.5 * std::cos(2.0 * kPi * (double(i) + 0.5) / double(length));
}

/// Strongest bin in [lo, hi] (bin numbers) that is a local maximum, refined by a parabola
/// through the log powers; false when the strongest bin lies on the range's edge.
bool Peak(const std::vector<double>& power, double lo, double hi, double& bin, double& value)
{
    const size_t a = size_t(std::max(1.0, std::ceil(lo))), b = size_t(std::min(double(power.size() - 2), hi));
    if (a >= b)
        return false;
    size_t best = a;
    for (size_t i = a; i <= b; ++i)
        if (power[i] > power[best])
            best = i;
    if (best == a || best == b || power[best] <= 0.0)
        return false;
    const double l = std::log(power[best - 1] + 1e-300), c = std::log(power[best]), r = std::log(power[best + 1] + 1e-300);
    const double d = l - 2.0 * c + r;
    const double offset = d < 0.0 ? 0.5 * (l - r) / d : 0.0;
    bin = double(best) + offset;
    value = std::exp(c - 0.25 * (l - r) * offset);
    return true;
}
} // namespace

std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t start, size_t length, size_t fftSize)
{
    const platform::ipp::RealFft fft(fftSize);
    platform::ipp::AlignedBuffer<float> buffer(fft.SpectrumFloats());
    for (size_t i = 0; i < length && start + i < x.size() && i < fftSize; ++i)
    {
        buffer[i] = float(Hann(i, length) * double(x[start + i]));
    }
    fft.Forward(buffer.Data(), buffer.Data());
    std::vector<double> power(fftSize / 2 + 1);
    for (size_t i = 0; i < power.size(); ++i)
        power[i] = double(buffer[2 * i]) * buffer[2 * i] + double(buffer[2 * i + 1]) * buffer[2 * i + 1];
    return power;
}

double FitInharmonicity(const std::vector<Partial>& partials, int maxNumber)
{
    // Least squares of y = a + b k^2 with y = (f_k / k)^2; B = b / a.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Partial& p : partials)
    {
        if (p.number > maxNumber || p.levelDb < -50.0)
            continue;
        const double k2 = double(p.number) * p.number, y = std::pow(p.frequency / p.number, 2.0);
        n += 1, sx += k2, sy += y, sxx += k2 * k2, sxy += k2 * y;
    }
    if (n < 3)
        return -1.0;
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
    return b / a;
}

std::vector<Partial> FindPartials(const std::vector<float>& x, double rate, double nominal, double maxHz)
{
    const size_t start = size_t(0.1 * rate);
    const size_t length = std::min(size_t(3.0 * rate), x.size() > start ? x.size() - start : 0);
    std::vector<Partial> found;
    if (length < size_t(0.2 * rate))
        return found;
    const size_t fftSize = PowerOfTwoAtLeast(2 * length);
    const std::vector<double> power = PowerSpectrum(x, start, length, fftSize);
    const double hzPerBin = rate / double(fftSize);
    double bin = 0, value = 0;
    if (!Peak(power, nominal * 0.97 / hzPerBin, nominal * 1.03 / hzPerBin, bin, value))
        return found;
    const double f1 = bin * hzPerBin;
    found.push_back({1, f1, value});
    double B = 0.0;
    for (int k = 2; k <= 200; ++k)
    {
        const double predicted = k * f1 * std::sqrt((1.0 + B * k * k) / (1.0 + B));
        if (predicted > maxHz || predicted > 0.45 * rate)
            break;
        if (Peak(power, (predicted - 0.25 * f1) / hzPerBin, (predicted + 0.25 * f1) / hzPerBin, bin, value))
            found.push_back({k, bin * hzPerBin, value});
        double strongest = 0.0;
        for (const Partial& p : found)
            strongest = std::max(strongest, p.levelDb);
        std::vector<Partial> scaled = found;
        for (Partial& p : scaled)
            p.levelDb = 10.0 * std::log10(p.levelDb / strongest);
        const double fitted = FitInharmonicity(scaled, 1000);
        if (fitted > 0.0 && k >= 4)
            B = fitted;
    }
    double strongest = 0.0;
    for (const Partial& p : found)
        strongest = std::max(strongest, p.levelDb);
    for (Partial& p : found)
        p.levelDb = 10.0 * std::log10(p.levelDb / strongest);
    // A peak far below the strongest is more likely a neighbour's leakage than a partial.
    found.erase(std::remove_if(found.begin(), found.end(), [](const Partial& p) { return p.levelDb < -80.0; }),
                found.end());
    return found;
}

std::vector<double> PartialEnvelope(const std::vector<float>& x, double rate, double frequency, double window)
{
    const size_t length = size_t(window * rate), hop = size_t(0.01 * rate);
    std::vector<double> weight(length);
    double sum = 0.0;
    for (size_t i = 0; i < length; ++i)
        sum += weight[i] = Hann(i, length);
    std::vector<double> envelope;
    const double w = 2.0 * kPi * frequency / rate;
    for (size_t centre = 0; centre + length / 2 <= x.size(); centre += hop)
    {
        const size_t start = centre >= length / 2 ? centre - length / 2 : 0;
        if (start + length > x.size())
            break;
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            const double v = weight[i] * x[start + i], phase = w * double(start + i);
            re += v * std::cos(phase);
            im -= v * std::sin(phase);
        }
        envelope.push_back(10.0 * std::log10((re * re + im * im) / (sum * sum) + 1e-30));
    }
    return envelope;
}

std::vector<double> LevelEnvelope(const std::vector<float>& x, double rate)
{
    const size_t length = size_t(0.02 * rate), hop = size_t(0.01 * rate);
    std::vector<double> envelope;
    for (size_t centre = 0; centre < x.size(); centre += hop)
    {
        const size_t start = centre >= length / 2 ? centre - length / 2 : 0;
        if (start + length > x.size())
            break;
        double e = 0.0;
        for (size_t i = 0; i < length; ++i)
            e += double(x[start + i]) * x[start + i];
        envelope.push_back(10.0 * std::log10(e / double(length) + 1e-30));
    }
    return envelope;
}

double DecayRate(const std::vector<double>& envelope, double t0, double t1)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = size_t(t0 / 0.01); i < envelope.size() && double(i) * 0.01 <= t1; ++i)
    {
        const double t = double(i) * 0.01;
        n += 1, sx += t, sy += envelope[i], sxx += t * t, sxy += t * envelope[i];
    }
    if (n < 3)
        return 0.0;
    return -(n * sxy - sx * sy) / (n * sxx - sx * sx);
}

double LevelDb(const std::vector<float>& x, double rate, double t0, double t1)
{
    double e = 0.0;
    size_t n = 0;
    for (size_t i = size_t(t0 * rate); i < x.size() && double(i) < t1 * rate; ++i, ++n)
        e += double(x[i]) * x[i];
    return n == 0 ? -300.0 : 10.0 * std::log10(e / double(n) + 1e-30);
}

double HarmonicCentroid(const std::vector<float>& x, double rate, const std::vector<Partial>& partials, double t0,
                        double t1)
{
    if (partials.empty())
        return 0.0;
    const size_t start = size_t(t0 * rate), length = size_t((t1 - t0) * rate);
    const size_t fftSize = PowerOfTwoAtLeast(2 * length);
    const std::vector<double> power = PowerSpectrum(x, start, length, fftSize);
    const double hzPerBin = rate / double(fftSize), reach = 0.25 * partials.front().frequency;
    double weighted = 0.0, total = 0.0;
    for (const Partial& p : partials)
    {
        double strongest = 0.0;
        for (size_t i = size_t(std::max(0.0, (p.frequency - reach) / hzPerBin));
             i < power.size() && double(i) * hzPerBin <= p.frequency + reach; ++i)
            strongest = std::max(strongest, power[i]);
        weighted += p.frequency * std::sqrt(strongest);
        total += std::sqrt(strongest);
    }
    return total > 0.0 ? weighted / total : 0.0;
}

size_t OnsetIndex(const std::vector<float>& x, double fraction)
{
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    const double threshold = fraction * double(peak);
    for (size_t i = 0; i < x.size(); ++i)
        if (peak > 0.0f && double(std::fabs(x[i])) > threshold)
            return i;
    return x.size();
}

std::vector<double> MagnitudeSpectrum(const std::vector<float>& x, size_t start, size_t length)
{
    // A plain DFT: the measures are defined at the window's own length, which need not be a
    // power of two. The twiddles come from one table, indexed by k n modulo the length.
    std::vector<double> windowed(length, 0.0), cosine(length), sine(length);
    for (size_t i = 0; i < length; ++i)
    {
        if (start + i < x.size())
            windowed[i] = Hann(i, length) * double(x[start + i]);
        cosine[i] = std::cos(2.0 * kPi * double(i) / double(length));
        sine[i] = std::sin(2.0 * kPi * double(i) / double(length));
    }
    std::vector<double> magnitude(length / 2 + 1, 0.0);
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        double re = 0.0, im = 0.0;
        size_t at = 0;
        for (size_t i = 0; i < length; ++i)
        {
            re += windowed[i] * cosine[at];
            im -= windowed[i] * sine[at];
            at += k;
            if (at >= length)
                at -= length;
        }
        magnitude[k] = std::sqrt(re * re + im * im);
    }
    return magnitude;
}

double HighBandShareDb(const std::vector<float>& x, double rate, size_t start, size_t length, double splitHz)
{
    const std::vector<double> magnitude = MagnitudeSpectrum(x, start, length);
    double high = 0.0, total = 0.0;
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        const double power = magnitude[k] * magnitude[k];
        total += power;
        if (double(k) * rate / double(length) > splitHz)
            high += power;
    }
    return total > 0.0 ? 10.0 * std::log10(high / total + 1e-30) : NAN;
}

double SpectralCentroid(const std::vector<float>& x, double rate, size_t start, size_t length, double loHz,
                        double hiHz)
{
    const std::vector<double> magnitude = MagnitudeSpectrum(x, start, length);
    double weighted = 0.0, total = 0.0;
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        const double f = double(k) * rate / double(length);
        if (f < loHz || f > hiHz)
            continue;
        weighted += f * magnitude[k];
        total += magnitude[k];
    }
    return total > 0.0 ? weighted / total : NAN;
}

double OffPartialShareDb(const std::vector<float>& x, double rate, const std::vector<Partial>& partials, double t0,
                         double length, double halfWidth)
{
    const size_t start = size_t(t0 * rate), n = size_t(length * rate);
    const size_t fftSize = PowerOfTwoAtLeast(4 * n);
    const std::vector<double> power = PowerSpectrum(x, start, n, fftSize);
    const double hzPerBin = rate / double(fftSize);
    std::vector<char> onPartial(power.size(), 0);
    for (const Partial& p : partials)
        for (size_t i = size_t(std::max(0.0, (p.frequency - halfWidth) / hzPerBin));
             i < power.size() && double(i) * hzPerBin <= p.frequency + halfWidth; ++i)
            onPartial[i] = 1;
    double off = 0.0, total = 0.0;
    for (size_t i = 0; i < power.size(); ++i)
    {
        if (double(i) * hzPerBin < 20.0)
            continue;
        total += power[i];
        if (!onPartial[i])
            off += power[i];
    }
    return total > 0.0 ? 10.0 * std::log10(off / total + 1e-30) : 0.0;
}

} // namespace Tessaro::SoundCheck

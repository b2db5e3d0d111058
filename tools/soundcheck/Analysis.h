#pragma once

// Measurements of one rendered note (mono, any rate): partial frequencies and the string's
// inharmonicity, the decay of a partial, the broadband level envelope, the spectral centroids
// (of the partials and of the whole spectrum), the share of energy that lies outside the
// partials and the share of power in a high band.

#include <cstddef>
#include <vector>

namespace Tessaro::SoundCheck
{

struct Partial
{
    int number = 0;
    double frequency = 0.0; ///< Hz
    double levelDb = 0.0;   ///< peak power re the strongest partial
};

/// Power spectrum (|X|^2) of `length` samples from `start`, Hann-windowed and zero-padded to
/// `fftSize` (a power of two); bins 0..fftSize/2.
std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t start, size_t length, size_t fftSize);

/// The partials of a note near `nominal` Hz, each searched where the partials found so far
/// predict it (f_k = k f1 sqrt(1 + B k^2)), from 0.1 s on, up to `maxHz`.
std::vector<Partial> FindPartials(const std::vector<float>& x, double rate, double nominal, double maxHz);

/// Inharmonicity B fitted to (f_k / k)^2 = f0^2 (1 + B k^2) over the partials within 50 dB of
/// the strongest (at most `maxNumber`); negative when fewer than three partials are usable.
double FitInharmonicity(const std::vector<Partial>& partials, int maxNumber);

/// Level in dB of a partial at `frequency` against time (complex demodulation, Hann window of
/// `window` s, every 10 ms): element i is the level at i * 10 ms.
std::vector<double> PartialEnvelope(const std::vector<float>& x, double rate, double frequency, double window);

/// Broadband level in dB in 10 ms steps (20 ms RMS windows).
std::vector<double> LevelEnvelope(const std::vector<float>& x, double rate);

/// Slope in dB/s of an envelope in 10 ms steps between t0 and t1 (least squares); positive
/// for a decay.
double DecayRate(const std::vector<double>& envelope, double t0, double t1);

/// RMS level in dB of [t0, t1) s.
double LevelDb(const std::vector<float>& x, double rate, double t0, double t1);

/// Harmonic spectral centroid in Hz of [t0, t1) s: the partials' frequencies weighted by their
/// amplitudes (each partial's strongest bin within a quarter of the fundamental of it), so that
/// the strike's noise does not count.
double HarmonicCentroid(const std::vector<float>& x, double rate, const std::vector<Partial>& partials, double t0,
                        double t1);

/// Index of the first sample whose magnitude is above `fraction` of the peak magnitude of `x`
/// (x.size() when `x` is silent).
size_t OnsetIndex(const std::vector<float>& x, double fraction);

/// Magnitudes |X(k)|, k = 0..length/2, of one DFT of exactly `length` samples from `start`
/// (Hann-windowed, no zero padding: bin k lies at k rate / length). Samples past the end of `x`
/// count as zero.
std::vector<double> MagnitudeSpectrum(const std::vector<float>& x, size_t start, size_t length);

/// Power above `splitHz` re all power, in dB, of one Hann-windowed DFT of `length` samples
/// from `start`.
double HighBandShareDb(const std::vector<float>& x, double rate, size_t start, size_t length, double splitHz);

/// Amplitude-weighted spectral centroid in Hz of the whole spectrum: sum f |X(f)| over
/// sum |X(f)| for loHz <= f <= hiHz, from one Hann-windowed DFT of `length` samples from `start`.
double SpectralCentroid(const std::vector<float>& x, double rate, size_t start, size_t length, double loHz,
                        double hiHz);

/// Energy outside +-`halfWidth` Hz of the given partials (and above 20 Hz), re the whole
/// energy, in dB, over [t0, t0 + length) s.
double OffPartialShareDb(const std::vector<float>& x, double rate, const std::vector<Partial>& partials, double t0,
                         double length, double halfWidth);

} // namespace Tessaro::SoundCheck

#pragma once

// The inner loops of the engine: banks of modal resonators stored as structures of arrays and
// advanced eight lanes at a time. Each mode is a complex phasor z <- c z (c = r e^{i w}); its
// imaginary part is the mode's sound. Arrays are 32-byte aligned and padded to whole groups.
//
// Every kernel is built twice, for the baseline instruction set and for AVX2/FMA; the table in
// use is chosen once, when the library is loaded (no per-call test, nothing the sanitizers
// cannot follow).

#include <cstdint>

namespace orro
{

constexpr int kLanes = 8;
constexpr int kMaxChunk = 64; ///< frames rendered per inner pass

/// Free modes are rendered in tiles of this many frames: each group keeps the powers
/// c^1..c^kTile of its coefficients, so the frames of a tile are independent products of the
/// state at the tile's start (no sample-to-sample dependency chain) and the state advances
/// once per tile.
constexpr int kTile = 8;
constexpr int kPowerFloatsPerGroup = kTile * 2 * kLanes; ///< {Re c^j, Im c^j} x 8 lanes, j = 1..kTile

struct ModalKernelTable
{
    /// Free ringing: advances the listed groups of eight modes over `frames` (<= kMaxChunk)
    /// frames and adds the sum of their imaginary parts to `out`. `powers` holds
    /// kPowerFloatsPerGroup floats per group: for j = 1..kTile, eight Re(c^j) then eight Im(c^j).
    void (*runFreeModes)(float* re, float* im, const float* powers, const uint8_t* groups, int groupCount, float* out,
                         int frames) noexcept;

    /// Driven resonators z <- c z + g x[n] (g real, per mode) over groups [firstGroup, endGroup);
    /// adds the imaginary parts to `out`.
    void (*runDrivenModes)(float* re, float* im, const float* cr, const float* ci, const float* inGain, int firstGroup,
                           int endGroup, const float* in, float* out, int frames) noexcept;

    /// Removes from `groups` every group whose modes all have |z|^2 below `floor` (their state is
    /// zeroed, so that a later strike starts them from rest); returns the new count and writes
    /// the energy (sum of |z|^2) of the groups kept.
    int (*retireQuietGroups)(float* re, float* im, uint8_t* groups, int groupCount, float floor,
                             float* energy) noexcept;

    /// Fills one group's kPowerFloatsPerGroup powers from its eight per-sample coefficients
    /// (computed in double, so that c^kTile is as exact as kTile single steps would be; the same
    /// result on every instruction set).
    void (*computePowers)(const float* cr, const float* ci, float* powers) noexcept;
};

/// The table chosen for this machine at load time.
const ModalKernelTable& ModalKernels() noexcept;
/// The baseline build (every x86-64 machine).
const ModalKernelTable& GenericModalKernels() noexcept;
/// The AVX2/FMA build, or null where the machine (or the compiler) has none.
const ModalKernelTable* Avx2ModalKernels() noexcept;

/// Sum of |z|^2 over `count` modes.
float ModeEnergy(const float* re, const float* im, int count) noexcept;

} // namespace orro

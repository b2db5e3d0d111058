/*
 * Converts a linear amplitude to a meter position by evaluating the first of several lines over
 * log10 whose lower bound the amplitude exceeds.
 */
#include "jucecorvanelib/src/widgets/meters/VuScale.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

float VuScale(float x) noexcept
{
    // Each piece is a line over log10(x); the bounds are -20, -30, -40, -50, -60 and -70 dB.
    struct Piece
    {
        float mAbove;
        float mSlope;
        float mOffset;
    };
    static constexpr Piece kPieces[] = {{0.1f, 0.5f, 1.0f},          {0.031622775f, 0.4f, 0.9f},
                                        {0.01f, 0.3f, 0.75f},        {0.0031622776f, 0.15f, 0.45f},
                                        {0.001f, 0.05f, 0.2f},       {0.00031622776f, 0.1f, 0.35f}};
    // The bounds descend, so the first hit is the right piece: 0.05 skips 0.1 and gives 0.4 *
    // -1.301 + 0.9, about 0.38.
    for (const Piece& piece : kPieces)
        if (x > piece.mAbove)
            return piece.mSlope * std::log10(x) + piece.mOffset;
    return 0.0f;
}

} // namespace Corvane::JuceCorvaneLib

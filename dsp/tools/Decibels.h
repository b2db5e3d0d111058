#pragma once

#include "platform/audiomath/Decibels.h"

// The level conversions live with the platform's audio formulas, which the modelling engine
// shares; the processor's code names them from here.

namespace Corvane::dsp
{

using ::platform::audiomath::AmplitudeToDb;
using ::platform::audiomath::DbToBellAmplitude;
using ::platform::audiomath::DbToGain;
using ::platform::audiomath::DbToGainFast;
using ::platform::audiomath::GainToDb;
using ::platform::audiomath::GainToDbFast;
using ::platform::audiomath::kLevelFloor;
using ::platform::audiomath::kLevelFloorDb;
using ::platform::audiomath::kNepersToDb;

} // namespace Corvane::dsp

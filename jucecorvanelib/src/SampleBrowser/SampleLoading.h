#pragma once

// What both generations of sample browser do when a sample is chosen: the length check of the
// path they write into a sample-path parameter, and the popup that reports a failed load.

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"

#include <string>

namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
{

/// Opens `popup` (when there is one) as an error titled "Loading failed" with the message
/// "Failed to load sample: <reason>" ("Failed to load sample." without a reason), fitted to the
/// message, and one "Ok" button that closes it.
void ShowLoadingFailed(DeclarativeUI::IMessagePopup* popup, const std::string& reason);

/// True when `path` fits a sample-path parameter (kMaxSamplePathBytes). A longer one is logged
/// on "sample" and reported through ShowLoadingFailed ("Sample path is too long.").
bool CheckSamplePathLength(const std::string& path, DeclarativeUI::IMessagePopup* popup);

} // namespace Corvane::JuceCorvaneLib::SampleBrowserFiles

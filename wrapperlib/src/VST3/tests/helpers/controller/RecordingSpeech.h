#pragma once

// A speech output that keeps every text it is asked to speak, in order.

#include "wrapperlib/src/VST3/SpeechOutput.h"

#include <string>
#include <vector>

namespace Corvane::WrapperLib::ControllerTesting
{

struct RecordingSpeech final : ISpeechOutput
{
    void Speak(const std::string& text) override { mSpoken.push_back(text); }
    std::vector<std::string> mSpoken;
};

} // namespace Corvane::WrapperLib::ControllerTesting

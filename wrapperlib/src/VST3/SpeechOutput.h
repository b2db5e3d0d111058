#pragma once

#include <string>

namespace Corvane::WrapperLib
{

/// Where the controller's spoken announcements go.
class ISpeechOutput
{
public:
    virtual ~ISpeechOutput() = default;
    /// Speaks a UTF-8 text; a text nothing can speak is dropped without an error.
    virtual void Speak(const std::string& text) = 0;
};

/// The system's voice: an accessibility announcement through JUCE (spoken by a screen reader
/// where JUCE has a backend for one) and, on Linux, where JUCE has none, speech-dispatcher.
ISpeechOutput& GetSystemSpeechOutput();

} // namespace Corvane::WrapperLib

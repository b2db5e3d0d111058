#include "wrapperlib/src/VST3/SpeechOutput.h"

#include "platform/linux/SpeechDispatcher.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::WrapperLib
{
namespace
{
class SystemSpeechOutput final : public ISpeechOutput
{
public:
    void Speak(const std::string& text) override
    {
        juce::AccessibilityHandler::postAnnouncement(JuceCorvaneLib::Utf8ToJuce(text),
                                                     juce::AccessibilityHandler::AnnouncementPriority::medium);
        platform::SpeechDispatcher::GetInstance().Speak(text);
    }
};
} // namespace

ISpeechOutput& GetSystemSpeechOutput()
{
    static SystemSpeechOutput output;
    return output;
}

} // namespace Corvane::WrapperLib

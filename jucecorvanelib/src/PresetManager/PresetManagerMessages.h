#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

/// Carries the preset manager's messages to the message thread and dispatches them there:
/// code 0 preset state, 1 current preset, 2 preset list; other codes are ignored.
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    /// One message: its code.
    class Message : public juce::Message
    {
    public:
        explicit Message(std::int32_t code) noexcept;
        std::int32_t GetCode() const noexcept { return mCode; }

    private:
        std::int32_t mCode;
    };

    explicit IPresetManagerMessageListener(IPresetManager& manager) noexcept;
    void handleMessage(const juce::Message& message) override;

private:
    IPresetManager& mManager;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// A look-and-feel that records its corner-resizer calls, for the corner tests.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class ResizerLook : public juce::LookAndFeel_V4
{
public:
    struct Call
    {
        int w, h;
        bool over, down;
        bool operator==(const Call&) const = default;
    };
    void drawCornerResizer(juce::Graphics&, int w, int h, bool over, bool down) override
    {
        mCalls.push_back({w, h, over, down});
    }
    std::vector<Call> mCalls;
};

} // namespace Corvane::JuceCorvaneLib::test

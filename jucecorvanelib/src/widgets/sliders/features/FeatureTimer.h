#pragma once

// Two small JUCE adapters that call function objects: a timer and a mouse listener. The
// animated slider features drive their animations with them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvane::JuceCorvaneLib
{

/// A JUCE timer whose tick calls a function object (when set). Stops when destroyed.
class Timer : public juce::Timer
{
public:
    Timer() = default;
    explicit Timer(std::function<void()> callback) : mCallback(std::move(callback)) {}
    ~Timer() override { stopTimer(); }

    void timerCallback() override
    {
        if (mCallback)
            mCallback();
    }

    std::function<void()> mCallback;
};

/// A JUCE mouse listener that forwards enter, exit, down, drag and up to function objects
/// (each when set); the other callbacks do nothing.
class MouseListener : public juce::MouseListener
{
public:
    using Callback = std::function<void(const juce::MouseEvent&)>;

    void mouseEnter(const juce::MouseEvent& event) override { Call(mOnEnter, event); }
    void mouseExit(const juce::MouseEvent& event) override { Call(mOnExit, event); }
    void mouseDown(const juce::MouseEvent& event) override { Call(mOnDown, event); }
    void mouseDrag(const juce::MouseEvent& event) override { Call(mOnDrag, event); }
    void mouseUp(const juce::MouseEvent& event) override { Call(mOnUp, event); }

    Callback mOnEnter;
    Callback mOnExit;
    Callback mOnDown;
    Callback mOnDrag;
    Callback mOnUp;

private:
    static void Call(const Callback& callback, const juce::MouseEvent& event)
    {
        if (callback)
            callback(event);
    }
};

} // namespace Corvane::JuceCorvaneLib

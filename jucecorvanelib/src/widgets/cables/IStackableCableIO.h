#pragma once

// The stacking state of a patch-cable socket: how many cables it holds and may hold, and the
// highlight ring a cable manager switches on while a cable could be plugged into it.

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

class IStackableCableIO
{
public:
    IStackableCableIO(int cableState, int capacity) : mCableState(cableState), mCapacity(capacity) {}
    virtual ~IStackableCableIO() = default;

    /// Plugs one more cable in; returns the new cable's position in the stack (0 for the first).
    virtual int PushCable() = 0;
    virtual void PopCable() = 0;
    virtual bool CanPushCable() const = 0;
    virtual int GetCableCount() const = 0;

    bool IsHighlighted() const noexcept { return mHighlighted; }
    void SetHighlighted(bool on) noexcept { mHighlighted = on; }
    bool IsEmphasised() const noexcept { return mEmphasised; }
    void SetEmphasised(bool on) noexcept { mEmphasised = on; }
    int GetCapacity() const noexcept { return mCapacity; }

protected:
    bool mHighlighted = false;
    bool mEmphasised = false;
    /// Input: 1 while free, 0 while a cable is plugged. Output: the number of stacked cables.
    int mCableState;
    int mCapacity;
};

/// The slot through which the GUI sets the ring's colour (a colour text).
inline constexpr const char* kHighlightColourSlot = "SetHighlightColor";
/// Registers kHighlightColourSlot on `slots`, writing `colour`; a malformed text is logged and
/// leaves the colour as it was.
void RegisterHighlightColourSlot(DeclarativeUI::Slots& slots, juce::Colour& colour);

/// The ring drawn over a highlighted socket of size `bounds`: a circle of a third of the smaller
/// side, lighter and thicker when emphasised.
void DrawStackableHighlight(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour, bool emphasised);

/// A socket class (CableInput or CableOutput) with the stacking state, the ring it draws (and
/// nothing else) and the slot that sets the ring's colour.
template <class Socket>
class StackableSocket : public Socket, public IStackableCableIO
{
public:
    template <class... SocketArgs>
    StackableSocket(int cableState, int capacity, juce::Colour highlight, SocketArgs&&... socketArgs)
        : Socket(std::forward<SocketArgs>(socketArgs)...), IStackableCableIO(cableState, capacity),
          mHighlightColour(highlight)
    {
    }

    bool CreateSlot(const std::string& name) override
    {
        if (name != kHighlightColourSlot)
            return Socket::CreateSlot(name);
        RegisterHighlightColourSlot(*this, mHighlightColour);
        return true;
    }
    void DrawComponent(juce::Graphics& g) override
    {
        if (mHighlighted)
            DrawStackableHighlight(g, this->getLocalBounds(), mHighlightColour, mEmphasised);
    }

    juce::Colour GetHighlightColour() const noexcept { return mHighlightColour; }

private:
    juce::Colour mHighlightColour;
};

} // namespace Corvane::JuceCorvaneLib

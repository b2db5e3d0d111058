#pragma once

// The "component-flasher" action: one colour attribute of each registered component blends
// towards a flash colour and back (fade in, hold, fade out), one step per timer tick. Built
// from its GUI element, or by a widget that registers its own components and flashes one of
// them. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The settings of a flasher and the state of its running flash.
struct ComponentFlasherAttributes
{
    enum Phase : int
    {
        kFadeIn = 0,
        kHold = 1,
        kFadeOut = 2
    };

    std::uint32_t mFlashColour = 0xFFFFFFFFu; ///< the default flash colour; alpha byte 0xFF
    float mFlashAmount = 1.0f;                ///< how far a full flash goes towards it, 0..1
    unsigned mFadeInTicks = 0;
    unsigned mHoldTicks = 0;
    unsigned mFadeOutTicks = 1;
    int mRefreshRate = 20; ///< ticks per second; below 1 ticks as 1
    int mCounter = 0;      ///< position in the current phase
    int mPhase = kFadeIn;
    bool mRefreshColourOnFlash = true; ///< re-read each component's own colour when a flash starts
};

class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    /// Stands for "no colour given": the flasher's own colour and amount apply.
    static constexpr std::uint32_t kNoColour = 0x00FFFFFFu;

    /// One registered component.
    struct Entry
    {
        std::string mAttribute;     ///< the colour attribute that flashes
        std::uint32_t mFlashColour; ///< alpha byte 0xFF
        float mFlashAmount;
        std::uint32_t mRestColour;    ///< the attribute's own colour, written back at the end
        std::uint32_t mCurrentColour; ///< the colour this flasher wrote last
        bool mActive = false;         ///< this flasher drives the component
    };

    /// Reads a "component-flasher" element; faults of the element throw CException.
    static ComponentFlasher* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    /// The ticks of `ms` milliseconds at `refreshRate` Hz (truncated; negative times give 0).
    static unsigned TicksOf(double ms, int refreshRate) noexcept;

    /// Copies the record; registers "FinishFlash", "FlashComponents" and "FlashComponentsInt".
    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    /// Registers `component` (replacing its entry) for its colour attribute `attribute`, flashing
    /// in `colour` at amount alpha / 255, or in the flasher's colour when it is kNoColour. Nothing
    /// without a component; an attribute that is not a writable colour is logged and refused.
    void AddComponent(DeclarativeUI::SmartComponent* component, const std::string& attribute,
                      std::uint32_t colour = kNoColour);
    /// Finishes the running flash and flashes every registered component.
    void FlashComponents();
    /// Finishes the running flash and flashes `component` alone (nothing when unregistered).
    void FlashComponent(DeclarativeUI::SmartComponent* component);
    /// Stops the timer and writes the rest colour back into every component still flashing.
    void FinishFlash();
    /// One step of the running flash.
    void timerCallback() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::map<DeclarativeUI::SmartComponent*, Entry>& GetEntries() const noexcept { return mEntries; }
    /// The timer period: 1000 / refresh rate ms, truncated.
    int GetPeriodMs() const noexcept;

private:
    void StartPhases() noexcept;
    float Proportion(const Entry& entry) const noexcept;
    /// Reads rest colour (when asked), blends, writes and marks the entry active.
    void StartEntry(DeclarativeUI::SmartComponent& component, Entry& entry, bool rereadRest);
    static std::uint32_t ReadColour(const DeclarativeUI::SmartComponent& component, const std::string& attribute);
    static void WriteColour(DeclarativeUI::SmartComponent& component, const std::string& attribute,
                            std::uint32_t colour);

    std::map<DeclarativeUI::SmartComponent*, Entry> mEntries;
};

} // namespace Corvane::JuceCorvaneLib

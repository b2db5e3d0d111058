/*
 * Drives a timed colour blend on registered components through a phase and a tick counter shared
 * by all entries. Create validates the element and registers its children; a flash then sets the
 * phase, writes a first colour to each chosen component and starts the timer. Each tick moves the
 * counter, derives a proportion from it and blends from the rest colour towards the flash colour.
 * An entry stays active only while its component still shows the colour written last, so a change
 * from elsewhere ends the flash for that component.
 */
#include "jucecorvanelib/src/actions/ComponentFlasher.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "ComponentFlasher";

/// The entry of a colour attribute that can be written, or null.
const AttributeInfo* WritableColour(const SmartComponent& component, const std::string& attribute)
{
    const auto& attributes = component.GetAttributesDescription().GetAttributes();
    const auto found = attributes.find(attribute);
    if (found == attributes.end())
        return nullptr;
    const AttributeInfo& info = found->second;
    // Both accessors are required, because a flash reads the colour back on each tick before it
    // writes the next one.
    const bool writable = (info.mFlags & AttributeInfo::kReadOnly) == 0 && info.mSetter && info.mGetter;
    return info.mType == AttributeType::Colour && writable ? &info : nullptr;
}

std::uint32_t Blend(std::uint32_t rest, std::uint32_t flash, float proportion)
{
    return juce::Colour(rest).interpolatedWith(juce::Colour(flash), proportion).getARGB();
}
} // namespace

// Example: 250 ms at 20 Hz gives 250 * 20 / 1000 = 5 ticks, and 40 ms gives 0. The negated
// comparison also sends NaN to 0. The time is capped at the 32-bit maximum first, so the 64-bit
// product cannot overflow.
unsigned ComponentFlasher::TicksOf(double ms, int refreshRate) noexcept
{
    if (!(ms > 0.0) || refreshRate < 1)
        return 0;
    const double whole = std::min(std::trunc(ms), static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
    const std::uint64_t ticks = static_cast<std::uint64_t>(whole) * static_cast<std::uint64_t>(refreshRate) / 1000u;
    return static_cast<unsigned>(std::min<std::uint64_t>(ticks, std::numeric_limits<unsigned>::max()));
}

ComponentFlasher* ComponentFlasher::Create(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared, true);
    ComponentFlasherAttributes record;
    record.mRefreshRate = attributes.Int("refresh-rate", 20);
    if (record.mRefreshRate < 1)
        ThrowActionError("[ComponentFlasher] refresh-rate must be at least 1", kClass, __LINE__);
    record.mFadeInTicks = TicksOf(attributes.Number("fade-in", 0.0), record.mRefreshRate);
    record.mHoldTicks = TicksOf(attributes.Number("hold", 0.0), record.mRefreshRate);
    // At least one tick, so that the countdown passes through a step that reaches 0; that step is
    // the one that writes the rest colour back.
    record.mFadeOutTicks = std::max(1u, TicksOf(attributes.Number("fade-out", 1000.0), record.mRefreshRate));
    record.mRefreshColourOnFlash = attributes.FlagOrConstant("refresh-comp-color-on-flash", true);
    const juce::Colour colour =
        GetOptionalColourAttribute("flash-color", element, nullptr, juce::Colour(0xFFFFFFFFu), shared);
    // The alpha of the colour is the strength of the flash, not a transparency: alpha 0x80 gives
    // 128 / 255, about 0.5, so the blend stops half way. The colour itself is kept opaque.
    record.mFlashAmount = static_cast<float>(colour.getAlpha()) / 255.0f;
    record.mFlashColour = colour.withAlpha(static_cast<juce::uint8>(0xFF)).getARGB();

    // Owned here until the end, so a child that throws does not leak the flasher; the caller takes
    // over the released pointer.
    auto flasher = std::make_unique<ComponentFlasher>(name, record);
    ForEachChildNamed(
        element, "smartcomponent",
        [&](const XmlNode* child)
        {
            const ActionAttributes item(child, shared);
            SmartComponent& component =
                item.RequiredComponent("title", "[ComponentFlasher] Unknown component ", kClass, __LINE__);
            const std::string type = item.Required("flash-type", kClass, __LINE__);
            if (component.GetAttributesDescription().GetAttributes().count(type) == 0)
                ThrowActionError("[ComponentFlasher] Unknown flash-type in component-flasher " + name + ": " + type,
                                 kClass, __LINE__);
            if (WritableColour(component, type) == nullptr)
                ThrowActionError("[ComponentFlasher] Attribute " + type + " for SmartComponent " +
                                     item.Text("title") + " is not a color or is read only",
                                 kClass, __LINE__);
            // A child without its own colour yields kNoColour, which makes AddComponent fall back
            // to the flasher's colour and amount.
            const juce::Colour own =
                GetOptionalColourAttribute("flash-color", child, nullptr, juce::Colour(kNoColour), shared);
            flasher->AddComponent(&component, type, own.getARGB());
        });
    return flasher.release();
}

ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(name), ComponentFlasherAttributes(attributes)
{
    RegisterSlot<void()>("FinishFlash", [this] { FinishFlash(); });
    RegisterSlot<void()>("FlashComponents", [this] { FlashComponents(); });
    RegisterSlot<void(int)>("FlashComponentsInt", [this](int) { FlashComponents(); });
}

ComponentFlasher::~ComponentFlasher()
{
    stopTimer();
}

int ComponentFlasher::GetPeriodMs() const noexcept
{
    // 20 Hz gives 50 ms and 60 Hz gives 16 ms. Rates above 1000 Hz would truncate to 0, hence the
    // lower bound of 1.
    return std::max(1, static_cast<int>(1000.0 / static_cast<double>(std::max(1, mRefreshRate))));
}

std::uint32_t ComponentFlasher::ReadColour(const SmartComponent& component, const std::string& attribute)
{
    // Calls the getter unchecked: AddComponent admits an attribute only after WritableColour has
    // found its getter and setter.
    const AttributeInfo& info = component.GetAttributesDescription().GetAttributeInfo(attribute);
    return info.mGetter(component).ToColour().getARGB();
}

void ComponentFlasher::WriteColour(SmartComponent& component, const std::string& attribute, std::uint32_t colour)
{
    const AttributeInfo& info = component.GetAttributesDescription().GetAttributeInfo(attribute);
    info.mSetter(component, AttributeValue(juce::Colour(colour)));
    component.repaint();
}

void ComponentFlasher::AddComponent(SmartComponent* component, const std::string& attribute, std::uint32_t colour)
{
    if (component == nullptr)
        return;
    if (WritableColour(*component, attribute) == nullptr)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[ComponentFlasher] Attribute ", attribute, " for SmartComponent ",
                                component->getName().toStdString(), " is not a color or is read only");
        return;
    }
    Entry entry;
    entry.mAttribute = attribute;
    if (colour == kNoColour)
    {
        entry.mFlashColour = mFlashColour;
        entry.mFlashAmount = mFlashAmount;
    }
    else
    {
        entry.mFlashColour = colour | 0xFF000000u;
        entry.mFlashAmount = static_cast<float>(colour >> 24) / 255.0f;
    }
    // Read at registration as well, because this is the rest colour FlashComponents uses when
    // mRefreshColourOnFlash is off.
    entry.mRestColour = entry.mCurrentColour = ReadColour(*component, attribute);
    mEntries.insert_or_assign(component, entry);
    component->AddListener(this);
}

void ComponentFlasher::StartPhases() noexcept
{
    mCounter = 0;
    if (mFadeInTicks > 0)
        mPhase = kFadeIn;
    else if (mHoldTicks > 0)
        mPhase = kHold;
    else
    {
        mPhase = kFadeOut;
        // The fade-out counts down, so it starts at its full tick count, where Proportion gives
        // the full amount. The value is capped to fit the int counter.
        mCounter = static_cast<int>(std::min<unsigned>(mFadeOutTicks, std::numeric_limits<int>::max()));
    }
}

// One formula serves both fades, since the counter rises during the fade-in and falls during the
// fade-out. Example: counter 2 of 5 ticks with amount 0.5 gives 2 * 0.5 / 5 = 0.2. Hold has no
// ramp and returns the full amount.
float ComponentFlasher::Proportion(const Entry& entry) const noexcept
{
    const unsigned ticks = mPhase == kFadeIn ? mFadeInTicks : mPhase == kFadeOut ? mFadeOutTicks : 0u;
    if (mPhase == kHold || ticks == 0)
        return entry.mFlashAmount;
    return static_cast<float>(static_cast<double>(mCounter) * entry.mFlashAmount / static_cast<double>(ticks));
}

// Needs StartPhases to have run, because Proportion reads the phase and counter it sets. With a
// fade-in the counter is 0, so this first write is the rest colour itself.
void ComponentFlasher::StartEntry(SmartComponent& component, Entry& entry, bool rereadRest)
{
    if (rereadRest)
        entry.mRestColour = ReadColour(component, entry.mAttribute);
    entry.mCurrentColour = Blend(entry.mRestColour, entry.mFlashColour, Proportion(entry));
    entry.mActive = true;
    WriteColour(component, entry.mAttribute, entry.mCurrentColour);
}

void ComponentFlasher::FlashComponents()
{
    // Comes before the colours are read again; otherwise a half-blended colour of the running
    // flash would be taken as the new rest colour.
    FinishFlash();
    StartPhases();
    for (auto& [component, entry] : mEntries)
        StartEntry(*component, entry, mRefreshColourOnFlash);
    startTimer(GetPeriodMs());
}

void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    // Looked up before anything is stopped, so an unregistered component leaves a running flash
    // undisturbed.
    const auto found = mEntries.find(component);
    if (found == mEntries.end())
        return;
    FinishFlash();
    StartPhases();
    // Reads the rest colour again whatever mRefreshColourOnFlash says.
    StartEntry(*component, found->second, true);
    startTimer(GetPeriodMs());
}

void ComponentFlasher::FinishFlash()
{
    stopTimer();
    mCounter = 0;
    for (auto& [component, entry] : mEntries)
        if (entry.mActive)
            WriteColour(*component, entry.mAttribute, entry.mRestColour);
}

void ComponentFlasher::timerCallback()
{
    const auto ticks = [](unsigned count) { return static_cast<int>(std::min<unsigned>(count, std::numeric_limits<int>::max())); };
    // The phase changes come before the step, and they can chain: with no hold ticks, the end of
    // the fade-in goes through hold into the fade-out within one call. Example with 2 fade-in, 1
    // hold and 2 fade-out ticks: the steps show 1/2, full, full, 1/2 and 0 of the amount, and the
    // sixth call stops the timer.
    if (mPhase == kFadeIn && mCounter >= ticks(mFadeInTicks))
    {
        mPhase = kHold;
        mCounter = 0;
    }
    if (mPhase == kHold && mCounter >= ticks(mHoldTicks))
    {
        mPhase = kFadeOut;
        mCounter = ticks(mFadeOutTicks);
    }
    if (mPhase != kFadeOut)
        ++mCounter;
    else if (mCounter == 0)
    {
        stopTimer();
        return;
    }
    else
        --mCounter;

    for (auto& [component, entry] : mEntries)
    {
        if (!entry.mActive)
            continue;
        // The comparison is exact, so a setter that stores a slightly different colour also counts
        // as a foreign change and ends the flash for this entry.
        if (ReadColour(*component, entry.mAttribute) != entry.mCurrentColour)
        {
            // Something else changed the colour meanwhile: it keeps it.
            entry.mActive = false;
            continue;
        }
        entry.mCurrentColour = Blend(entry.mRestColour, entry.mFlashColour, Proportion(entry));
        WriteColour(*component, entry.mAttribute, entry.mCurrentColour);
        // Proportion was 0 for this write, so the component has its rest colour again and can be
        // let go.
        if (mPhase == kFadeOut && mCounter == 0)
            entry.mActive = false;
    }
}

void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component)
{
    // The map holds bare pointers, so the entry must go before a later tick or flash reaches the
    // dead component.
    mEntries.erase(component);
}

} // namespace Corvane::JuceCorvaneLib

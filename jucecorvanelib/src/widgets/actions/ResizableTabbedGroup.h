#pragma once

// The "resizable_tabbed_group" actions: tabbed groups whose pages differ in size and whose
// surrounding component (the base) takes the size of the page shown plus fixed margins. Every
// page shows one component. Message thread only.

#include "jucecorvanelib/src/widgets/actions/TabbedGroupControlled.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The base-fitting part of both resizable groups.
class ResizableTabbedGroupBase
{
public:
    static constexpr int kResizeWidth = 1;
    static constexpr int kResizeHeight = 2;

    virtual ~ResizableTabbedGroupBase() = default;
    /// The base and its margins; a margin of 0 or less takes the base's current size.
    virtual void SetBaseComponent(DeclarativeUI::SmartComponent* base, int width, int height);
    /// "base-component" (as written), "base-w", "base-h" and "resize-flags".
    void ReadBaseAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// The base takes `page`'s size plus the margins along the axes the flags name.
    void FitBase(DeclarativeUI::SmartComponent* page);

    DeclarativeUI::SmartComponent* GetBaseComponent() const noexcept { return mBase; }
    DeclarativeUI::SmartComponent* GetCurrentComponent() const noexcept { return mCurrent; }

protected:
    /// The group listens to its base, so that it hears when the base goes away.
    virtual void WatchBase(DeclarativeUI::SmartComponent& base) = 0;
    /// The component now shown: a visible off component, else the first visible first component.
    static DeclarativeUI::SmartComponent* ShownComponent(const TabbedGroup& group);
    /// The base went away: only the resizing stops. False for another component.
    bool ForgetBase(DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SmartComponent* mBase = nullptr;
    int mBaseWidth = 0;
    int mBaseHeight = 0;
    int mResizeFlags = kResizeHeight;
    DeclarativeUI::SmartComponent* mCurrent = nullptr;
};

class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    explicit ResizableTabbedGroup(const std::string& title) : TabbedGroup(title) {}

    void SetActive(int index, bool byClick) override;
    void SetSinglePageState(bool on) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /// Refuses pages of more than one component.
    void onAllGUILoaded() override;

protected:
    void WatchBase(DeclarativeUI::SmartComponent& base) override { base.AddListener(this); }
};

class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void WatchBase(DeclarativeUI::SmartComponent& base) override { base.AddListener(this); }
};

} // namespace Corvane::JuceCorvaneLib

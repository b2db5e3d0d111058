#pragma once

// Pointing the user at chosen controls. A HighlightContainer ("highlightcontainer") wraps one
// control and optionally a label; four parameters say whether highlights are shown, edited or
// hovered and hold the control's mark (a pair of floats, (-1, -1) for none). Shown and marked,
// the control and its label take the highlight; in edit mode a small toggle marks or unmarks
// the control. The HighlightOverlay ("highlight_overlay", named "Highlight Overlay") darkens
// the whole view except the marked containers and a list of always-visible components.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class Highlightable;
class HighlightOverlay;

class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlledWithParamList,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : int
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3
    };
    enum Method : int
    {
        kKnob = 0,
        kBorder = 1,
        kNone = 2
    };
    enum LabelMethod : int
    {
        kTextColour = 0,
        kToggle = 1,
        kOpenClose = 2
    };

    HighlightContainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       DeclarativeUI::ParamListInfo&& info, std::string compName, std::string labelName);
    ~HighlightContainer() override;

    static HighlightContainer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    /// The container's own enter and exit are handled as other components' are.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;

    virtual void UpdateBackground();
    virtual void SetHovering(bool hovering);
    virtual void UpdateEditButton();
    /// The attributes, then the registration with the overlay; faults throw CException.
    virtual void ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    bool IsHighlighted();
    bool IsMarked();
    void SetRegion(float start, float end);
    void RemoveHighlight() { SetRegion(-1.0f, -1.0f); }

    Button* GetEditButton() const noexcept { return mEditButton; }
    SmartComponent* GetComp() const noexcept { return mComp; }
    SmartComponent* GetLabel() const noexcept { return mLabel; }
    bool IsHovering() const noexcept { return mHovering; }
    /// What listens to the desktop's mouse events while hovering.
    juce::MouseListener& GetGlobalMouseListener() noexcept { return mGlobalMouse; }
    int GetMethod() const noexcept { return mMethod; }
    juce::Colour GetHighlightColour() const noexcept { return mHighlightColour; }
    /// Finds the component under a screen position for a descendant's mouse exit; none set: the
    /// desktop's component there.
    using ComponentFinder = std::function<juce::Component*(juce::Point<int> screenPosition)>;
    void SetComponentFinder(ComponentFinder finder) { mFindComponentAt = std::move(finder); }

private:
    float Value(Role role);
    std::int32_t RoleId(Role role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    void ApplyHighlight();
    void UpdateHasHighlight();
    void PlaceEditButton();
    void ListenToDescendants(SmartComponent& parent, bool listen);
    bool Inside(juce::Point<int> p, int margin) const;
    /// The hover handling of an enter or an exit seen anywhere while listening, or on the container.
    void HoverEnter(const juce::MouseEvent& event);
    void HoverExit(const juce::MouseEvent& event);
    /// The desktop's mouse events while hovering: only enters and exits of other components count.
    struct GlobalMouse : juce::MouseListener
    {
        explicit GlobalMouse(HighlightContainer& owner) : mOwner(owner) {}
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        HighlightContainer& mOwner;
    };

    juce::Colour mNormalBorderColour{0x00FFFFFFu};
    juce::Colour mHighlightColour{0xFFFFFF00u};
    std::string mCompName;
    std::string mLabelName;
    Button* mEditButton = nullptr;
    /// Until it is added as a child.
    std::unique_ptr<Button> mOwnedEditButton;
    int mEditBounds[4] = {-1, -1, -1, -1};
    SmartComponent* mComp = nullptr;
    SmartComponent* mLabel = nullptr;
    Highlightable* mHighlightable = nullptr;
    juce::Colour mSavedCompColour{0x00FFFFFFu};
    juce::Colour mSavedLabelColour{0x00FFFFFFu};
    juce::Colour mHighlightedBackground{0x90000000u};
    bool mHovering = false;
    bool mHasHighlight = false;
    int mMethod = kKnob;
    int mLabelMethod = kTextColour;
    bool mHoverOnly = false;
    /// Emits 1 or 0 (the signal signatures carry no bool).
    std::unique_ptr<boost::signals2::signal<void(int)>> mHasHighlightSignal;
    DeclarativeUI::SShared* mShared = nullptr;
    GlobalMouse mGlobalMouse{*this};
    juce::Component::SafePointer<HighlightOverlay> mOverlay;
    ComponentFinder mFindComponentAt;
};

class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";
    static constexpr const char* kTipsName = "SD Tips Overlay";

    explicit HighlightOverlay(const std::string& name);

    static HighlightOverlay* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void OpenComponent() override;
    void CloseComponent() override;

    /// Takes out of `area` (overlay coordinates) the marked, showing containers and the showing LEDs.
    virtual void SubtractHoles(juce::RectangleList<float>& area);

    void AddContainer(HighlightContainer* container);
    void RemoveContainer(HighlightContainer* container);
    const std::vector<std::string>& GetLedNames() const noexcept { return mLedNames; }
    const std::vector<SmartComponent*>& GetLeds() const noexcept { return mLeds; }
    /// The area drawn dark, in overlay coordinates.
    juce::RectangleList<float> GetDarkArea();

private:
    std::vector<juce::Component::SafePointer<HighlightContainer>> mContainers;
    std::vector<SmartComponent*> mLeds;
    std::vector<std::string> mLedNames;
    DeclarativeUI::SShared* mShared = nullptr;
};

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"

#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/modulation/DestinationEditorBase.h"

#include "basictools/common/CException.h"


namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ModulationDragSourceDisplay;

ModulationDragSource::ModulationDragSource(const std::string& name, const XmlNode* element,
                                           DeclarativeUI::SShared& shared)
    : Button(name, Button::GetToggleAttribute(element, shared).mToggleable),
      MouseEnterGroup(static_cast<juce::Component&>(*this)), mShared(shared)
{
    SetToggleAttributes(Button::GetToggleAttribute(element, shared));
    const XmlNode* style = shared.GetStyleNode(element);
    XMLUtils::CheckRequiredAttribute(FindAttribute("source-index", element, style), __FILE__, __LINE__,
                                     "source-index", "");
    mSourceIndex = static_cast<std::uint8_t>(
        XMLUtils::GetAttributeUInt("source-index", element, style, 0, shared.mDoubleConstants, 255));
    mDestinationEditorName = shared.GetAttribute("destination-editor-name", element, style, "");
    mShowDisplayOnHover = GetOptionalBoolAttributeOrConstant("show-display-comp-on-hover", element, style, false,
                                                             shared.mDoubleConstants);
}

ModulationDragSource::~ModulationDragSource()
{
    stopTimer(kDragStartTimer);
    stopTimer(kDraggedOverTimer);
    if (mDisplay != nullptr)
        mDisplay->SetSource(nullptr);
}

DeclarativeUI::SmartComponent* ModulationDragSource::Create(const XmlNode* element, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    return new ModulationDragSource(name, element, shared);
}

void ModulationDragSource::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    const std::vector<ModulationDragSourceDisplay*> displays = FindDescendantsOf<ModulationDragSourceDisplay>(*this);
    if (displays.size() > 1)
        throw CException("[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the "
                         "dragsource. There must be only one",
                         "Corvane::JuceCorvaneLib::ModulationDragSource::UpdateAfterChildrenLoading", __LINE__);
    if (displays.empty())
        return;
    mDisplay = displays.front();
    mDisplay->SetSource(this);
    mDisplay->CloseComponent();
}

void ModulationDragSource::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    const auto it = mShared.mComponents.find(mDestinationEditorName);
    mDestinationEditor = it != mShared.mComponents.end() ? dynamic_cast<DestinationEditorBase*>(it->second) : nullptr;
}

bool ModulationDragSource::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](auto& signal)
    {
        // Made once and kept: the registry holds the first object of a name.
        if (!signal)
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "IsDraggedOverByASource")
        return make(mIsDraggedOverByASource);
    if (name == "IsDragging")
        return make(mIsDragging);
    if (name == "StartDragging")
        return make(mStartDragging);
    if (name == "StopDragging")
        return make(mStopDragging);
    return Button::CreateSignal(name);
}

void ModulationDragSource::mouseEnter(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Button::mouseEnter(event);
    if (mDestinationEditor != nullptr)
        mDestinationEditor->SetOwner(*this);
    if (mDisplay != nullptr && mShowDisplayOnHover)
        mDisplay->OpenComponent();
}

void ModulationDragSource::mouseExit(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Button::mouseExit(event);
    if (mDestinationEditor != nullptr)
        mDestinationEditor->OwnerLeft();
    if (mDisplay != nullptr && mShowDisplayOnHover)
        mDisplay->CloseComponent();
}

void ModulationDragSource::GroupEntered()
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    mMouseOver = true;
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(mSourceIndex);
}

void ModulationDragSource::GroupLeft()
{
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mMouseOver = false;
}

void ModulationDragSource::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging && !IsDelayPending(kDragStartTimer))
        StartDelay(kDragStartTimer, kDragStartDelayMs);
    if (mDragging)
        mLastDragPoint = event.getEventRelativeTo(this).getPosition();
    Button::mouseDrag(event);
}

void ModulationDragSource::mouseUp(const juce::MouseEvent& event)
{
    OnDragEnded();
    if (mIsDragging)
        (*mIsDragging)(0);
    if (mStopDragging)
        (*mStopDragging)();
    Button::mouseUp(event);
    if (mMouseOver && mDisplay != nullptr && mShowDisplayOnHover)
        mDisplay->OpenComponent();
}

void ModulationDragSource::StartDrag()
{
    juce::Component* dragged = this;
    if (mDisplay != nullptr)
    {
        if (mShowDisplayOnHover)
            mDisplay->CloseComponent();
        dragged = mDisplay;
    }
    if (mContainer != nullptr)
        mContainer->startDragging(juce::var(juce::String()), dragged, juce::ScaledImage(), true);
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    if (mIsDragging)
        (*mIsDragging)(1);
    if (mStartDragging)
        (*mStartDragging)();
    if (mDestinationEditor != nullptr)
        mDestinationEditor->CloseComponent();
}

void ModulationDragSource::DelayElapsed(int id)
{
    if (id == kDragStartTimer)
        StartDrag();
    else if (id == kDraggedOverTimer && mIsDraggedOverByASource)
        (*mIsDraggedOverByASource)();
}

void ModulationDragSource::OnDragEnded()
{
    StopDelay(kDragStartTimer);
    if (!IsHovered() && mContainer != nullptr)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        mContainer->EmitFocusedSource(-1);
    }
    mDragging = false;
}

bool ModulationDragSource::IsDraggedOver(const juce::Component& component) const
{
    if (!mDragging)
        return false;
    const juce::Point<int> point = component.getLocalPoint(this, mLastDragPoint);
    return component.getLocalBounds().contains(point);
}

juce::Rectangle<int> ModulationDragSource::GetBoundsInEditorParent() const
{
    const juce::Component* from = getParentComponent();
    const juce::Component* to =
        mDestinationEditor != nullptr ? static_cast<const juce::Component*>(mDestinationEditor)->getParentComponent()
                                      : nullptr;
    if (from == nullptr || to == nullptr)
        return getBounds();
    return to->getLocalArea(from, getBounds());
}

bool ModulationDragSource::isInterestedInDragSource(const SourceDetails& details)
{
    return IDragSource::Of(details) != nullptr;
}

void ModulationDragSource::itemDragEnter(const SourceDetails&)
{
    StartDelay(kDraggedOverTimer, kDraggedOverDelayMs);
}

void ModulationDragSource::itemDragExit(const SourceDetails&)
{
    StopDelay(kDraggedOverTimer);
}

} // namespace Corvane::JuceCorvaneLib

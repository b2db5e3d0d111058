#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;

std::uint32_t RequiredCount(const char* name, const XmlNode* element, const XmlNode* style,
                            DeclarativeUI::SShared& shared)
{
    XMLUtils::CheckRequiredAttribute(FindAttribute(name, element, style), __FILE__, __LINE__, name, "");
    return XMLUtils::GetAttributeUInt(name, element, style, 0, shared.mDoubleConstants, kNoLimit);
}
} // namespace

ModulationEditorAttributes::ModulationEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    mNbSrc = RequiredCount("nb-src", element, style, shared);
    mSrcLimit = XMLUtils::GetAttributeUInt("src-limit", element, style, mNbSrc, shared.mDoubleConstants, kNoLimit);
    mNbDest = RequiredCount("nb-dest", element, style, shared);
}

IModulationEditor::IModulationEditor(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    : OpenGLRenderedSmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this)),
      ModulationEditorAttributes(element, shared)
{
}

IModulationEditor::~IModulationEditor()
{
    stopTimer(kOpenTimer);
    stopTimer(kCloseTimer);
}

void IModulationEditor::SetOwner(OwnerComp& owner)
{
    StopDelay(kCloseTimer);
    if (&owner != mOwner)
    {
        CloseComponent();
        if (mOwnerChanged)
            (*mOwnerChanged)();
    }
    LinkOwner(owner);
    StartDelay(kOpenTimer, kHoverDelayMs);
}

void IModulationEditor::LinkOwner(OwnerComp& owner)
{
    mOwner = &owner;
    mOwnerIndex = owner.GetIndex();
    mOwnerBounds = owner.GetBoundsInEditorParent();
}

void IModulationEditor::OwnerLeft()
{
    StopDelay(kOpenTimer);
    StartDelay(kCloseTimer, kHoverDelayMs);
}

bool IModulationEditor::CreateSignal(const std::string& name)
{
    if (name != "OwnerChanged")
        return SmartComponent::CreateSignal(name);
    // Made once and kept: the registry holds the first object of a name.
    if (!mOwnerChanged)
        mOwnerChanged = std::make_unique<boost::signals2::signal<void()>>();
    RegisterSignal("OwnerChanged", mOwnerChanged.get());
    return true;
}

void IModulationEditor::EditorEntered()
{
    mHovered = true;
    OpenComponent();
}

void IModulationEditor::EditorLeft(juce::Point<int> pointInParent)
{
    mHovered = false;
    if (IsInOwnerBounds(pointInParent))
        return;
    OwnerLeft();
}

void IModulationEditor::MouseEnteredGroup(const juce::MouseEvent&)
{
    EditorEntered();
}

void IModulationEditor::MouseExitedGroup(const juce::MouseEvent& event)
{
    const juce::Point<int> screen = event.getScreenPosition();
    juce::Component* parent = getParentComponent();
    EditorLeft(parent != nullptr ? parent->getLocalPoint(nullptr, screen) : screen);
}

void IModulationEditor::DelayElapsed(int id)
{
    if (id == kOpenTimer)
    {
        if (mOwner != nullptr && (mOwner->IsMouseOver() || mHovered))
            ShowForOwner();
        return;
    }
    if (id == kCloseTimer)
    {
        if ((mOwner == nullptr || !mOwner->IsMouseOver()) && !mHovered && isVisible())
            CloseComponent();
        return;
    }
    OwnDelayElapsed(id);
}

DraggableModulationContainer::DraggableModulationContainer(const std::string& name) : SmartComponent(name)
{
    RegisterSignal("FocusedSrc", &mFocusedSrc);
}

void DraggableModulationContainer::UpdateAfterChildrenLoading()
{
    for (ModulationDragSource* source : FindDescendantsOf<ModulationDragSource>(*this))
        source->SetContainer(this);
}

void DraggableModulationContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    if (IDragSource* source = IDragSource::Of(details))
        source->OnDragEnded();
}

} // namespace Corvane::JuceCorvaneLib

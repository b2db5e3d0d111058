#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/modulation/SourceEditorBase.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"


namespace Corvane::JuceCorvaneLib
{

namespace
{
DeclarativeUI::SmartComponent& RequireOwner(DeclarativeUI::SmartComponent* owner)
{
    if (owner == nullptr)
        throw CException("[ModulationDragDest] The owner is not allowed to be null",
                         "Corvane::JuceCorvaneLib::ModulationDragDest::ModulationDragDest", __LINE__);
    return *owner;
}

/// The slider that carries a modulation display.
ISlider* SliderOf(WithModulationDisplay& display)
{
    return dynamic_cast<ISlider*>(&display);
}
} // namespace

ModulationDragDest::ModulationDragDest(DeclarativeUI::SmartComponent* owner, const XmlNode* element,
                                       DeclarativeUI::SShared& shared)
    : MouseEnterGroup(RequireOwner(owner)), mOwner(*owner), mShared(shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    mDestinationIndex =
        XMLUtils::GetAttributeUInt("dest-index", element, style, 0, shared.mDoubleConstants, 0xFFFFFFFFu);
    mSourceEditorName = shared.GetRequiredAttribute("source-editor-name", element, style, "");
}

juce::Rectangle<int> ModulationDragDest::GetBoundsInEditorParent() const
{
    const juce::Component* from = mOwner.getParentComponent();
    const juce::Component* to =
        mSourceEditor != nullptr ? static_cast<const juce::Component*>(mSourceEditor)->getParentComponent() : nullptr;
    if (from == nullptr || to == nullptr)
        return mOwner.getBounds();
    return to->getLocalArea(from, mOwner.getBounds());
}

void ModulationDragDest::InitSourceEditorRef()
{
    const auto it = mShared.mComponents.find(mSourceEditorName);
    if (it == mShared.mComponents.end())
        CLOG_AT("gui", CLog::kWarning, LogDetail::BaseName(__FILE__), __LINE__,
                "Corvane::JuceCorvaneLib::ModulationDragDest::InitSourceEditorRef",
                "[ModulationDragDest] Source Editor Component not found in the map");
    else
        mSourceEditor = dynamic_cast<SourceEditorBase*>(it->second);

    mDisplays = FindDescendantsOf<WithModulationDisplay>(mOwner);
    for (WithModulationDisplay* display : mDisplays)
        display->SetDestinationIndex(mDestinationIndex);
    if (!mDisplays.empty() && mSourceEditor != nullptr)
        mSourceEditor->RegisterDestination(static_cast<int>(mDestinationIndex), *this);
}

void ModulationDragDest::ClearModulationDisplays()
{
    for (WithModulationDisplay* display : mDisplays)
        display->SetAssigned(false);
}

void ModulationDragDest::ShowModulation(std::int32_t amountParam, std::optional<std::int32_t> activationParam,
                                        juce::Colour colour, bool bipolar)
{
    for (WithModulationDisplay* display : mDisplays)
    {
        ISlider* slider = SliderOf(*display);
        if (slider == nullptr)
            continue;
        if (display->GetModAmountParamIndex() >= 0)
        {
            slider->SetParamIdAt(display->GetModAmountParamIndex(), amountParam);
            slider->UpdateViewFromModel(amountParam);
        }
        if (activationParam && display->GetSecondaryParamIndex() >= 0)
        {
            slider->SetParamIdAt(display->GetSecondaryParamIndex(), *activationParam);
            slider->UpdateViewFromModel(*activationParam);
        }
        display->mModColour = colour;
        display->SetAmountBipolar(bipolar);
        display->SetAssigned(true);
    }
}

void ModulationDragDest::GroupEntered()
{
    if (mSourceEditor != nullptr)
        mSourceEditor->SetOwner(*this);
    mMouseOver = true;
}

void ModulationDragDest::GroupLeft()
{
    if (mSourceEditor != nullptr)
        mSourceEditor->OwnerLeft();
    mMouseOver = false;
}

IDragSource* ModulationDragDest::DragSourceWithEditor(const SourceDetails& details) const
{
    return mSourceEditor != nullptr ? IDragSource::Of(details) : nullptr;
}

bool ModulationDragDest::isInterestedInDragSource(const SourceDetails& details)
{
    return IDragSource::Of(details) != nullptr;
}

void ModulationDragDest::itemDragEnter(const SourceDetails& details)
{
    const IDragSource* source = DragSourceWithEditor(details);
    if (source == nullptr)
        return;
    SourceEditorBase& editor = *mSourceEditor;
    const int destination = GetIndex();
    const std::uint8_t dragged = source->GetSourceIndex();
    editor.LinkOwner(*this);
    editor.mDragOver = true;
    editor.mDraggedSource = dragged;
    editor.RebuildAssignments();
    if (!editor.IsSourceFree(dragged))
    {
        editor.ShowForOwner();
        return;
    }
    editor.mPreview = editor.AddAssignment(dragged, destination);
    if (editor.mPreview.has_value() || editor.ListsMatch())
        editor.ShowForOwner();
}

void ModulationDragDest::itemDragExit(const SourceDetails& details)
{
    const IDragSource* source = DragSourceWithEditor(details);
    if (source == nullptr)
        return;
    SourceEditorBase& editor = *mSourceEditor;
    const bool leaving = !editor.ListsMatch() || !source->IsDraggedOver(editor);
    if (editor.mPreview)
    {
        editor.RemoveAssignment(*editor.mPreview);
        editor.mPreview.reset();
    }
    editor.mDropOnEditor = !leaving;
    editor.ShowForOwner();
    if (leaving)
    {
        editor.ClearDestHighlight();
        editor.CloseComponent();
    }
}

void ModulationDragDest::itemDropped(const SourceDetails& details)
{
    if (DragSourceWithEditor(details) == nullptr)
        return;
    SourceEditorBase& editor = *mSourceEditor;
    editor.mDragOver = false;
    editor.mDropOnEditor = false;
    editor.mPreview.reset();
    editor.ShowForOwner();
    editor.ClearDestHighlight();
}

ModulationDragDestComponent::ModulationDragDestComponent(const std::string& name, const XmlNode* element,
                                                         DeclarativeUI::SShared& shared)
    : SmartComponent(name), ModulationDragDest(this, element, shared)
{
}

DeclarativeUI::SmartComponent* ModulationDragDestComponent::Create(const XmlNode* element, const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    return new ModulationDragDestComponent(name, element, shared);
}

bool ModulationDragDestComponent::CreateSignal(const std::string& name)
{
    if (name != "MouseIsOverGroup")
        return SmartComponent::CreateSignal(name);
    // Made once and kept: the registry holds the first object of a name.
    if (!mMouseIsOverGroup)
        mMouseIsOverGroup = std::make_unique<boost::signals2::signal<void(int)>>();
    RegisterSignal("MouseIsOverGroup", mMouseIsOverGroup.get());
    return true;
}

void ModulationDragDestComponent::GroupEntered()
{
    ModulationDragDest::GroupEntered();
    if (mMouseIsOverGroup)
        (*mMouseIsOverGroup)(1);
}

void ModulationDragDestComponent::GroupLeft()
{
    ModulationDragDest::GroupLeft();
    if (mMouseIsOverGroup)
        (*mMouseIsOverGroup)(0);
}

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/widgets/modulation/SidechainDropZone.h"

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/SourceEditorBase.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

SidechainDropZone::SidechainDropZone(const std::string& name, SourceEditorBase& editor, int knobSize,
                                     juce::Colour background, const std::vector<juce::Colour>& colours)
    : SmartComponent(name), mEditor(editor), mKnobSize(knobSize), mBackground(background), mColours(colours)
{
}

bool SidechainDropZone::isInterestedInDragSource(const SourceDetails& details)
{
    return IDragSource::Of(details) != nullptr;
}

void SidechainDropZone::SetElementColour(juce::Colour colour)
{
    if (mZoneElement == nullptr)
        return;
    mZoneElement->SetBackgroundColour(colour);
    mZoneElement->repaint();
}

void SidechainDropZone::itemDragEnter(const SourceDetails& details)
{
    const IDragSource* source = IDragSource::Of(details);
    if (source == nullptr)
        return;
    const std::uint8_t dragged = source->GetSourceIndex();
    const auto& shown = mEditor.GetShownAssignments();
    const bool hasSidechain = std::any_of(shown.begin(), shown.end(),
                                          [this](const ModulationAssignmentView& assignment)
                                          {
                                              return assignment.mSource == mSource && assignment.mHasSidechain &&
                                                     (!mSidechainHandle || assignment.mSidechainHandle == mSidechainHandle);
                                          });
    if (!hasSidechain)
    {
        mEditor.mDraggedSource = mSource;
        mEditor.mSidechainPreview = mEditor.AddSidechain(mSource, mEditor.GetOwnerIndex(), dragged, mSidechainHandle);
    }
    if (dragged < mColours.size())
        SetElementColour(mColours[dragged].withAlpha(kHoverAlpha));
}

void SidechainDropZone::itemDragExit(const SourceDetails&)
{
    if (mEditor.mSidechainPreview)
    {
        mEditor.RemoveSidechain(*mEditor.mSidechainPreview, mSidechainHandle);
        mEditor.mSidechainPreview.reset();
    }
    SetElementColour(mBackground);
}

void SidechainDropZone::itemDropped(const SourceDetails&)
{
    mEditor.ShowForOwner();
    mEditor.mDragOver = false;
    mEditor.RefreshKnobColours();
    mEditor.mSidechainPreview.reset();
}

void SidechainDropZone::setVisible(bool visible)
{
    SmartComponent::setVisible(visible);
    if (!visible || mZoneElement == nullptr)
        return;
    const float scaled = GetScale() * static_cast<float>(mKnobSize);
    const int size = static_cast<int>(scaled);
    // A disc: every corner rounded by half the size, a thin rim in the fill colour.
    mZoneElement->SetRoundedCorners(ADrawable::kAllSides);
    mZoneElement->SetRoundedCornersSize(scaled * 0.5f);
    mZoneElement->Border().SetThickness(scaled * 0.05f);
    mZoneElement->SetBackgroundColour(mBackground);
    mZoneElement->SetBorderColour(mBackground);
    mZoneElement->SetBorderFlag(true);
    mZoneElement->setBounds((getWidth() - size) / 2, getHeight() - size, size, size);
}

} // namespace Corvane::JuceCorvaneLib

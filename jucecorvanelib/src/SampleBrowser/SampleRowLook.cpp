/*
 * Helpers for sample lists and their rows: finding the components a list depends on, scrolling to
 * a row, confirming a removal and applying row style. The two Require functions throw when their
 * component is not found, whereas RevealRow and AskToRemove quietly return on a null pointer.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleRowLook.h"

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib::SampleRowLook
{

MessagePopup& RequireMessagePopup(const DeclarativeUI::SShared* shared)
{
    MessagePopup* popup = nullptr;
    if (shared != nullptr)
    {
        // An absent entry and one of another type both end as null and throw below.
        const auto found = shared->mComponents.find("MessagePopup");
        popup = found != shared->mComponents.end() ? dynamic_cast<MessagePopup*>(found->second) : nullptr;
    }
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    return *popup;
}

ZoomableComponent& RequireZoomableParent(juce::Component& list)
{
    // Plain JUCE parents are skipped, but the nearest SmartComponent must itself be the zoomable
    // one; the search does not go past it.
    juce::Component* parent = list.getParentComponent();
    while (parent != nullptr && dynamic_cast<DeclarativeUI::SmartComponent*>(parent) == nullptr)
        parent = parent->getParentComponent();
    auto* zoomable = dynamic_cast<ZoomableComponent*>(parent);
    if (zoomable == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + list.getName().toStdString() +
                                 "\" should be a zoomablecomponent");
    return *zoomable;
}

void RevealRow(ZoomableComponent* zoomable, const juce::Component& row, int listHeight)
{
    if (zoomable == nullptr)
        return;
    // Aims at the row's middle: y 60 and height 30 give 75.
    const int half = row.getHeight() / 2;
    zoomable->AutoScroll(row.getX(), row.getY() + half, half, listHeight);
}

void AskToRemove(MessagePopup* popup, const std::string& question, std::function<void()> remove)
{
    if (popup == nullptr)
        return;
    popup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    popup->SetMessage(question);
    // The callback is moved into the button's handler because it must last until the user answers.
    popup->SetButton(0, "Ok", true, [remove = std::move(remove)] {
        remove();
        return true;
    }, true);
    popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    popup->OpenPopup();
}

void ApplyJustification(DeclarativeUI::SmartComponent& row, int justification)
{
    if (row.Text().GetJustification() != justification)
    {
        row.Text().SetJustification(justification);
        row.repaint();
    }
}

void ApplyBorderAndCorners(DeclarativeUI::SmartComponent& row, float borderThickness, float cornerSize)
{
    // Zero or less leaves the row's present border as it is; the corners below follow the same
    // rule.
    if (borderThickness > 0.0f)
    {
        row.Border().SetThickness(borderThickness);
        row.SetBorderFlag(true);
    }
    if (cornerSize > 0.0f)
    {
        row.SetRoundedCorners(15);
        // Divided by the row's scale, so size 6 at scale 2 is set as 3; the 0.01 floor prevents
        // division by zero.
        row.SetRoundedCornersSize(cornerSize / std::max(0.01f, row.GetScale()));
    }
}

} // namespace Corvane::JuceCorvaneLib::SampleRowLook

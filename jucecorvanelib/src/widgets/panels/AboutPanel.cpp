#include "jucecorvanelib/src/widgets/panels/AboutPanel.h"
#include "basictools/common/Version.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

/// The texts of the product's release, by the suffix of the child that shows them.
struct ReleaseText
{
    const char* suffix;
    const char* text;
};
constexpr ReleaseText kReleaseTexts[] = {{"_Version", kProductVersionText},
                                         {"_Name", kProductInstrumentName},
                                         {"_BuildArch", "(x64)"},
                                         {"_BuildTime", "Oct  8 2025-19:30:54_6366"}};

} // namespace

AboutPanel::AboutPanel(const std::string& name) : ATopLevelComponent(name, kAboutFlags) {}

AboutPanel::~AboutPanel()
{
    if (mContent != nullptr)
        mContent->RemoveListener(this);
    if (mScrollableContent != nullptr)
        mScrollableContent->RemoveListener(this);
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    for (const ReleaseText& release : kReleaseTexts)
        if (SmartComponent* child = GetChild(name + release.suffix, true); child != nullptr && child->GetText().empty())
            child->SetText(release.text);

    mContent = GetChild("AboutPanel_Content", false);
    mScrollableContent = GetChild("AboutPanel_ScrollableContent", true);
    for (SmartComponent* content : {mContent, mScrollableContent})
        if (content != nullptr)
            content->AddListener(this);
}

void AboutPanel::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mContent)
        mContent = nullptr;
    if (component == mScrollableContent)
        mScrollableContent = nullptr;
    ATopLevelComponent::onSmartComponentDeleted(component);
}

void AboutPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component != nullptr && (component == mContent || component == mScrollableContent))
    {
        CloseComponent();
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}


} // namespace Corvane::JuceCorvaneLib

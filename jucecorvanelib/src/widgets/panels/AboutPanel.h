#pragma once

// The about panel: a darkening top-level panel, closed by Escape or a click outside it or on
// its content, whose name, version, architecture and build-time children show the product's
// texts unless the GUI gives them their own.

#include "jucecorvanelib/src/DeclarativeUI/IAboutPanel.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class AboutPanel : public ATopLevelComponent, public DeclarativeUI::IAboutPanel
{
public:
    /// close-on-click, close-on-escape, darkening-parent and center-on-opening.
    static constexpr std::uint8_t kAboutFlags = kCloseOnClick | kCloseOnEscape | kDarkeningParent | kCenterOnOpening;

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    /// Fills the empty texts of the "_Version", "_Name", "_BuildArch" and "_BuildTime"
    /// descendants and listens to the content components.
    void UpdateAfterChildrenLoading() override;
    /// A click on a content component closes the panel.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetContent() const noexcept { return mContent; }
    DeclarativeUI::SmartComponent* GetScrollableContent() const noexcept { return mScrollableContent; }

private:
    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// A tabbed group whose page is a discrete parameter: page i is item i. A click on a tab button
// writes the parameter (one host gesture per write); a change of the parameter from anywhere
// selects the page. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/actions/TabbedGroup.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    TabbedGroupControlled(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                          std::int32_t paramId);

    /// Adds "no-change-after-init".
    void ReadAttributes(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared) override;
    /// One item per page (two items for a group of one page), else throws.
    void CheckParameters() override;
    /// The index is ignored: the page follows the parameter (unless frozen after load).
    void SetActive(int index, bool byClick) override;
    /// The page change of a plain group, then the parameter write.
    void SelectFromButton(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// "SwitchVisible" with the parameter's page; from now on the group is loaded.
    void onAllGUILoaded() override;

    /// The parameter's item as a page index, 0 .. item count - 1.
    int GetPageFromParameter();
    bool IsLoaded() const noexcept { return mLoaded; }
    std::int32_t GetParamId() const noexcept { return mParamId; }

protected:
    bool IsFrozen() const noexcept { return mLoaded && mNoChangeAfterInit; }
    /// One gesture writing `value` (normalised) to the parameter.
    void WriteParameter(float value);
    void WriteItem(int item);

private:
    std::int32_t mParamId;
    bool mLoaded = false;
    bool mNoChangeAfterInit = false;
};

} // namespace Corvane::JuceCorvaneLib

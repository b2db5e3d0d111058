#pragma once

// The "msegpanelmanager" action: for the envelope a selector parameter points at, opens the
// second of two panels (and of two preset components) while that envelope's mode parameter is
// above 0, else the first. With fewer than two panels nothing opens or closes. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class MsegPanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static MsegPanelManager* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// `ids`: the selector, then one mode parameter per envelope (else throws).
    MsegPanelManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& ids, int envelopeCount);

    /// A third of either kind throws.
    void AddPanel(DeclarativeUI::SmartComponent& panel);
    void AddPresets(DeclarativeUI::SmartComponent& presets);
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int GetSelectedEnvelope() const noexcept { return mSelectedEnvelope; }
    int GetShownPanel() const noexcept { return mShown; }

private:
    void ShowPanel(int panel);

    std::vector<std::int32_t> mIds;
    int mEnvelopeCount;
    int mSelectedEnvelope = 0;
    int mShown = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<DeclarativeUI::SmartComponent*> mPresets;
};

} // namespace Corvane::JuceCorvaneLib

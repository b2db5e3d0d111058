#pragma once

// Two parameter-driven view switchers of envelope screens; neither writes a parameter.
// "envelopepanelmanager": parameter 0 selects the envelope, each envelope's own parameter its
// panel, and the panel of the selected envelope is shown (three panels, else nothing switches).
// "env_tabbed_group": parameter 0 selects the tab; in synced mode a second parameter picks one of
// two variants of the third tab. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Throws "<prefix> Wrong number of parameters, expected : <expected>, actual : <actual>" located
/// at "actions/<actionClass>" unless the counts agree.
void CheckPanelParamCount(const char* prefix, std::size_t expected, std::size_t actual, const char* actionClass);

/// The component named `name` below the build's root; null when there is none.
DeclarativeUI::SmartComponent* FindBelowRoot(const DeclarativeUI::SShared& shared, const std::string& name);

/// Clears the entries of `components` that point at `gone`.
void ForgetComponent(std::vector<DeclarativeUI::SmartComponent*>& components, const DeclarativeUI::SmartComponent* gone);

/// OpenOrClose of `component` unless it is null.
void OpenOrCloseIfAny(DeclarativeUI::SmartComponent* component, bool open);

class EnvelopePanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static EnvelopePanelManager* Create(const XmlNode* element, const std::string& title,
                                        DeclarativeUI::SShared& shared);

    /// `ids`: the envelope selector, then one panel selector per envelope (else throws).
    EnvelopePanelManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::int32_t>& ids, int envelopeCount);

    /// Panels beyond three are ignored.
    void AddPanel(DeclarativeUI::SmartComponent& panel);
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int GetCurrentEnvelope() const noexcept { return mCurrentEnvelope; }
    int GetShownPanel() const noexcept { return mShownPanel; }
    std::size_t GetPanelCount() const noexcept { return mPanels.size(); }

private:
    void ShowPanel(int panel);
    int StepOf(std::size_t position);

    std::vector<std::int32_t> mIds;
    int mNbEnv;
    int mCurrentEnvelope = -1;
    int mShownPanel = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
};

class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static EnvelopeTabbedGroup* Create(const XmlNode* element, const std::string& title,
                                       DeclarativeUI::SShared& shared);

    /// Two ids in synced mode (tab, synced switch), else one (else throws).
    EnvelopeTabbedGroup(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::int32_t>& ids, bool syncedMode);

    /// Components beyond four are ignored.
    void AddTab(DeclarativeUI::SmartComponent& component);
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int GetCurrentTab() const noexcept { return mCurrentTab; }
    bool IsSynced() const noexcept { return mSynced; }

private:
    /// OpenOrClose of tab component `index`, when there is one.
    void OpenOrClose(std::size_t index, bool open);
    void ShowSyncedVariant();

    std::vector<std::int32_t> mIds;
    std::vector<DeclarativeUI::SmartComponent*> mTabComponents;
    int mCurrentTab = 0;
    bool mSynced = false;
    bool mSyncedMode;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// The first-generation sample browser ("samplebrowser"): a top-level panel bound to the
// sample-path parameters of one or several sample slots. Choosing a row writes the file's path
// into the current slot's parameter (one gesture); the samples manager listening to it loads the
// file, and every change of the parameter (browser, preset, undo, host) moves the shown bank and
// sample. It lists factory banks and, optionally, user banks in two bank lists over one sample
// list, imports folders and files into user banks, steps across banks and removes user banks
// and samples. Message thread only.
//
// The sample root holds root/Factory[/subfolder]/<bank> and root/User[/subfolder]/<bank>.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserList.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserShared.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class MessagePopup;

/// Posted by the browser to itself after a removal: type 0 a bank, 1 a sample.
class SampleBrowserMessage : public SampleBrowserShared::RemovalMessage
{
public:
    using RemovalMessage::RemovalMessage;
};

class SampleBrowser : public ATopLevelComponent,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public juce::MessageListener
{
public:
    static constexpr const char* kTag = "samplebrowser";

    struct Settings : SampleBrowserShared::Settings
    {
        bool mAdditionalParameters = false;
    };

    /// Throws CException for a selector whose steps are not the slot count, a sample parameter
    /// that holds no data, or an empty root.
    SampleBrowser(const std::string& name, DeclarativeUI::SShared& shared, const std::vector<std::int32_t>& ids,
                  Settings settings);
    ~SampleBrowser() override;

    /// The browser of a "samplebrowser" element. Throws CException.
    static SampleBrowser* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- what the slots do ----
    void AddFolder(const std::string& path, bool refresh);
    void AddSample(const std::string& path, bool refresh, bool load);
    void AddMultipleSamples(const std::string& list);
    void LoadInSampleRoot(const std::string& text);
    void StepSample(int delta);
    void ViewBankList(bool factory);
    void RefreshLists(bool forceBanks, bool forceSamples);
    void ShowLoadingFailed(const std::string& reason);

    // ---- owners of the lists ----
    void BankSelected(const std::string& name) override;
    void RemoveBank(const std::string& name) override;
    void MoveToSampleList() override;
    void FocusBankList() override;
    void LoadSample(const std::string& path, bool clear) override;
    void RemoveSample(const std::string& path) override;
    void CloseBrowser() override;

    // ---- component ----
    bool keyPressed(const juce::KeyPress& key) override;
    /// Finds the children and hands the lists their settings. Throws CException.
    void UpdateAfterChildrenLoading() override;
    /// Shows the current slot's sample and finds the message popup. Throws.
    void InitAfterAllGUILoaded() override;
    void OpenComponent() override;
    void CloseComponent() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void handleMessage(const juce::Message& message) override;

    // ---- state ----
    int GetSampleCount() const noexcept { return mCount; }
    bool IsSingle() const noexcept { return mCount == 1; }
    const std::string& GetRoot() const noexcept { return mSettings.mRoot; }
    const std::string& GetLoadedBankPath() const noexcept { return mLoadedBankPath; }
    const std::string& GetLoadedBankName() const noexcept { return mLoadedBankName; }
    const std::string& GetLoadedSampleName() const noexcept { return mLoadedSampleName; }
    const std::string& GetBrowsedBankPath() const noexcept { return mBrowsedBankPath; }
    const std::string& GetBrowsedBankName() const noexcept { return mBrowsedBankName; }
    bool IsBrowsingFactory() const noexcept { return mBrowsingFactory; }
    SampleBankList* GetCurrentBankList() const noexcept { return mCurrentBankList; }
    SampleBankList* GetFactoryBankList() const noexcept { return mFactoryBankList; }
    SampleBankList* GetUserBankList() const noexcept { return mUserBankList; }
    SampleList* GetSampleList() const noexcept { return mSampleList; }
    /// The parameter id of the current slot's sample.
    std::int32_t GetCurrentSampleParamId();

private:
    using IntSignal = SampleBrowserShared::IntSignal;
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int)>;

    std::string Suffix() const;
    std::string FactoryPath() const { return "Factory" + Suffix(); }
    std::string UserPath() const { return "User" + Suffix(); }
    int CurrentSlot();
    /// The current slot's additional parameter id; -1 without additional parameters.
    std::int32_t CurrentAdditionalParamId();
    bool IsAdditionalOn();
    void SetAdditional(float value);
    std::string ReadPath(std::int32_t paramId);
    void ShowBankOf(const std::string& bankPath, const std::string& bankName);
    void SwitchBankList(bool factory, const std::string& bankName);
    /// Moves the current bank list's selection one bank (wrapping) and activates it.
    void MoveBank(int delta, bool wrap);
    void ShowSample(std::int32_t paramId);

    DeclarativeUI::SShared& mShared;
    Settings mSettings;
    int mCount = 1;
    std::string mLoadedBankPath;
    std::string mLoadedBankName;
    std::string mLoadedSampleName;
    std::string mBrowsedBankPath;
    std::string mBrowsedBankName;
    bool mBrowsingFactory = true;
    bool mUpdating = false;
    bool mSwitching = false;

    SampleBankList* mCurrentBankList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
    SampleList* mSampleList = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    MessagePopup* mPopup = nullptr;

    SampleBrowserShared::Signals mCommonSignals;
    std::unique_ptr<TextIntSignal> mFileNameChangedOnIdx;
    std::unique_ptr<IntSignal> mAdditionalDisplaySelected;
};

/// The tag rows of the sample browsers and their lists.
void AddSampleBrowserCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib

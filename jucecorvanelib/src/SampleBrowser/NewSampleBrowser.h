#pragma once

// The second-generation sample browser ("newsamplebrowser"): factory and user banks in one bank
// list, folders registered anywhere on disk in a second one (folder mode), a sample list that can
// cue a sample besides loading it, and parameters declared by their titles. Choosing a row writes
// its path into the current sample-path parameter (one gesture); every change of that parameter
// moves the shown bank and sample. It imports folders and files into user banks, registers
// folders, steps across banks and removes user banks, registered folders and samples. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowserList.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserShared.h"

#include <juce_events/juce_events.h>

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class MessagePopup;

/// Posted by the browser to itself after a removal: type 0 a bank, 1 a sample.
class NewSampleBrowserMessage : public SampleBrowserShared::RemovalMessage
{
public:
    using RemovalMessage::RemovalMessage;
};

class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public juce::MessageListener
{
public:
    static constexpr const char* kTag = "newsamplebrowser";

    struct Roles
    {
        std::vector<std::int32_t> mSamplePaths; ///< ascending
        std::int32_t mCurrentSample = -1;
        std::int32_t mCueSample = -1;
    };
    using Settings = SampleBrowserShared::Settings;

    /// Throws CException for a current-sample parameter whose steps are not the number of
    /// sample paths, a sample path without data, or an empty root.
    NewSampleBrowser(const std::string& name, DeclarativeUI::SShared& shared, const std::vector<std::int32_t>& ids,
                     Roles roles, Settings settings);
    ~NewSampleBrowser() override;

    static NewSampleBrowser* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- what the slots do ----
    void AddFolder(const std::string& path, bool refresh);
    void AddSample(const std::string& path, bool refresh, bool load);
    void AddMultipleSamples(const std::string& list);
    void LoadInSampleRoot(const std::string& text);
    void StepSample(int delta, bool main);
    void ViewBankList(bool factory);
    void SetFolderMode(bool folderMode);
    void RefreshLists(bool forceBanks, bool forceSamples, bool refreshSamples, bool cue = false);
    void ShowLoadingFailed(const std::string& reason);
    void ClearLoadedSample();

    // ---- owners of the lists ----
    void BankSelected(const std::string& name, bool factory) override;
    void RemoveBank(const std::string& name) override;
    void MoveToSampleList() override;
    void FocusBankList() override;
    void LoadSample(const std::string& path, bool clear, std::int64_t depth) override;
    void CueSample(const std::string& path, std::int64_t depth) override;
    void RemoveSample(const std::string& path) override;
    void CloseBrowser(const std::string& name) override;

    // ---- component ----
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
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
    const Roles& GetRoles() const noexcept { return mRoles; }
    const std::string& GetRoot() const noexcept { return mSettings.mRoot; }
    std::int32_t GetCurrentSamplePathId();
    const std::string& GetLoadedBankPath() const noexcept { return mLoadedBankPath; }
    const std::string& GetLoadedBankName() const noexcept { return mLoadedBankName; }
    const std::string& GetLoadedSamplePath() const noexcept { return mLoadedSamplePath; }
    const std::string& GetLoadedCuePath() const noexcept { return mLoadedCuePath; }
    const std::string& GetBrowsedBankPath() const noexcept { return mBrowsedBankPath; }
    const std::string& GetBrowsedBankName() const noexcept { return mBrowsedBankName; }
    bool IsFolderMode() const noexcept { return mFolderMode; }
    NewSampleBankList* GetCurrentBankList() const noexcept { return mCurrentBankList; }
    NewSampleBankList* GetFactoryBankList() const noexcept { return mFactoryBankList; }
    NewSampleBankList* GetUserBankList() const noexcept { return mUserBankList; }
    NewSampleList* GetSampleList() const noexcept { return mSampleList; }

private:
    using VoidSignal = SampleBrowserShared::VoidSignal;
    using TextSignal = SampleBrowserShared::TextSignal;

    std::string Suffix() const;
    std::string KindPath(bool factory) const { return (factory ? "Factory" : "User") + Suffix(); }
    std::string ReadPath(std::int32_t paramId);
    void ShowPath(std::int32_t paramId, bool current);
    void SwitchBankList(bool factory, const std::string& bankName);
    /// Writes `text` into `paramId` in one gesture when it fits; false (logged, reported) when not.
    bool WritePath(std::int32_t paramId, const std::string& text);
    /// Moves the current bank list one bank (`back` or forward), wrapping as the first move does.
    void MoveBank(bool back, bool firstMove);
    void TakeFocus();

    DeclarativeUI::SShared& mShared;
    Roles mRoles;
    Settings mSettings;
    std::string mLoadedBankPath;
    std::string mLoadedBankName;
    std::string mLoadedSamplePath;
    std::string mLoadedCuePath;
    std::string mBrowsedBankPath;
    std::string mBrowsedBankName;
    bool mSelectedBankLocked = false;
    bool mFolderMode = false;
    std::int64_t mFolderDepth = 0;
    bool mSwitching = false;

    NewSampleBankList* mCurrentBankList = nullptr;
    NewSampleBankList* mFactoryBankList = nullptr;
    NewSampleBankList* mUserBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    MessagePopup* mPopup = nullptr;

    SampleBrowserShared::Signals mCommonSignals;
    std::unique_ptr<TextSignal> mSamplePathChanged;
    std::unique_ptr<VoidSignal> mSampleDoubleClicked;
};

} // namespace Corvane::JuceCorvaneLib

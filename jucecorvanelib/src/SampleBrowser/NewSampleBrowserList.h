#pragma once

// The lists of the second-generation sample browser. NewSampleBrowserList is a vertical list of
// NewSampleBrowserItem rows inside a zoomable component, with a selection, removals confirmed in
// the message popup and a row style read from its own look. NewSampleList ("newsamplelist")
// lists the sample files of one folder and keeps a second marker, the pre-selection (the cued
// sample); NewSampleBankList ("newsamplebanklist") lists the factory and user banks of a sample
// root, or the folders registered in its user-folder file. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class Button;
class MessagePopup;
class ZoomableComponent;

/// The look a list hands to its rows. The unset colour is transparent white.
struct RowStyle
{
    static constexpr juce::uint32 kUnset = 0x00ffffffu;

    juce::Font mFont{14.0f};
    juce::Colour mTextColour{0xffffffffu};
    juce::Colour mSelectedTextColour{0xffffffffu};
    int mJustification = 1;
    int mTextInset = 0;
    juce::Colour mHoverBackgroundColour{kUnset};
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{kUnset};
    juce::Colour mSelectedBorderColour{kUnset};
    juce::Colour mBackgroundColour{kUnset};
    juce::Colour mSelectedBackgroundColour{kUnset};
    float mCornerSize = 0.0f;
    bool mShowFullName = true;
    bool mDisplayIcon = true;
    float mItemHeight = 0.0f;
    float mFontSize = 14.0f;
    float mUIScale = 1.0f;
    float mRowMargin = -1.0f;
    float mRowGap = -1.0f;
    std::string mSampleGlyph;
    std::string mFolderGlyph;
};

class NewSampleBrowserItem : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public MouseEnterGroup
{
public:
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestRemove(NewSampleBrowserItem& item) = 0;
    };

    NewSampleBrowserItem(const std::string& name, bool locked, bool folderGlyph, const RowStyle& style, bool clear,
                         bool folder, bool explorer, bool soundDesignMode);
    ~NewSampleBrowserItem() override;

    const std::string& GetKey() const noexcept { return mName; }
    bool IsLocked() const noexcept { return mLocked; }
    bool IsClear() const noexcept { return mClear; }
    bool IsFolder() const noexcept { return mFolder; }
    std::int64_t GetDepth() const noexcept { return mDepth; }
    void SetDepth(std::int64_t depth) noexcept { mDepth = depth; }
    void SetContainer(Container* container) noexcept { mContainer = container; }
    Container* GetContainer() const noexcept { return mContainer; }
    Button* GetRemoveGlyph() const noexcept { return mRemoveGlyph.get(); }
    DeclarativeUI::SmartComponent* GetLogo() const noexcept { return mLogo.get(); }
    DeclarativeUI::SmartComponent* GetExplorerIcon() const noexcept { return mExplorerIcon.get(); }
    DeclarativeUI::SmartComponent* GetFolderIcon() const noexcept { return mFolderIcon.get(); }
    bool IsHovered() const override { return mHovered; }
    /// The folder explorer's marks of a folder row.
    bool mExpandRequested = false;
    bool mCollapseRequested = false;
    bool mExpanded = false;

    void ApplyListStyle(const RowStyle& style);
    void SetItemTextColour(juce::Colour colour);
    void SetItemColours(juce::Colour text, juce::Colour border, juce::Colour background, juce::Colour hover);

    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;

private:
    std::string mName;
    bool mLocked;
    bool mClear;
    bool mFolder;
    bool mHovered = false;
    std::int64_t mDepth = 0;
    std::unique_ptr<Button> mRemoveGlyph;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    std::unique_ptr<DeclarativeUI::SmartComponent> mExplorerIcon;
    std::unique_ptr<DeclarativeUI::SmartComponent> mFolderIcon;
    Container* mContainer = nullptr;
};

class NewSampleBrowserList : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public NewSampleBrowserItem::Container
{
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit NewSampleBrowserList(const std::string& name);
    ~NewSampleBrowserList() override;

    /// Refills from `folder` unless it is the current one and `force` is off; a missing folder
    /// leaves the list empty at its height.
    void Populate(const std::string& folder, bool force, bool locked, bool defaultRow);
    virtual void SelectByName(const std::string& name, bool preSelect);
    void ClearSelection();
    /// Activates the row `step` away from the selection (`which`) or pre-selection.
    void SelectByStep(long step, bool main, bool which);
    virtual std::size_t GetSelectedIndex(bool which) const { return (void)which, mSelectedIndex; }
    virtual void SetSelectedIndex(std::size_t index, bool which) { (void)which, mSelectedIndex = index; }
    virtual void ItemClicked(NewSampleBrowserItem* item, bool main) = 0;

    const std::string& GetFolder() const noexcept { return mFolder; }
    const std::string& GetSelectedName() const noexcept { return mSelectedName; }
    const std::vector<std::unique_ptr<NewSampleBrowserItem>>& GetItems() const noexcept { return mItems; }
    NewSampleBrowserItem* GetItem(std::size_t index) const
    {
        return index < mItems.size() ? mItems[index].get() : nullptr;
    }
    const RowStyle& GetRowStyle() const noexcept { return mStyle; }

    /// The attributes every list reads, and the three colour slots.
    void ReadListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    /// Unless the list has the keyboard focus: remembers its wants-keyboard-focus flag, which
    /// losing the focus gives back, sets it and grabs the focus when showing.
    void TakeKeyboardFocus();
    void focusLost(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    /// Finds the message popup and the zoomable parent. Throws.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void ShowingStateChanged(bool showing) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void RequestRemove(NewSampleBrowserItem& item) override;

protected:
    virtual int LayoutItems() = 0;
    virtual void FillItems(bool locked, bool defaultRow) = 0;
    virtual void RemoveItem(const std::string& name) = 0;
    virtual std::string GetRemoveConfirmationText(const std::string& name) const = 0;
    virtual void ForgetItem(NewSampleBrowserItem&) {}

    NewSampleBrowserItem& AddItem(std::unique_ptr<NewSampleBrowserItem> item, std::size_t at = kNone);
    /// Takes row `index` out of the list and deletes it.
    void DeleteItemAt(std::size_t index);
    /// Lays the rows out and fits the list's height to them.
    void FitToRows();
    /// Auto-scrolls the parent to the row and takes the keyboard focus.
    void RevealAndFocus(NewSampleBrowserItem& item);
    void ReadSizedStyle();
    void SetSelection(std::size_t index, const std::string& name)
    {
        mSelectedIndex = index;
        mSelectedName = name;
    }

    RowStyle mStyle;
    std::string mSampleType = "sample";
    bool mSoundDesignMode = false;
    ZoomableComponent* mZoomable = nullptr;

private:
    std::string mFolder;
    std::string mSelectedName;
    std::size_t mSelectedIndex = kNone;
    std::vector<std::unique_ptr<NewSampleBrowserItem>> mItems;
    MessagePopup* mPopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    bool mLayingOut = false;
    bool mSavedWantsFocus = false;
};

class NewSampleList : public NewSampleBrowserList
{
public:
    static constexpr const char* kTag = "newsamplelist";

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void LoadSample(const std::string& path, bool clear, std::int64_t depth) = 0;
        virtual void CueSample(const std::string& path, std::int64_t depth) = 0;
        virtual void RemoveSample(const std::string& path) = 0;
        virtual void CloseBrowser(const std::string& name) = 0;
    };

    explicit NewSampleList(const std::string& name);
    static NewSampleList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void SetOwner(Owner* owner) noexcept { mOwner = owner; }
    void SetDefaultSampleName(const std::string& name) { mDefaultSampleName = name; }
    void SetExplorer(bool explorer) noexcept { mExplorer = explorer; }
    const std::vector<std::string>& GetAcceptedExtensions() const noexcept { return mExtensions; }
    bool UsesCueItem() const noexcept { return mUseCueItem; }
    const std::string& GetPreSelectedName() const noexcept { return mPreSelectedName; }
    /// The rows' paths, folders included (the default row left out).
    std::vector<std::string> GetRowPaths() const;

    void SelectByName(const std::string& name, bool preSelect) override;
    std::size_t GetSelectedIndex(bool which) const override;
    void SetSelectedIndex(std::size_t index, bool which) override;
    void ItemClicked(NewSampleBrowserItem* item, bool main) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void DrawComponent(juce::Graphics& g) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    int LayoutItems() override;
    void FillItems(bool locked, bool defaultRow) override;
    void RemoveItem(const std::string& name) override;
    std::string GetRemoveConfirmationText(const std::string& name) const override;

    /// The row's left edge (0; the folder explorer indents by depth).
    virtual int RowIndent(const NewSampleBrowserItem&) const { return 0; }
    /// Everything "newsamplelist" reads after "wildcard".
    void ReadSampleListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared, const std::string& wildcard);

    Owner* mOwner = nullptr;
    bool mExplorer = false;
    std::vector<std::string> mExtensions;

private:
    std::string mDefaultSampleName;
    std::string mPreSelectedName;
    std::size_t mPreSelectedIndex = kNone;
    bool mUseCueItem = false;
    bool mHighlightLastLine = true;
    bool mCloseOnDoubleClick = false;
};

class NewSampleBankList : public NewSampleBrowserList
{
public:
    static constexpr const char* kTag = "newsamplebanklist";

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& name, bool factory) = 0;
        virtual void RemoveBank(const std::string& name) = 0;
        virtual void MoveToSampleList() = 0;
    };

    explicit NewSampleBankList(const std::string& name);
    static NewSampleBankList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void SetOwner(Owner* owner) noexcept { mOwner = owner; }
    void SetDefaultUserBank(const std::string& bank) { mDefaultUserBank = bank; }
    void SetBankSubfolder(const std::string& subfolder) { mBankSubfolder = subfolder; }
    void SetFactoryList(bool factory) noexcept { mFactoryList = factory; }
    bool IsFactoryList() const noexcept { return mFactoryList; }
    NewSampleBrowserItem* GetSelectedRow() const noexcept { return mSelectedRow; }

    void SelectByName(const std::string& name, bool preSelect) override;
    void ItemClicked(NewSampleBrowserItem* item, bool main) override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int LayoutItems() override;
    void FillItems(bool locked, bool defaultRow) override;
    void RemoveItem(const std::string& name) override;
    std::string GetRemoveConfirmationText(const std::string& name) const override;
    void ForgetItem(NewSampleBrowserItem& item) override;

private:
    Owner* mOwner = nullptr;
    NewSampleBrowserItem* mSelectedRow = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnored;
    bool mFactoryList = true;
};

} // namespace Corvane::JuceCorvaneLib

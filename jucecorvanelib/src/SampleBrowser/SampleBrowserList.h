#pragma once

// The lists of the first-generation sample browser. SampleBrowserList is a vertical list of
// SampleBrowserItem rows with one selection, arrow-key navigation and a removal confirmed in the
// message popup; it sits inside a zoomable component that scrolls it and reports to an owner
// (the browser). SampleBankList ("samplebanklist") lists the bank folders of a sample root,
// SampleList ("samplelist") the sample files of one bank. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
class SShared;
} // namespace DeclarativeUI

class Button;
class MessagePopup;
class ZoomableComponent;

/// The look a list hands to each of its rows.
struct SampleBrowserItemStyle
{
    juce::Font mFont;
    juce::Colour mTextColour{0xffffffffu};
    juce::Colour mSelectedTextColour{0xffffffffu};
    int mJustification = 36;
    float mTextInset = 0.0f;
    /// Fully transparent white: no background.
    juce::Colour mBackgroundColour{0x00ffffffu};
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{0x00ffffffu};
    juce::Colour mSelectedBorderColour{0x00ffffffu};
    float mCornerSize = 0.0f;
    bool mShowExtension = true;
};

/// One row: its name (a bank folder's name, a sample's path or the default sample's name) shown
/// as its file name, a logo at the left for factory rows and a remove glyph at the right that
/// shows while the pointer is over the row.
class SampleBrowserItem : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public MouseEnterGroup
{
public:
    /// The list a removable row asks to remove it.
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestRemove(SampleBrowserItem& item) = 0;
    };

    /// The remove glyph exists for a removable row, or for every row in sound-design mode; the
    /// logo for a factory row that may not be removed.
    SampleBrowserItem(const std::string& name, bool notRemovable, bool factory, const SampleBrowserItemStyle& style,
                      bool clear, bool soundDesignMode);
    ~SampleBrowserItem() override;

    void SetContainer(Container* container) noexcept { mContainer = container; }
    Container* GetContainer() const noexcept { return mContainer; }
    bool IsNotRemovable() const noexcept { return mNotRemovable; }
    bool IsClear() const noexcept { return mClear; }
    bool IsHovered() const override { return mHovered; }
    Button* GetRemoveGlyph() const noexcept { return mRemoveGlyph.get(); }
    DeclarativeUI::SmartComponent* GetLogo() const noexcept { return mLogo.get(); }
    const std::string& GetItemName() const noexcept { return mName; }

    /// The style's colours, font, justification, background, border, corners and text area.
    void ApplyListStyle(const SampleBrowserItemStyle& style);
    /// The row's, the logo's and the remove glyph's text colours and the row's border colour.
    void SetItemColours(juce::Colour text, juce::Colour border);

    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;
    void focusLost(FocusChangeType cause) override;

private:
    std::string mName;
    bool mNotRemovable;
    bool mClear;
    bool mHovered = false;
    bool mSavedWantsFocus = false;
    std::unique_ptr<Button> mRemoveGlyph;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    Container* mContainer = nullptr;
};

/// What the bank and sample lists share.
class SampleBrowserList : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public SampleBrowserItem::Container
{
public:
    static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

    explicit SampleBrowserList(const std::string& name);
    ~SampleBrowserList() override;

    /// Fills the list from `folder` unless the folder is missing, or is the current one and
    /// `force` is off; the list's height follows the rows.
    void Populate(const std::string& folder, bool force, bool a, bool b);
    /// Highlights the (last) row whose shown key is `name`; an empty name clears the selection.
    void SelectByName(const std::string& name);
    void ClearSelection();
    /// A row was chosen (click, key or the owner).
    virtual void ItemClicked(SampleBrowserItem& item) = 0;

    const std::string& GetFolder() const noexcept { return mFolder; }
    const std::string& GetSelectedName() const noexcept { return mSelectedName; }
    std::size_t GetSelectedIndex() const noexcept { return mSelectedIndex; }
    void SetSelectedIndex(std::size_t index) noexcept { mSelectedIndex = index; }
    const std::vector<std::unique_ptr<SampleBrowserItem>>& GetItems() const noexcept { return mItems; }
    SampleBrowserItem* GetItem(std::size_t index) const
    {
        return index < mItems.size() ? mItems[index].get() : nullptr;
    }
    const SampleBrowserItemStyle& GetItemStyle() const noexcept { return mStyle; }
    const std::string& GetSampleType() const noexcept { return mSampleType; }
    MessagePopup* GetMessagePopup() const noexcept { return mPopup; }
    ZoomableComponent* GetZoomableParent() const noexcept { return mZoomable; }

    // ---- component ----
    bool keyPressed(const juce::KeyPress& key) override;
    void focusLost(FocusChangeType cause) override;
    /// Reads the row style from the list's own look.
    void UpdateAfterChildrenLoading() override;
    /// Finds the message popup and the zoomable parent. Throws.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void RequestRemove(SampleBrowserItem& item) override;

    /// Reads "sample-type", "text-color-selected" and "border-color-selected".
    void ReadListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

protected:
    /// Places the rows; the content height.
    virtual int LayoutItems() = 0;
    /// Creates the rows for the current folder.
    virtual void FillItems(bool a, bool b) = 0;
    virtual void RemoveItem(const std::string& name) = 0;
    virtual std::string GetRemoveConfirmationText(const std::string& name) const = 0;
    /// Up, Down (shared), Right and Left, Return (each list's own); false when not handled.
    virtual bool HandleSideKey(const juce::KeyPress& key) = 0;

    /// Adds a row at the end (or at `at`), visible, listened to.
    SampleBrowserItem& AddItem(std::unique_ptr<SampleBrowserItem> item, std::size_t at = static_cast<std::size_t>(-1));
    /// The row's key as SelectByName compares it.
    std::string KeyOf(const SampleBrowserItem& item) const;
    /// Auto-scrolls the parent to the row and takes the keyboard focus.
    void RevealAndFocus(SampleBrowserItem& item);
    /// Saves the wants-keyboard-focus flag as it is now (focusLost gives it back), turns it on
    /// and grabs the focus; every activation saves again.
    void TakeFocus();
    /// The style's font, inset, border and corners read again from the list's look.
    void ReadSizedStyle();

    SampleBrowserItemStyle mStyle;
    std::string mSampleType = "sample";
    std::string mAdditionalElementName;
    bool mSoundDesignMode = false;
    DeclarativeUI::SShared* mShared = nullptr;

private:
    /// Activates row `index` from a key and makes it the selection.
    void ActivateFromKey(std::size_t index);

    std::string mFolder;
    std::string mSelectedName;
    std::size_t mSelectedIndex = kNoSelection;
    std::vector<std::unique_ptr<SampleBrowserItem>> mItems;
    ZoomableComponent* mZoomable = nullptr;
    MessagePopup* mPopup = nullptr;
    std::unique_ptr<boost::signals2::signal<void(int)>> mAdditionalElementClick;
    bool mPopulating = false;
    bool mSavedWantsFocus = false;
};

/// The bank folders of a sample root: the factory part, then the user part.
class SampleBankList : public SampleBrowserList
{
public:
    static constexpr const char* kTag = "samplebanklist";

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& name) = 0;
        virtual void RemoveBank(const std::string& name) = 0;
        virtual void MoveToSampleList() = 0;
    };

    explicit SampleBankList(const std::string& name);
    static SampleBankList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void SetOwner(Owner* owner) noexcept { mOwner = owner; }
    void SetDefaultUserBank(const std::string& bank) { mDefaultUserBank = bank; }
    void SetBankSubfolder(const std::string& subfolder) { mBankSubfolder = subfolder; }
    void SetShowFlags(bool factory, bool user) noexcept
    {
        mShowFactory = factory;
        mShowUser = user;
    }
    const std::vector<std::string>& GetIgnoredNames() const noexcept { return mIgnored; }

    void ItemClicked(SampleBrowserItem& item) override;

protected:
    int LayoutItems() override;
    void FillItems(bool a, bool b) override;
    void RemoveItem(const std::string& name) override;
    std::string GetRemoveConfirmationText(const std::string& name) const override;
    bool HandleSideKey(const juce::KeyPress& key) override;

private:
    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnored;
    bool mShowFactory = true;
    bool mShowUser = true;
};

/// The sample files of one bank folder.
class SampleList : public SampleBrowserList
{
public:
    static constexpr const char* kTag = "samplelist";

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void LoadSample(const std::string& path, bool clear) = 0;
        virtual void RemoveSample(const std::string& path) = 0;
        virtual void CloseBrowser() = 0;
    };

    explicit SampleList(const std::string& name);
    static SampleList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void SetOwner(Owner* owner) noexcept { mOwner = owner; }
    void SetDefaultSampleName(const std::string& name) { mDefaultSampleName = name; }
    const std::vector<std::string>& GetAcceptedExtensions() const noexcept { return mExtensions; }
    float GetRowHeight() const noexcept { return mRowHeight; }
    /// The rows' paths (the default-sample row left out).
    std::vector<std::string> GetRowPaths() const;

    void ItemClicked(SampleBrowserItem& item) override;
    void DrawComponent(juce::Graphics& g) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    int LayoutItems() override;
    /// `notRemovable` for every row; `defaultRow` puts the default-sample row first.
    void FillItems(bool notRemovable, bool defaultRow) override;
    void RemoveItem(const std::string& name) override;
    std::string GetRemoveConfirmationText(const std::string& name) const override;
    bool HandleSideKey(const juce::KeyPress& key) override;

private:
    Owner* mOwner = nullptr;
    float mRowHeight = 30.0f;
    std::string mDefaultSampleName;
    std::vector<std::string> mExtensions;
};

} // namespace Corvane::JuceCorvaneLib

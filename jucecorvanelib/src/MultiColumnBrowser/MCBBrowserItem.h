#pragma once

// The entries of a multi-column browser's columns. IMCBBrowserItem is a toggle button that knows
// its column and row, reports clicks to its browser, carries a sub-menu icon and a delete icon
// and shows four states (normal, pre-selected, selected, both). MCBBrowserItem
// ("MCBBrowsertextitem") adds per-name background images and icon files read through a
// conversion file, and a selected-state icon. A declared item is a template: columns clone it
// for every row they make. Message thread only.

#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class MCBBrowserListContainer;

class IMCBBrowserItem : public Button, public DeclarativeUI::ISmartComponentListener
{
public:
    /// The display states: bit 0 pre-selected, bit 1 selected.
    enum State : int
    {
        kNormal = 0,
        kPreSelected = 1,
        kSelected = 2,
        kSelectedAndPreSelected = 3
    };

    IMCBBrowserItem(const std::string& componentName, DeclarativeUI::SShared& shared, const std::string& text);
    ~IMCBBrowserItem() override;

    virtual void SetSelected(bool selected);
    /// A new item of the concrete class for `text`, with this item's look.
    virtual std::unique_ptr<IMCBBrowserItem> Clone(const std::string& text) const = 0;
    virtual void ApplyVisualState(const IMCBBrowserItem& itemTemplate, int state);
    /// The entry's display name.
    virtual void SetLabel(const std::string& text) = 0;
    virtual void CreateIcons(const IMCBBrowserItem& itemTemplate, bool isLeaf, bool isDeletable);
    virtual void OnScrolledIntoView() {}
    virtual void ReadAttributes(const XmlNode* element);
    /// Hooks a concrete item may fill in; the text item needs neither.
    virtual void ReservedHook1() = 0;
    virtual void ReservedHook2() = 0;

    void CopyFromTemplate(const IMCBBrowserItem& itemTemplate);
    /// Lays the item out at `row` (-1: a template), names it and copies the template's look.
    void InitFromTemplate(const IMCBBrowserItem& itemTemplate, std::int64_t row, int separatorWidth,
                          int separatorHeight);
    void LayoutInList(const IMCBBrowserItem& itemTemplate, int separatorWidth, int separatorHeight);
    void SetActiveBackgroundColour(juce::Colour colour);

    void SetColumn(MCBBrowserListContainer* column) noexcept { mColumn = column; }
    MCBBrowserListContainer* GetColumn() const noexcept { return mColumn; }
    void SetRow(std::int64_t row) noexcept { mRow = row; }
    std::int64_t GetRow() const noexcept { return mRow; }
    void SetFactory(bool factory) noexcept { mIsFactory = factory; }
    bool IsFactory() const noexcept { return mIsFactory; }
    bool IsSelected() const noexcept { return mSelected; }
    const std::string& GetEntryText() const noexcept { return mEntryText; }
    const std::vector<std::string>& GetListNames() const noexcept { return mListNames; }
    bool HasPreSelectedColours() const noexcept { return mHasPreSelectedColours; }
    SmartComponent* GetSubMenuIcon() const noexcept { return mSubMenuIcon; }
    SmartComponent* GetDeleteIcon() const noexcept { return mDeleteIcon; }
    const ButtonToggleAttributes& GetToggleRecord() const noexcept { return mToggle; }

    // ---- component and element ----
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override {}
    const AttributesDescription& GetAttributesDescription() const override;
    /// The UI scale of the item's column, also while the column lays a new row out before taking
    /// it in; a template without a column has its own.
    float GetScale() const override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    /// Copies what Clone carries over to `clone`: size, drawable attributes, owner and the
    /// pre-selected colours.
    void CopyCloneBasics(IMCBBrowserItem& clone) const;
    /// A plain element named after this item + `suffix`, with the template's bounds and
    /// attributes, owned by this item; hidden.
    SmartComponent* CreateIconCopy(const SmartComponent& iconTemplate, const std::string& suffix);
    /// Whether the user may delete this entry here: a user item, or sound-design mode.
    bool DeleteAllowed() const;
    /// Applies the given on-state colours, each when set.
    void ApplyOnColours(juce::Colour text, juce::Colour background, juce::Colour border);

    DeclarativeUI::SShared& mShared;

private:
    MCBBrowserListContainer* mColumn = nullptr;
    std::int64_t mRow = -1;
    std::string mEntryText;
    bool mSelected = false;
    bool mIsFactory = true;
    std::vector<std::string> mListNames;
    const SmartComponent* mSubMenuIconTemplate = nullptr;
    const SmartComponent* mDeleteIconTemplate = nullptr;
    SmartComponent* mSubMenuIcon = nullptr;
    SmartComponent* mDeleteIcon = nullptr;
    /// The toggle record as read, with the on colours resolved once the children are loaded
    /// and the image paths dropped (the images stay stored under their keys).
    ButtonToggleAttributes mToggle;
    bool mToggleRead = false;
    bool mHasPreSelectedColours = false;
    juce::Colour mPreSelectedText{kButtonUnsetColour};
    juce::Colour mPreSelectedBackground{kButtonUnsetColour};
    juce::Colour mPreSelectedBorder{kButtonUnsetColour};
};

class MCBBrowserItem : public IMCBBrowserItem
{
public:
    static constexpr const char* kTag = "MCBBrowsertextitem";

    MCBBrowserItem(const std::string& componentName, DeclarativeUI::SShared& shared, const std::string& text);

    static std::unique_ptr<MCBBrowserItem> Create(const XmlNode* element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    std::unique_ptr<IMCBBrowserItem> Clone(const std::string& text) const override;
    void SetLabel(const std::string& text) override;
    void CreateIcons(const IMCBBrowserItem& itemTemplate, bool isLeaf, bool isDeletable) override;
    void ApplyVisualState(const IMCBBrowserItem& itemTemplate, int state) override;
    void SetSelected(bool selected) override;
    void ReadAttributes(const XmlNode* element) override;
    void ReservedHook1() override {}
    void ReservedHook2() override {}

    /// The image of the state: pre-selected while on and not selected, else the button's.
    juce::Image GetStateImage(bool on) const override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    const AttributesDescription& GetAttributesDescription() const override;

    const std::unordered_map<std::string, std::string>& GetImageNames() const noexcept { return mImageNames; }
    const std::unordered_map<std::string, std::string>& GetIconNames() const noexcept { return mIconNames; }
    SmartComponent* GetItemIcon() const noexcept { return mItemIcon; }
    SmartComponent* GetSelectedIcon() const noexcept { return mSelectedIcon; }

    std::string mImageFolder;
    std::string mImageExtension;
    bool mImageIsBackground = false;
    std::string mIconFolder;
    std::string mItemConversionFile;
    bool mUseDefaultFactoryIcon = true;

private:
    void ReadConversionFile();
    std::string LowerName() const;

    SmartComponent* mSelectedIcon = nullptr;
    const SmartComponent* mSelectedIconTemplate = nullptr;
    SmartComponent* mItemIcon = nullptr;
    const SmartComponent* mItemIconTemplate = nullptr;
    std::unordered_map<std::string, std::string> mImageNames;
    std::unordered_map<std::string, std::string> mIconNames;
};

} // namespace Corvane::JuceCorvaneLib

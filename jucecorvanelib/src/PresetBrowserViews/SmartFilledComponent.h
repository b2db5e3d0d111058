#pragma once

// The browser's filter lists bound to a filter controller: the controller keeps the items, the
// selection and the matching names, the list shows them and reports its clicks back. Variants
// add an entry field for new names, items drawn as images and items with an image above their
// text. Unbound, each behaves as the plain filled list. Message thread only.

#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/IIndexedItems.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
class URL;
class var;
}

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

class SmartFilledComponent : public SimpleFilledComponent, public DeclarativeUI::IItemComponents
{
public:
    /// Opacity 102 white: the item the controller shows hovered, without "item-hover-color".
    static constexpr juce::uint32 kDefaultHoverColour = 0x66FFFFFFu;

    SmartFilledComponent(const std::string& name, const FilledItemInfo& info);

    /// The "smartfilledcomponent" element. Throws CException for bad attributes.
    static SmartFilledComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// After a click the browser's result list takes the keyboard focus.
    void SetFocusResultsAfterClick(bool on) noexcept { mFocusResultsAfterClick = on; }

    std::vector<std::string> GetSelectedNames() const override;
    std::vector<std::string> GetAllNames() const override;
    bool IsNameMatching(const std::string& name) const override;
    bool IsNameSelected(const std::string& name) const override;
    void AddName(const std::string& name) override;
    void OnNameToggled(bool added, const std::string& name, bool commandKey, bool notify) override;
    void AddNames(const std::vector<std::string>& names, bool commandKey, bool notify) override;
    juce::uint32 GetItemBackgroundColour(std::size_t index, bool selected) const override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// Asks the controller to show the item's preview beside it (with its place in its row).
    void PreviewItem(DeclarativeUI::SmartComponent* item);

    // ---- entries by place ----
    std::size_t GetEntryCount() const override { return GetItemCount(); }
    DeclarativeUI::SmartComponent* GetEntryComponent(std::size_t index) const override;

protected:
    /// Sets the builder's shared data on a list made by a derived Create.
    template <class List> static List* Made(List* list, DeclarativeUI::SShared& shared)
    {
        list->mShared = &shared;
        return list;
    }

private:
    friend class SmartFilledTypes;

    bool mFocusResultsAfterClick = false;
};

/// A bound list whose add element " + " is an entry field: the name typed into it joins the list.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    static constexpr int kDefaultEditWidth = 100;

    using SmartFilledComponent::SmartFilledComponent;

    /// The "editablesmartfilledcomponent" element: the list's attributes, "edit-width" (on the
    /// element only, atoi) and "edit-text-color".
    static EditableSmartFilledComponent* Create(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
};

/// A bound list whose items show the image file their text names, at the image's aspect ratio.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;

    static SmartFilledIcon* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;

private:
    /// The item keeps its place and height and takes the width of its image's aspect ratio.
    static void FitToImage(EditableButton& item);
};

/// A bound list whose items show a square image (the controller's image of the name) above their
/// text. Tab reaches its items one by one.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    struct ImageAttributes
    {
        int mHorizontalPadding = 15;
        int mTopPadding = 15;
        int mCorner = 15;
    };

    SmartFilledWithImage(const std::string& name, const FilledItemInfo& info, const ImageAttributes& image);

    /// "image-horizontal-padding", "image-top-padding" and "image-corner" (element, then style),
    /// expressions over the GUI's constants, truncated.
    static ImageAttributes ReadImageAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    static SmartFilledWithImage* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;

    const ImageAttributes& GetImageAttributes() const noexcept { return mImage; }

private:
    std::string ImageName(const std::string& name) const { return GetName() + " image " + name; }
    juce::Rectangle<int> ImageBounds(const EditableButton& item) const;

    ImageAttributes mImage;
};

/// Fills a JSON value with the product information record of a kind; false when there is none.
using ProductInfoSource = std::function<bool(juce::var& record, std::int32_t kind)>;

/// The address the product information record of `kind` holds under `key`: only "http" and
/// "https" addresses; none when the record, the key or a usable address is missing.
std::optional<juce::URL> GetMetadataUrl(const ProductInfoSource& productInfo, std::int32_t kind, const std::string& key);
/// The same, with the record the preset manager gives (`IPresetManager::GetProductInfo`); none
/// without a manager.
std::optional<juce::URL> GetMetadataUrl(const IPresetManager* presetManager, std::int32_t kind, const std::string& key);

} // namespace Corvane::JuceCorvaneLib

#pragma once

// Combo boxes. ComboboxView is the look: the current item's text (cut to a maximum length, or a
// fixed text instead) and a drop-down glyph of the icon font. Combobox binds it to a discrete
// parameter (and optionally a second, two-state one offered as the popup's last entry): it maps
// the parameter's items to the positions shown (display order, exclusions, sub-menus), keeps
// per-item disabled flags and replacement texts, opens a popup menu and writes the chosen item.
// ComboboxIconItem is the component a combo box with "uses-icon" shows per popup entry.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class ComboboxView : public DeclarativeUI::SmartComponent
{
public:
    /// The colour that stands for "not set".
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

    explicit ComboboxView(const std::string& name);

    /// "nb-char-max", "default-text", "text-displayed" and, when "display-drop-down" is given,
    /// the drop-down's attributes. Throws CException.
    void SetComboboxViewAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    /// Throws for a responsive icon with an x offset.
    void SetUpDropDown(bool show, juce::Colour colour, juce::Colour hoverColour, const juce::Font& font,
                       const std::string& glyph, float size, bool responsive, int offsetX, int offsetY, bool onLeft);
    /// Cuts `text` to the maximum length (in place) and shows it, or the default text.
    void SetDisplayedText(std::string& text);
    /// Leaves room for the drop-down glyph beside the text.
    void LayoutTextArea();
    /// Where the glyph is drawn, in the component's coordinates.
    juce::Rectangle<int> GetDropDownArea() const;

    virtual void DrawOverlay(juce::Graphics& g) = 0;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override { LayoutTextArea(); }
    void UpdateChildrenBounds() override;
    /// "text-color-hover" for the hover text, when the hover text still has the normal colour.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    const std::string& GetDefaultText() const noexcept { return mDefaultText; }
    void SetDefaultText(const std::string& text) { mDefaultText = text; }
    int GetMaxChars() const noexcept { return mMaxChars; }
    bool IsShowingDropDown() const noexcept { return mShowDropDown; }
    juce::Colour GetDropDownColour() const noexcept { return mDropDownColour; }
    void SetDropDownColour(juce::Colour colour) noexcept { mDropDownColour = colour; }
    const juce::Font& GetDropDownFont() const noexcept { return mDropDownFont; }
    const std::string& GetDropDownGlyph() const noexcept { return mGlyph; }
    void SetDropDownHoverColour(juce::Colour colour) { mDropDownHoverColour = colour; repaint(); }
    juce::Colour GetDropDownHoverColour() const noexcept { return mDropDownHoverColour; }

protected:
    /// The drop-down font at the icon's size, as a point size.
    juce::Font GetGlyphFont() const;

    std::string mDefaultText;
    int mMaxChars = -1;
    bool mTextDisplayed = true;
    bool mShowDropDown = false;
    std::string mGlyph;
    int mIconOffsetX = 0;
    int mIconOffsetY = 0;
    juce::Colour mDropDownColour{kUnsetColour};
    juce::Colour mDropDownHoverColour{kUnsetColour};
    juce::Font mDropDownFont;
    bool mIconOnLeft = false;
    float mDropDownSize = -1.0f;
    bool mResponsive = false;
    /// Text drawable bounds in the drawable's own terms: fractions of its area once that is known, so
    /// that a kept rectangle follows a resize exactly as the drawable's bounds do.
    struct TextBounds
    {
        juce::Rectangle<float> mRect;
        bool mRelative = false;
    };
    TextBounds KeepTextBounds(juce::Rectangle<float> bounds) const;
    juce::Rectangle<float> RestoreTextBounds(const TextBounds& kept) const;
    /// The bounds the layout gave the text drawable, before room was made for the glyph, and the
    /// bounds the last text-area layout set. The drawable keeps the latter across a relayout, so
    /// finding them there means the layout has not given the text new bounds since.
    std::optional<TextBounds> mTextBase;
    std::optional<TextBounds> mTextLaidOut;
};

/// A popup entry of a combo box with "uses-icon".
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

class Combobox : public ComboboxView,
                 public DeclarativeUI::IViewControlled,
                 public DeclarativeUI::IHidesTooltipOnClick
{
public:
    struct SubMenu
    {
        std::string mTitle;
        std::vector<std::int32_t> mEntries; ///< display positions
        bool mEnabled = true;
    };

    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::int32_t>& ids);
    ~Combobox() override;

    /// "combobox": the main parameter ("param", or the "main-param" entry and an optional
    /// two-state "additional-param"). Throws CException.
    static Combobox* Create(const XmlNode* element, const std::string& title, IMidiAssignmentLookup* midi,
                            DeclarativeUI::SShared& shared);
    void SetComboboxAttributes(const XmlNode* element, DeclarativeUI::SShared& shared,
                               const DeclarativeUI::ParametersAttributes& parameters, IMidiAssignmentLookup* midi,
                               bool bindList);

    /// Writes item `item` in one write, without an edit gesture, and emits the value signal; an
    /// item outside the list is logged and ignored.
    void SwitchToIdx(int item);
    /// The parameter item of the current display position; -1 when none.
    int GetParamIdxDisplayed();

    // ---- the index maps ----
    void ResetIndexMaps();
    /// "3_1-2": item indices in display order, a-b for a run. Throws CException.
    void SetDisplayOrder(const std::string& text);
    void SetDisplayOrder(const std::vector<std::int32_t>& items);
    void SetExcludedElements(const std::vector<std::string>& texts);
    void SetDisabledElements(const std::vector<std::string>& texts);
    void AddSubMenu(const std::string& title, const std::string& text);
    void AddMainViewReplacementText(const std::map<std::string, std::string>& texts);
    void AddRenamedElements(const std::string& text);
    void SetItemText(const std::string& text, int item);
    void SetItemDisabled(int item, bool disabled);

    // ---- view and writes ----
    virtual void UpdateTextValue();
    /// Writes the item at the current display position in one gesture (the current value again only
    /// with force-notify; else nothing is written) and reports the value with the parameter id.
    virtual void ApplyDisplayedIndex();
    /// Opens the popup menu; the choice is applied when the menu returns, then `after` runs with
    /// the chosen id (0: dismissed).
    void OpenDropDown(std::function<void(int id)> after = {});
    /// Whether a press opens the popup menu (the "show-popup" behaviour).
    void SetShowPopup(bool on) noexcept { mShowPopup = on; }
    /// The popup's choice `id` (0: dismissed), against the maps as they are then.
    void ApplyMenuChoice(int id);
    /// The menu the popup shows now (its icon items, when used, belong to the caller's list).
    juce::PopupMenu BuildMenu(std::vector<std::unique_ptr<ComboboxIconItem>>& iconItems);

    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override { return mMainParamId; }
    void DrawOverlay(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /// "combobox": the common table and the popup's settings.
    const AttributesDescription& GetAttributesDescription() const override;

    int GetDisplayValue() const noexcept { return mDisplayValue; }
    const std::vector<std::int32_t>& GetParamToDisplay() const noexcept { return mParamToDisplay; }
    const std::vector<std::int32_t>& GetDisplayToParam() const noexcept { return mDisplayToParam; }
    int GetDisplayCount() const noexcept { return mDisplayCount; }
    std::size_t GetMainCount() const noexcept { return mMainCount; }
    const std::vector<bool>& GetDisabledFlags() const noexcept { return mDisabled; }
    const std::vector<SubMenu>& GetSubMenus() const noexcept { return mSubMenus; }
    bool HasAdditionalParam() const noexcept { return mHasAdditionalParam; }
    void SetForceNotify(bool on) noexcept { mForceNotify = on; }

protected:
    int ItemCount();
    std::vector<std::string> TextArray();
    /// The popup text of an item: its replacement text, else the parameter's.
    std::string ItemText(int item);
    /// The id the additional parameter's entry gets in the menu; 0 when it has none.
    int AdditionalEntryId() const;
    void EmitClickOnItem(int index);

    int mDisplayValue = 0;
    std::vector<std::int32_t> mParamToDisplay;
    std::vector<std::int32_t> mDisplayToParam;
    int mDisplayCount = 0;
    std::size_t mMainCount = 0;
    std::vector<bool> mDisabled;
    std::map<int, std::string> mItemTexts;
    std::map<std::string, std::string> mMainViewTexts;
    std::vector<SubMenu> mSubMenus;
    bool mHeader = true;
    bool mUsesIcon = false;
    juce::Colour mActiveBackgroundColour{kUnsetColour};
    int mItemHeight = -1;
    float mItemHeightRatio = 1.0f;
    std::string mHeaderName;
    bool mShowPopup = true;
    bool mUpdateSelectedText = true;
    bool mForceNotify = false;
    bool mAlignPopupRight = false;
    bool mHasAdditionalParam = false;
    std::int32_t mMainParamId = -1;
    std::unique_ptr<boost::signals2::signal<void(int)>> mSwitchIdx;
    std::unique_ptr<boost::signals2::signal<void(int)>> mClickOnItem;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mClickOnItemString;
};

/// The rows "combobox" and "combobox-custom".
void AddComboboxWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib

#pragma once

// The legacy velocity-curve editor with a list button: a click opens a menu of the stored
// curves (the factory ones, then the user's own), a choice loads one into the curve editor, a
// cross on a user entry deletes its file, and "Save As" stores the current curve as a ".vel"
// file in the user's folder. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/tessaro1/VelocityCurveFile.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class Button;
class CorvaneDialog;
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class DeprecatedVelocityCurveEditor;
class SShared;
class VelocityCurvePopup;

/// Where the curves are: the factory folder inside the installed resources (read-only) and
/// the user's folder, which the profile migration fills and Save As writes into.
struct VelocityCurveFolders
{
    std::filesystem::path mFactory; ///< <resources folder's parent>/resources/vel_profiles/Factory
    std::filesystem::path mUser;    ///< GetVelocityProfileFolders().UserFolder()
};

/// The folders of this process's resources folder and known folders.
VelocityCurveFolders GetVelocityCurveFolders();

/// One listed curve in the menu: its name, and for a user curve the delete cross.
class VelocityCurvePopupItem : public SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& name, bool isUser, bool isCurrent, VelocityCurvePopup& owner);

    void DrawComponent(juce::Graphics& g) override;
    /// A press beyond 93 % of a user entry's width asks the popup to delete the entry.
    void mouseDown(const juce::MouseEvent& event) override;

    bool IsUser() const noexcept { return mIsUser; }
    bool IsCurrent() const noexcept { return mIsCurrent; }
    void SetHighlightTextColour(juce::Colour colour) noexcept { mHighlightTextColour = colour; }
    juce::Colour GetHighlightTextColour() const noexcept { return mHighlightTextColour; }
    /// The colour the name is drawn in now.
    juce::Colour GetNameColour() const;

private:
    bool IsMenuHighlighted() const;

    juce::Font mGlyphFont;
    bool mIsUser;
    bool mIsCurrent;
    juce::Colour mHighlightTextColour;
    VelocityCurvePopup& mOwner;
};

/// The working state of one click on the list button: the menu and its entries. It lives
/// until the last menu it showed has answered.
class VelocityCurvePopup
{
public:
    static constexpr const char* kHeader = "Velocity Curve Presets";
    static constexpr const char* kSaveAs = "Save As";

    VelocityCurvePopup(std::filesystem::path userFolder, const juce::Font& font, juce::Colour textColour,
                       juce::Colour hoverColour, juce::Colour highlightTextColour, int itemHeight);

    /// Entry `id` (1-based) for the curve; an entry already there is replaced.
    void AddCurveItem(int id, const std::string& name, bool isUser, bool isCurrent);
    /// Deletes the file of user entry `id` (only that file, inside the user folder) and takes
    /// the entry out; nothing changes when it is not a user entry or its file is not there.
    void DeleteUserCurve(int id);
    /// The menu again: header, the remaining entries with ids 1..n, separator, "Save As".
    void RebuildMenu();

    int GetSaveAsId() const noexcept { return static_cast<int>(mItems.size()) + 1; }
    int GetNumItems() const noexcept { return static_cast<int>(mItems.size()); }
    VelocityCurvePopupItem* GetItem(int id) const;
    const juce::PopupMenu& GetMenu() const noexcept { return mMenu; }
    juce::Colour GetHoverColour() const noexcept { return mHoverColour; }

    /// A press on the cross of `item`: the menu's answer for that entry deletes it.
    void RequestDelete(const VelocityCurvePopupItem& item) noexcept
    {
        mDeleteRequested = true;
        mDeleteRequester = &item;
    }
    /// True when a delete was asked for and the menu answered with the entry that asked.
    bool IsDeleteOf(int id) const;
    void ClearDeleteRequest() noexcept
    {
        mDeleteRequested = false;
        mDeleteRequester = nullptr;
    }
    bool IsDeleteRequested() const noexcept { return mDeleteRequested; }

private:
    friend class BrowsableVelocityEditor;
    void AddMenuItem(int id, VelocityCurvePopupItem& item);
    void AddTail();

    juce::PopupMenu mMenu;
    bool mDeleteRequested = false;
    const VelocityCurvePopupItem* mDeleteRequester = nullptr;
    std::filesystem::path mUserFolder;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    juce::Font mFont;
    juce::Colour mHoverColour;
    juce::Colour mTextColour;
    juce::Colour mHighlightTextColour;
    int mItemHeight;
};

class BrowsableVelocityEditor : public SmartComponent, public ISmartComponentListener
{
public:
    /// The name field of the Save As dialog and its longest text.
    static constexpr const char* kNameField = "velcurve";
    static constexpr int kNameLength = 32;

    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    /// "browsablevelocityeditor": "browser-text-color" and "browser-hover-color" (element,
    /// then its predefined style).
    static SmartComponent* Create(const XmlNode* element, const std::string& title, SShared& shared);

    /// Binds the " Editor" and " List Button" children; without both the editor stays inert.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    void RefreshCurveList();
    void AddCurveEntry(const std::string& name, bool isUser);
    /// Loads curve `name` of the factory or user folder into the curve editor; on any failure
    /// the curve stays as it was (logged, except for a point without coordinates).
    void LoadProfile(const std::string& name, bool isUser, int index);
    /// The Ok handler of Save As: true when the file was written.
    bool SaveVelocityCurveFile(CorvaneDialog& dialog);
    /// Opens the menu of curves (what a click on the list button does).
    void ShowCurveMenu();
    /// Shows the Save As dialog modally.
    void OpenSaveAsDialog();

    void SetBrowserTextColour(juce::Colour colour) noexcept { mBrowserTextColour = colour; }
    void SetBrowserHoverColour(juce::Colour colour) noexcept { mBrowserHoverColour = colour; }
    juce::Colour GetBrowserTextColour() const noexcept { return mBrowserTextColour; }
    juce::Colour GetBrowserHoverColour() const noexcept { return mBrowserHoverColour; }
    const std::vector<std::string>& GetCurveNames() const noexcept { return mCurveNames; }
    const std::vector<bool>& GetUserCurveFlags() const noexcept { return mIsUserCurve; }
    const std::string& GetCurrentCurveName() const noexcept { return mCurrentCurveName; }
    int GetSelectedIndex() const noexcept { return mSelectedIndex; }
    DeprecatedVelocityCurveEditor* GetCurveEditor() const noexcept { return mCurveEditor; }
    Button* GetListButton() const noexcept { return mListButton; }

private:
    void ShowPopup(const std::shared_ptr<VelocityCurvePopup>& popup);
    void OnPopupResult(const std::shared_ptr<VelocityCurvePopup>& popup, int result);
    /// The file of curve `name` in `folder`: the last listed regular file of that stem with the
    /// curve extension; empty when there is none.
    static std::filesystem::path FindCurveFile(const std::filesystem::path& folder, const std::string& name);

    DeprecatedVelocityCurveEditor* mCurveEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<std::string> mCurveNames;
    std::vector<bool> mIsUserCurve;
    std::string mCurrentCurveName;
    std::int32_t mSelectedIndex = -1;
    std::string mExtension{kVelocityCurveExtension};
    float mItemHeightRatio = 0.0f;
    juce::Colour mBrowserTextColour{0u};
    juce::Colour mBrowserHoverColour{0u};
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

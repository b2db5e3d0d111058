#pragma once

// The drop-down of a local preset manager's presets for one of its targets: a click opens a menu
// of the factory and the user presets (a folder of a "folder/name" entry as a section header),
// with a remove cross on each user preset, and optionally "Save", "Save As" and a custom entry.
// Named slots step through the presets, reload, unselect, and keep a special user preset
// "Global". The controlled variant takes its target from a discrete parameter. Message thread
// only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/actions/LocalPresetManager.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TextInputPopup;
namespace DeclarativeUI
{
class IMessagePopup;
}

/// One preset entry of an open menu: its name, and a cross at its right when removable.
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    /// What the items of one menu share; a click on a cross marks the removal here.
    struct MenuStyle
    {
        juce::Font font;
        juce::Colour textColour;
        juce::Colour hoverColour;
        juce::Colour highlightedTextColour;
        int itemHeight = 0;
        bool removeRequested = false;
    };

    LocalPresetPopupItem(const std::string& text, bool removable, bool current, MenuStyle& style);

    /// The current item's background: the hover colour lightened.
    static juce::Colour Lighten(juce::Colour colour);

    bool IsRemovable() const noexcept { return mRemovable; }
    bool IsCurrent() const noexcept { return mCurrent; }
    const std::string& GetItemText() const noexcept { return mText; }

    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;

private:
    bool IsHighlighted() const;

    std::string mText;
    bool mRemovable;
    bool mCurrent;
    MenuStyle& mStyle;
    juce::Font mIconFont;
};

class LocalPresetComboboxBrowser : public ComboboxView, public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kGlobalName = "Global";
    /// The menu id of an entry the menu does not have.
    static constexpr int kUnassignedId = INT_MAX;

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    /// "localpresetcombobrowser". Throws CException for a bad attribute.
    static LocalPresetComboboxBrowser* Create(const XmlNode* element, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int GetTarget() const noexcept { return mTarget; }
    int GetCurrentIndex() const noexcept { return mCurrentIndex; }
    const std::string& GetCurrentName() const noexcept { return mCurrentName; }

    /// The menu as a click builds it (the manager's lists refreshed first), with the items it
    /// owns in `style`'s record; the ids of "Save", "Save As" and the custom entry come back.
    struct Menu
    {
        juce::PopupMenu menu;
        std::shared_ptr<LocalPresetPopupItem::MenuStyle> style;
        std::vector<std::unique_ptr<LocalPresetPopupItem>> items;
        int saveId = kUnassignedId;
        int saveAsId = kUnassignedId;
        int customId = kUnassignedId;
    };
    std::shared_ptr<Menu> BuildMenu();
    /// What a menu's result `id` does (0: dismissed).
    void ApplyMenuResult(Menu& menu, int id);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawOverlay(juce::Graphics&) override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void OnPresetNameChanged(int target, const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

protected:
    void ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Shows the manager's name for the target; `targetChanged` keeps an empty name empty.
    void UpdateDisplayedName(bool targetChanged);

    int mTarget = 0;

private:
    bool SaveCurrentPreset(const std::string& name, bool mustBeNew);
    bool RemovePendingPreset();
    void ShowManagerError();
    void ShowPresetName(const std::string& name);
    void OpenSaveAs();
    void AskRemoval(int index);
    void Step(int delta);
    int FactoryCount() const;
    /// The position of "Global" among the user presets; -1 when it is not there.
    int GlobalPosition() const;

    std::string mCurrentName;
    int mCurrentIndex = -1;
    int mPendingRemoval = -1;
    TextInputPopup* mTextInputPopup = nullptr;
    DeclarativeUI::IMessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr; ///< during the build only

    juce::Colour mBrowserTextColour{kUnsetColour};
    juce::Colour mBrowserHoverColour{kUnsetColour};
    std::string mBrowserHeader;
    std::string mNoneText = "None";
    bool mShowPresetName = false;
    bool mShowSave = false;
    std::string mCustomItem;
    bool mUseGlobal = false;

    std::unique_ptr<boost::signals2::signal<void()>> mCustomItemClicked;
    std::unique_ptr<boost::signals2::signal<void(int)>> mGlobalPresetClicked;
};

/// The target follows a discrete parameter: its step index less "target-id-offset", at least 0.
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser, public DeclarativeUI::IViewControlled
{
public:
    LocalPresetComboboxBrowserControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                         std::int32_t paramId);

    /// "localpresetcombobrowser_controlled". Throws CException for a continuous parameter.
    static LocalPresetComboboxBrowserControlled* Create(const XmlNode* element, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

private:
    int mTargetOffset = 0;
};

} // namespace Corvane::JuceCorvaneLib

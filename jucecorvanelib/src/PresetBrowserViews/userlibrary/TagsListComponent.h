#pragma once

// The browser's side list of the user's colour tags: one entry per tag shown in the menu (every
// tag, with its menu switch, in edit mode), the browser's "Liked Sounds Button" joining the
// keyboard navigation as the favourites entry. A click opens the tag's presets, a context menu
// renames the tag, presets dragged from the result list onto an entry are tagged. The model
// (the browser controller's) holds the tags and the selection; the view survives neither.
// Message thread only.

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/TagsListModel.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsViewBase.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class IPresetDragSource;

/// One entry of the tags list: a toggle button with the tag's colour dot and, in edit mode, its
/// menu switch.
class TagDetailComponent : public Button
{
public:
    TagDetailComponent(const std::string& name, TagInfo tag);

    /// The button, then the dot (filled for the selected tag, a ring otherwise) and the switch.
    /// A malformed colour leaves the dot out.
    void DrawComponent(juce::Graphics& g) override;

    TagInfo tag;
    float knobInset = 0.0f;
    bool current = false;
    int iconX = 0;
    bool showSwitch = false;
    juce::Colour switchColour;
};

class TagsListComponent : public UserPresetsViewBase, public ITagsView
{
public:
    /// The model's view from now on.
    TagsListComponent(const std::string& name, TagsListModel& model);
    ~TagsListComponent() override;

    /// The "tagslistcomponent" element; std::runtime_error without a browser controller.
    static TagsListComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Keyboard focus to entry `index` (-1: the liked entry); false outside the list.
    bool FocusItem(int index);
    void ShowRenamePopup(TagDetailComponent& item);

    TagsListModel& GetModel() noexcept { return mModel; }
    juce::Component* GetLikedEntry() const noexcept { return mLikedEntry; }
    bool IsDropValid() const noexcept { return mDropValid; }

    // ---- the model's view ----
    void Rebuild(bool recreate) override;
    void SelectTag(int index) override;
    void ClearSelection() override;
    void ClearHighlightedTag() override;
    void HighlightTag(const std::string& displayName) override;

    // ---- list ----
    bool IsItemSelected(int index) const override;
    void SelectItem(int index) override;
    void ShowItemMenu(DeclarativeUI::SmartComponent* item) override;

    // ---- element ----
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- item listener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentArrowKey(DeclarativeUI::SmartComponent* component, bool up) override;

    // ---- drop target ----
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void ToggleEditMode();
    /// The tag entry whose bounds hold the position; none elsewhere.
    std::optional<int> TagItemAt(juce::Point<int> position) const;

    int mTagIconX = 0;
    juce::uint32 mSwitchColour = 0;
    TagsListModel& mModel;
    /// The model's owner may go before the GUI.
    juce::WeakReference<PresetBrowserController::Lifetime> mLifetime;
    juce::Component::SafePointer<Button> mLikedEntry;
    IPresetDragSource* mDragSource = nullptr;
    int mDropIndex = 0;
    bool mDropValid = false;
    std::unique_ptr<TextSignal> mSelectTag;
    std::unique_ptr<VoidSignal> mOpenTagsView;
    std::unique_ptr<VoidSignal> mHideEditButton;
    std::unique_ptr<TextSignal> mSetEditButtonText;
    std::unique_ptr<VoidSignal> mOpenAllSoundsView;
    std::unique_ptr<VoidSignal> mOpenFavoritesView;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once
// The undo history in the editor. UndoSystemDisplay holds the three buttons "Undo", "Redo" and
// "ShowHistory": it enables the first two as the history allows, names in their tooltips what
// they would undo or redo, and walks the history when they are clicked. UndoSystemDisplayList
// shows one row per state of the history, the current one selected; a click on a row goes
// there. Both follow the controller's undo system as its listeners. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class Button;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// The controller's undo system as the build reaches it (its preset manager); may be null.
IUndoSystem* FindUndoSystem(DeclarativeUI::SShared& shared);

class UndoSystemDisplay : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IUndoSystem::Listener
{
public:
    static constexpr std::uint64_t kDefaultTooltipMax = 150;
    static constexpr const char* kEllipsis = "...";

    UndoSystemDisplay(const std::string& name, IUndoSystem* undo, int tooltipMax);
    ~UndoSystemDisplay() override;

    /// "undosystemdisplay". Throws CException.
    static UndoSystemDisplay* Create(const XmlNode* element, const std::string& componentName,
                                     DeclarativeUI::SShared& shared);

    /// The tooltip a text becomes: whole when shorter than the maximum, else cut and ellipsised.
    std::string FitTooltip(const std::string& text) const;
    /// Enables the two buttons and names their actions in their tooltips.
    void Refresh();

    /// Finds the three buttons (each required) and listens to them and to the undo system.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnUndoSystemChanged() override { Refresh(); }

    Button* GetUndoButton() const noexcept { return mUndoButton; }
    Button* GetRedoButton() const noexcept { return mRedoButton; }
    Button* GetHistoryButton() const noexcept { return mHistoryButton; }

private:
    IUndoSystem* mUndo; ///< not owned; may be null
    bool mListening = false;
    Button* mUndoButton = nullptr;
    Button* mRedoButton = nullptr;
    Button* mHistoryButton = nullptr;
    std::uint64_t mTooltipMax;
    std::uint64_t mCutLength;
};

/// One state of the history: its name.
struct SUndoSystemDisplayListRow
{
    std::string mName;
    std::string GetCellText(int column) const { return column == 0 ? mName : std::string(); }
};

class UndoSystemDisplayList : public ResultList,
                              public SRows<SUndoSystemDisplayListRow>,
                              public IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, const ResultListAttributes& style, IUndoSystem* undo);
    ~UndoSystemDisplayList() override;

    /// "undosystemdisplaylist". Throws CException.
    static UndoSystemDisplayList* Create(const XmlNode* element, const std::string& componentName,
                                         DeclarativeUI::SShared& shared);

    /// The rows become the history's states, the current one selected and brought into view.
    void Refresh();
    void SetTextGradient(bool on) noexcept { mTextGradient = on; }

    void OnUndoSystemChanged() override { Refresh(); }
    void RowsChanged() override;
    /// Tells the listeners; a single selected row moves the history there.
    void NotifySelectionChanged(const std::vector<int>& selection) override;
    /// With the text gradient, the rows darken towards the top (60 % to 100 % brightness).
    void AdjustRowColours(juce::Colour& primary, juce::Colour& secondary, int row) override;

private:
    IUndoSystem* mUndo; ///< not owned; may be null
    bool mTextGradient = true;
    bool mRefreshing = false;
};

/// The rows "undosystemdisplay" and "undosystemdisplaylist".
void AddUndoSystemWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib

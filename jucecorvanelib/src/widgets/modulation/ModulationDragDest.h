#pragma once

// A modulation destination: hovering it opens the source editor of its destination, dragging a
// source onto it previews a new assignment in that editor and dropping keeps it; it shows an
// assignment on the modulation displays of the sliders inside its widget.

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

#include <optional>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SourceEditorBase;
class WithModulationDisplay;

class ModulationDragDest : public juce::DragAndDropTarget, public MouseEnterGroup, public IModulationEditor::OwnerComp
{
public:
    /// Reads "dest-index" (default 0) and "source-editor-name" (required); a null owner throws.
    ModulationDragDest(DeclarativeUI::SmartComponent* owner, const XmlNode* element, DeclarativeUI::SShared& shared);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    /// Switches every collected modulation display off.
    virtual void ClearModulationDisplays();

    /// Every collected display shows the amount (and the activation) in the colour.
    void ShowModulation(std::int32_t amountParam, std::optional<std::int32_t> activationParam, juce::Colour colour,
                        bool bipolar);
    /// Finds the source editor and the modulation displays, and registers with the editor.
    void InitSourceEditorRef();

    /// The pointer entered or left the owner's area.
    virtual void GroupEntered();
    virtual void GroupLeft();

    bool IsMouseOver() const override { return mMouseOver; }
    int GetIndex() const override { return static_cast<int>(mDestinationIndex); }
    juce::Rectangle<int> GetBoundsInEditorParent() const override;

    SourceEditorBase* GetSourceEditor() const noexcept { return mSourceEditor; }
    const std::vector<WithModulationDisplay*>& GetModulationDisplays() const noexcept { return mDisplays; }

protected:
    void MouseEnteredGroup(const juce::MouseEvent&) override { GroupEntered(); }
    void MouseExitedGroup(const juce::MouseEvent&) override { GroupLeft(); }

private:
    /// The drag's source and the editor, when both are there.
    IDragSource* DragSourceWithEditor(const SourceDetails& details) const;

    std::string mSourceEditorName;
    SourceEditorBase* mSourceEditor = nullptr;
    DeclarativeUI::SmartComponent& mOwner;
    DeclarativeUI::SShared& mShared;
    std::uint32_t mDestinationIndex = 0;
    bool mMouseOver = false;
    std::vector<WithModulationDisplay*> mDisplays;
};

/// The element that carries a modulation destination ("modulation_drag_dest").
class ModulationDragDestComponent : public DeclarativeUI::SmartComponent, public ModulationDragDest
{
public:
    ModulationDragDestComponent(const std::string& name, const XmlNode* element, DeclarativeUI::SShared& shared);

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override { InitSourceEditorRef(); }
    bool CreateSignal(const std::string& name) override;
    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }
    void GroupEntered() override;
    void GroupLeft() override;

private:
    std::unique_ptr<boost::signals2::signal<void(int)>> mMouseIsOverGroup;
};

} // namespace Corvane::JuceCorvaneLib

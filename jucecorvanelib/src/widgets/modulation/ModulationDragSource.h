#pragma once

// The widget of one modulation source: a button that pops up the destination editor of its
// source while the pointer rests on it, and that starts a modulation drag 150 ms after it is
// first dragged, through the modulation container it lies in.

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class ModulationDragSourceDisplay;
}
class DestinationEditorBase;

class ModulationDragSource : public Button,
                             public MouseEnterGroup,
                             public ClockedTimers,
                             public IDragSource,
                             public IModulationEditor::OwnerComp,
                             public juce::DragAndDropTarget
{
public:
    enum TimerId : int
    {
        kDragStartTimer = 0,
        kDraggedOverTimer = 1
    };
    static constexpr int kDragStartDelayMs = 150;
    static constexpr int kDraggedOverDelayMs = 300;

    ModulationDragSource(const std::string& name, const XmlNode* element, DeclarativeUI::SShared& shared);
    ~ModulationDragSource() override;

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// The pointer entered or left the source's area (the source or a child).
    void GroupEntered();
    void GroupLeft();

    // ---- IDragSource ----
    void OnDragEnded() override;
    std::uint8_t GetSourceIndex() const override { return mSourceIndex; }
    bool IsDraggedOver(const juce::Component& component) const override;

    // ---- IModulationEditor::OwnerComp ----
    bool IsMouseOver() const override { return mMouseOver; }
    int GetIndex() const override { return mSourceIndex; }
    juce::Rectangle<int> GetBoundsInEditorParent() const override;
    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }

    // ---- another source dragged over this one ----
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    void SetContainer(DraggableModulationContainer* container) noexcept { mContainer = container; }
    DraggableModulationContainer* GetContainer() const noexcept { return mContainer; }
    DeclarativeUI::ModulationDragSourceDisplay* GetDisplay() const noexcept { return mDisplay; }
    DestinationEditorBase* GetDestinationEditor() const noexcept { return mDestinationEditor; }
    bool IsDragging() const noexcept { return mDragging; }
    juce::Point<int> GetLastDragPoint() const noexcept { return mLastDragPoint; }

protected:
    void MouseEnteredGroup(const juce::MouseEvent&) override { GroupEntered(); }
    void MouseExitedGroup(const juce::MouseEvent&) override { GroupLeft(); }
    void DelayElapsed(int id) override;

private:
    void StartDrag();

    std::uint8_t mSourceIndex = 0;
    std::string mDestinationEditorName;
    bool mShowDisplayOnHover = false;
    bool mDragging = false;
    juce::Point<int> mLastDragPoint;
    DeclarativeUI::ModulationDragSourceDisplay* mDisplay = nullptr;
    DraggableModulationContainer* mContainer = nullptr;
    DeclarativeUI::SShared& mShared;
    DestinationEditorBase* mDestinationEditor = nullptr;
    bool mMouseOver = false;
    std::unique_ptr<boost::signals2::signal<void()>> mIsDraggedOverByASource;
    std::unique_ptr<boost::signals2::signal<void(int)>> mIsDragging;
    std::unique_ptr<boost::signals2::signal<void()>> mStartDragging;
    std::unique_ptr<boost::signals2::signal<void()>> mStopDragging;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// What the pop-up modulation editors share: their dimensions, the owner widget they belong to
// (a drop target for a source editor, a drag source for a destination editor), the 50 ms
// hover delays that open and close them, and the container through which modulation drags run.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/modulation/ClockedTimers.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Every descendant of `root` that is a `T`, depth first.
template <class T> std::vector<T*> FindDescendantsOf(juce::Component& root)
{
    std::vector<T*> found;
    for (juce::Component* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        for (T* nested : FindDescendantsOf<T>(*child))
            found.push_back(nested);
    }
    return found;
}

/// "nb-src" (required), "src-limit" (default: "nb-src"), "nb-dest" (required), read in that order.
struct ModulationEditorAttributes
{
    ModulationEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    std::uint32_t mNbSrc = 0;
    std::uint32_t mSrcLimit = 0;
    std::uint32_t mNbDest = 0;
};

class IModulationEditor : public OpenGLRenderedSmartComponent,
                          public MouseEnterGroup,
                          public ClockedTimers,
                          public ModulationEditorAttributes
{
public:
    /// The widget an editor pops up for.
    class OwnerComp
    {
    public:
        /// The pointer is over the owner widget (its own mouse group).
        virtual bool IsMouseOver() const = 0;
        /// The destination index of a drop target, the source index of a drag source.
        virtual int GetIndex() const = 0;
        /// The owner's bounds in the coordinate space of its editor's parent.
        virtual juce::Rectangle<int> GetBoundsInEditorParent() const = 0;
        virtual ~OwnerComp() = default;
        virtual DeclarativeUI::SmartComponent& GetComponent() = 0;
    };

    enum TimerId : int
    {
        kOpenTimer = 0,
        kCloseTimer = 1,
        kFirstOwnTimer = 2
    };
    static constexpr int kHoverDelayMs = 50;

    IModulationEditor(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~IModulationEditor() override;

    /// The pointer entered `owner`: a pending close is dropped, a new owner closes the editor
    /// (and emits "OwnerChanged"), and the editor opens for it after the open delay.
    void SetOwner(OwnerComp& owner);
    /// The pointer left the owner: a pending open is dropped and the close delay starts.
    void OwnerLeft();
    /// Fills the editor for the current owner, places and opens it, or closes it when there is
    /// nothing to show.
    virtual void ShowForOwner() = 0;

    bool IsHovered() const override { return mHovered; }
    bool CreateSignal(const std::string& name) override;

    /// The pointer entered the editor's area.
    virtual void EditorEntered();
    /// The pointer left the editor's area, at `pointInParent` (the parent's coordinates).
    virtual void EditorLeft(juce::Point<int> pointInParent);

    OwnerComp* GetEditorOwner() const noexcept { return mOwner; }
    juce::Rectangle<int> GetOwnerBounds() const noexcept { return mOwnerBounds; }
    int GetOwnerIndex() const noexcept { return mOwnerIndex; }
    /// Links the owner without the hover delays (a drag entering a destination does this).
    void LinkOwner(OwnerComp& owner);

protected:
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;
    void DelayElapsed(int id) override;
    /// Whether the pointer at `pointInParent` is over the owner's bounds.
    bool IsInOwnerBounds(juce::Point<int> pointInParent) const noexcept { return mOwnerBounds.contains(pointInParent); }
    /// The delay's action; the open and close delays are the base's.
    virtual void OwnDelayElapsed(int /*id*/) {}

    bool mHovered = false;

private:
    OwnerComp* mOwner = nullptr;
    juce::Rectangle<int> mOwnerBounds;
    int mOwnerIndex = 0;
    std::unique_ptr<boost::signals2::signal<void()>> mOwnerChanged;
};

/// The element through which the modulation drag sources inside it run their drags.
class DraggableModulationContainer : public DeclarativeUI::SmartComponent, public juce::DragAndDropContainer
{
public:
    explicit DraggableModulationContainer(const std::string& name);

    static DeclarativeUI::SmartComponent* Create(const std::string& name)
    {
        return new DraggableModulationContainer(name);
    }

    /// Every drag source among the descendants gets this container.
    void UpdateAfterChildrenLoading() override;
    /// "FocusedSrc": the focused source index, -1 for none.
    void EmitFocusedSource(int source) { mFocusedSrc(source); }

protected:
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    boost::signals2::signal<void(int)> mFocusedSrc;
};

} // namespace Corvane::JuceCorvaneLib

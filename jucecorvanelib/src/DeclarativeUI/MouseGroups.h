#pragma once

// Hover and drag-hover over a component together with all of its nested children, reported
// once per real entry or exit, and an element that paints its own drawable over its children.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Corvane::JuceCorvaneLib
{

/// Treats a component and all of its nested children as one hover area. Moves between the
/// children (or across the owner's border inside the subtree) change nothing; an entry into
/// or an exit from the whole area is reported once, asynchronously on the message thread.
class MouseEnterGroup
{
public:
    /// Listens to the mouse events of `owner` and of every nested child; `owner` outlives the group.
    explicit MouseEnterGroup(juce::Component& owner);
    virtual ~MouseEnterGroup() = default;
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

protected:
    /// The mouse entered the area; the event is the last enter or exit, relative to the owner.
    virtual void MouseEnteredGroup(const juce::MouseEvent& /*event*/) {}
    /// The mouse left the area.
    virtual void MouseExitedGroup(const juce::MouseEvent& /*event*/) {}

private:
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& group);
        ~Helper() override;
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void handleAsyncUpdate() override;

    private:
        void Record(const juce::MouseEvent& event, bool over);
        MouseEnterGroup& mGroup;
    };

    juce::Component& mOwner;
    bool mDelivered = false;
    bool mPending = false;
    std::optional<juce::MouseEvent> mLastEvent;
    Helper mHelper; // last: it stops listening before the state it writes goes
};

namespace DeclarativeUI
{

/// A container whose whole subtree shares one hover state, published as "MouseEnterVoid",
/// "MouseExitVoid" and "MouseIsOverGroup"; the slot "DisableMouseEvents" mutes them.
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;

    void InitAfterAllGUILoaded() override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

protected:
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;

private:
    bool mNotificationsEnabled = true;
    std::unique_ptr<boost::signals2::signal<void()>> mMouseEnterVoid;
    std::unique_ptr<boost::signals2::signal<void()>> mMouseExitVoid;
    std::unique_ptr<boost::signals2::signal<void(int)>> mMouseIsOverGroup;
};

/// A drag-and-drop target that publishes whether a drag hovers over it: "ItemDragEnterVoid",
/// "ItemDragExitVoid" and "ItemDragIsOverGroup".
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    explicit DropComponentMouseGroup(const std::string& name);
    ~DropComponentMouseGroup() override;

    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;

    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    /// Every exit while a drag is over clears the state, wherever the drag went.
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    bool IsDragOver() const noexcept { return mDragOver; }

private:
    bool mDragOver = false;
    std::unique_ptr<boost::signals2::signal<void()>> mItemDragEnterVoid;
    std::unique_ptr<boost::signals2::signal<void()>> mItemDragExitVoid;
    std::unique_ptr<boost::signals2::signal<void(int)>> mItemDragIsOverGroup;
};

/// An element that paints its own appearance over its children instead of under them.
class SmartComponentOver : public SmartComponent
{
public:
    explicit SmartComponentOver(const std::string& name) : SmartComponent(name) {}

    void DrawComponent(juce::Graphics&) override {}
    void DrawOverChildren(juce::Graphics& g) override;
};

} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib

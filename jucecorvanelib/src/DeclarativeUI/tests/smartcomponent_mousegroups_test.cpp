// Hover groups and drop groups with mouse moves injected into a window on a virtual X display
// of the test's own (skipped without Xvfb), the copy of drawables by type and the element's
// own look-and-feel.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/xml/XmlDocument.h"
#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A top-level window that can host drags, on the test's virtual display.
struct Window : juce::Component, juce::DragAndDropContainer
{
    // The points given to Move() are relative to this 300 by 160 area, not to the screen.
    Window() { setBounds(20, 20, 300, 160); }
};

// Puts a group of two adjoining 60 by 60 children into a window. In window coordinates the group
// covers (10, 10) to (130, 70), so (40, 40) is over the first child, (100, 40) over the second,
// and (5, 5) and (200, 120) are outside.
class MouseGroupsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display has to be there before JUCE starts, which is why JUCE is held by a pointer
        // here and not as a plain member. After a skip the pointers stay null.
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mWindow = std::make_unique<Window>();
        mGroup = std::make_unique<SmartComponentMouseGroup>("Group");
        mGroup->setBounds(10, 10, 120, 60);
        mFirst.setBounds(0, 0, 60, 60);
        mSecond.setBounds(60, 0, 60, 60);
        mGroup->addAndMakeVisible(mFirst);
        mGroup->addAndMakeVisible(mSecond);
        mWindow->addAndMakeVisible(*mGroup);
        // This creates the native peer through which Move() sends its events; without it getPeer()
        // returns null.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump();
    }

    void TearDown() override
    {
        // SetUp() leaves the window null when the test is skipped.
        if (mWindow != nullptr)
        {
            // Takes the mouse to an empty part of the window with no button down, so hovering or
            // dragging ends while the components still exist.
            Move({290, 150});
            Pump();
            // The window does not own its children; they are detached before the group and the
            // window are destroyed.
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        // The group and the window go first, because they need JUCE to be still running when they
        // are destroyed.
        mGroup.reset();
        mWindow.reset();
        mJuce.reset();
    }

    /// Sends a mouse event to the window at a point of its own coordinates.
    void Move(juce::Point<float> where, bool buttonDown = false)
    {
        const juce::ModifierKeys mods = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                                   : juce::ModifierKeys();
        // The peer is called directly, so the event takes JUCE's normal path without a real
        // pointer. The time grows with each event, which keeps them in order.
        mWindow->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, ++mTime);
    }
    // Runs the message loop for 60 ms, long enough for what an event has posted to be delivered
    // before the log is read.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(60); }
    /// Drags on around `where` until `arrived` holds: the X server places the windows (the
    /// drag image follows the mouse) in its own time.
    void DragUntil(juce::Point<float> where, const std::function<bool()>& arrived)
    {
        // The condition is tested before each move, so nothing is sent once it holds. At 60 ms per
        // round the loop gives up after about 2.4 seconds without reporting it; the caller has to
        // check the state.
        for (int attempt = 0; attempt < 40 && !arrived(); ++attempt)
        {
            // The point moves between x and x + 1, so that no event repeats the position of the
            // one before it.
            Move(where + juce::Point<float>(static_cast<float>(attempt % 2), 0.0f), true);
            Pump();
        }
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<Window> mWindow;
    std::unique_ptr<SmartComponentMouseGroup> mGroup;
    juce::Component mFirst{"First"};
    juce::Component mSecond{"Second"};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F(MouseGroupsOnDisplay, HoverIsReportedOncePerRealChange)
{
    SignalRecorder log;
    // Connected before the initialisation below, because that already sends a signal.
    for (const char* name : {"MouseEnterVoid", "MouseExitVoid", "MouseIsOverGroup"})
        log.Connect(*mGroup, name);
    mGroup->InitAfterAllGUILoaded();
    // The initial state is sent once as a value, without an enter or exit signal, since nothing
    // has changed yet.
    EXPECT_EQ(log.events, std::vector<std::string>{"MouseIsOverGroup(0)"});
    log.events.clear();

    // entering and leaving before the message loop runs reports nothing
    Move({5, 5});
    Move({40, 40});
    Move({5, 5});
    Pump();
    EXPECT_TRUE(log.events.empty());

    Move({40, 40});
    Pump();
    // The enter signal comes before the new state, and the exit further down keeps the same order.
    EXPECT_EQ(log.events, (std::vector<std::string>{"MouseEnterVoid", "MouseIsOverGroup(1)"}));
    log.events.clear();
    Move({100, 40}); // first child to its sibling
    Pump();
    EXPECT_TRUE(log.events.empty());
    Move({200, 120});
    Pump();
    EXPECT_EQ(log.events, (std::vector<std::string>{"MouseExitVoid", "MouseIsOverGroup(0)"}));
    log.events.clear();

    // muted: the state still changes, and unmuting reports nothing until the next exit
    ASSERT_TRUE(CallSlot<void(int)>(*mGroup, "DisableMouseEvents", 1));
    Move({40, 40});
    Pump();
    CallSlot<void(int)>(*mGroup, "DisableMouseEvents", 0);
    Pump();
    EXPECT_TRUE(log.events.empty());
    // This exit is reported although its enter was muted, so a listener can get a 0 without a 1
    // before it. It also proves that the group had recorded the mouse as inside while it was
    // muted.
    Move({200, 120});
    Pump();
    EXPECT_EQ(log.events, (std::vector<std::string>{"MouseExitVoid", "MouseIsOverGroup(0)"}));
}

TEST_F(MouseGroupsOnDisplay, DragOntoAnotherTargetClearsTheFirst)
{
    DropComponentMouseGroup first("DropA");
    DropComponentMouseGroup second("DropB");
    // A covers x 140 to 200 and B x 210 to 270, so (170, 40) and (240, 40) below are the centres
    // of the two.
    first.setBounds(140, 10, 60, 60);
    second.setBounds(210, 10, 60, 60);
    mWindow->addAndMakeVisible(first);
    mWindow->addAndMakeVisible(second);
    SignalRecorder log;
    for (const char* name : {"ItemDragEnterVoid", "ItemDragExitVoid", "ItemDragIsOverGroup"})
        log.Connect(first, name);
    first.InitAfterAllGUILoaded();
    EXPECT_EQ(log.events, std::vector<std::string>{"ItemDragIsOverGroup(0)"});
    log.events.clear();

    // a second enter without an exit reports nothing
    const juce::DragAndDropTarget::SourceDetails details("item", &mFirst, {5, 5});
    first.itemDragEnter(details);
    first.itemDragEnter(details);
    EXPECT_EQ(log.events, (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)"}));
    // Puts A back to "not over" after the direct calls, so that the real drag starts from a clean
    // state and log.
    first.itemDragExit({"item", &mFirst, {0, 0}});
    log.events.clear();

    // a real drag from the group's first child over A, then onto B. Under load the X server
    // may report the real (released) pointer in between and end the drag: such a drag is made again.
    for (int attempt = 0; attempt < 5 && !second.IsDragOver(); ++attempt)
    {
        // A drag left from the previous attempt must end before a new one can start. Moves without
        // a button let JUCE notice the release, with y changing between 41 and 42 so that each one
        // counts as a movement.
        for (int wait = 0; wait < 20 && mWindow->isDragAndDropActive(); ++wait)
        {
            Move({40, 41 + static_cast<float>(wait % 2)});
            Pump();
        }
        // A failed attempt may have reached either target. Both are reset and the log is emptied,
        // so the final comparison sees the signals of the last attempt only.
        for (DropComponentMouseGroup* target : {&first, &second})
            target->itemDragExit({"item", &mFirst, {0, 0}});
        log.events.clear();
        // The order matters: the mouse comes to rest over the first child, then the button goes
        // down, and only then can startDragging() find a mouse source that is being dragged.
        Move({40, 40});
        Move({40, 40}, true);
        mWindow->startDragging("item", &mFirst, juce::ScaledImage(juce::Image(juce::Image::ARGB, 4, 4, true)));
        Move({60, 40}, true);
        DragUntil({170, 40}, [&] { return first.IsDragOver(); });
        // Going on to B makes sense only when A was reached; otherwise the next attempt starts
        // over.
        if (first.IsDragOver())
            DragUntil({240, 40}, [&] { return second.IsDragOver(); });
    }
    EXPECT_FALSE(first.IsDragOver()) << "the exit onto another target carries a position inside it";
    EXPECT_TRUE(second.IsDragOver());
    // Only A is connected to the log, so this is one complete enter and exit of A, with nothing
    // repeated by the small moves of DragUntil().
    EXPECT_EQ(log.events, (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)",
                                                    "ItemDragExitVoid", "ItemDragIsOverGroup(0)"}));
    Move({240, 40}, false); // dropped on B: its state stays
    Pump();
    EXPECT_TRUE(second.IsDragOver());
    // Both targets are locals of this test and leave the window before they go out of scope.
    mWindow->removeChildComponent(&first);
    mWindow->removeChildComponent(&second);
}

// ---- without a display ------------------------------------------------------------------------------

namespace
{
class MouseGroupsPlain : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};
} // namespace

// The class of the argument decides the result: null gives null, an image or a line keeps its type
// and its own data, an element is reduced to a plain ADrawable, and a text is refused with an
// exception.
TEST_F(MouseGroupsPlain, CopyDrawableByType)
{
    EXPECT_EQ(SmartComponent::CopyDrawable(nullptr), nullptr);

    ADrawable base;
    base.SetBackgroundColour(juce::Colour(0xFF123456u));
    // The image takes its background from the base drawable, so the copy has to carry over both
    // the inherited colour and the image name.
    DrawableImage image(base, "knob.png");
    auto copy = SmartComponent::CopyDrawable(&image);
    auto* copiedImage = dynamic_cast<DrawableImage*>(copy.get());
    ASSERT_NE(copiedImage, nullptr);
    EXPECT_EQ(copiedImage->GetImageName(), "knob.png");
    EXPECT_EQ(copiedImage->Background().GetColour(), juce::Colour(0xFF123456u));

    SmartComponent element("E");
    auto plain = SmartComponent::CopyDrawable(&element);
    // The exact type is compared, because a dynamic_cast to ADrawable would also succeed for a
    // derived class.
    EXPECT_EQ(typeid(*plain), typeid(ADrawable));

    DrawableLine line;
    line.SetArea({0, 0, 100, 100});
    line.SetLinePoints(10, 20, 30, 40);
    auto lineCopy = SmartComponent::CopyDrawable(&line);
    ASSERT_NE(dynamic_cast<DrawableLine*>(lineCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DrawableLine&>(*lineCopy).GetLinePoints(), line.GetLinePoints());

    TextDrawable text;
    // The name is set because the exception text quotes it.
    text.SetName("Label");
    ExpectCException([&] { SmartComponent::CopyDrawable(&text); },
                     "Can't copy drawable Label: Unknown drawable type.",
                     "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::CopyDrawable", 2935);
}

TEST_F(MouseGroupsPlain, OwnLookAndFeelFromTheStyle)
{
    XmlDocument doc("<gui><style name=\"s\"><lookandfeel/></style><c predefined-style=\"s\"/><d/></gui>", false, "t");
    // This node and those below it belong to doc, which has to stay alive while they are used.
    const XmlNode* root = doc.GetFirstNode();
    SShared shared;
    shared.mPredefinedStyles["s"] = root->first_node("style");
    SmartComponent parent("Parent");
    auto* child = new SmartComponent("Child");
    // The child is entered twice: in the JUCE component tree, through which look-and-feels are
    // inherited, and in the element's own list of children.
    parent.addChildComponent(child);
    parent.AddChild(child);

    SmartComponent::SetLookAndFeelFromXML(parent, root->first_node("d"), nullptr, shared);
    EXPECT_EQ(&parent.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel()) << "no lookandfeel child";

    const XmlNode* element = root->first_node("c");
    // The element has no lookandfeel node itself; it comes from style "s", which the attribute
    // names and GetStyleNode() looks up.
    SmartComponent::SetLookAndFeelFromXML(parent, element, shared.GetStyleNode(element), shared);
    auto* own = dynamic_cast<BaseLookAndFeel*>(&parent.getLookAndFeel());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(&child->getLookAndFeel(), own) << "children inherit it";
    SmartComponent::SetLookAndFeelFromXML(parent, element, shared.GetStyleNode(element), shared);
    // The old pointer is compared as an address only and must not be followed any more, since its
    // object has been replaced.
    EXPECT_NE(&parent.getLookAndFeel(), own) << "replaced by a new one";
    EXPECT_NE(dynamic_cast<BaseLookAndFeel*>(&parent.getLookAndFeel()), nullptr);
}

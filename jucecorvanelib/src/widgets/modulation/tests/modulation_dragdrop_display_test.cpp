// Modulation drags through JUCE's real drag and drop, in a window on a virtual X display of the
// test's own (skipped without Xvfb): the mouse presses a source and moves, the drag starts once
// its delay has passed, and the destination under the pointer previews, keeps or removes the
// assignment. The delays run on a manual clock; the mouse events come through the window.

#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"

#include "jucecorvanelib/src/widgets/modulation/tests/helpers/ModulationTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace Corvane::JuceCorvaneLib::test::ModulationFixture;

namespace
{

class ModulationDragOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        PrepareModel(mModel);
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setBounds(0, 0, 800, 600);
        mBuilder = std::make_unique<test::ModulationTestBuilder>(mRoot.get(), mModel);
        ASSERT_TRUE(mBuilder->BuildText("<rootnode><components x='0' y='0' w='800' h='600'>" + Gui() +
                                        "</components></rootnode>"))
            << mBuilder->GetLastError();
        // The display's own pointer starts at the screen's centre, over the window: its enter and move
        // events, late on a loaded machine, would end a drag the test drives. It waits off the window.
        test::FakeInput pointer;
        if (pointer.IsReady())
            pointer.Move({1020, 764});
        mWindow = std::make_unique<juce::Component>("window");
        mWindow->setBounds(0, 0, 800, 600);
        mWindow->addAndMakeVisible(*mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump();
        mModel.mJournal.clear();
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
        {
            Send({790, 590});
            Pump();
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        if (mRoot != nullptr)
            mRoot->DeleteAllChildren();
        mBuilder.reset();
        mRoot.reset();
        mWindow.reset();
        mJuce.reset();
    }

    void Send(juce::Point<float> where, bool buttonDown = false)
    {
        test::SendPeerMouse(*mWindow, where, buttonDown, mTime, 20);
    }
    /// Moves with the button down from `from` to `to` in a few steps.
    void DragTo(juce::Point<float> from, juce::Point<float> to)
    {
        for (int step = 1; step <= 4; ++step)
        {
            Send(from + (to - from) * (static_cast<float>(step) / 4.0f), true);
            Pump();
        }
    }
    static void Pump() { test::PumpMessages(40); }

    template <class T> T& Widget(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    static juce::Point<float> Centre(const juce::Component& c)
    {
        return c.getScreenBounds().getCentre().toFloat() -
               c.getTopLevelComponent()->getScreenPosition().toFloat();
    }
    /// Presses the source, moves a little and lets the drag delay pass.
    void StartDragging(ModulationDragSource& source)
    {
        const juce::Point<float> at = Centre(source);
        Send(at);
        Pump();
        Send(at, true);
        DragTo(at, at + juce::Point<float>(6, 6));
        ASSERT_FALSE(source.IsDragging());
        mClock.Advance(150);
        source.timerCallback(ModulationDragSource::kDragStartTimer);
        Pump();
    }
    std::vector<std::string> Take() { return std::exchange(mModel.mJournal, {}); }

    VirtualDisplay mDisplay{"1024x768x24"};
    TempTree mTree;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    test::ModulationModel mModel;
    test::ManualActionClock mClock;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<test::ModulationTestBuilder> mBuilder;
    std::unique_ptr<juce::Component> mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(ModulationDragOnDisplay, DropOnADestinationKeepsOneAssignmentInItsOwnGestures)
{
    ModulationDragSource& source = Widget<ModulationDragSource>("Src1");
    auto& container = Widget<DraggableModulationContainer>("Mods");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    StartDragging(source);
    ASSERT_TRUE(source.IsDragging());
    EXPECT_TRUE(container.isDragAndDropActive());
    EXPECT_TRUE(Take().empty());

    DragTo(Centre(source) + juce::Point<float>(6, 6), Centre(Widget<SmartComponent>("Dest0")));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 210", "set 210 0.5", "end 210", "begin 110", "set 110 0.625",
                                                "end 110"}));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.mPreview, kAmount + 10);

    Send(Centre(Widget<SmartComponent>("Dest0")));
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(container.isDragAndDropActive());
    EXPECT_FALSE(source.IsDragging());
    EXPECT_FALSE(editor.mPreview.has_value());
    EXPECT_EQ(mModel.Value(kAmount + 10), 0.625f);
}

TEST_F(ModulationDragOnDisplay, DragBackOutIntoSpaceRemovesThePreview)
{
    ModulationDragSource& source = Widget<ModulationDragSource>("Src2");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    StartDragging(source);
    const juce::Point<float> dest = Centre(Widget<SmartComponent>("Dest0"));
    DragTo(Centre(source) + juce::Point<float>(6, 6), dest);
    ASSERT_EQ(Take().size(), 6u);
    DragTo(dest, {700, 550});
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 110", "set 110 0.5", "end 110", "begin 210", "set 210 0",
                                                "end 210"}));
    EXPECT_FALSE(editor.isVisible());
    Send({700, 550});
    // The drag image snaps back in an animation that must end while the display is there.
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_TRUE(Take().empty());
}

// Without a display inside it, a source is itself what the drag carries.
TEST_F(ModulationDragOnDisplay, ASourceWithoutADisplayDragsItself)
{
    std::string gui = Gui();
    const std::string display =
        "<modulation_drag_source_display title=\"Src1 Display\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>";
    ASSERT_NE(gui.find(display), std::string::npos);
    gui.erase(gui.find(display), display.size());
    mRoot->DeleteAllChildren();
    mBuilder.reset();
    mBuilder = std::make_unique<test::ModulationTestBuilder>(mRoot.get(), mModel);
    ASSERT_TRUE(mBuilder->BuildText("<rootnode><components x='0' y='0' w='800' h='600'>" + gui +
                                    "</components></rootnode>"))
        << mBuilder->GetLastError();
    Pump();
    mModel.mJournal.clear();
    ModulationDragSource& source = Widget<ModulationDragSource>("Src1");
    ASSERT_EQ(source.GetDisplay(), nullptr);
    auto& container = Widget<DraggableModulationContainer>("Mods");
    StartDragging(source);
    ASSERT_TRUE(source.IsDragging());
    EXPECT_TRUE(container.isDragAndDropActive());

    DragTo(Centre(source) + juce::Point<float>(6, 6), Centre(Widget<SmartComponent>("Dest0")));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 210", "set 210 0.5", "end 210", "begin 110", "set 110 0.625",
                                                "end 110"}));
    Send(Centre(Widget<SmartComponent>("Dest0")));
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_FALSE(container.isDragAndDropActive());
    EXPECT_FALSE(source.IsDragging());
    EXPECT_EQ(mModel.Value(kAmount + 10), 0.625f);
}

} // namespace

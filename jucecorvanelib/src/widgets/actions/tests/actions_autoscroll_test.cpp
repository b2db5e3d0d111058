// The drag auto-scroll of an envelope editor inside a time ruler (the step, the replayed drag,
// the timer, editor or ruler going away) and the multi-envelope last-point query, built from
// their action elements.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/widgets/actions/MouseBoundsScroll.h"
#include "jucecorvanelib/src/widgets/actions/MultiEnvAutoZoom.h"
#include "jucecorvanelib/src/widgets/base/IMouseBoundsScrollComp.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// An envelope editor with one point: a drag of the point moves it, is recorded for the
/// scroller and is reported to the editor's listeners, as the editors do.
class FakeEnvelope : public SmartComponent, public IMouseBoundsScrollComp, public DraggablePoint::Owner
{
public:
    explicit FakeEnvelope(const std::string& name, float lastPoint = 0.0f) : SmartComponent(name), mLastPoint(lastPoint)
    {
    }

    DraggablePoint* GetDraggedComponent(std::int32_t index) override { return index == 0 ? mPoint.get() : nullptr; }
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override
    {
        point->SetCentreX(centre.x);
        SetDraggedPoint(centre.x, index, event);
        SmartComponent::mouseDrag(event.getEventRelativeTo(this));
    }
    float GetLastPointPosition() const override { return mLastPoint; }

    /// A point of diameter 12 centred at (x, 50).
    DraggablePoint& AddPoint(int x)
    {
        mPoint = std::make_unique<DraggablePoint>("pt", this, 0, juce::Point<int>{x, 50});
        mPoint->setSize(30, 30); // 30 / 26 of the 10.4 rest diameter
        mPoint->SetCentreX(x);
        addAndMakeVisible(*mPoint);
        return *mPoint;
    }
    int PointCentreX() const { return mPoint->getX() + mPoint->getWidth() / 2; }

    std::unique_ptr<DraggablePoint> mPoint;
    float mLastPoint;
};

/// A 500-wide viewport showing a ruler zoomed to 1000 and scrolled to -100, and the editor over
/// the ruler's whole width.
class AutoScroll : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mViewport.setBounds(0, 0, 500, 100);
        mRuler = std::make_unique<TimeRuler>("ruler");
        mRuler->setBounds(0, 0, 500, 100);
        mViewport.addAndMakeVisible(*mRuler);
        mRuler->UpdateAfterChildrenLoading();
        mRuler->SetZoomedWidth(1000);
        mRuler->setTopLeftPosition(-100, 0);
        mEditor = std::make_unique<FakeEnvelope>("env");
        mEditor->setBounds(0, 0, 1000, 100);
        mRuler->addAndMakeVisible(*mEditor);
        mScroll = std::make_unique<MouseBoundsScroll>("scroll", mEditor.get(), mRuler.get());
    }
    void TearDown() override
    {
        mScroll.reset();
        mEditor.reset();
        mRuler.reset();
    }

    /// Presses the point at its centre and drags it `dx` pixels.
    void DragPoint(DraggablePoint& point, float dx)
    {
        const juce::Point<float> down{15.0f, 15.0f};
        point.mouseDown(MouseOn(point, down, down));
        point.mouseDrag(MouseOn(point, {down.x + dx, down.y}, down));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::Component mViewport;
    std::unique_ptr<TimeRuler> mRuler;
    std::unique_ptr<FakeEnvelope> mEditor;
    std::unique_ptr<MouseBoundsScroll> mScroll;
};

TEST_F(AutoScroll, TheStepBringsThePointBackAndTheRulerStaysInRange)
{
    EXPECT_EQ(mRuler->GetVisibleWidth(), 500) << "the zoom keeps the width of the layout";
    struct Case
    {
        const char* name;
        int rulerX, rulerWidth, dragX, step;
    };
    const Case cases[] = {
        {"past the left edge by one pixel", -100, 1000, 105, 1},
        {"at the start nothing is left to scroll", 0, 1000, 3, 0},
        {"past the right edge", -100, 1000, 596, -2},
        {"past the right edge of a ruler as wide as the view", 0, 500, 498, 0},
        {"far right: the ruler's end limits the step", -480, 1000, 1000, -20},
        {"inside", -100, 1000, 300, 0},
    };
    for (const Case& c : cases)
    {
        mRuler->SetZoomedWidth(c.rulerWidth);
        mRuler->setTopLeftPosition(c.rulerX, 0);
        mEditor->AddPoint(c.dragX);
        mEditor->SetDraggedPoint(c.dragX, 0, MouseOn(*mEditor, {0, 0}, {0, 0}));
        EXPECT_EQ(mScroll->ComputeScrollStep(), c.step) << c.name;
    }
    // Without a point the half size is 0.
    mRuler->SetZoomedWidth(1000);
    mRuler->setTopLeftPosition(-100, 0);
    mEditor->SetDraggedPoint(99, -1, MouseOn(*mEditor, {0, 0}, {0, 0}));
    EXPECT_EQ(mScroll->ComputeScrollStep(), 1);
}

TEST_F(AutoScroll, ADragScrollsAndTheTimerReplaysItUntilTheButtonGoesUp)
{
    DraggablePoint& point = mEditor->AddPoint(110);
    DragPoint(point, -5.0f); // to 105: p = 5, half 6
    EXPECT_EQ(mRuler->getX(), -99);
    EXPECT_EQ(mRuler->GetScrollOffset(), 1);
    EXPECT_TRUE(mScroll->isTimerRunning());
    EXPECT_EQ(mScroll->GetScrollStep(), 0) << "the point is inside again";

    // Further left while the timer runs: the drag's tick scrolls, the next tick replays the
    // drag with the origin shifted, so the point follows the content and the scroll goes on.
    point.mouseDrag(MouseOn(point, {15.0f - 20.0f, 15.0f}, {15.0f, 15.0f})); // to 90: p = -9
    EXPECT_EQ(mRuler->getX(), -84);
    EXPECT_EQ(mScroll->GetScrollStep(), 15);
    mScroll->timerCallback();
    EXPECT_EQ(mEditor->PointCentreX(), 75);
    EXPECT_EQ(mEditor->GetLastDragX(), 75);
    EXPECT_EQ(mRuler->getX(), -69);
    EXPECT_EQ(mRuler->GetScrollOffset(), 1 + 15 + 15);

    // The point replaced while the drag goes on (the stored event was sent to the old one):
    // the replay goes to the new point, which has no drag origin yet and lands at the editor's
    // start; the ruler scrolls back to its own.
    mEditor->AddPoint(75);
    mScroll->timerCallback();
    EXPECT_EQ(mEditor->PointCentreX(), 0);
    EXPECT_EQ(mRuler->getX(), 0);

    mEditor->mouseUp(MouseOn(*mEditor, {0, 0}, {0, 0}));
    EXPECT_FALSE(mScroll->isTimerRunning());
}

TEST_F(AutoScroll, TicksAfterTheEditorOrTheRulerWentAwayDoNothing)
{
    DraggablePoint& point = mEditor->AddPoint(110);
    DragPoint(point, -20.0f);
    ASSERT_TRUE(mScroll->isTimerRunning());
    mEditor.reset();
    // The ticks go on at their period and do nothing.
    EXPECT_TRUE(mScroll->isTimerRunning());
    EXPECT_EQ(mScroll->getTimerInterval(), 33);
    const int x = mRuler->getX();
    mScroll->timerCallback();
    mScroll->onSmartComponentMouseDrag(nullptr, MouseOn(*mRuler, {0, 0}, {0, 0}));
    EXPECT_EQ(mRuler->getX(), x);
    EXPECT_TRUE(mScroll->isTimerRunning());

    // The ruler going away instead.
    SetUp();
    DraggablePoint& other = mEditor->AddPoint(110);
    DragPoint(other, -20.0f);
    ASSERT_TRUE(mScroll->isTimerRunning());
    mRuler->removeChildComponent(mEditor.get());
    mRuler.reset();
    mScroll->timerCallback();
    EXPECT_TRUE(mScroll->isTimerRunning());
    other.mouseDrag(MouseOn(other, {0.0f, 15.0f}, {15.0f, 15.0f}));
    EXPECT_EQ(mScroll->ComputeScrollStep(), 0);
    EXPECT_TRUE(mScroll->isTimerRunning());
}

TEST(TimeRulerLayout, AResizeByTheLayoutSetsTheVisibleWidthAndRescalesTheOffset)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TimeRuler ruler("ruler");
    ruler.setBounds(0, 0, 400, 50);
    ruler.UpdateAfterChildrenLoading();
    ruler.AddToScrollOffset(-40);
    ruler.SetZoomedWidth(800);
    EXPECT_EQ(ruler.GetVisibleWidth(), 400);
    EXPECT_EQ(ruler.GetScrollOffset(), -40);
    ruler.setBounds(-10, 0, 800, 50); // a move keeps everything
    EXPECT_EQ(ruler.GetVisibleWidth(), 400);
    ruler.setBounds(0, 0, 600, 50);
    EXPECT_EQ(ruler.GetVisibleWidth(), 600);
    EXPECT_EQ(ruler.GetScrollOffset(), -60);
    ruler.setBounds(0, 0, 600, 75); // the height: a layout change too
    EXPECT_EQ(ruler.GetVisibleWidth(), 600);
    ruler.SetZoomedWidth(1200);
    ruler.setBounds(0, 0, 1200, 90);
    EXPECT_EQ(ruler.GetVisibleWidth(), 1200);
}

TEST(MouseBoundsScrollConstruction, RefusesAMissingEditorOrRulerAndAnEditorWithoutTheInterface)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TimeRuler ruler("ruler");
    FakeEnvelope editor("env");
    SmartComponent unnamed("");
    SmartComponent plain("plain");
    const auto expect = [](const std::function<void()>& make, const std::string& message)
    { ExpectLocatedText(ErrorOf(make), message, "actions/MouseBoundsScroll"); };
    expect([&] { MouseBoundsScroll("s", nullptr, &ruler); }, "Dragged Comp  is NULL ");
    expect([&] { MouseBoundsScroll("s", &editor, nullptr); }, "TimeRuler is NULL s");
    expect([&] { MouseBoundsScroll("s", &plain, &ruler); },
           "Dragged Comp plain is not a IMouseDragAutoComp ");
    expect([&] { MouseBoundsScroll("s", &unnamed, &ruler); },
           "Component dragged is not a IMouseDragAutoComp ");
}

// ---- from the document ----------------------------------------------------------------------

SmartComponent* CreateFakeEnvelope(UIBuilder&, const XmlNode* element, const std::string& title, bool&)
{
    const XmlAttribute* last = FindAttribute("last", element, nullptr);
    return new FakeEnvelope(title, last == nullptr ? 0.0f : std::stof(std::string(AttributeText(last))));
}

SmartComponent* CreateRuler(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new TimeRuler(title);
}

class AutoScrollDocument : public ::testing::Test
{
protected:
    void TearDown() override { Reset(); }
    void Reset()
    {
        mBuilder.reset();
        mRoot.DeleteAllChildren();
    }
    /// Builds the components below with `actions` as the actions section and the string constants
    /// `constants`.
    bool Build(const std::string& actions, const std::map<std::string, std::string>& constants = {})
    {
        Reset();
        mRoot.setSize(500, 100);
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        mBuilder->AddWidgetCreators({{"test-envelope", &CreateFakeEnvelope}, {"test-ruler", &CreateRuler}});
        for (const auto& [name, value] : constants)
            mBuilder->GetShared().mStringConstants[name] = value;
        return mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="PW" h="PH">
  <test-ruler title="Ruler" x="0" y="0" w="500" h="100">
    <test-envelope title="Env" x="0" y="0" w="500" h="100"/>
  </test-ruler>
  <test-envelope title="EnvB" x="0" y="0" w="10" h="10" last="0.75"/>
  <test-envelope title="EnvC" x="0" y="0" w="10" h="10" last="0"/>
  <smartcomponent title="Plain" x="0" y="0" w="10" h="10"/>
  <test-envelope title="EnvA" x="0" y="0" w="10" h="10" last="0.4"/>
</components><actions>)" + actions + "</actions></rootnode>");
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(AutoScrollDocument, TheActionsAreBuiltFromTheirElements)
{
    ASSERT_TRUE(Build(R"(<mouseboundsscroll title="S" dragged-comp="Env" time-ruler="Ruler"/>
<multienvautozoom title="Z"><comp name="EnvA"/><comp name="EnvB"/><comp name="EnvC"/></multienvautozoom>
<multienvautozoom title="None"/>)"))
        << mBuilder->GetLastError();
    auto* scroll = dynamic_cast<MouseBoundsScroll*>(mBuilder->FindAction("S"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(dynamic_cast<TimeRuler*>(mBuilder->FindComponent("Ruler"))->GetVisibleWidth(), 500);

    // "LastPtPositionAsked" emits the largest last point on "SendLastPtPosition".
    for (const auto& [title, expected] : {std::pair{"Z", 0.75f}, std::pair{"None", 0.0f}})
    {
        auto* zoom = dynamic_cast<MultiEnvAutoZoom*>(mBuilder->FindAction(title));
        ASSERT_NE(zoom, nullptr) << title;
        std::vector<double> sent;
        SignalSlotEntry signal;
        ASSERT_TRUE(zoom->GetSignal("SendLastPtPosition", signal));
        boost::any_cast<boost::signals2::signal<void(double)>*>(signal.value)
            ->connect([&](double position) { sent.push_back(position); });
        SignalSlotEntry slot;
        ASSERT_TRUE(zoom->GetSlot("LastPtPositionAsked", slot));
        boost::any_cast<std::function<void()>>(slot.value)();
        EXPECT_EQ(sent, std::vector<double>{expected}) << title;
    }

    // A listed name may be a constant (this document uses the older substitution, where a constant's
    // name stands for its value).
    ASSERT_TRUE(Build(R"(<multienvautozoom title="Z"><comp name="SECOND_ENVELOPE"/></multienvautozoom>)",
                      {{"SECOND_ENVELOPE", "EnvB"}}))
        << mBuilder->GetLastError();
    EXPECT_FLOAT_EQ(dynamic_cast<MultiEnvAutoZoom*>(mBuilder->FindAction("Z"))->LastPointPosition(), 0.75f);
    // So may the scroller's editor and ruler.
    ASSERT_TRUE(Build(R"(<mouseboundsscroll title="S" dragged-comp="THE_EDITOR" time-ruler="THE_RULER"/>)",
                      {{"THE_EDITOR", "Env"}, {"THE_RULER", "Ruler"}}))
        << mBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<MouseBoundsScroll*>(mBuilder->FindAction("S")), nullptr);
    ASSERT_TRUE(Build(R"(<mouseboundsscroll title="S" dragged-comp="Env" time-ruler="Ruler"/>
<multienvautozoom title="Z"><comp name="EnvA"/><comp name="EnvB"/><comp name="EnvC"/></multienvautozoom>)"));

    // An editor deleted since is passed over.
    auto* zoom = dynamic_cast<MultiEnvAutoZoom*>(mBuilder->FindAction("Z"));
    SmartComponent* envB = mBuilder->FindComponent("EnvB");
    mRoot.DeleteChild(envB);
    EXPECT_FLOAT_EQ(zoom->LastPointPosition(), 0.4f);
}

TEST_F(AutoScrollDocument, CreationErrorsNameWhatIsWrong)
{
    constexpr const char* kZoom = "actions/MultiEnvAutoZoom";
    struct Case
    {
        const char* actions;
        const char* error;
        const char* source = "actions/MouseBoundsScroll";
    };
    const Case cases[] = {
        {R"(<mouseboundsscroll title="S" time-ruler="Ruler"/>)", "Attribute (dragged-comp) required not defined"},
        {R"(<mouseboundsscroll title="S" dragged-comp="Nobody" time-ruler="Ruler"/>)",
         "Dragged Comp Nobody not found for MouseBoundsScroll S"},
        {R"(<mouseboundsscroll title="S" dragged-comp="Plain" time-ruler="Ruler"/>)",
         "Dragged Comp Plain is not a IMouseDragAutoComp "},
        {R"(<mouseboundsscroll title="S" dragged-comp="Env"/>)", "Attribute (time-ruler) required not defined"},
        {R"(<mouseboundsscroll title="S" dragged-comp="Env" time-ruler="Nobody"/>)",
         "TimeRuler Nobody not found for MouseBoundsScroll S"},
        {R"(<mouseboundsscroll title="S" dragged-comp="Env" time-ruler="Plain"/>)",
         "TimerRuler Plain is not a TimeRuler "},
        {R"(<multienvautozoom title="Z"><comp name="EnvA"/><other name="EnvB"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Unknown node other, or missing name attribute", kZoom},
        {R"(<multienvautozoom title="Z"><comp/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute", kZoom},
        {R"(<multienvautozoom title="Z"><comp name="Nobody"/></multienvautozoom>)",
         "The component Nobody has not been found.", kZoom},
        {R"(<multienvautozoom title="Z"><comp name="Plain"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Node Plain is not a DraggablePoint::Owner", kZoom},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.actions)) << c.actions;
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, c.source);
    }
}

} // namespace

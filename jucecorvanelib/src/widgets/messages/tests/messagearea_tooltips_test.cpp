// The editor's message area through the real builder: the description label's scrolling, the
// message manager's texts (the engine's answer, the description modes, the '@' completion, the
// hold of a notice, the delegate) and the tooltip managers that feed it.

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr std::int32_t kRequestId = 200; // a recording controller: its writes land in the journal

/// A GUI with a message area (plain or bound to the request parameter and the data parameter
/// 102 as the answer), its label, a hint with a tooltip text and a fixture widget on 100.
std::string Gui(const std::string& managerAttributes, bool controlled, const std::string& labelText = "",
                const std::string& moreComponents = "")
{
    const std::string params = controlled ? "<multiple_params param=\"200\"/><multiple_params param=\"102\"/>" : "";
    // `managerAttributes` lands inside the opening messagemanager tag and `labelText` inside the
    // label's tag, so both take attributes. `moreComponents` takes whole elements, which become
    // siblings of the fixed ones.
    return R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1" )" + managerAttributes + ">" +
           params + R"(</messagemanager></sharedcomponents>
<components x="0" y="0" w="400" h="200">
  <autoscroll-label title="Toolbar_bottom_Description" x="0" y="180" w="400" h="20" text-color="#FFFFFFFF" )" + labelText + R"(/>
  <smartcomponent title="Hint" x="10" y="10" w="40" h="20" tooltip="Drag to move" tooltip-delay-ms="500"/>
  <smartcomponent title="Holder" x="100" y="10" w="60" h="60"/>
  <smartcomponent title="Plain" x="200" y="10" w="60" h="20" tooltip="Plain"/>
)" + moreComponents + R"(</components></rootnode>)";
}

// The cases call Build themselves, as each needs its own XML. A second Build in one case puts a
// new builder on the same root, so the old children have to be deleted before it.
class MessageArea : public ::testing::Test
{
protected:
    // `prepare` runs after the builder exists and before it builds, the one moment at which shared
    // flags can be set for the area's creation. A failed assertion here returns from Build alone,
    // so a caller that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Build(const std::string& xml, const std::function<void(SShared&)>& prepare = {})
    {
        mRoot.setSize(400, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        if (prepare)
            prepare(mBuilder->GetShared());
        ASSERT_TRUE(mBuilder->BuildText(xml)) << mBuilder->GetLastError();
        mManager = dynamic_cast<JuceCorvaneLib::MessageManager*>(FindMessageArea(mBuilder->GetShared()));
        ASSERT_NE(mManager, nullptr);
        mLabel = dynamic_cast<AutoScrollLabel*>(mBuilder->FindComponent("Toolbar_bottom_Description"));
        ASSERT_NE(mLabel, nullptr);
    }
    void TearDown() override
    {
        // Children before builder, as the managers that listen to them belong to the builder. Some
        // cases call TearDown by hand after each round, so it also runs on an empty root with a
        // null builder.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    // The cast to a reference throws for a plain area, so a case that forgot the controlled XML
    // fails at once and does not go on with a null pointer.
    MessageManagerControlled& Controlled() { return dynamic_cast<MessageManagerControlled&>(*mManager); }
    std::string LabelText() const { return mLabel->GetText(); }
    /// Gives the label a text of "W"s that runs 30 pixels past its width (with its blanks).
    void SetOverflowingText()
    {
        // Measures with one blank at each end, as the label does; otherwise the overflow would be
        // smaller than intended.
        const auto width = [this](const std::string& text) {
            return mLabel->Text().GetFont().getStringWidthFloat(" " + juce::String(text) + " ");
        };
        std::string text = "W";
        // Growing to at least 90 pixels leaves a label of at least 60 after the 30 are taken off,
        // whatever the font.
        while (width(text) < 90.0f)
            text += "W";
        // The cut to whole pixels can add a fraction to the overflow: a text of 95.4 gives a label
        // of 65 and an overflow of 30.4.
        mLabel->setSize(static_cast<int>(width(text)) - 30, 20);
        mLabel->SetText(text);
    }
    /// The engine's answer arrives in the data parameter.
    void Answer(const std::string& text)
    {
        // The buffer is 16 zero bytes and the copy has no bound of its own, so `text` may have at
        // most 15 characters if a closing zero is to remain.
        std::vector<std::uint8_t> data(16, 0);
        std::copy(text.begin(), text.end(), data.begin());
        mBuilder->mTable.SetData(kFakeDataId, data);
    }

    // Declared first and so destroyed last: the components and the builder below need JUCE running
    // until they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    JuceCorvaneLib::MessageManager* mManager = nullptr;
    AutoScrollLabel* mLabel = nullptr;
};

/// The pixels of `image` that are at least half opaque and close to `colour`: how many, and
/// their columns' extent and mean.
struct Ink
{
    // With no matching pixel the count and the mean stay 0 and both columns stay -1, so callers
    // check the count first.
    int mCount = 0;
    int mLeft = -1;
    int mRight = -1;
    float mMeanX = 0.0f;
};
Ink InkOf(const juce::Image& image, juce::Colour colour)
{
    Ink ink;
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // The channels are compared as ints, so differences may be negative. For white, a
            // pixel counts when its red, green and blue are all 215 or more, which leaves out the
            // faint edges of smoothed letters.
            if (pixel.getAlpha() < 0x80 || std::abs(pixel.getRed() - colour.getRed()) > 40 ||
                std::abs(pixel.getGreen() - colour.getGreen()) > 40 || std::abs(pixel.getBlue() - colour.getBlue()) > 40)
                continue;
            // The first hit sets the left column directly, as a minimum with the initial -1 would
            // stay at -1. The right column needs no such case.
            ink.mLeft = ink.mCount == 0 ? x : std::min(ink.mLeft, x);
            ink.mRight = std::max(ink.mRight, x);
            sum += x;
            ++ink.mCount;
        }
    // Keeps the mean at 0 and avoids a division by zero when nothing matched.
    if (ink.mCount > 0)
        ink.mMeanX = static_cast<float>(sum / ink.mCount);
    return ink;
}

/// A view on the continuous table parameter 100 ("Gain"), named for the message area.
class TouchedView : public SmartComponent, public IViewControlled
{
public:
    // Without an `owner` the view is its own owning component. With one, the tooltip settings come
    // from that other component, as the knob's container does in the popup case.
    TouchedView(IParameterControllerGenerator* generator, const std::string& name, SmartComponent* owner = nullptr)
        : SmartComponent(name), IViewControlled(generator, kFakeContinuousId, owner == nullptr ? this : owner)
    {
    }
    void UpdateViewFromModel(std::int32_t) override {}
};

/// A TouchedView whose description rows carry a text.
class ViewWithDescription : public TouchedView
{
public:
    using TouchedView::TouchedView;
    // The base fills in the rows first; the loop then replaces the value text and leaves names and
    // other fields as they were.
    void FillMainParamInfoList(std::vector<ParamInfoRow>& rows) override
    {
        IViewControlled::FillMainParamInfoList(rows);
        for (ParamInfoRow& row : rows)
            row.mValueText = "Cutoff of the filter";
    }
};

/// A table controller for a parameter the sound engine has no number for.
class EngineUnknownController : public FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    // The -1 tells the area that there is no number to ask the engine for, while the value can
    // still be read from the table.
    std::int32_t GetEngineRequestId() const override { return -1; }
};

/// Hands out EngineUnknownController over the builder's table.
class EngineUnknownGenerator : public IParameterControllerGenerator
{
public:
    // Keeps a reference to the table, so the builder that owns the table has to outlive this
    // generator and its controllers.
    explicit EngineUnknownGenerator(FakeParameterTable& table) : mTable(table) {}
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent*,
                                                                    IViewControlled* view) override
    {
        return std::make_unique<EngineUnknownController>(mTable, id, view);
    }
    void RebindParameterController(IParameterController& controller, std::int32_t id, IViewControlled* view) override
    {
        // Controllers made here derive from FakeParameterController; for one of another kind the
        // cast throws rather than rebinding the wrong object.
        dynamic_cast<FakeParameterController&>(controller).Rebind(id, view);
    }

private:
    FakeParameterTable& mTable;
};

} // namespace

// Checks the defaults after a plain build, then the refused combinations, then the "parent"
// attribute. The three parts share one root, so its children are deleted between them.
TEST_F(MessageArea, TheBuilderMakesOneAreaWithBothManagersAndRefusesATextTooltipBeforeIt)
{
    Build(Gui("", false));
    EXPECT_EQ(mManager->getName(), "Message Manager");
    EXPECT_EQ(mManager->getParentComponent(), &mRoot);
    EXPECT_EQ(mManager->GetLabel(), mLabel);
    EXPECT_EQ(mManager->GetTooltipRoot(), &mRoot) << "no tooltip-root: the GUI root";
    EXPECT_TRUE(mManager->IsPopupActive()) << "popup-active defaults to on";
    ASSERT_NE(mBuilder->GetShared().mParamTooltipManager, nullptr);
    ASSERT_NE(mBuilder->GetShared().mTextTooltipManager, nullptr);
    // Find gives back the component itself when it is registered and null otherwise. Hint has a
    // tooltip text and Holder has none, so the two lookups show both outcomes.
    EXPECT_EQ(mBuilder->GetShared().mTextTooltipManager->Find(mBuilder->FindComponent("Hint")),
              mBuilder->FindComponent("Hint"))
        << "a component with a tooltip text is registered with the text manager";
    EXPECT_EQ(mBuilder->GetShared().mTextTooltipManager->Find(mBuilder->FindComponent("Holder")), nullptr);
    // The two managers differ in type, so the list is typed by their common base, the timer.
    for (const auto* manager : std::initializer_list<const juce::Timer*>{mBuilder->GetShared().mParamTooltipManager,
                                                                         mBuilder->GetShared().mTextTooltipManager})
        EXPECT_FALSE(manager->isTimerRunning()) << "a manager starts without its refresh";
    const ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    EXPECT_EQ(params.GetListenerName(), "Tooltip_Listener");
    EXPECT_EQ(params.GetCurrent(), nullptr) << "no tooltip shown";
    EXPECT_TRUE(params.IsEnabled()) << "a manager starts enabled";
    EXPECT_EQ(params.GetDisplay(), mManager) << "its host is the message manager";
    EXPECT_EQ(mBuilder->GetShared().mTextTooltipManager->GetListenerName(), "Tooltip_Listener");
    EXPECT_EQ(mBuilder->GetShared().mTextTooltipManager->GetCurrent(), nullptr);
    EXPECT_TRUE(mBuilder->GetShared().mTextTooltipManager->IsEnabled());
    mRoot.DeleteAllChildren();

    struct Case
    {
        const char* shared;
        const char* error;    // the whole text before its location
        const char* location; // the thrower's location
    };
    // A text tooltip before the area, an unknown tooltip root and an unknown parent each stop the
    // build with a text of their own.
    const Case cases[] = {
        {"<text_tooltip/><messagemanager/>", "Can't have both \"text_tooltip\" and \"messagemanager\".",
         kBuilderSource},
        {"<messagemanager x=\"0\" y=\"0\" w=\"1\" h=\"1\" tooltip-root=\"Nowhere\"/>",
         "Mandatory component Nowhere not found.", "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent"},
        {"<messagemanager x=\"0\" y=\"0\" w=\"1\" h=\"1\" parent=\"nosuch\"/>",
         "Couldn't find component nosuch (parent of messagemanager)", kBuilderSource},
    };
    for (const Case& c : cases)
    {
        // A builder of its own for each case, so the error read below cannot be left over from the
        // case before.
        WidgetTestBuilder builder(&mRoot);
        EXPECT_FALSE(builder.BuildText(std::string("<rootnode><sharedcomponents>") + c.shared +
                                       "</sharedcomponents><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></rootnode>"));
        ExpectLocatedText(builder.GetLastErrorMessage(), c.error, c.location);
        // A refused build may leave components behind in the shared root.
        mRoot.DeleteAllChildren();
    }
    {
        WidgetTestBuilder builder(&mRoot);
        EXPECT_FALSE(builder.BuildText("<rootnode><sharedcomponents><messagemanager x=\"0\" y=\"0\" w=\"1\" h=\"1\" "
                                       "tooltip-root=\"Nowhere\"/></sharedcomponents>"
                                       "<components x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></rootnode>"));
        ExpectLocatedText(builder.GetLastErrorMessage(), "Mandatory component Nowhere not found.",
                          "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent", 194);
        mRoot.DeleteAllChildren();
    }

    // "parent" names the component the area goes under, on top of its children.
    mBuilder.reset();
    Build(Gui("parent=\"Holder\"", false));
    SmartComponent* holder = mBuilder->FindComponent("Holder");
    EXPECT_EQ(mManager->getParentComponent(), holder);
    // JUCE paints later children over earlier ones, so the last index means on top.
    EXPECT_EQ(holder->getIndexOfChildComponent(mManager), holder->getNumChildComponents() - 1);
    EXPECT_TRUE(mManager->isVisible());
}

TEST_F(MessageArea, ATextTooltipAfterTheAreaMovesTheTextTooltipsToABubbleOfTheirOwn)
{
    std::string xml = Gui("", false);
    const std::string end = "</messagemanager>";
    // Inserted right behind the area's closing tag, so the text tooltip is read after the area and
    // before the components that will register with it.
    xml.insert(xml.find(end) + end.size(), "<text_tooltip/>");
    Build(xml);
    const SShared& shared = mBuilder->GetShared();
    ASSERT_NE(shared.mTextTooltipManager, nullptr);
    ASSERT_NE(shared.mParamTooltipManager, nullptr);
    EXPECT_EQ(shared.mParamTooltipManager->GetDisplay(), mManager) << "the parameters stay with the area";
    EXPECT_NE(shared.mTextTooltipManager->GetDisplay(), mManager);
    // The display is checked by type, as it is a new object for which the case holds no pointer.
    EXPECT_NE(dynamic_cast<Tooltip*>(shared.mTextTooltipManager->GetDisplay()), nullptr);
    EXPECT_EQ(shared.mTextTooltipManager->Find(mBuilder->FindComponent("Hint")), mBuilder->FindComponent("Hint"))
        << "the components built after it register with the new manager";
}

TEST_F(MessageArea, AnAreaOutsideTheElementTreeIsRefusedWithItsLocation)
{
    // A bare JUCE component as parent: the area has one, but not of the kind it needs, which
    // differs from having none.
    juce::Component plain;
    JuceCorvaneLib::MessageManager area("Messages");
    plain.addChildComponent(area);
    ExpectCException([&] { area.UpdateAfterChildrenLoading(); },
                     "The parent component of toplevel Messages should be a smartcomponent",
                     "jucecorvanelib/src/widgets/MessageManager", 66);
    // Parts the two by hand, so neither is destroyed while still linked to the other.
    plain.removeChildComponent(&area);
}

TEST_F(MessageArea, TheAreaReceivesTheSecondOwnerFlagByteAtItsCreation)
{
    struct Case
    {
        bool debugFlag, dpiAware, controlled;
    };
    // The two flags differ in every case, so an area that took the wrong one would show the
    // opposite value. Both kinds of area are covered, as the builder makes them as different
    // classes.
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{false, true, true},
                         Case{true, false, true}})
    {
        SCOPED_TRACE(::testing::Message() << "dpi-aware " << c.dpiAware << ", controlled " << c.controlled);
        Build(Gui("", c.controlled),
              [&](SShared& shared)
              {
                  // Set before the build, because the area gets the flag when it is created.
                  shared.mDebugFlag = c.debugFlag;
                  shared.mDpiAware = c.dpiAware;
              });
        EXPECT_EQ(mManager->IsDpiAware(), c.dpiAware) << "the second byte, not the first";
        EXPECT_EQ(dynamic_cast<MessageManagerControlled*>(mManager) != nullptr, c.controlled);
        // The next round builds into the same root, so it is emptied while the old builder still
        // exists.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
}

// Follows one run of the text from rest to its end and back to the start. Timers fire through the
// message loop, which the case does not run, so time passes by calling timerCallback.
TEST_F(MessageArea, TheLabelScrollsAnOverflowingTextAfterItsDelayAndReturnsWhenLeft)
{
    Build(Gui("", false, "scroll-period=\"60\" scroll-delay=\"500\""));
    mLabel->setSize(60, 20);
    mLabel->SetText("ab");
    // Two letters in 60 pixels fit, which makes the missing timer below a result of the width and
    // not of the mouse event.
    ASSERT_FALSE(mLabel->NeedsScrolling());
    mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
    EXPECT_FALSE(mLabel->isTimerRunning()) << "a fitting text starts no timer";

    // A text 30 pixels wider than the label.
    SetOverflowingText();
    ASSERT_TRUE(mLabel->NeedsScrolling());
    mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
    EXPECT_TRUE(mLabel->isTimerRunning());
    EXPECT_EQ(mLabel->getTimerInterval(), 60);
    // The nine ticks count 0, 60 and so on up to 480, all below the delay of 500, so the offset
    // must not have changed yet.
    for (int tick = 0; tick < 9; ++tick) // 0 .. 480 ms: still resting
        mLabel->timerCallback();
    EXPECT_EQ(mLabel->GetOffset(), 0.0f);
    // Taken at rest and kept for comparison with the picture at the end of the run.
    const Ink resting = InkOf(mLabel->createComponentSnapshot(mLabel->getLocalBounds()), juce::Colour(0xFFFFFFFFu));
    EXPECT_GT(resting.mCount, 0) << "the overflowing text is drawn";
    // Twelve more ticks at one pixel each give an offset of about -12; the bounds of -5 and -15
    // leave room for the tick on which the move begins.
    for (int tick = 0; tick < 12; ++tick)
        mLabel->timerCallback();
    EXPECT_LT(mLabel->GetOffset(), -5.0f) << "moving one pixel per tick after the delay";
    EXPECT_GT(mLabel->GetOffset(), -15.0f);
    // The offset alone could change without any effect on the drawing, so the text rectangle is
    // checked too.
    EXPECT_LT(mLabel->Text().GetBounds().getX(), 0.0f);
    const juce::Image moved = mLabel->createComponentSnapshot(mLabel->getLocalBounds());
    KeepWidgetSnapshot(moved, "messagearea_label_scrolled");
    const Ink moving = InkOf(moved, juce::Colour(0xFFFFFFFFu));
    EXPECT_GT(moving.mCount, 0) << "the text keeps its height while it moves";
    // At the run's end the text's last letter is in view, one blank off the right edge.
    const float overflow = static_cast<float>(mLabel->getWidth()) - mLabel->GetTextWidth();
    // The target is negative, label width less text width: 65 - 95.4 = -30.4. The limit of 100
    // ticks ends the loop if the label never gets there.
    for (int tick = 0; tick < 100 && mLabel->GetOffset() > overflow; ++tick)
        mLabel->timerCallback();
    // Equal and not just close: the last step must stop at the end instead of running a fraction
    // past it.
    ASSERT_EQ(mLabel->GetOffset(), overflow);
    const Ink ended = InkOf(mLabel->createComponentSnapshot(mLabel->getLocalBounds()), juce::Colour(0xFFFFFFFFu));
    // The overflowing text fills the label to within two pixels of its right edge at rest. At the
    // end of the run a blank takes that place, so the last inked column must lie further left.
    EXPECT_GE(resting.mRight, mLabel->getWidth() - 2) << "at rest the text runs past the right edge";
    EXPECT_LT(ended.mRight, resting.mRight - 1) << "the drawn text has moved left";

    // Leaving has to undo the whole run at once: timer, offset and text rectangle.
    mLabel->mouseExit(MouseOn(*mLabel, {5, 5}, {5, 5}));
    EXPECT_FALSE(mLabel->isTimerRunning());
    EXPECT_EQ(mLabel->GetOffset(), 0.0f);
    EXPECT_EQ(mLabel->Text().GetBounds().getX(), 0.0f);
}

// Runs the same steps with and without the way back. Only the second round writes
// "reverse-scroll", so the first also shows that going back is the default.
TEST_F(MessageArea, WithReverseScrollTheTextRestsAtEachEndAndRunsBack)
{
    for (const bool reverse : {true, false})
    {
        SCOPED_TRACE(reverse);
        mRoot.DeleteAllChildren();
        Build(Gui("", false, std::string("scroll-period=\"60\" scroll-delay=\"500\"") +
                                 (reverse ? "" : " reverse-scroll=\"false\"")));
        SetOverflowingText();
        ASSERT_TRUE(mLabel->NeedsScrolling());
        mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
        const float overflow = static_cast<float>(mLabel->getWidth()) - mLabel->GetTextWidth();
        int ticks = 0;
        // Counts the ticks to the end, since the later loop is sized from this number.
        for (; ticks < 200 && mLabel->GetOffset() > overflow; ++ticks)
            mLabel->timerCallback();
        ASSERT_EQ(mLabel->GetOffset(), overflow);
        // About one delay (500 ms, 8 ticks of 60 ms) at the end before turning.
        for (int tick = 0; tick < 7; ++tick)
            mLabel->timerCallback();
        EXPECT_EQ(mLabel->GetOffset(), overflow) << "resting at the end";
        bool backAtStart = false, movingAgain = false;
        // Three times the way there covers the rest of the pause, the way back, the pause at the
        // start and the first steps of a new run.
        for (int tick = 0; tick < 3 * ticks; ++tick)
        {
            mLabel->timerCallback();
            backAtStart = backAtStart || mLabel->GetOffset() == 0.0f;
            // A negative offset counts only after the start was reached; without that condition
            // the way back itself would pass for a second run.
            movingAgain = movingAgain || (backAtStart && mLabel->GetOffset() < 0.0f);
        }
        EXPECT_EQ(backAtStart, reverse);
        EXPECT_EQ(movingAgain, reverse) << "the run goes back and forth";
        if (!reverse)
        {
            // After all those ticks a one-way text must still be exactly at its end, neither back
            // at the start nor further on.
            EXPECT_EQ(mLabel->GetOffset(), overflow) << "a one-way run stays at its end";
        }
        mLabel->mouseExit(MouseOn(*mLabel, {5, 5}, {5, 5}));
    }
}

// The text is measured with one blank at each end: a label just wider than the bare text still
// scrolls it, and one as wide as the padded text does not.
TEST_F(MessageArea, TheLabelMeasuresItsTextWithABlankAtEachEnd)
{
    Build(Gui("", false));
    const juce::Font font = mLabel->Text().GetFont();
    const float bare = font.getStringWidthFloat("WWW");
    const float padded = font.getStringWidthFloat(" WWW ");
    // More than two pixels of blanks are needed for the width chosen next: ceil(bare) + 1 is below
    // bare + 2, and so below the padded width.
    ASSERT_GT(padded - bare, 2.0f);
    // Wide enough for the bare letters and too narrow for the padded text, so the answer tells
    // which of the two is measured.
    mLabel->setSize(static_cast<int>(std::ceil(bare)) + 1, 20);
    mLabel->SetText("WWW");
    EXPECT_EQ(mLabel->GetTextWidth(), padded);
    EXPECT_TRUE(mLabel->NeedsScrolling());
    // Rounded up, so the padded text fits and a width that is just enough does not count as
    // overflowing.
    mLabel->setSize(static_cast<int>(std::ceil(padded)), 20);
    mLabel->SetText("WWW");
    EXPECT_FALSE(mLabel->NeedsScrolling());
}

// A resting tick of a run and a mouse exit put the text rectangle at the label's left edge, full
// width, also for a label that declared a text rectangle of its own; the exit also when the
// text fits.
TEST_F(MessageArea, RestingAndLeavingPutTheTextAtTheLeftEdge)
{
    // Differs from the label's edge in x and width, so a reset can be told from a rectangle left
    // as it was.
    const juce::Rectangle<float> own{5.0f, 2.0f, 30.0f, 16.0f};
    for (const bool overflowing : {true, false})
    {
        SCOPED_TRACE(overflowing);
        mRoot.DeleteAllChildren();
        Build(Gui("", false, "scroll-period=\"60\" scroll-delay=\"500\""));
        if (overflowing)
            SetOverflowingText();
        else
            mLabel->SetText("ab");
        ASSERT_EQ(mLabel->NeedsScrolling(), overflowing);
        // Only x and the width are expected to change; the vertical position and the height stay
        // those of the label's own rectangle.
        const juce::Rectangle<float> leftEdge{0.0f, own.getY(), static_cast<float>(mLabel->getWidth()), own.getHeight()};

        mLabel->Text().SetBounds(own);
        mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
        mLabel->timerCallback(); // the first tick rests; a fitting text's ticks do nothing
        EXPECT_EQ(mLabel->GetOffset(), 0.0f);
        // The overflowing text is moved to the edge by its resting tick, while the fitting one
        // keeps its own rectangle. Rounding to whole pixels keeps float noise out of the
        // comparison.
        EXPECT_EQ(mLabel->Text().GetBounds().toNearestInt(), (overflowing ? leftEdge : own).toNearestInt())
            << "after a tick";

        // Set again because the tick may have moved it already; otherwise the exit would have
        // nothing to prove.
        mLabel->Text().SetBounds(own);
        mLabel->mouseExit(MouseOn(*mLabel, {5, 5}, {5, 5}));
        EXPECT_EQ(mLabel->Text().GetBounds().toNearestInt(), leftEdge.toNearestInt()) << "after the mouse left";
    }
}

// Tries both ends of the two ranges and values half a unit outside them. The ends are allowed: 10
// and 1000 for the period, 0 and 2000 for the delay.
TEST_F(MessageArea, OutOfRangeScrollNumbersKeepTheValuesInForceAndWarn)
{
    struct Case
    {
        const char* attributes;
        float period;
        float delay;
        const char* warning;
    };
    const Case cases[] = {
        {"scroll-period=\"10\" scroll-delay=\"0\"", 10.0f, 0.0f, nullptr},
        {"scroll-period=\"1000\" scroll-delay=\"2000\"", 1000.0f, 2000.0f, nullptr},
        {"scroll-period=\"9.5\"", 60.0f, 500.0f,
         "Scroll Period for component : L is out of range. Using default value of 60"},
        {"scroll-period=\"1000.5\"", 60.0f, 500.0f,
         "Scroll Period for component : L is out of range. Using default value of 60"},
        {"scroll-delay=\"2000.5\"", 60.0f, 500.0f,
         "Scroll Delay for component : L is out of range. Using default value of 500"},
    };
    for (const Case& c : cases)
    {
        // Opened before the build, as the warnings are written while the attributes are read.
        LogCapture log({"GUI"});
        // These documents have no message area, which Build would insist on, so the case uses a
        // builder of its own.
        WidgetTestBuilder builder(&mRoot);
        ASSERT_TRUE(builder.BuildText(std::string("<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
                                                  "<autoscroll-label title=\"L\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" ") +
                                      c.attributes + "/></components></rootnode>"))
            << builder.GetLastError();
        auto* label = dynamic_cast<AutoScrollLabel*>(builder.FindComponent("L"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetScrollPeriod(), c.period) << c.attributes;
        EXPECT_EQ(label->GetScrollDelay(), c.delay) << c.attributes;
        // A null warning stands for a case that must stay silent; "out of range" is common to both
        // warning texts, so one search covers them.
        if (c.warning != nullptr)
            EXPECT_TRUE(log.HasLocatedMessage("GUI", CLog::kWarning, "ReadRangedMs", c.warning)) << c.attributes;
        else
            EXPECT_FALSE(log.Contains("out of range")) << c.attributes;
        mRoot.DeleteAllChildren();
    }
}

// The timer runs at the period cut to whole milliseconds; each tick still counts the exact period.
// Without a delay the first tick's count already moves the text on the next one.
TEST_F(MessageArea, TheRunUsesTheTruncatedPeriodAndStartsAtOnceWithoutADelay)
{
    // JUCE timers take whole milliseconds, so 60.5 can only run as 60.
    Build(Gui("", false, "scroll-period=\"60.5\" scroll-delay=\"500\""));
    SetOverflowingText();
    mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
    EXPECT_EQ(mLabel->getTimerInterval(), 60);
    mLabel->mouseExit(MouseOn(*mLabel, {5, 5}, {5, 5}));
    mRoot.DeleteAllChildren();

    Build(Gui("", false, "scroll-period=\"60\" scroll-delay=\"0\""));
    SetOverflowingText();
    mLabel->mouseEnter(MouseOn(*mLabel, {5, 5}, {5, 5}));
    // The first tick sees a count of 0, which is not past a delay of 0, so the text still rests.
    // It then counts 60, and the second tick moves by one pixel.
    mLabel->timerCallback();
    EXPECT_EQ(mLabel->GetOffset(), 0.0f) << "the run starts at the text's start";
    mLabel->timerCallback();
    EXPECT_NEAR(mLabel->GetOffset(), -1.0f, 1e-3f) << "one pixel on the second tick, no rest";
    mLabel->mouseExit(MouseOn(*mLabel, {5, 5}, {5, 5}));
}

// A resize and the end of the building both measure the text again, not only a new text.
TEST_F(MessageArea, TheLabelMeasuresAgainAfterAResizeAndAfterTheBuild)
{
    Build(Gui("", false));
    mLabel->setSize(400, 20);
    mLabel->SetText("WWWWWWWWWW");
    // Asserted first, so the change after shrinking can come only from the new width.
    ASSERT_FALSE(mLabel->NeedsScrolling());
    // The text stays the same while the size changes, so the answer changes only if the resize
    // measures again.
    mLabel->setSize(30, 20);
    EXPECT_TRUE(mLabel->NeedsScrolling()) << "after shrinking";
    mLabel->setSize(400, 20);
    EXPECT_FALSE(mLabel->NeedsScrolling()) << "after growing again";
    mRoot.DeleteAllChildren();

    // The text comes from the attribute and SetText is never called, so the measuring has to
    // happen during or at the end of the build.
    Build(Gui("", false, "text=\"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\""));
    EXPECT_TRUE(mLabel->NeedsScrolling()) << "a declared text too wide for the label";
}

TEST_F(MessageArea, TheControlledAreaAsksTheEngineAndShowsItsAnswerByDescriptionMode)
{
    // With the popup off the answers go to the label, which the checks below read.
    Build(Gui("popup-active=\"0\"", true));
    MessageManagerControlled& area = Controlled();
    TouchedView view(mBuilder.get(), "Cutoff");
    view.SetTooltipEnabled(true);

    // Taking a view starts the wait: a placeholder stands in for the value text until the engine
    // answers, and a timer is set to send the request.
    area.SetControlledView(&view);
    EXPECT_EQ(area.GetCurrentParamId(), kFakeContinuousId);
    EXPECT_EQ(area.GetValueText(), "waitingforengine");
    EXPECT_EQ(area.GetValueString(), "0.250000") << "the value written %f";
    EXPECT_TRUE(area.isTimerRunning(JuceCorvaneLib::MessageManager::kRequestTimer));
    EXPECT_EQ(area.getTimerInterval(JuceCorvaneLib::MessageManager::kRequestTimer), 20);
    // Cleared so that the journal holds the tick's writes alone.
    mBuilder->mParameters.mJournal.clear();
    // The request goes out on the tick and not when the view is taken.
    area.timerCallback(JuceCorvaneLib::MessageManager::kRequestTimer);
    EXPECT_EQ(mBuilder->mParameters.mJournal, (std::vector<std::string>{"set 200 100.000000 notify"}))
        << "the touched parameter's id goes into the request parameter";

    // The same parameter again keeps the wait.
    Answer("x");
    // If the same parameter started a new wait, the value text would be the placeholder again and
    // not "x".
    area.SetControlledView(&view);
    EXPECT_EQ(area.GetValueText(), "x");
    // Letting go in between makes the same view count as new, so the area waits for an answer
    // again.
    area.SetControlledView(nullptr);
    area.SetControlledView(&view);

    Answer("440 Hz");
    const std::string name = area.GetDisplayName();
    EXPECT_EQ(LabelText(), name + ": 440 Hz") << "mode 0 shows the answer alone";

    // Mode 2 appends the message text in brackets to the answer already on screen; an empty
    // message text takes the brackets away too.
    area.SetShowDescription(2);
    area.SetMessageText("Filter frequency");
    EXPECT_EQ(LabelText(), name + ": 440 Hz [Filter frequency]");
    area.SetMessageText("");
    EXPECT_EQ(LabelText(), name + ": 440 Hz");

    // An answer ending with '@' waits for the description, then takes it after ", ".
    area.SetShowDescription(0);
    area.SetControlledView(nullptr);
    area.SetControlledView(&view);
    Answer("12 dB@");
    // The mark stays in the value text until a message text arrives to complete it.
    EXPECT_EQ(area.GetValueText(), "12 dB@");
    area.SetMessageText("Gain of the band");
    // The '@' gives way to ", " and the message text, and the parameter's name is left out: "12
    // dB@" with "Gain of the band" reads "12 dB, Gain of the band".
    EXPECT_EQ(LabelText(), "12 dB, Gain of the band");
    area.SetControlledView(nullptr);
    // A completed answer is used up, so the next mark needs a new wait and a new answer.
    area.SetControlledView(&view);
    Answer("3 dB@");
    area.SetMessageText("");
    EXPECT_EQ(LabelText(), "3 dB  ") << "an empty description gives two blanks";

    area.SetControlledView(nullptr);
    EXPECT_EQ(area.GetCurrentParamId(), -1);
    EXPECT_FALSE(area.isTimerRunning(JuceCorvaneLib::MessageManager::kRequestTimer));
    // Letting go also empties the label, so no value of a parameter nobody touches stays on
    // screen.
    EXPECT_EQ(LabelText(), "");
}

TEST_F(MessageArea, WithThePopupTheAnswerGoesToTheOwnersTooltipContainer)
{
    // The card's children follow the naming that TooltipComponent looks for: the content's name
    // with "_param_name" and "_param_value" behind it. The knob refers to the card by its title.
    Build(Gui("", true, "",
              R"(<smartcomponent title="Card" x="0" y="100" w="80" h="30">
                   <smartcomponent title="Card_param_name" x="0" y="0" w="80" h="15"/>
                   <smartcomponent title="Card_param_value" x="0" y="15" w="80" h="15"/>
                 </smartcomponent>
                 <smartcomponent title="Knob" x="300" y="10" w="20" h="20" tooltip-container="Card"/>)"));
    ASSERT_TRUE(mManager->IsPopupActive()) << "the popup is the default";
    MessageManagerControlled& area = Controlled();
    SmartComponent* card = mBuilder->FindComponent("Card");
    SmartComponent* name = mBuilder->FindComponent("Card_param_name");
    SmartComponent* value = mBuilder->FindComponent("Card_param_value");
    ASSERT_TRUE(card != nullptr && name != nullptr && value != nullptr);
    // The knob is passed as owner, so the area finds the card through the knob's
    // "tooltip-container" and not through the view.
    TouchedView view(mBuilder.get(), "Cutoff", mBuilder->FindComponent("Knob"));
    area.SetTooltipPending(true); // the mouse is on the knob
    area.SetControlledView(&view);
    Answer("440 Hz");

    TooltipComponent& bubble = area.GetBubble();
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.GetCurrentContent(), card) << "anchored on the owner's tooltip container";
    // The bubble writes into the content's two children and keeps its own text empty, so the texts
    // are read from the card.
    EXPECT_EQ(name->GetText(), area.GetDisplayName());
    EXPECT_EQ(value->GetText(), "440 Hz");
    // The value is already in the popup, so the label does not repeat it.
    EXPECT_EQ(LabelText(), area.GetDisplayName()) << "the label names the parameter";
    // The view is a local and is destroyed before the area, which therefore has to let go of it
    // first.
    area.SetControlledView(nullptr);
}

TEST_F(MessageArea, WhileAParameterIsShownOnlyAnAtAnswerLetsTooltipRowsThrough)
{
    Build(Gui("", true));
    MessageManagerControlled& area = Controlled();
    TouchedView view(mBuilder.get(), "Cutoff");
    ParamInfoRow other;
    // Neither highlighted nor given a detail text, so the bubble shows this row just when it comes
    // first in the list.
    other.mValueText = "Other";
    TooltipComponent& bubble = area.GetBubble();

    area.SetTooltipPending(true);
    area.SetControlledView(&view); // waiting for the engine
    area.ShowTooltipRows({other}, nullptr);
    EXPECT_FALSE(bubble.isVisible()) << "kept back while the parameter is shown";

    Answer("12 dB@");
    area.ShowTooltipRows({other}, nullptr);
    EXPECT_TRUE(bubble.isVisible());
    // ShowMessages takes the first row when none is highlighted, so this text shows that the
    // answer was put in front of "Other".
    EXPECT_EQ(bubble.GetText(), "12 dB") << "the answer without '@' comes first";

    area.SetControlledView(nullptr);
    EXPECT_FALSE(bubble.isVisible());
    // The same call as the refused one above; with no parameter shown it now goes through.
    area.ShowTooltipRows({other}, nullptr);
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.GetText(), "Other");
    area.ClearMessage();
}

// Covers the hold of a notice, plain texts, the two message slots and the forwarding to a main
// area, all on one area and its label.
TEST_F(MessageArea, ANoticeIsHeldAgainstOtherTextsAndTheDelegateTakesTheTooltips)
{
    Build(Gui("", false));
    std::vector<int> showing;
    const auto connection = test::ListenTo<void(int)>(*mManager, "is-showing-tooltip",
                                                      [&](int on) { showing.push_back(on); });

    mManager->ShowNotice("Undone !");
    EXPECT_EQ(LabelText(), "Undone !");
    EXPECT_EQ(mManager->getTimerInterval(JuceCorvaneLib::MessageManager::kHoldTimer), 2000);
    // Neither a new text nor a clearing may touch the label while the hold lasts.
    mManager->SetMessageText("Other");
    mManager->ClearMessage();
    EXPECT_EQ(LabelText(), "Undone !") << "held for 2000 ms";
    // The tick stands for the end of the 2000 ms and clears the notice itself.
    mManager->timerCallback(JuceCorvaneLib::MessageManager::kHoldTimer);
    EXPECT_EQ(LabelText(), "");
    // One signal for showing and one for hiding: the two calls made during the hold sent none.
    EXPECT_EQ(showing, (std::vector<int>{1, 0}));

    mManager->SetMessageText("Hello");
    EXPECT_EQ(LabelText(), "Hello");
    mManager->ClearMessage();
    EXPECT_EQ(LabelText(), "");

    // "show-msg-window" does nothing; "show-msg-notif" is a message text.
    CallSlot<void(const std::string&)>(*mManager, "show-msg-window", std::string("Window"));
    EXPECT_EQ(LabelText(), "");
    CallSlot<void(const std::string&)>(*mManager, "show-msg-notif", std::string("Notified"));
    EXPECT_EQ(LabelText(), "Notified");

    // A part GUI's manager sends its tooltips to the main one.
    JuceCorvaneLib::MessageManager part("Part Manager");
    part.SetDelegateArea(mManager);
    EXPECT_EQ(&part.GetTarget(), mManager);
    // A manager created for the part area has to find its way to the main one by itself, as the
    // builder does not take part here.
    TextTooltipManager text(&part);
    EXPECT_EQ(text.GetMessageArea(), mManager);
}

// A bubble without a parent cannot inherit a scale from the tree, yet Follow reads the scale
// before the bubble is first added to it. It has to come from the manager that owns the bubble.
TEST_F(MessageArea, TheBubbleIsScaledLikeTheManagerBeforeItsFirstTooltip)
{
    Build(Gui("", false));
    GLRenderState state;
    state.mUIScale = 2.0f;
    // The state is set on the root alone, so the 2.0 can reach the bubble only by way of the
    // manager's place in the tree.
    mRoot.SetRenderState(&state);
    TooltipComponent& bubble = mManager->GetBubble();
    ASSERT_EQ(bubble.getParentComponent(), nullptr) << "not yet in the tooltip root";
    EXPECT_EQ(IDrawable::FindOwnerComponent(bubble), IDrawable::FindOwnerComponent(*mManager));
    EXPECT_FLOAT_EQ(IDrawable::GetScale(bubble), 2.0f);
    // The state is a local while the root belongs to the fixture, so the root must drop its
    // pointer before the case ends.
    mRoot.SetRenderState(nullptr);
}

// Follows a text tooltip through its whole life: entering, waiting, showing, leaving, and the
// deletion of the component it belongs to.
TEST_F(MessageArea, TheTextManagerShowsTheTextAtOnceAndTheRowsAfterTheComponentsDelay)
{
    Build(Gui("text-popup-active=\"1\" popup-bg-color=\"#FF2040A0\" popup-text-color=\"#FFFFFFFF\"", false));
    TextTooltipManager& text = *mBuilder->GetShared().mTextTooltipManager;
    SmartComponent* hint = mBuilder->FindComponent("Hint");
    // A call to the manager with a made-up mouse event, as no real mouse moves over the component.
    text.onSmartComponentMouseEnter(hint, MouseOn(*hint, {2, 2}, {2, 2}));
    EXPECT_EQ(LabelText(), "Drag to move") << "the message text changes at once";
    EXPECT_TRUE(mManager->IsTooltipPending());
    EXPECT_TRUE(mManager->isTimerRunning(JuceCorvaneLib::MessageManager::kShowTimer));
    // The 500 comes from Hint's own "tooltip-delay-ms".
    EXPECT_EQ(mManager->getTimerInterval(JuceCorvaneLib::MessageManager::kShowTimer), 500);
    EXPECT_FALSE(mManager->GetBubble().isVisible()) << "the rows wait for the delay";
    // Ends the wait by hand; the rows kept since the mouse entered are shown now.
    mManager->timerCallback(JuceCorvaneLib::MessageManager::kShowTimer);
    EXPECT_TRUE(mManager->GetBubble().isVisible());
    EXPECT_EQ(mManager->GetBubble().getParentComponent(), &mRoot) << "shown in the tooltip root";
    EXPECT_TRUE(mManager->GetBubble().isAlwaysOnTop());
    // The result is cut to whole pixels: a font size of 15 gives 22. ShowMessages takes this
    // height as given and derives arrow, corners and width from it.
    EXPECT_EQ(mManager->GetBubble().getHeight(),
              static_cast<int>(mManager->GetBubble().Text().GetFontSize() * 1.5f))
        << "without content the height is 1.5 font sizes";
    TooltipComponent& bubble = mManager->GetBubble();
    const juce::Image body = bubble.createComponentSnapshot(bubble.getLocalBounds());
    KeepWidgetSnapshot(body, "messagearea_bubble");
    bool bodyColour = false;
    // One pixel of exactly the body colour is enough, and both loops stop at it; pixels under the
    // letters or on smoothed edges may differ.
    for (int x = 0; x < body.getWidth() && !bodyColour; ++x)
        for (int y = 0; y < body.getHeight() && !bodyColour; ++y)
            bodyColour = body.getPixelAt(x, y) == juce::Colour(0xFF2040A0u);
    EXPECT_TRUE(bodyColour) << "the body in the popup colour";
    // The corner pixel lies outside the filled path on either side: right of its component the
    // bubble has the arrow's strip there, left of it the rounded corner.
    EXPECT_NE(body.getPixelAt(0, 0), juce::Colour(0xFF2040A0u)) << "the rounded corner is left clear";
    const juce::Image label = mLabel->createComponentSnapshot(mLabel->getLocalBounds());
    KeepWidgetSnapshot(label, "messagearea_label");
    const Ink ink = InkOf(label, juce::Colour(0xFFFFFFFFu));
    EXPECT_GT(ink.mCount, 0) << "the label's text in its colour";
    // The label is 400 wide, so a text of 80 has to lie between 160 and 240; two more pixels each
    // way allow for smoothing.
    const float textWidth = mLabel->Text().GetFont().getStringWidthFloat("Drag to move");
    EXPECT_GE(static_cast<float>(ink.mLeft), (400.0f - textWidth) / 2.0f - 2.0f) << "centred";
    EXPECT_LE(static_cast<float>(ink.mRight), (400.0f + textWidth) / 2.0f + 2.0f);

    // Leaving clears the message text, the bubble and the manager's current component together.
    text.onSmartComponentMouseExit(hint, MouseOn(*hint, {2, 2}, {2, 2}));
    EXPECT_EQ(LabelText(), "");
    EXPECT_FALSE(mManager->GetBubble().isVisible());
    EXPECT_EQ(text.GetCurrent(), nullptr);

    // Without its own delay a component waits 350 ms.
    SmartComponent* holder = mBuilder->FindComponent("Plain");
    text.onSmartComponentMouseEnter(holder, MouseOn(*holder, {2, 2}, {2, 2}));
    EXPECT_EQ(mManager->getTimerInterval(JuceCorvaneLib::MessageManager::kShowTimer), 350);

    // A deleted component hides its tooltip and is forgotten.
    EXPECT_EQ(LabelText(), "Plain");
    // The refresh must be running now, or its absence after the deletion would say nothing.
    ASSERT_TRUE(text.isTimerRunning());
    // Deleting the component while its tooltip is up takes the place of a mouse exit, which will
    // never come for it.
    mRoot.DeleteChild(holder);
    EXPECT_EQ(LabelText(), "");
    EXPECT_EQ(text.Find(holder), nullptr);
    EXPECT_EQ(text.GetCurrent(), nullptr);
    EXPECT_FALSE(text.isTimerRunning()) << "no refresh reaches the deleted component";
}

// A deleted view leaves the parameter manager hidden and idle: no later refresh reaches it.
TEST_F(MessageArea, DeletingTheShownViewHidesItsTooltipAndForgetsIt)
{
    Build(Gui("", false));
    ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    // Held by a pointer so that it can be destroyed in the middle of the case, while the manager
    // still shows it.
    auto view = std::make_unique<TouchedView>(mBuilder.get(), "Cutoff");
    ParamTooltipManager::AddComponent(view.get(), *view, &params, ParametersAttributes{});
    params.onSmartComponentMouseEnter(view.get(), MouseOn(*view, {1, 1}, {1, 1}));
    // The manager must be holding the view and refreshing it, or the checks after the deletion
    // would hold without any clean-up.
    ASSERT_EQ(params.GetCurrent(), view.get());
    ASSERT_TRUE(params.isTimerRunning());
    ASSERT_NE(LabelText(), "");

    // Nothing tells the manager beforehand; it has to learn of the deletion from the view's own
    // destruction.
    view.reset();
    EXPECT_EQ(params.GetCurrent(), nullptr);
    EXPECT_FALSE(params.isTimerRunning());
    EXPECT_EQ(LabelText(), "");
    // Besides the current view the registration must go too, or a later lookup could return a
    // deleted one.
    EXPECT_TRUE(params.GetComponents().empty()) << "forgotten";
}

TEST_F(MessageArea, AClickOnAComboBoxHidesTheTooltipAndTheDisplayAnyOtherClickShowsIt)
{
    const std::string gui = Gui("", false);
    const std::string box = R"(<combobox title="Box" x="10" y="100" w="120" h="24" param="101" tooltip="Pick a mode"></combobox>)";
    // The box goes in just before the closing tag, so it is built like the fixed components and
    // registers by its tooltip text.
    Build(gui.substr(0, gui.find("</components>")) + box + gui.substr(gui.find("</components>")));
    TextTooltipManager& text = *mBuilder->GetShared().mTextTooltipManager;
    SmartComponent* hint = mBuilder->FindComponent("Hint");
    SmartComponent* combo = mBuilder->FindComponent("Box");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(text.Find(combo), nullptr) << "registered by its tooltip text";

    // Puts a tooltip up first, so the click on the box has something to hide.
    text.onSmartComponentClicked(hint, MouseOn(*hint, {2, 2}, {2, 2}));
    EXPECT_EQ(text.GetCurrent(), hint);
    EXPECT_EQ(LabelText(), "Drag to move") << "any other click shows at once";

    // Made visible by hand, so that the hidden state below is the work of the click and not the
    // state after the build.
    mManager->setVisible(true);
    text.onSmartComponentClicked(combo, MouseOn(*combo, {2, 2}, {2, 2}));
    EXPECT_EQ(text.GetCurrent(), nullptr);
    EXPECT_EQ(LabelText(), "");
    EXPECT_FALSE(mManager->isVisible()) << "the display is hidden";
    EXPECT_FALSE(text.isTimerRunning());
}

// A plain area gets its whole text from the parameter manager: the rows' names and values, with
// the description mode deciding what is added.
TEST_F(MessageArea, TheParameterManagerWritesNamesValuesAndDescriptionsByMode)
{
    Build(Gui("", false));
    ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    TouchedView view(mBuilder.get(), "Cutoff");
    ParametersAttributes attributes;
    // Registers the view under its component; here both are the same object, which the lookup
    // below confirms.
    ParamTooltipManager::AddComponent(&view, view, &params, attributes);
    ASSERT_EQ(params.FindView(&view), &view);
    const std::string name = view.GetTooltipName(-1);
    const std::string value = view.GetParamValueText(-1);

    struct Case
    {
        int mode;
        std::string expected;
    };
    // TouchedView gives no description, so mode 1 has names without texts and mode 2 has no
    // brackets to add.
    const std::vector<Case> cases = {
        {0, name},
        {1, name},                      // the description rows' texts are empty here: names alone
        {2, name + ": " + value},       // no description text: nothing is appended
    };
    for (const Case& c : cases)
    {
        mManager->SetShowDescription(c.mode);
        // Double-clicking shows the tooltip without a wait, so the label can be read right after
        // it.
        params.onSmartComponentDoubleClicked(&view, MouseOn(view, {1, 1}, {1, 1}));
        EXPECT_EQ(LabelText(), c.expected) << "mode " << c.mode;
        params.HideTooltip(0);
        // Checked in each round, so no text of one mode can pass for that of the next.
        EXPECT_EQ(LabelText(), "");
    }

    // Only-names flag of the owning component.
    mManager->SetShowDescription(2);
    // Mode 2 would show the name with its value, so a label with the name alone can only come from
    // this flag.
    CallSlot<void(int)>(view, "TooltipDisplayOnlyParamName", 1);
    params.onSmartComponentDoubleClicked(&view, MouseOn(view, {1, 1}, {1, 1}));
    EXPECT_EQ(LabelText(), name);
    params.HideTooltip(0);
}

// In mode 2 the joined description texts follow the rows in square brackets; a controlled area
// gets them alone, as it writes the engine's value text itself.
TEST_F(MessageArea, ModeTwoAddsTheDescriptionsOrGivesThemAloneToAControlledArea)
{
    struct Case
    {
        bool controlled;
        bool withRows; // the expected text starts with the rows' text
    };
    // The same view and mode on both kinds of area; only the area differs, and with it the
    // expected text.
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        SCOPED_TRACE(c.controlled ? "controlled" : "plain");
        Build(Gui("", c.controlled));
        {
            ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
            // The view lives in an inner block, so it is gone before the components and the
            // builder are deleted below.
            ViewWithDescription view(mBuilder.get(), "Cutoff");
            ParametersAttributes attributes;
            ParamTooltipManager::AddComponent(&view, view, &params, attributes);
            // Built from the view's real name and value: the override changes the description
            // rows, not the ones shown in front of the brackets.
            const std::string rows = view.GetTooltipName(-1) + ": " + view.GetParamValueText(-1);
            mManager->SetShowDescription(2);
            params.onSmartComponentDoubleClicked(&view, MouseOn(view, {1, 1}, {1, 1}));
            EXPECT_EQ(LabelText(), c.withRows ? rows + " [Cutoff of the filter]" : "Cutoff of the filter");
            params.HideTooltip(0);
        }
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
}

// Entering a view with a bubble prepares the bubble and shows the message at once; a drag
// stops the bubble's wait and only starts the refresh; leaving hides.
TEST_F(MessageArea, TheParameterManagerPreparesTheBubbleOnEnterAndOnlyRefreshesDuringADrag)
{
    Build(Gui("popup-active=\"1\"", false));
    ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    TouchedView view(mBuilder.get(), "Cutoff");
    ParametersAttributes attributes;
    // Gives the view a bubble of its own, which the assertion after the registration confirms.
    attributes.mTooltipPopup = 1;
    ParamTooltipManager::AddComponent(&view, view, &params, attributes);
    ASSERT_TRUE(view.IsTooltipPopup());
    const auto mouse = [&] { return MouseOn(view, {1, 1}, {1, 1}); };

    params.onSmartComponentMouseEnter(&view, mouse());
    EXPECT_TRUE(mManager->IsTooltipPending());
    EXPECT_TRUE(mManager->isTimerRunning(JuceCorvaneLib::MessageManager::kShowTimer));
    // The view sets no delay, so the default of 350 ms applies.
    EXPECT_EQ(mManager->getTimerInterval(JuceCorvaneLib::MessageManager::kShowTimer), 350);
    EXPECT_EQ(params.GetCurrent(), &view);
    // Kept for the end of the case, where the refresh during a drag has to write the same text.
    const std::string shown = LabelText();
    EXPECT_NE(shown.find(view.GetTooltipName(-1)), std::string::npos) << "the message at once: " << shown;

    params.onSmartComponentMouseExit(&view, mouse());
    EXPECT_EQ(LabelText(), "");
    EXPECT_EQ(params.GetCurrent(), nullptr);
    EXPECT_FALSE(params.isTimerRunning());

    // Without its bubble the view clears a pending bubble.
    view.SetTooltipPopup(false);
    // Marked by hand, so that entering has a pending bubble to clear.
    mManager->SetTooltipPending(true);
    params.onSmartComponentMouseEnter(&view, mouse());
    EXPECT_FALSE(mManager->IsTooltipPending());
    params.HideTooltip(0);

    // Started by hand as well: the drag must stop a wait that is really running.
    mManager->RestartShowTimer(500);
    params.onSmartComponentMouseDrag(&view, mouse());
    EXPECT_FALSE(mManager->isTimerRunning(JuceCorvaneLib::MessageManager::kShowTimer)) << "no bubble in a drag";
    EXPECT_EQ(params.GetCurrent(), &view);
    EXPECT_TRUE(params.isTimerRunning());
    EXPECT_EQ(LabelText(), "") << "the refresh shows it, not the drag";
    // The tick of the refresh writes the label, which the drag itself had left empty.
    params.timerCallback();
    EXPECT_EQ(LabelText(), shown);
    params.HideTooltip(0);
}

// On a controlled area the view under the mouse becomes the touched one; leaving a view other
// than the current one changes nothing.
TEST_F(MessageArea, OnAControlledAreaEnterMoveAndExitFollowTheTouchedView)
{
    Build(Gui("", true));
    ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    // Both views are on the same parameter and differ by name, so the checks compare views and not
    // parameter ids.
    TouchedView first(mBuilder.get(), "Cutoff");
    TouchedView second(mBuilder.get(), "Resonance");
    ParametersAttributes attributes;
    ParamTooltipManager::AddComponent(&first, first, &params, attributes);
    ParamTooltipManager::AddComponent(&second, second, &params, attributes);
    const auto mouse = [](SmartComponent& c) { return MouseOn(c, {1, 1}, {1, 1}); };

    // Sent before any entering, while the manager has no current view to replace.
    params.onSmartComponentMouseMove(&first, mouse(first));
    EXPECT_EQ(params.GetCurrent(), nullptr) << "a move without a current view does nothing";
    params.onSmartComponentMouseEnter(&first, mouse(first));
    EXPECT_EQ(params.GetCurrent(), &first);
    // Moving over another view hands over directly, without an exit from the first.
    params.onSmartComponentMouseMove(&second, mouse(second));
    EXPECT_EQ(params.GetCurrent(), &second);
    // A late exit of the view already left must not hide the tooltip of the one that took over.
    params.onSmartComponentMouseExit(&first, mouse(first));
    EXPECT_EQ(params.GetCurrent(), &second) << "not the current one";
    params.onSmartComponentMouseExit(&second, mouse(second));
    EXPECT_EQ(params.GetCurrent(), nullptr);
    params.onSmartComponentMouseDrag(&first, mouse(first));
    EXPECT_EQ(params.GetCurrent(), &first) << "a drag touches the view too";
    // The views are locals, so the manager lets go before they are destroyed.
    params.HideTooltip(0);
}

// A view whose tooltip is switched off shows nothing, on a plain or a controlled area.
TEST_F(MessageArea, AViewWithItsTooltipOffShowsNothing)
{
    for (const bool controlled : {false, true})
    {
        SCOPED_TRACE(controlled ? "controlled" : "plain");
        Build(Gui("", controlled));
        {
            ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
            TouchedView view(mBuilder.get(), "Cutoff");
            ParametersAttributes attributes;
            ParamTooltipManager::AddComponent(&view, view, &params, attributes);
            // Switched off once the view is registered, so the manager knows it and has to ask for
            // the setting.
            view.SetTooltipEnabled(false);
            mManager->SetShowDescription(0);
            params.onSmartComponentMouseEnter(&view, MouseOn(view, {1, 1}, {1, 1}));
            EXPECT_EQ(LabelText(), "");
            // A plain area has no touched parameter, so these two checks apply to the controlled
            // one alone.
            if (controlled)
            {
                EXPECT_EQ(Controlled().GetCurrentParamId(), -1) << "no touched view";
                EXPECT_EQ(params.GetCurrent(), nullptr);
            }
            // A double click normally shows at once, so it is tried as well as entering.
            params.onSmartComponentDoubleClicked(&view, MouseOn(view, {1, 1}, {1, 1}));
            EXPECT_EQ(LabelText(), "") << "nor on a double click";
            params.HideTooltip(0);
        }
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
}

// Tries the description modes with and without an answer on screen and with and without a held
// notice. The mode is read from the XML here, not set by a call.
TEST_F(MessageArea, AMessageTextFollowsTheDescriptionModeReadFromTheElement)
{
    struct Case
    {
        const char* mode;   // "show-description"
        bool shown;         // a touched parameter has its answer on screen
        bool held;          // a notice is held
        const char* label;  // after the message text "Hover"; "{name}" is the display name
    };
    const Case cases[] = {
        {"0", true, false, "{name}: 440 Hz"},          // the answer stays
        {"1", true, false, "Hover"},                   // mode 1 replaces it
        {"3", true, false, ""},                        // any other mode: not over a parameter
        {"3", false, false, "Hover"},                  // ... but when none is shown
        {"2", true, true, "{name}: 440 Hz [Hover]"},   // mode 2 writes through the hold
        {"1", true, true, "Notice"},                   // the others wait for it
        {"3", false, true, "Notice"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", shown " << c.shown << ", held " << c.held);
        // Stops the case if the build fails, since the area and label pointers used below would be
        // null.
        ASSERT_NO_FATAL_FAILURE(Build(Gui(std::string("popup-active=\"0\" show-description=\"") + c.mode + "\"", true)));
        {
            MessageManagerControlled& area = Controlled();
            EXPECT_EQ(area.GetShowDescription(), std::atoi(c.mode));
            TouchedView view(mBuilder.get(), "Cutoff");
            if (c.shown)
            {
                // Comes before the notice, so in the cases with both the notice is written over an
                // answer already shown.
                area.SetControlledView(&view);
                Answer("440 Hz");
            }
            if (c.held)
            {
                area.ShowNotice("Notice");
            }
            // The single step under test: what the label holds next depends on mode, answer and
            // hold together.
            area.SetMessageText("Hover");
            std::string expected = c.label;
            if (const auto at = expected.find("{name}"); at != std::string::npos)
            {
                // The 6 is the length of "{name}". The display name is known only once the area
                // exists, so it cannot stand in the table.
                expected.replace(at, 6, area.GetDisplayName());
            }
            EXPECT_EQ(LabelText(), expected);
            // Ends the hold first, so that letting go of the view does not run into a notice still
            // held.
            area.stopTimer(JuceCorvaneLib::MessageManager::kHoldTimer);
            area.SetControlledView(nullptr);
        }
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
}

// The label and the tooltip root have to be found however deep they are nested, and a missing or
// unsuitable label must do no harm.
TEST_F(MessageArea, TheLabelAndTheTooltipRootComeFromTheBuildsRegisterWithoutLogLines)
{
    struct Case
    {
        const char* what;
        const char* root;       // "tooltip-root"
        const char* components;
        bool label;             // the area has its label
        const char* tooltipRoot; // the component expected, null: the GUI root
    };
    // In the second case the title is right but the component is not an autoscroll label, so the
    // area must stay without one. In the third both targets lie two and three levels deep, behind
    // a leaf that a search passes first.
    const Case cases[] = {
        {"no label", "", "<smartcomponent title=\"Leaf\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", false, nullptr},
        {"a label of another kind", "",
         "<smartcomponent title=\"Toolbar_bottom_Description\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", false, nullptr},
        {"both nested after a leaf", "Inner",
         "<smartcomponent title=\"Leaf\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
         "<smartcomponent title=\"Bar\" x=\"0\" y=\"100\" w=\"400\" h=\"100\">"
         "<smartcomponent title=\"Inner\" x=\"0\" y=\"0\" w=\"400\" h=\"100\">"
         "<autoscroll-label title=\"Toolbar_bottom_Description\" x=\"0\" y=\"80\" w=\"400\" h=\"20\"/>"
         "</smartcomponent></smartcomponent>",
         true, "Inner"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mRoot.setSize(400, 200);
        // Opened before the build, so it catches whatever the lookups write.
        LogCapture log({"gui"});
        // Build asserts that the label exists, which is false in two of these cases, so they use
        // their own builder.
        WidgetTestBuilder builder(&mRoot);
        ASSERT_TRUE(builder.BuildText(std::string("<rootnode><sharedcomponents><messagemanager x=\"0\" y=\"0\" "
                                                  "w=\"1\" h=\"1\" tooltip-root=\"") +
                                      c.root + "\"/></sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"200\">" +
                                      c.components + "</components></rootnode>"))
            << builder.GetLastError();
        auto* area = dynamic_cast<JuceCorvaneLib::MessageManager*>(FindMessageArea(builder.GetShared()));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetLabel(), c.label ? builder.FindComponent("Toolbar_bottom_Description") : nullptr);
        EXPECT_EQ(area->GetTooltipRoot(),
                  c.tooltipRoot == nullptr ? static_cast<juce::Component*>(&mRoot) : builder.FindComponent(c.tooltipRoot));
        // No lookup reports a child as missing (other lines, such as the first look-and-feel's
        // font report, may come at any time).
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find(" not found for component "), std::string::npos) << line;
        // A later call has no register any more: it keeps what the first one found.
        juce::Component* const label = area->GetLabel();
        juce::Component* const tooltipRoot = area->GetTooltipRoot();
        // The second call must not replace the pointers with null just because it can no longer
        // look them up.
        EXPECT_NO_THROW(area->InitAfterAllGUILoaded());
        EXPECT_EQ(area->GetLabel(), label);
        EXPECT_EQ(area->GetTooltipRoot(), tooltipRoot);
        area->SetMessageText("Hover"); // without a label: nothing to write, nothing breaks
        area->ClearMessage();
        mRoot.DeleteAllChildren();
    }
}

TEST_F(MessageArea, TheEndOfAHoldAlsoEndsTheDelegatesHold)
{
    Build(Gui("", false));
    std::vector<int> showing;
    const auto connection = test::ListenTo<void(int)>(*mManager, "is-showing-tooltip",
                                                      [&](int on) { showing.push_back(on); });
    JuceCorvaneLib::MessageManager part("Part Manager");
    // The part area has no label and no timer running; it only passes on to the main area.
    part.SetDelegate(mManager);
    mManager->ShowNotice("Undone !");
    // The hold must be running on the main area, or its end below would not be the work of the
    // part.
    ASSERT_TRUE(mManager->isTimerRunning(JuceCorvaneLib::MessageManager::kHoldTimer));
    // The tick arrives at the part, whose own hold was never started, and has to end the one on
    // its delegate.
    part.timerCallback(JuceCorvaneLib::MessageManager::kHoldTimer);
    EXPECT_FALSE(mManager->isTimerRunning(JuceCorvaneLib::MessageManager::kHoldTimer));
    EXPECT_EQ(LabelText(), "");
    // One signal each for showing and hiding: the forwarded end clears the main area once.
    EXPECT_EQ(showing, (std::vector<int>{1, 0}));
}

TEST_F(MessageArea, TheRequestTimerAsksOnlyForParametersTheEngineKnows)
{
    Build(Gui("popup-active=\"0\"", true));
    MessageManagerControlled& area = Controlled();
    // Declared outside the loop, so it outlives the views and the controllers it makes for them.
    EngineUnknownGenerator unknown(mBuilder->mTable);
    struct Case
    {
        IParameterControllerGenerator* generator;
        std::vector<std::string> journal;
    };
    // The same parameter through two generators: the first knows an engine number for it, the
    // second answers -1, so no request may be written.
    const Case cases[] = {
        {mBuilder.get(), {"set 200 100.000000 notify"}},
        {&unknown, {}},
    };
    for (const Case& c : cases)
    {
        TouchedView view(c.generator, "Cutoff");
        area.SetControlledView(&view);
        // The timer starts in both cases, so an empty journal means that the tick chose not to
        // write and not that no tick was due.
        ASSERT_TRUE(area.isTimerRunning(JuceCorvaneLib::MessageManager::kRequestTimer));
        mBuilder->mParameters.mJournal.clear();
        area.timerCallback(JuceCorvaneLib::MessageManager::kRequestTimer);
        EXPECT_EQ(mBuilder->mParameters.mJournal, c.journal);
        EXPECT_EQ(area.GetValueString(), "0.250000") << "the value is read either way";
        area.SetControlledView(nullptr);
    }
}

TEST_F(MessageArea, TheTextPopupShowsTheBubbleOnItsOwnWhileTheParameterPopupIsOff)
{
    struct Case
    {
        const char* attributes;
        bool bubble;
    };
    const Case cases[] = {
        {"popup-active=\"0\" text-popup-active=\"1\"", true},
        {"popup-active=\"0\" text-popup-active=\"0\"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Build(Gui(c.attributes, false));
        TextTooltipManager& text = *mBuilder->GetShared().mTextTooltipManager;
        SmartComponent* hint = mBuilder->FindComponent("Hint");
        text.onSmartComponentMouseEnter(hint, MouseOn(*hint, {2, 2}, {2, 2}));
        EXPECT_EQ(LabelText(), "Drag to move") << "the message text does not depend on the popup";
        // Called in both cases, so a bubble that stays hidden does so because of the setting and
        // not because the wait had not ended.
        mManager->timerCallback(JuceCorvaneLib::MessageManager::kShowTimer);
        EXPECT_EQ(mManager->GetBubble().isVisible(), c.bubble);
        text.onSmartComponentMouseExit(hint, MouseOn(*hint, {2, 2}, {2, 2}));
        // Each round builds anew into the same root, so it cleans up here without waiting for the
        // end of the case.
        TearDown();
    }
}

// With a text popup the answer goes to the bubble and the label keeps the name; with neither popup
// the label carries both.
TEST_F(MessageArea, TheControlledAreaTakesTheTextPopupForItsAnswerWhenTheParameterPopupIsOff)
{
    struct Case
    {
        const char* attributes;
        bool bubble;                  // the answer shows as a one-row bubble
        const char* label;            // "{name}" is the display name
        std::vector<int> onRelease;   // "is-showing-tooltip" when the view lets go
    };
    const Case cases[] = {
        {"popup-active=\"0\" text-popup-active=\"1\"", true, "{name}", {0}},
        {"popup-active=\"0\" text-popup-active=\"0\"", false, "{name}: 440 Hz", {1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_NO_FATAL_FAILURE(Build(Gui(c.attributes, true)));
        {
            MessageManagerControlled& area = Controlled();
            TouchedView view(mBuilder.get(), "Cutoff");
            area.SetTooltipPending(true);
            area.SetControlledView(&view);
            Answer("440 Hz");
            std::string expected = c.label;
            // Both labels contain "{name}", so the search finds a position each time and needs no
            // check.
            expected.replace(expected.find("{name}"), 6, area.GetDisplayName());
            EXPECT_EQ(LabelText(), expected);
            EXPECT_EQ(area.GetBubble().isVisible(), c.bubble);
            if (c.bubble)
            {
                EXPECT_EQ(area.GetBubble().GetText(), "440 Hz");
            }

            // Attached after the answer, so the list holds just the signals sent when the view
            // lets go.
            std::vector<int> showing;
            const auto connection = test::ListenTo<void(int)>(area, "is-showing-tooltip",
                                                              [&](int on) { showing.push_back(on); });
            area.SetControlledView(nullptr);
            // With the popup, hiding sends a single 0. Without it the empty text is written first,
            // which sends a 1 before the 0.
            EXPECT_EQ(showing, c.onRelease) << "an empty message text is written only without any popup";
            EXPECT_FALSE(area.GetBubble().isVisible());
        }
        TearDown();
    }
}

// A bubble outside the tree is reached by no parent, so the area has to pass the context's
// creation and closing on to it. The cached texture shows whether the news arrived.
TEST_F(MessageArea, TheBubbleOutsideTheTreeHearsOfTheOpenGLContextThroughTheArea)
{
    struct Case
    {
        const char* what;
        bool rendering; // the builder's OpenGL setting
    };
    const Case cases[] = {
        {"drawn through OpenGL: the first frame creates the context's resources", true},
        {"drawn in software: a frame creates nothing", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mRoot.setSize(400, 200);
        WidgetTestBuilder builder(&mRoot);
        // Set before the build, as the area takes the setting over when it is built.
        builder.SetOpenGLRendering(c.rendering);
        ASSERT_TRUE(builder.BuildText(Gui("", false))) << builder.GetLastError();
        auto* area = dynamic_cast<JuceCorvaneLib::MessageManager*>(FindMessageArea(builder.GetShared()));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->IsOpenGLRendering(), c.rendering) << "the builder hands its setting over";
        TooltipComponent& bubble = area->GetBubble();
        ASSERT_EQ(bubble.getParentComponent(), nullptr);
        EXPECT_FALSE(area->IsOpenGLContextCreated());

        // The first frame stands in for a missed creation notice: the area notices that it knows
        // of no context and makes up for it, provided that it draws through OpenGL.
        area->RenderOpenGLChildren({0, 0});
        EXPECT_EQ(area->IsOpenGLContextCreated(), c.rendering);
        EXPECT_EQ(bubble.GetCachedTexture() != nullptr, c.rendering);
        const auto* firstTexture = bubble.GetCachedTexture();
        area->RenderOpenGLChildren({0, 0}); // once only: the texture made above stays
        // Compared by address, so a texture freed and made again on the second frame would usually
        // show.
        EXPECT_EQ(bubble.GetCachedTexture(), firstTexture);

        // Closing has to free the texture while the context still exists, and it puts the area
        // back to knowing of none.
        area->OpenGLContextClosing();
        EXPECT_EQ(bubble.GetCachedTexture(), nullptr) << "the closing reaches the bubble";
        // This time the creation is announced directly, without a frame, and this works whatever
        // the rendering setting is.
        area->NewOpenGLContextCreated();
        EXPECT_TRUE(area->IsOpenGLContextCreated());
        EXPECT_NE(bubble.GetCachedTexture(), nullptr) << "the creation reaches the bubble";
        const auto* createdTexture = bubble.GetCachedTexture();
        area->RenderOpenGLChildren({0, 0}); // the context is known: a frame creates nothing
        EXPECT_EQ(bubble.GetCachedTexture(), createdTexture);
        area->OpenGLContextClosing();
        EXPECT_EQ(bubble.GetCachedTexture(), nullptr);

        // In the tree the bubble hears of the context from its parent, not from the area.
        mRoot.addChildComponent(bubble);
        // The bubble now has a parent to tell it. If the area passed the news on as well, the
        // bubble would hear of one context twice.
        area->NewOpenGLContextCreated();
        EXPECT_EQ(bubble.GetCachedTexture(), nullptr);
        // Taken out again, so the root goes back to holding what the builder put there before its
        // children are deleted.
        mRoot.removeChildComponent(&bubble);
        mRoot.DeleteAllChildren();
    }
}

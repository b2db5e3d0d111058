// Declared children, layout modes, visibility, alpha, text fitting, accessibility texts, the
// required-child error, and the room below an element on a virtual X display of the test's own.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::TextDrawable;

namespace
{

// Builds small element trees in memory, changes a parent or child, and reads back bounds, lookups,
// signals and log lines. Most tests start from Tree, which links its child twice: as a JUCE
// component and as a declared record of the parent. SignalLog turns emissions into strings so that
// their order can be compared. The fixture keeps JUCE initialised for the whole of a test. The
// last test does without the fixture, because it starts its virtual display before it initialises
// JUCE.
class SmartComponentCore : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

/// A parent of the given size with one declared (and component) child at the given bounds.
struct Tree
{
    // The order matters: the parent's size and the child's bounds are set before AddChild, since
    // relative layout works from fractions of the parent's size. A child at x 50 in a parent 200
    // wide is kept as 0.25. addChildComponent leaves the child invisible, which the visibility
    // test relies on.
    Tree(int w, int h, juce::Rectangle<int> childBounds, int mode = SmartComponent::kLayoutRelative)
        : parent("Panel")
    {
        parent.setSize(w, h);
        child = new SmartComponent("Knob");
        child->setBounds(childBounds);
        child->SetLayoutMode(mode);
        parent.addChildComponent(child);
        parent.AddChild(child);
    }
    SmartComponent parent;
    // A plain pointer that Tree itself does not delete. It dangles once a test has deleted the
    // child, so such a test must not use it afterwards.
    SmartComponent* child = nullptr;
};

/// Remembers the last values of signals it was connected to.
struct SignalLog
{
    std::vector<std::string> events;
    // GetSignal fills the entry with a type tag and a pointer held in a boost::any. The cast must
    // name the exact signal type, so anything not tagged e_void_void is taken as void(int), and
    // another signature would throw bad_any_cast. A void signal is logged as its name, an int
    // signal as "name(value)". The slots capture this object, so it must still exist when the
    // signals fire.
    void Connect(SmartComponent& c, const char* name)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(c.GetSignal(name, entry));
        const std::string n = name;
        if (entry.type == e_void_void)
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([this, n] { events.push_back(n); });
        else
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([this, n](int v) {
                events.push_back(n + "(" + std::to_string(v) + ")");
            });
    }
};

struct Refuser : ISmartComponentListener
{
    Refuser() : ISmartComponentListener("refuser") {}
    // Answering false vetoes the change of visibility that CloseComponent asks for.
    bool onSmartComponentVisibilityRequest(SmartComponent*, bool) override { return false; }
};

} // namespace

TEST_F(SmartComponentCore, LayoutModesPlaceChildren)
{
    {
        // The child covers the fractions 0.25, 0.25, 0.5 and 0.5 of a 200 by 100 parent. At 400 by
        // 200 these give 100, 50, 200 and 100.
        Tree t(200, 100, {50, 25, 100, 50});
        t.parent.setSize(400, 200);
        EXPECT_EQ(t.child->getBounds(), juce::Rectangle<int>(100, 50, 200, 100));
    }
    GLRenderState state;
    state.mUIScale = 1.5f;
    {
        // Scaled layout multiplies the declared bounds by mUIScale and not by the parent's size.
        // 10 * 1.5 is 15, and the odd size 21 gives 31.5, which must end up as 32, so truncation
        // would fail here.
        Tree t(200, 100, {10, 10, 21, 21}, SmartComponent::kLayoutScaled);
        t.parent.SetRenderState(&state);
        // The parent keeps its size in this block, so the layout is asked for explicitly instead
        // of following from a resize.
        t.parent.UpdateChildrenBounds();
        EXPECT_EQ(t.child->getBounds(), juce::Rectangle<int>(15, 15, 32, 32));
        EXPECT_FLOAT_EQ(t.child->GetScale(), 1.5f); // inherited from the parent
    }
    struct Case
    {
        float desktopScale;
        juce::Rectangle<int> expected;
    };
    // The expected bounds are the declared ones times mDesktopScale / 2: a scale of 2 leaves them
    // alone, a scale of 1 halves them, with 21 / 2 = 10.5 becoming 11. mUIScale is still 1.5 in
    // the same state and must have no influence on this mode.
    for (const Case& c : {Case{2.0f, {10, 10, 21, 21}}, Case{1.0f, {5, 5, 11, 11}}})
    {
        Tree t(200, 100, {10, 10, 21, 21}, SmartComponent::kLayoutDesktopScaled);
        state.mDesktopScale = c.desktopScale;
        t.parent.SetRenderState(&state);
        t.parent.UpdateChildrenBounds();
        EXPECT_EQ(t.child->getBounds(), c.expected) << c.desktopScale;
    }
    {
        // Without a layout mode, a resize of the parent leaves the child's bounds untouched, even
        // when width and height grow by different factors.
        Tree t(200, 100, {10, 10, 21, 21}, SmartComponent::kLayoutNone);
        t.parent.setSize(400, 300);
        EXPECT_EQ(t.child->getBounds(), juce::Rectangle<int>(10, 10, 21, 21));
    }
}

TEST_F(SmartComponentCore, ZeroSizeParentStoresZeroFractions)
{
    // Fractions of a zero-sized parent cannot be computed by division. They count as zero, so the
    // child's own 100 by 50 is not restored when the parent grows later: every fraction of 400 by
    // 200 is still 0.
    Tree t(0, 0, {50, 25, 100, 50});
    t.parent.setSize(400, 200);
    EXPECT_EQ(t.child->getBounds(), juce::Rectangle<int>(0, 0, 0, 0));
    // The child is declared all the same; only its layout is empty.
    EXPECT_EQ(t.parent.GetLastChildName(), "Knob");
}

TEST_F(SmartComponentCore, ChildLookupAndRequiredChildText)
{
    Tree t(200, 100, {0, 0, 10, 10});
    auto* grandChild = new SmartComponent("Deep");
    // Deep is declared but never added as a JUCE child component, so finding it shows that the
    // lookup walks the declared records and not the component hierarchy.
    t.child->AddChild(grandChild);
    EXPECT_EQ(t.parent.GetChild("Knob", false), t.child);
    EXPECT_EQ(t.parent.GetChild("Deep", false), nullptr);
    EXPECT_EQ(t.parent.GetChild("Deep", true), grandChild);
    EXPECT_EQ(t.parent.GetChildAt(0), t.child);
    EXPECT_EQ(t.parent.GetChildAt(1), nullptr);
    // An index outside the records, negative ones included, yields null instead of an error.
    EXPECT_EQ(t.parent.GetChildAt(-1), nullptr);
    {
        LogCapture log({"gui"});
        EXPECT_EQ(t.parent.GetChild("x", false), nullptr);
        // The trailing 0 is the recursive flag of the call; the recursive lookup in the next test
        // ends its line with 1.
        EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, "Child x not found for component Panel - recursive search : 0"));
    }
    EXPECT_EQ(t.parent.GetRequiredChild("Deep", true, "unused"), grandChild);
    struct Case
    {
        bool recursive;
        const char* message;
        const char* thrown;
    };
    // An empty message selects the default text with the child's name filled in, while any other
    // message is thrown word for word. The pair also covers both values of the recursive flag.
    for (const Case& c : {Case{true, "", "[SmartComponent] Mandatory child x not found"},
                          Case{false, "The panel needs its knob x", "The panel needs its knob x"}})
    {
        SCOPED_TRACE(c.message);
        ExpectCException([&] { t.parent.GetRequiredChild("x", c.recursive, c.message); }, c.thrown,
                         "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChild", 991);
    }
}

TEST_F(SmartComponentCore, ARecursiveLookupLogsOnlyWhenTheWholeTreeHasNoSuchChild)
{
    // Panel -> Knob (a leaf, searched first) and Panel -> Box -> Deep.
    Tree t(200, 100, {0, 0, 10, 10});
    auto* box = new SmartComponent("Box");
    t.parent.AddChild(box);
    auto* deep = new SmartComponent("Deep");
    box->AddChild(deep);
    struct Case
    {
        const char* name;
        SmartComponent* expected;
        std::size_t lines; // "not found" lines written
    };
    // Looking for Deep passes through Knob, which has no children. If each level reported its own
    // failure, Knob would write a line although Box then finds the child, hence the expected count
    // of 0. Nope fails at every level and must still give a single line.
    for (const Case& c : {Case{"Deep", deep, 0}, Case{"Box", box, 0}, Case{"Nope", nullptr, 1}})
    {
        SCOPED_TRACE(c.name);
        LogCapture log({"gui"});
        EXPECT_EQ(t.parent.GetChild(c.name, true), c.expected);
        std::size_t notFound = 0;
        // Counts "not found" lines for whatever component they name, so a stray line about Knob or
        // Box would be noticed too. The exact text is compared only for the failing lookup.
        for (const std::string& line : log.Lines())
            notFound += line.find("not found") != std::string::npos ? 1 : 0;
        EXPECT_EQ(notFound, c.lines);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(log.CountMessage("gui", CLog::kInfo,
                                       std::string("Child ") + c.name + " not found for component Panel - recursive search : 1"),
                      1u)
                << "one line, for the component searched";
        }
    }
}

TEST_F(SmartComponentCore, RemoveLeavesChildAliveDeleteDestroysIt)
{
    Tree t(200, 100, {0, 0, 10, 10});
    std::unique_ptr<SmartComponent> removed(t.child);
    // RemoveChild drops the declared record only. The component link to the parent stays, and
    // ownership passes to the unique_ptr, whose reset destroys the child; the JUCE destructor then
    // takes it out of the parent's component list.
    t.parent.RemoveChild(t.child);
    EXPECT_EQ(t.parent.GetNumChildRecords(), 0);
    EXPECT_EQ(removed->getParentComponent(), &t.parent);
    removed.reset();
    EXPECT_EQ(t.parent.getNumChildComponents(), 0);

    auto* doomed = new SmartComponent("Doomed");
    t.parent.addAndMakeVisible(doomed);
    t.parent.AddChild(doomed);
    // A SafePointer turns null when its component is destroyed, so the deletion can be checked
    // without reading freed memory.
    juce::Component::SafePointer<juce::Component> watch(doomed);
    t.parent.DeleteChild(doomed);
    EXPECT_EQ(watch.getComponent(), nullptr);
    EXPECT_EQ(t.parent.getNumChildComponents(), 0);

    auto* detached = new SmartComponent("Detached");
    t.parent.addAndMakeVisible(detached);
    t.parent.AddChild(detached);
    // DetachChild undoes both links and hands the child over as an owning pointer. A second call
    // with the same name finds no record and returns null.
    auto owned = t.parent.DetachChild("Detached", true);
    EXPECT_EQ(owned.get(), detached);
    EXPECT_EQ(owned->getParentComponent(), nullptr);
    EXPECT_EQ(t.parent.DetachChild("Detached", true), nullptr);
}

TEST_F(SmartComponentCore, VisibilitySignalsAndRefusal)
{
    Tree t(200, 100, {0, 0, 10, 10});
    SmartComponent& c = *t.child;
    SignalLog log;
    for (const char* name : {"VisibilityChanged", "IsVisible", "IsNotVisible", "SwitchToVisible", "SwitchToNotVisible"})
        log.Connect(c, name);
    c.setVisible(true);
    // Repeating the same state emits VisibilityChanged and IsVisible again but not
    // SwitchToVisible, which marks a real change. The first call is such a change because Tree
    // adds its child invisible.
    c.setVisible(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"VisibilityChanged(1)", "IsVisible", "SwitchToVisible",
                                                    "VisibilityChanged(1)", "IsVisible"}));
    log.events.clear();
    Refuser refuser;
    c.AddListener(&refuser);
    // The refusal stops the hiding, not the signals: all three "not visible" emissions arrive
    // while isVisible() stays true. Slots therefore cannot take them as proof of the element's
    // state.
    c.CloseComponent();
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(log.events, (std::vector<std::string>{"VisibilityChanged(0)", "IsNotVisible", "SwitchToNotVisible"}));
    c.RemoveListener(&refuser);

    // Zero picks the second action in each name: OpenOrClose(0) closes and CloseOrOpen(0) opens.
    // The refusing listener has to be gone by now, or the close would be vetoed.
    c.OpenOrClose(0);
    EXPECT_FALSE(c.isVisible());
    c.CloseOrOpen(0);
    EXPECT_TRUE(c.isVisible());
}

TEST_F(SmartComponentCore, AlphaReachesDeclaredDescendants)
{
    Tree t(200, 100, {0, 0, 10, 10});
    auto* deep = new SmartComponent("Deep");
    t.child->AddChild(deep);
    // Deep hangs on its parent by a declared record alone, so the alpha must travel through the
    // records. The comparison is in steps of 1/255, as JUCE keeps alpha in 8 bits: 0.5 * 255 =
    // 127.5 is held as 128.
    t.parent.SetAlpha(0.5f, true);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&t.parent, t.child, deep})
        EXPECT_EQ(juce::roundToInt(c->getAlpha() * 255.0f), 128);
    // With false the change stops at the parent, so the child keeps its earlier 128.
    t.parent.SetAlpha(0.25f, false);
    EXPECT_EQ(juce::roundToInt(t.child->getAlpha() * 255.0f), 128);
}

TEST_F(SmartComponentCore, FitToTextResizesAndUpdatesParentRecord)
{
    Tree t(200, 100, {10, 10, 50, 20});
    SmartComponent& c = *t.child;
    c.SetTextPadding(3);
    c.SetFitWidthToText(true);
    c.SetText("Hello");
    const juce::Font font = c.Text().GetFont();
    // The width is measured with one space on each side of the text, rounded up, plus the padding
    // of 3 on both sides, which makes 6.
    const int expected = static_cast<int>(std::ceil(font.getStringWidthFloat(" Hello "))) + 6;
    EXPECT_EQ(c.getWidth(), expected);
    // The parent's record follows: doubling the parent doubles the fitted width.
    t.parent.setSize(400, 200);
    EXPECT_NEAR(c.getWidth(), 2 * expected, 1);

    // The same text again changes nothing.
    SignalLog log;
    log.Connect(c, "TextChangedVoid");
    // A width that fits no text shows whether SetText measured again: it would have replaced the
    // 5.
    c.SetWidth(5);
    c.SetText("Hello");
    EXPECT_EQ(c.getWidth(), 5);
    EXPECT_TRUE(log.events.empty());

    c.SetFitHeightToText(true);
    // The second argument is added to the result. An empty text still takes one line, so the
    // height is 4, plus the font height rounded up, plus 6 of padding.
    c.FitHeightToText("", 4);
    EXPECT_EQ(c.getHeight(), 4 + static_cast<int>(std::ceil(font.getHeight())) + 6);

    // An empty text is as wide as the font is high, like an empty text's height.
    c.SetFitWidthToText(true);
    c.FitWidthToText("", 7);
    EXPECT_EQ(c.getWidth(), 7 + static_cast<int>(std::ceil(font.getHeight())) + 6);
}

/// Keeps the accessibility events the element sends.
class AccessibilityRecordingElement : public SmartComponent
{
public:
    AccessibilityRecordingElement() : SmartComponent("Label") {}
    std::vector<juce::AccessibilityEvent> events;

protected:
    // Does not call the base method, so the events end up in the vector alone.
    void NotifyAccessibilityEvent(juce::AccessibilityEvent event) override { events.push_back(event); }
};

TEST_F(SmartComponentCore, AccessibilityTextsAreStoredAndAnnouncedOnlyWhenAsked)
{
    for (const bool notify : {false, true})
    {
        SCOPED_TRACE(notify);
        AccessibilityRecordingElement c;
        c.SetAccessibilityTexts("Title", "Description", "Help", notify);
        EXPECT_EQ(c.getTitle(), "Title");
        EXPECT_EQ(c.getDescription(), "Description");
        EXPECT_EQ(c.getHelpText(), "Help");
        // Three texts are set in one call, yet only one valueChanged event is expected, not one
        // for each text.
        const std::vector<juce::AccessibilityEvent> expected =
            notify ? std::vector<juce::AccessibilityEvent>{juce::AccessibilityEvent::valueChanged}
                   : std::vector<juce::AccessibilityEvent>{};
        EXPECT_EQ(c.events, expected);
    }
}

TEST_F(SmartComponentCore, FitHeightMeasuresTheTextAsItsTextMemberDrawsIt)
{
    Tree t(400, 300, {10, 10, 50, 20});
    SmartComponent& c = *t.child;
    TextDrawable& text = c.Text();
    text.SetLayoutMode(TextDrawable::kMultiLine);
    text.SetCaseMode(TextDrawable::kUpperCase);
    const juce::Font font = text.GetFont();
    // Wide enough for the lower-case words on one line, too narrow for the upper-case ones.
    const int width = static_cast<int>(std::ceil(font.getStringWidthFloat("aaaa aaaa"))) + 2;
    // Guards the premise: if the font's capitals were no wider than this, the text would stay on
    // one line and the test would prove nothing.
    ASSERT_GT(font.getStringWidthFloat("AAAA AAAA"), static_cast<float>(width));
    // The width comes before the text, because the height depends on where the lines break at that
    // width.
    c.SetWidth(width);
    c.SetTextPadding(2);
    c.SetFitHeightToText(true);
    c.SetText("aaaa aaaa");
    EXPECT_GT(c.getHeight(), static_cast<int>(1.5f * font.getHeight())) << "two upper-case lines";
    // GetTextBounds gets the lower-case text and applies the case mode itself, as the fitting
    // must. The 4 is the padding of 2 above and below.
    EXPECT_EQ(c.getHeight(), static_cast<int>(std::ceil(text.GetTextBounds("aaaa aaaa", false).getHeight())) + 4);
}

TEST_F(SmartComponentCore, RotationAndPaintBounds)
{
    Tree t(200, 100, {10, 20, 40, 30});
    SmartComponent& c = *t.child;
    c.SetRotation(0.0f);
    EXPECT_FALSE(c.isTransformed());
    c.SetRotation(90.0f);
    EXPECT_TRUE(c.isTransformed());
    // Going back to zero must remove the transform altogether, since the test expects
    // isTransformed() to be false again.
    c.SetRotation(0.0f);
    EXPECT_FALSE(c.isTransformed());

    EXPECT_EQ(c.GetPaintBounds(), c.getBounds());
    // The extension is given in fractions of the element's size, its offset counted from the
    // element's corner. For bounds 10, 20, 40, 30 this gives x = 10 - 0.5 * 40 = -10, y = 20 - 0.5
    // * 30 = 5, width 2 * 40 = 80 and height 2 * 30 = 60.
    c.SetPaintingExtension({-0.5, -0.5, 2.0, 2.0});
    EXPECT_EQ(c.GetPaintBounds(), juce::Rectangle<int>(-10, 5, 80, 60));
}

TEST_F(SmartComponentCore, CopyAppearanceTakesTheRenderStateOnlyWhenTheDrawableLeadsToNone)
{
    GLRenderState others;
    GLRenderState own;
    SmartComponent other("Other");
    other.SetRenderState(&others);
    other.SetBackgroundColour(juce::Colour(0xFF102030u));

    enum Setting
    {
        kAlone,
        kOwnState,
        kUnderStatelessElement,   // a component parent without a render state
        kUnderElementWithState,   // the state reached through the component parent, not the drawable
        kDrawableParentWithState, // the drawable leads to a state: none of the other's is taken
    };
    struct Case
    {
        Setting setting;
        const GLRenderState* expected;
    };
    // The states are compared by address. An element's own state wins over the copied one, and a
    // state held by the component parent does not prevent the copy. With a drawable parent that
    // has a state, the element's own pointer stays null.
    for (const Case& c : {Case{kAlone, &others}, Case{kOwnState, &own}, Case{kUnderStatelessElement, &others},
                          Case{kUnderElementWithState, &others}, Case{kDrawableParentWithState, nullptr}})
    {
        SCOPED_TRACE(static_cast<int>(c.setting));
        SmartComponent parent("Parent");
        SmartComponent element("Element");
        if (c.setting == kOwnState)
            element.SetRenderState(&own);
        if (c.setting == kUnderStatelessElement || c.setting == kUnderElementWithState)
            parent.addChildComponent(element);
        if (c.setting == kUnderElementWithState || c.setting == kDrawableParentWithState)
            parent.SetRenderState(&own);
        // SetParent sets the drawable's parent, a link separate from the component parent that
        // addChildComponent sets.
        if (c.setting == kDrawableParentWithState)
            element.SetParent(&parent);

        element.CopyAppearanceFrom(other);
        EXPECT_EQ(element.GetRenderState(), c.expected);
        // The background colour is copied in each case, whatever happens to the render state.
        EXPECT_EQ(element.Background().GetColour(), juce::Colour(0xFF102030u));
        if (c.setting == kDrawableParentWithState)
            element.SetParent(nullptr);
        parent.removeChildComponent(&element);
    }
}

TEST(SmartComponentOnDisplay, HeightBelowCountsOnlyTheDisplayThatHoldsTheCorner)
{
    // The display has to exist before JUCE is initialised on the next lines, because JUCE connects
    // to it then.
    Corvane::JuceCorvaneLib::VirtualDisplay screen("320x240x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(screen);
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    ASSERT_EQ(displays.displays.size(), 1);
    ASSERT_EQ(displays.displays[0].totalArea, juce::Rectangle<int>(0, 0, 320, 240));
    // Read from JUCE instead of assuming 240, as the user area may be smaller than the whole
    // display.
    const int userHeight = displays.displays[0].userArea.getHeight();

    struct Case
    {
        juce::Point<int> parent; // top-level position of the parent
        juce::Point<int> child;  // the element's position in it
        int expected;
    };
    // The corner tested is the parent's position plus the element's. (405, 50) lies right of the
    // 320 by 240 display, (305, 250) below it although the parent starts on it, and (-55, -30)
    // outside it although the parent reaches onto it. With no display under the corner the answer
    // is INT_MAX, meaning no limit.
    for (const Case& c : {Case{{10, 20}, {5, 30}, userHeight - 30}, Case{{0, 0}, {0, 0}, userHeight},
                          Case{{400, 20}, {5, 30}, INT_MAX}, Case{{300, 220}, {5, 30}, INT_MAX},
                          Case{{-60, -60}, {5, 30}, INT_MAX}})
    {
        SCOPED_TRACE(testing::Message() << "parent at " << c.parent.toString() << ", element at " << c.child.toString());
        SmartComponent parent("Panel");
        parent.setBounds(c.parent.x, c.parent.y, 100, 100);
        SmartComponent element("Knob");
        element.setBounds(c.child.x, c.child.y, 20, 20);
        parent.addAndMakeVisible(element);
        EXPECT_EQ(element.GetAvailableHeightBelow(), c.expected);
        parent.removeAllChildren();
    }
}

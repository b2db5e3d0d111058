// Mouse, key and listener handling with synthetic events (no window).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Calls an element's mouse and key handlers directly with hand-built events and compares what
// reaches listeners, signals and the log. EventOn makes a single-click event whose press and
// current position are the same point. Recorder and ConnectSignals append to one shared vector,
// which makes the order between listener calls and signal emissions visible. The fixture supplies
// a panel with one visible, declared element. The link launcher is shared by all elements, so
// tests that replace it put the previous one back at their end.
juce::MouseEvent EventOn(juce::Component& c, juce::Point<float> at = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            juce::Time(), at, juce::Time(), 1, false);
}

/// Records the calls it gets, in order.
struct Recorder : ISmartComponentListener
{
    // Keeps a reference to the vector, so the vector must outlive the recorder. The name is what
    // the element writes to the log when the listener is added or removed.
    explicit Recorder(std::vector<std::string>& log, std::string name = "recorder")
        : ISmartComponentListener(std::move(name)), mLog(log)
    {
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("clicked"); }
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("down"); }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("up"); }
    void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("enter"); }
    void onSmartComponentReturnKey(SmartComponent*) override { mLog.push_back("return"); }
    std::vector<std::string>& mLog;
};

/// Connects to a few signals and records their emissions in the same log.
void ConnectSignals(SmartComponent& c, std::vector<std::string>& log)
{
    SignalSlotEntry entry;
    for (const char* name : {"MouseDownVoid", "MouseUpVoid"})
    {
        ASSERT_TRUE(c.GetSignal(name, entry));
        // The slot refers to the caller's vector and stays connected after the test body ends, so
        // the element must get no further events once that vector is gone.
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&log, n = std::string(name)] {
            log.push_back(n);
        });
    }
    for (const char* name : {"MouseClick", "MouseHover"})
    {
        ASSERT_TRUE(c.GetSignal(name, entry));
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect(
            [&log, n = std::string(name)](int v) { log.push_back(n + "(" + std::to_string(v) + ")"); });
    }
}

class SmartComponentEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setSize(200, 100);
        element = new SmartComponent("Knob");
        element->setBounds(10, 10, 40, 30);
        panel.addAndMakeVisible(element);
        // addAndMakeVisible makes the element a JUCE child, which brings the inherited enabled
        // state; AddChild declares it, which DeleteChild needs later.
        panel.AddChild(element);
    }

    // Declared before the panel, so JUCE is initialised before the first component is built and
    // shut down after the last one is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent panel{"Panel"};
    SmartComponent* element = nullptr;
};

} // namespace

TEST_F(SmartComponentEvents, DisabledElementEmitsButCallsNoListener)
{
    std::vector<std::string> log;
    Recorder recorder(log);
    element->AddListener(&recorder);
    ConnectSignals(*element, log);
    std::vector<std::string> opened;
    // The launcher captures the local vector, so it must be replaced again before this test
    // returns.
    auto previous = SmartComponent::SetUrlLauncher([&](const std::string& url) { opened.push_back(url); });
    element->SetUrl("https://example.org/");

    panel.setEnabled(false); // a disabled parent disables the element
    {
        LogCapture capture({"gui_event"});
        element->mouseDown(EventOn(*element, {5, 6}));
        // x and y are the event's position within the element, not the element's own 10, 10; the
        // sizes are those of Knob and Panel.
        EXPECT_TRUE(capture.Contains("Down Component Knob (x:5,y:6)(w:40,h:30) Parent Panel (w:200,h:100) on component Knob"));
    }
    element->mouseEnter(EventOn(*element));
    // Disabling holds back the mouse-down call and the link, but not the signals, and the enter
    // call still arrives. MouseClick(1) is emitted on the press already.
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDownVoid", "MouseClick(1)", "MouseHover(1)", "enter"}));
    EXPECT_TRUE(opened.empty());

    // Lifts the restriction while the element stays disabled: the listener is called after the
    // signals, and the link opens.
    element->SetReactWhenDisabled(true);
    log.clear();
    element->mouseDown(EventOn(*element));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDownVoid", "MouseClick(1)", "down"}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    SmartComponent::SetUrlLauncher(std::move(previous));
}

TEST_F(SmartComponentEvents, ClickOnMouseDownAndReturnKey)
{
    std::vector<std::string> log;
    Recorder recorder(log);
    element->AddListener(&recorder);
    element->SetClickOnMouseDown(true);
    element->mouseDown(EventOn(*element));
    element->mouseUp(EventOn(*element));
    // The click is reported on the press, ahead of "down", and the release must not report a
    // second one.
    EXPECT_EQ(log, (std::vector<std::string>{"clicked", "down", "up"}));

    element->SetClickOnMouseDown(false);
    log.clear();
    EXPECT_TRUE(element->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // The return key plays a whole click through the normal order, with "clicked" between press
    // and release.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "clicked", "up"}));
    EXPECT_FALSE(element->IsHovered()); // forced hover only during the click

    // Without key handling the listeners are told about the return key, but no click is played and
    // the key is not consumed, so keyPressed returns false.
    element->SetHandlesKeys(false);
    log.clear();
    EXPECT_FALSE(element->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(log, std::vector<std::string>{"return"});
}

TEST_F(SmartComponentEvents, ListenerRegistrationAndRemovalDuringWalk)
{
    std::vector<std::string> log;
    Recorder recorder(log, "rec");
    {
        LogCapture capture({"gui"});
        element->AddListener(&recorder);
        // A second registration is logged but has no further effect: the press below gives a
        // single "down".
        element->AddListener(&recorder);
        EXPECT_EQ(capture.CountMessage("gui", CLog::kDebug, "Add Listeners for widget Knob : rec"), 2u);
    }
    element->mouseDown(EventOn(*element));
    EXPECT_EQ(log, std::vector<std::string>{"down"});

    // A listener that removes another one and itself: the removed ones are skipped.
    struct Remover : ISmartComponentListener
    {
        void onSmartComponentMouseDown(SmartComponent* e, const juce::MouseEvent&) override
        {
            // Both removals happen while the element is walking its listeners, so the walk must
            // cope with losing the current entry and the one still to come.
            e->RemoveListener(other);
            e->RemoveListener(this);
        }
        ISmartComponentListener* other = nullptr;
    };
    // Members of one object lie at increasing addresses: the remover is walked first.
    struct Pair
    {
        explicit Pair(std::vector<std::string>& log) : recorder(log) {}
        Remover remover;
        Recorder recorder;
    } pair(log);
    pair.remover.other = &pair.recorder;
    {
        // Only a registered listener's removal is logged.
        LogCapture capture({"gui"});
        element->RemoveListener(&recorder);
        // Removing a listener that is no longer registered does nothing and writes no line, which
        // keeps the count below at 1.
        element->RemoveListener(&recorder);
        EXPECT_EQ(capture.CountMessage("gui", CLog::kDebug, "Remove Listeners for widget Knob : rec"), 1u);
    }
    element->AddListener(&pair.remover);
    element->AddListener(&pair.recorder);
    log.clear();
    element->mouseDown(EventOn(*element));
    // The pair's recorder was registered when the event began, yet it must not be called once the
    // remover has taken it out.
    EXPECT_TRUE(log.empty());

    // A listener that deletes the element mid-event: the walk stops without touching it again.
    struct Deleter : ISmartComponentListener
    {
        void onSmartComponentMouseDown(SmartComponent* e, const juce::MouseEvent&) override
        {
            // Destroys the element inside its own mouseDown, so the code that called this listener
            // must not use any member after it returns.
            owner->DeleteChild(e);
        }
        SmartComponent* owner = nullptr;
    };
    Deleter deleter;
    deleter.owner = &panel;
    Recorder after(log);
    element->AddListener(&deleter);
    element->AddListener(&after);
    juce::Component::SafePointer<juce::Component> watch(element);
    element->mouseDown(EventOn(*element));
    // From here on the fixture's element pointer dangles, which is why the remaining steps use the
    // panel.
    EXPECT_EQ(watch.getComponent(), nullptr);
    // A destroyed listener is gone from its elements.
    auto transient = std::make_unique<Recorder>(log);
    panel.AddListener(transient.get());
    // Destroyed while still registered. Its destructor has to take it off the panel, or the next
    // event would call a freed object.
    transient.reset();
    panel.mouseDown(EventOn(panel));
}

TEST_F(SmartComponentEvents, OnlyWebLinksOpen)
{
    std::vector<std::string> opened;
    auto previous = SmartComponent::SetUrlLauncher([&](const std::string& url) { opened.push_back(url); });
    LogCapture capture({"gui"});
    element->SetUrl("file:///etc/passwd");
    element->mouseDown(EventOn(*element));
    element->mouseDown(EventOn(*element));
    EXPECT_TRUE(opened.empty());
    // Two presses on the refused link give one warning, so repeated clicks do not fill the log.
    // The https link set next opens at once.
    EXPECT_EQ(capture.CountMessage("gui", CLog::kWarning,
                                   "Link file:///etc/passwd of component Knob is not a web link; not opened"),
              1u);
    element->SetUrl("https://example.org/a");
    element->mouseDown(EventOn(*element));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
    SmartComponent::SetUrlLauncher(std::move(previous));
}

TEST_F(SmartComponentEvents, ArrowAndEscapeAskEveryListener)
{
    struct Answer : ISmartComponentListener
    {
        explicit Answer(bool a) : answer(a) {}
        bool onSmartComponentArrowKey(SmartComponent*, bool) override { ++asked; return answer; }
        bool onSmartComponentEscapeKey(SmartComponent*) override { ++asked; return answer; }
        bool answer;
        int asked = 0;
    };
    Answer yes(true), no(false);
    element->AddListener(&yes);
    element->AddListener(&no);
    EXPECT_TRUE(element->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(element->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(element->keyPressed(juce::KeyPress('a')));
    // Two keys times two listeners makes 4: a yes does not end the round, and the result is true
    // if one listener agrees. The letter key asks nobody, otherwise the sum would be higher.
    EXPECT_EQ(yes.asked + no.asked, 4);
}

TEST_F(SmartComponentEvents, EventDebuggingRaisesTheDownLineAndNamesTheTopLevelOnMove)
{
    const std::string down = "Down Component Knob (x:5,y:6)(w:40,h:30) Parent Panel (w:200,h:100) on component Knob";
    struct Case
    {
        std::uint32_t flags;
        int downLevel;
        const char* topLevelName;
    };
    // Only the lowest flag bit matters here: 2 behaves like 0, while 1 raises the line to kNotice
    // and lets a move rename the top-level component.
    for (const Case& c : {Case{0u, CLog::kInfo, "Panel"}, Case{2u, CLog::kInfo, "Panel"},
                          Case{1u, CLog::kNotice, "Component Knob (x:7,y:8)(w:40,h:30) Parent Panel (w:200,h:100)"}})
    {
        SCOPED_TRACE(testing::Message() << "debug flags " << c.flags);
        // A pass with flag 1 leaves the panel renamed, and the expected line contains its name, so
        // each pass starts from "Panel".
        panel.setName("Panel");
        element->SetDebugFlags(c.flags);
        LogCapture capture({"gui_event"});
        element->mouseDown(EventOn(*element, {5, 6}));
        EXPECT_EQ(capture.CountMessage("gui_event", c.downLevel, down), 1u);
        // Checked before the move, so only lines from the press are counted. It rules out writing
        // the same text at both levels.
        EXPECT_EQ(capture.LineCount(), 1u) << "one line, at one level";
        element->mouseMove(EventOn(*element, {7, 8}));
        EXPECT_EQ(panel.getName(), c.topLevelName);
    }
}

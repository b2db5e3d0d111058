// The parameter-bound image button: its click modes and the gestures around its writes, the
// click MIDI learn takes, the disabled button, following the model, signals, slots and
// listeners, the alpha hit test, and the attributes read from the GUI XML with their errors.

#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/graphics/ComponentFXStack.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;
// The parameter the fixture's button is bound to. It is the 7 in the journal entries below.
constexpr std::int32_t kId = 7;

/// Counts the toggles and mouse downs its button reports.
struct ToggleListener : ISmartComponentListener
{
    void onSmartComponentToggled(SmartComponent*) override { ++mToggles; }
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { ++mDowns; }
    int mToggles = 0;
    int mDowns = 0;
};

/// A button on one gesture-recording parameter, pressed and released through its handlers.
class IButtonTest : public ::testing::Test
{
protected:
    IButtonTest()
    {
        // Set before the button is created from the generator, so gestures are recorded from the
        // button's first use of its parameter.
        mGenerator.mRecordGestures = true;
        mButton = std::make_unique<IButton>("b", &mGenerator, kId);
        mButton->setSize(40, 20);
        mButton->AddListener(&mListener);
        // Drops whatever construction recorded, so each test starts from an empty journal.
        mGenerator.mJournal.clear();
    }
    // The button goes first, while the generator, the listener and JUCE are still alive. If a test
    // has already destroyed it, the reset does nothing.
    ~IButtonTest() override
    {
        mButton.reset();
    }

    // The cast is unchecked. It relies on the button having been built with the recording
    // generator, and it needs a live button, so it cannot be used once a test has reset mButton.
    RecordingController& Controller() { return static_cast<RecordingController&>(mButton->GetParameterControllerAt(0)); }
    // Calls the handler directly, so no hit test or mouse dispatch stands in between. What a press
    // does in these tests is decided by the button's own code.
    void Press(juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        mButton->mouseDown(MouseOn(*mButton, {10.0f, 10.0f}, {10.0f, 10.0f}, mods));
    }
    /// The release lands outside the button: it toggles all the same.
    void Release() { mButton->mouseUp(MouseOn(*mButton, {90.0f, 50.0f}, {10.0f, 10.0f}, {})); }
    // The swap leaves the recorder empty, so each call returns only the entries made since the
    // previous one. Tests also call it just to discard the effects of their own setup.
    Journal Take()
    {
        Journal journal;
        journal.swap(mGenerator.mJournal);
        return journal;
    }

    // Members are built in this order and destroyed in reverse, so JUCE is up before any component
    // exists and goes down after the last one.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
    ToggleListener mListener;
    std::unique_ptr<IButton> mButton;
};

TEST_F(IButtonTest, ClickModesWriteInsideOnePressGesture)
{
    const std::string on = "set 7 1.000000 notify", off = "set 7 0.000000 notify";
    // The journal is split at the release, which shows not only what is written but in which half
    // of the click the gesture opens and closes.
    struct Case
    {
        const char* name;
        bool monostable, trigOnMouseDown;
        Journal afterPress, afterRelease;
        bool stateAfter;
    };
    // Every press first selects the parameter, outside the gesture. Toggling on release puts
    // begin, write and end all in the release. The other modes open the gesture on the press and
    // leave it open until the release, so an entry in the wrong half fails its row.
    const Case cases[] = {
        {"toggles on release", false, false, {"select 7 pick"}, {"begin 7", on, "end 7"}, true},
        {"toggles on press", false, true, {"select 7 pick", "begin 7", on}, {"end 7"}, true},
        {"monostable", true, false, {"select 7 pick", "begin 7", on}, {off, "end 7"}, false},
        {"monostable wins over trig-on-mouse-down", true, true, {"select 7 pick", "begin 7", on}, {off, "end 7"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Brings the button back to off, since the toggling cases leave it on. Any write this
        // causes is discarded by the Take below, before the press.
        mButton->SetToggleState(false);
        SetAttribute(*mButton, "monostable", AttributeValue(c.monostable));
        SetAttribute(*mButton, "trig-on-mouse-down", AttributeValue(c.trigOnMouseDown));
        Take();
        mListener.mToggles = mListener.mDowns = 0;
        Press();
        EXPECT_EQ(Take(), c.afterPress);
        Release();
        EXPECT_EQ(Take(), c.afterRelease);
        EXPECT_EQ(mButton->GetToggleState(), c.stateAfter);
        // A monostable click changes the state twice, on with the press and off with the release.
        // A toggling click changes it once.
        EXPECT_EQ(mListener.mToggles, c.monostable ? 2 : 1);
        EXPECT_EQ(mListener.mDowns, 1);
    }
    // A second click of a toggling button turns it off again.
    SetAttribute(*mButton, "monostable", AttributeValue(false));
    SetAttribute(*mButton, "trig-on-mouse-down", AttributeValue(false));
    // Turns the button on from code. The write this makes is not part of the click, so it is taken
    // out of the journal before the press.
    mButton->SetToggleState(true);
    Take();
    Press();
    Release();
    EXPECT_EQ(Take(), (Journal{"select 7 pick", "begin 7", off, "end 7"}));
}

TEST_F(IButtonTest, ClicksTakenByMidiLearnOrIgnoredWhileDisabledChangeNothing)
{
    // Makes the controller claim the click, as it would while MIDI learn is waiting for one. The
    // press and the release must then both leave the state alone.
    Controller().mLearnTakesClicks = true;
    Press(juce::ModifierKeys::rightButtonModifier);
    Release();
    EXPECT_EQ(Take(), (Journal{"select 7 withdraw"})) << "the right button is handed on, nothing written";
    EXPECT_FALSE(mButton->GetToggleState());
    EXPECT_EQ(mListener.mDowns, 0) << "the element's own handlers do not run either";

    // The claim is lifted again, so that in the next part the disabled state alone is what stops
    // the click.
    Controller().mLearnTakesClicks = false;
    mButton->setEnabled(false);
    Press();
    Release();
    // A disabled button does not even select its parameter, unlike the click taken above, which
    // left one entry.
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(mButton->GetToggleState());

    // The button stays disabled here. The flag alone brings back the full click, with its
    // selection and its gesture.
    mButton->SetReactWhenDisabled(true);
    Press();
    Release();
    EXPECT_EQ(Take(), (Journal{"select 7 pick", "begin 7", "set 7 1.000000 notify", "end 7"}));
    EXPECT_TRUE(mButton->GetToggleState());
}

TEST_F(IButtonTest, StateChangesSignalFollowTheModelAndWriteOutsideAPressWithoutAGesture)
{
    // Records the signals in the order they arrive, so the checks below also fix that the general
    // state signal comes before the on or off one.
    SignalRecorder signals;
    for (const char* name : {"ToggledOn", "ToggledOff", "ToggleStateChanged"})
        signals.Connect(*mButton, name);
    // Asked for again, a signal stays the object the connections above hold.
    ASSERT_TRUE(mButton->CreateSignal("ToggledOn"));

    // The state is announced once after loading although nothing changed, so whatever is connected
    // to the signals starts out matching the button.
    mButton->InitAfterAllGUILoaded();
    EXPECT_EQ(signals.events, (std::vector<std::string>{"ToggleStateChanged(0)", "ToggledOff"}));
    EXPECT_TRUE(Take().empty()) << "loading writes nothing";
    signals.events.clear();

    // Setting the state the button already has is no change: no signal is sent and no listener is
    // called.
    mButton->SetToggleState(false);
    EXPECT_TRUE(signals.events.empty());
    EXPECT_EQ(mListener.mToggles, 0);

    // A slot's write is not the user's gesture: no begin/end-edit around it.
    ASSERT_TRUE(CallSlot<void()>(*mButton, "SwitchOn"));
    EXPECT_EQ(Take(), (Journal{"set 7 1.000000 notify"}));
    EXPECT_EQ(signals.events, (std::vector<std::string>{"ToggleStateChanged(1)", "ToggledOn"}));
    // The slot takes an int, and 0 means off. This is the second change of state after SwitchOn.
    ASSERT_TRUE(CallSlot<void(int)>(*mButton, "SetToggleState", 0));
    EXPECT_FALSE(mButton->GetToggleState());
    ASSERT_TRUE(CallSlot<void()>(*mButton, "SwitchOff"));
    // Only two toggles are counted for three slot calls, since SwitchOff found the button already
    // off.
    EXPECT_EQ(mListener.mToggles, 2);
    Take();

    // The model's value equal to the on value turns the button on without a write back.
    Controller().mValue = 1.0f;
    // Changing the controller's value by hand does not reach the button, so the test asks it to
    // read the model.
    mButton->UpdateViewFromModel(kId);
    EXPECT_TRUE(mButton->GetToggleState());
    // 0.4 is not the on value, so the button goes off. The empty journal below shows that neither
    // update wrote anything back to the model.
    Controller().mValue = 0.4f;
    mButton->UpdateViewFromModel(kId);
    EXPECT_FALSE(mButton->GetToggleState());
    EXPECT_TRUE(Take().empty());
}

TEST_F(IButtonTest, TheDescriptionReachesTheOnLooksWhichInheritAlongTheirChain)
{
    EXPECT_EQ(mButton->GetAttributesDescription().GetName(), "ibutton");
    const juce::Colour green(0xFF00FF00u), red(0xFFFF0000u);
    // Only the off look gets a colour here, and the next check reads it from the on look, which
    // has none of its own yet.
    SetAttribute(*mButton, "bg-color", AttributeValue(red));
    EXPECT_EQ(mButton->ActiveDrawable().Background().GetColour(), red) << "the on look inherits the off look";
    // Set once on the on look, the colour is also found on its hovered and disabled variants. It
    // replaces the red they would otherwise take from the off look.
    SetAttribute(*mButton, "active-bg-color", AttributeValue(green));
    EXPECT_EQ(mButton->HoverActiveDrawable().Background().GetColour(), green);
    EXPECT_EQ(mButton->DisableActiveDrawable().Background().GetColour(), green);
    // Reading an attribute gives the value in effect. This one was never set and still returns the
    // inherited green.
    EXPECT_EQ(GetAttribute(*mButton, "hover-active-bg-color").ToColour(), green);

    mButton->SetToggleState(true);
    // Compares addresses, not colours, so it proves which drawable is chosen even where two of
    // them look alike.
    EXPECT_EQ(&mButton->GetCurrentDrawable(), &mButton->ActiveDrawable());
    mButton->setEnabled(false);
    // Being disabled picks the disabled pair of looks, and the toggle state then picks between the
    // two, as the next step shows.
    EXPECT_EQ(&mButton->GetCurrentDrawable(), &mButton->DisableActiveDrawable());
    mButton->SetToggleState(false);
    EXPECT_EQ(&mButton->GetCurrentDrawable(), &mButton->DisabledDrawable());
}

TEST_F(IButtonTest, DestroyedMidPressEndsItsGesture)
{
    // A monostable button opens its gesture on the press. A button that toggles on release would
    // have no open gesture at this point, and the test would prove nothing.
    SetAttribute(*mButton, "monostable", AttributeValue(true));
    Press();
    // Destroys the button with no release. The generator belongs to the fixture, so the journal
    // can still be read afterwards.
    mButton.reset();
    const Journal journal = Take();
    // The size is unsigned, so it is checked before 2 is subtracted from it. With fewer than two
    // entries the index would wrap around.
    ASSERT_GE(journal.size(), 2u);
    // The end is the last entry but one; one more entry follows it during destruction.
    EXPECT_EQ(journal[journal.size() - 2], "end 7");
}

// ---- from the GUI XML ----------------------------------------------------------------------------

/// Fixture GUIs in a temporary resources folder, with a 20 x 10 image whose left half is opaque
/// and one as large that is fully transparent.
class IButtonXml : public ::testing::Test
{
protected:
    IButtonXml()
    {
        mTree.MakeDir("images");
        // Software images are asked for, so the pixels are plain memory and do not depend on the
        // platform's own image type.
        juce::Image image(juce::Image::ARGB, 20, 10, true, juce::SoftwareImageType());
        juce::Graphics(image).fillAll(juce::Colours::transparentBlack);
        {
            // The graphics context lives in its own block, so drawing is finished before the image
            // is encoded.
            juce::Graphics g(image);
            g.setColour(juce::Colours::red);
            g.fillRect(0, 0, 10, 10);
        }
        juce::File file(mTree.Path("images/half.png"));
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
        out.flush();
        juce::FileOutputStream clear(juce::File(mTree.Path("images/clear.png")));
        EXPECT_TRUE(clear.openedOk() &&
                    juce::PNGImageFormat().writeImageToStream(
                        juce::Image(juce::Image::ARGB, 20, 10, true, juce::SoftwareImageType()), clear));
        clear.flush();
        // Image names such as images/half.png in the GUIs are relative to this folder. It is set
        // on a singleton, so each fixture points it at its own temporary tree.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(200, 100);
    }
    // The builder is declared after the root and so is destroyed before it. Deleting the widgets
    // here keeps them from outliving the builder that made them.
    ~IButtonXml() override { mRoot.DeleteAllChildren(); }

    /// Builds one GUI of `buttons`; the builder's last error (without the thrower's location)
    /// after " : ", empty when it built.
    std::string Build(const std::string& buttons)
    {
        // Removes the widgets of the previous GUI while their builder still exists; the builder is
        // replaced further down. Button references from an earlier build end here.
        mRoot.DeleteAllChildren();
        // The stream is a temporary, so the file is closed at the end of this statement and is
        // complete when the builder reads it.
        std::ofstream(mTree.Path("gui.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"200\" "
               "h=\"100\">"
            << buttons << "</components></rootnode>";
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        if (mBuilder->BuildUI(mTree.Path("gui.xml"), "", "", false, nullptr))
            return {};
        return mBuilder->GetLastErrorMessage();
    }
    // The title must belong to an ibutton of the last GUI that built, since the result is
    // dereferenced after the check.
    IButton& Button(const std::string& name)
    {
        auto* button = dynamic_cast<IButton*>(mBuilder->FindComponent(name));
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(IButtonXml, ValuesComeFromTheParameterKindAndTheAttributes)
{
    ASSERT_EQ(Build("<ibutton title=\"discrete\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"101\"/>"
                    "<ibutton title=\"step\" x=\"0\" y=\"30\" w=\"40\" h=\"20\" param=\"101\" "
                    "active-discrete-value=\"2\" inactive-discrete-value=\"1\"/>"
                    "<ibutton title=\"inverted\" x=\"50\" y=\"0\" w=\"40\" h=\"20\" param=\"100\" invert=\"1\" "
                    "active-value=\"0.75\"/>"
                    "<ibutton title=\"bare\" x=\"50\" y=\"30\" w=\"40\" h=\"20\" invert=\"1\" active-value=\"0.5\" "
                    "inactive-value=\"0.5\"/>"),
              "");
    // With no value attributes a discrete parameter uses its first two steps, read here as 1 for
    // on and 0 for off.
    EXPECT_FLOAT_EQ(Button("discrete").GetActiveValue(), 1.0f);
    EXPECT_FLOAT_EQ(Button("discrete").GetInactiveValue(), 0.0f);
    // Discrete values given as attributes are steps and are turned into the parameter's normalised
    // range. Here step 2 becomes 2/3 and step 1 becomes 1/3, so step 3 would be 1.
    EXPECT_FLOAT_EQ(Button("step").GetActiveValue(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Button("step").GetInactiveValue(), 1.0f / 3.0f);
    Button("step").SetToggleState(true);
    // Turning the button on writes the converted value, not the step number.
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFakeDiscreteId)->mValue, 2.0f / 3.0f);

    // Inverted: off writes the on value; the model at the on value means off.
    IButton& inverted = Button("inverted");
    // The model holds 0.25 and the on value is 0.75. They differ, which for a plain button means
    // off and for an inverted one means on.
    inverted.UpdateViewFromModel(kFakeContinuousId);
    EXPECT_TRUE(inverted.GetToggleState()) << "0.25 is not the on value";
    inverted.SetToggleState(false);
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFakeContinuousId)->mValue, 0.75f);
    // The value is set in the table only and the button is not asked to update, so this also
    // covers the notification from the model to the button. 0.1 differs from 0.75, so the inverted
    // button turns on.
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.1f);
    EXPECT_TRUE(inverted.GetToggleState()) << "follows the model";

    // Without a parameter the parameter attributes are not read at all.
    EXPECT_FALSE(Button("bare").HasParameter());
    // This button was declared with invert="1" and with two equal values. On a button with a
    // parameter the equal values are an error, so the GUI having built at all is part of the
    // check.
    EXPECT_FALSE(Button("bare").IsInverted());
}

TEST_F(IButtonXml, AlphaHitTestReadsTheImageOfTheState)
{
    ASSERT_EQ(Build("<ibutton title=\"alpha\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" bg-image=\"images/half.png\" "
                    "active-bg-image=\"images/half.png\" alpha-hit-test-threshold=\"0.5\"/>"
                    "<ibutton title=\"plain\" x=\"0\" y=\"40\" w=\"40\" h=\"20\" bg-image=\"images/half.png\"/>"
                    "<ibutton title=\"clear\" x=\"50\" y=\"0\" w=\"40\" h=\"20\"/>"),
              "");
    IButton& alpha = Button("alpha");
    // Giving a threshold is enough to turn the alpha test on; the GUI does not set alpha-hit-test
    // itself.
    ASSERT_TRUE(alpha.IsAlphaHitTest());
    for (const bool state : {false, true})
    {
        SCOPED_TRACE(state);
        alpha.SetToggleState(state);
        // The button is 40 x 20 and the image 20 x 10, so points are halved: x 5 falls on image
        // column 2, inside the opaque 0 to 9; x 25 falls on column 12, which is transparent; x 45
        // falls on column 22, past the image's edge.
        EXPECT_TRUE(alpha.hitTest(5, 5)) << "over the opaque half";
        EXPECT_FALSE(alpha.hitTest(25, 5)) << "over the transparent half";
        EXPECT_FALSE(alpha.hitTest(45, 5)) << "mapped outside the image";
    }
    // The loop ends in the on state, so the on image is the current one.
    EXPECT_EQ(alpha.GetCurrentImageKey(), "active-bg-image");

    // Without an on image the off image shows in both states and the alpha test is off.
    IButton& plain = Button("plain");
    EXPECT_FALSE(plain.IsAlphaHitTest());
    EXPECT_TRUE(plain.hitTest(25, 5));
    plain.SetToggleState(true);
    EXPECT_EQ(plain.GetCurrentImageKey(), "bg-image");

    // No image at all: the background colour's alpha decides.
    IButton& clear = Button("clear");
    // With no image there is no threshold to imply the test, so it is switched on directly.
    SetAttribute(clear, "alpha-hit-test", AttributeValue(true));
    // The default background does not count as a hit; after an opaque colour is set the same point
    // does.
    EXPECT_FALSE(clear.hitTest(5, 5));
    clear.SetBackgroundColour(juce::Colours::blue);
    EXPECT_TRUE(clear.hitTest(5, 5));
}

TEST_F(IButtonXml, TheImageKeyFollowsTheStateWithItsFallbacks)
{
    // "all" has every state image; "hover" lacks the disabled on image, "plain" has only the on image.
    ASSERT_EQ(Build("<ibutton title=\"all\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" bg-image=\"images/half.png\" "
                    "active-bg-image=\"images/half.png\" hover-active-bg-image=\"images/half.png\" "
                    "disable-active-bg-image=\"images/half.png\"/>"
                    "<ibutton title=\"hover\" x=\"0\" y=\"30\" w=\"40\" h=\"20\" bg-image=\"images/half.png\" "
                    "active-bg-image=\"images/half.png\" hover-active-bg-image=\"images/half.png\"/>"
                    "<ibutton title=\"plain\" x=\"50\" y=\"0\" w=\"40\" h=\"20\" bg-image=\"images/half.png\" "
                    "active-bg-image=\"images/half.png\"/>"),
              "");
    // The XML reader keeps no disabled off image; the image map takes it directly.
    ASSERT_TRUE(Button("all").SetImagePath("disable-bg-image", "images/half.png", true));
    // The key is the name of the image attribute in use, so a row can tell two states apart
    // although every image here is the same file.
    struct Case
    {
        const char* button;
        bool enabled;
        bool hovered;
        bool on;
        const char* key;
    };
    // A disabled button that is on looks for its disabled on image first, then for the hovered on
    // image if it is hovered, then for the plain on image. The "hover" rows show the second and
    // third step, and the "plain" row goes straight to the last.
    const Case cases[] = {
        {"all", true, false, true, "active-bg-image"},
        {"all", true, true, true, "hover-active-bg-image"},
        {"all", false, true, true, "disable-active-bg-image"},
        {"all", false, false, false, "disable-bg-image"},
        {"hover", false, true, true, "hover-active-bg-image"},
        {"hover", false, false, true, "active-bg-image"},
        {"plain", false, true, true, "active-bg-image"},
        {"plain", true, false, false, "bg-image"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + (c.enabled ? "" : " disabled") + (c.hovered ? " hovered" : "") +
                     (c.on ? " on" : " off"));
        IButton& button = Button(c.button);
        button.setEnabled(c.enabled);
        // Hover is forced because no mouse takes part. It is set for every row, so nothing carries
        // over from an earlier row on the same button.
        button.SetForcedHover(c.hovered);
        button.SetToggleState(c.on);
        EXPECT_EQ(button.GetCurrentImageKey(), c.key);
    }
}

TEST_F(IButtonXml, ADisabledButtonHitTestsItsDisabledImage)
{
    // Enabled, the half-opaque images decide; disabled, the clear ones do, in both states.
    ASSERT_EQ(Build("<ibutton title=\"alpha\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" bg-image=\"images/half.png\" "
                    "active-bg-image=\"images/half.png\" disable-active-bg-image=\"images/clear.png\" "
                    "alpha-hit-test-threshold=\"0.5\"/>"),
              "");
    IButton& alpha = Button("alpha");
    ASSERT_TRUE(alpha.SetImagePath("disable-bg-image", "images/clear.png", true));
    ASSERT_TRUE(alpha.IsAlphaHitTest());
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        alpha.SetToggleState(on);
        // Enabled again on each round, because the previous round left the button disabled.
        alpha.setEnabled(true);
        EXPECT_TRUE(alpha.hitTest(5, 5));
        alpha.setEnabled(false);
        // The same point was a hit two lines above, so only the change of image can explain the
        // miss.
        EXPECT_FALSE(alpha.hitTest(5, 5)) << "the disabled image is clear there";
    }
}

TEST_F(IButtonXml, EffectsTakeTheirOnStateFromTheButtonsState)
{
    // fx1 is on when off and turned off when on; fx2 the other way; fx3 keeps its own state.
    ASSERT_EQ(Build("<ibutton title=\"fx\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" fx1=\"drop-shadow\" "
                    "active-fx1-on=\"0\" fx2=\"inner-shadow\" fx2-on=\"0\" active-fx2-on=\"1\" "
                    "fx3=\"drop-shadow\"/>"),
              "");
    IButton& button = Button("fx");
    ComponentFXStack* effects = button.GetEffects();
    ASSERT_NE(effects, nullptr);
    // Checked before the loop, as the comparison below relies on one flag for each of fx1, fx2 and
    // fx3, in that order.
    ASSERT_EQ(effects->mEffects.size(), 3u);
    struct Case
    {
        bool on;
        std::vector<bool> effectsOn;
    };
    // On comes first and then off, so the second round also shows that the effects go back when
    // the button does.
    for (const Case& c : {Case{true, {false, true, true}}, Case{false, {true, false, true}}})
    {
        button.SetToggleState(c.on);
        // The effects are read after the step that prepares a draw, so the flags are those the
        // next painting would use.
        button.PrepareDraw();
        std::vector<bool> shown;
        for (const auto& effect : effects->mEffects)
            shown.push_back(effect->IsOn());
        EXPECT_EQ(shown, c.effectsOn) << c.on;
    }
}

TEST_F(IButtonXml, TheStateDrawablesTakeTheButtonsArea)
{
    ASSERT_EQ(Build("<ibutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"), "");
    IButton& button = Button("b");
    // The new size differs from the 40 x 20 the GUI was built with, so areas left over from
    // loading would not match.
    button.setBounds(10, 5, 80, 30);
    button.UpdateChildrenBounds();
    const juce::Rectangle<float> area = GetInheritedArea(button);
    EXPECT_FALSE(area.isEmpty());
    // These are the three looks of the on state. Each must hold the area itself, hence the check
    // that its own value is set before it is read.
    for (ADrawable* drawable : {&button.ActiveDrawable(), &button.HoverActiveDrawable(), &button.DisableActiveDrawable()})
    {
        ASSERT_TRUE(drawable->GetOwnArea().IsSet());
        EXPECT_EQ(drawable->GetOwnArea().Get(), area);
    }
}

TEST_F(IButtonXml, MidiLearnRetintsTheImageOrTheDrawableShapeOnly)
{
    ASSERT_EQ(Build("<ibutton title=\"image\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"101\" "
                    "bg-image=\"images/half.png\"/>"
                    "<ibutton title=\"round\" x=\"50\" y=\"0\" w=\"40\" h=\"20\" param=\"101\" "
                    "bg-color=\"#FF2040C0\" rounded-corners=\"a\" rounded-corners-size=\"8\"/>"
                    "<ibutton title=\"clear\" x=\"100\" y=\"0\" w=\"40\" h=\"20\" param=\"101\" "
                    "bg-image=\"images/clear.png\" bg-color=\"#FF2040C0\" rounded-corners=\"a\" "
                    "rounded-corners-size=\"8\"/>"),
              "");
    // A lookup that knows no assignment for any parameter, so what gets painted comes from learn
    // mode alone.
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    struct Case
    {
        const char* button;
        int x, y;
        bool tinted; ///< inside the image's opaque part or the drawable's shape
    };
    // The image button draws 20 x 10 pixels at twice their size: x 10 lies in the opaque half,
    // which ends at 20, and x 30 in the transparent one. For the rounded shapes 20,10 is the
    // middle, while 0,0 lies outside a corner of radius 8.
    const Case cases[] = {
        {"image", 10, 10, true}, {"image", 30, 10, false}, {"round", 20, 10, true}, {"round", 0, 0, false},
        // A fully transparent image leaves the tint to the drawable's shape.
        {"clear", 20, 10, true}, {"clear", 0, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        IButton& button = Button(c.button);
        // Drawn before learn mode is switched on, so it holds the button's normal colour at this
        // point and serves as the base for the expected one.
        const juce::Colour plain = DrawWidget(button).getPixelAt(c.x, c.y);
        MidiAssignable& learn = button.GetMidiAssignable(button.GetMainParamId());
        learn.SetConfiguration(&noAssignment);
        learn.SetParent(&button);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        const juce::Colour painted = DrawWidget(button).getPixelAt(c.x, c.y);
        // Where the tint applies, the expected colour is the learn colour laid over the normal
        // pixel. Elsewhere the pixel must stay as it was.
        const juce::Colour expected = c.tinted ? plain.overlaidWith(learn.GetColour()) : plain;
        // Each button appears in two rows. Left on, learn mode would already tint the normal
        // drawing of the second row and spoil its comparison.
        learn.GetMarks().mLearnMode = false;
        // Blending rounds each channel, so a difference of up to 2 out of 255 is accepted.
        EXPECT_LE(std::abs(painted.getAlpha() - expected.getAlpha()), 2) << painted.toDisplayString(true);
        EXPECT_LE(std::abs(painted.getRed() - expected.getRed()), 2) << painted.toDisplayString(true);
        EXPECT_LE(std::abs(painted.getGreen() - expected.getGreen()), 2) << painted.toDisplayString(true);
        EXPECT_LE(std::abs(painted.getBlue() - expected.getBlue()), 2) << painted.toDisplayString(true);
    }
}

TEST_F(IButtonXml, BadAttributesGiveTheirExactErrors)
{
    // The source is the path, without its extension, of the code expected to raise the error, so a
    // right message from the wrong place fails too.
    struct Case
    {
        const char* name;
        std::string xml;
        std::string error;
        const char* source;
    };
    const char* const button = "jucecorvanelib/src/widgets/buttons/IButton";
    // The shared opening of the tag, left unclosed so that each case adds its own attributes and
    // the end.
    const std::string at = "<ibutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" ";
    // The equal pairs are tried for both kinds of parameter, as 0.5 with 0.5 and as step 2 with
    // step 2, and both give the same message. The last row holds two bad attributes at once; the
    // type error must be the one reported, which fixes the order of the checks.
    const Case cases[] = {
        {"missing on image", at + "active-bg-image=\"images/nosuch.png\"/>",
         "Can't find image images/nosuch.png for component b", button},
        {"missing hovered on image", at + "hover-active-bg-image=\"images/none.png\"/>",
         "Can't find image images/none.png for component b", button},
        {"equal continuous values", at + "param=\"100\" active-value=\"0.5\" inactive-value=\"0.5\"/>",
         "[IButton] b: active-value and inactive-value cannot be the same.", button},
        {"equal steps", at + "param=\"101\" active-discrete-value=\"2\" inactive-discrete-value=\"2\"/>",
         "[IButton] b: active-value and inactive-value cannot be the same.", button},
        // The kinds' keywords are compared exactly: "icon" exists, "Icon" does not.
        {"a type of no kind", at + "type=\"Icon\"/>", "IButton: Button unknown type='Icon'",
         "jucecorvanelib/src/widgets/buttons/Buttons"},
        // The type is checked before the parameter attributes are read.
        {"a type of no kind with a bad parameter", at + "type=\"Icon\" multi-param=\"x\"/>",
         "IButton: Button unknown type='Icon'", "jucecorvanelib/src/widgets/buttons/Buttons"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Build returns an empty text on success, so a GUI that loads in spite of its bad
        // attribute fails its case here.
        ExpectLocatedText(Build(c.xml), c.error, c.source);
    }
}

} // namespace

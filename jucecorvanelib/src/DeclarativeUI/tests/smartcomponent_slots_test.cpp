// Named slots of every element, created on the first request of their name: the fixed ones,
// the effect and attribute slots, and the refusals with their log texts.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/ElementTestTools.h"
#include "helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class SmartComponentSlots : public ::testing::Test
{
protected:
    // Lives as long as each test, since the elements are JUCE components and need its message
    // manager.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

/// A widget class that copies the table once and adds a read-only entry.
struct Versioned : SmartComponent
{
    Versioned() : SmartComponent("Versioned") {}
    const AttributesDescription& GetAttributesDescription() const override
    {
        // Built once on the first call and then shared by all instances; being static, it outlives
        // every reference handed out.
        static const AttributesDescription d = [] {
            // The entry is added to a copy, so the table of plain elements gets no "version"
            // attribute.
            AttributesDescription copy("versioned", SmartComponent("probe").GetAttributesDescription());
            copy.AddConstantAttribute("version", int64_t{3});
            return copy;
        }();
        return d;
    }
};

/// Slots over image files in a resource folder of the test's own.
class SmartComponentLookSlots : public SmartComponentSlots
{
protected:
    void SetUp() override
    {
        // The folder is set first, and then the image manager's instance is dropped so that one
        // left by an earlier test is not carried into this one.
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        WritePng(mTree.Path("red.png"), 16, 8, juce::Colour(0xFFFF0000u));
        WritePng(mTree.Path("green.png"), 8, 8, juce::Colour(0xFF00FF00u));
    }
    // Runs before the members are destroyed, so the manager is gone by the time the folder with
    // the images is.
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    TempTree mTree;
};

/// Counts the colour updates the "UpdateOnColorChanged" slot asks for.
struct ColourUpdateProbe : SmartComponent
{
    ColourUpdateProbe() : SmartComponent("Probe") {}
    // Replaces the base method without calling it: the test wants to know that the slot gets here,
    // not what an update does.
    void UpdateOnColorChanged() override { ++colourUpdates; }
    int colourUpdates = 0;
};

/// A controlled widget whose mix-in claims two names of its own.
struct ClaimingWidget : RecordingWidget
{
    // The two-argument overrides below would hide the CreateSlot and CreateSignal that
    // SmartComponent offers by name alone; the using declarations keep them callable.
    explicit ClaimingWidget(IParameterControllerGenerator* generator) : RecordingWidget(generator, {5}) {}
    using SmartComponent::CreateSignal;
    using SmartComponent::CreateSlot;
    bool CreateSlot(Slots& slots, const std::string& name) override
    {
        // Names it does not claim go on to the mix-in, whose result then decides whether the
        // search continues with the attributes.
        if (name != "SetText" && name != "SetTooltip")
            return IViewControlled::CreateSlot(slots, name);
        // The name is captured by value because the reference ends with this call, while the slot
        // is called later. The widget itself is captured by pointer and has to outlive the slot.
        slots.RegisterSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>([this, name](const std::string& v)
                                                          { claimed.push_back(name + " " + v); }));
        return true;
    }
    bool CreateSignal(Signals& signals, const std::string& name) override
    {
        // Claims a name that is also a fixed signal, to show which of the two is asked first.
        if (name == "MouseHover")
            return signals.RegisterOwnedSignal(name, ownHover);
        return IViewControlled::CreateSignal(signals, name);
    }
    std::vector<std::string> claimed;
    // Stays null as long as the mix-in is not asked for "MouseHover", which is what the test
    // checks.
    std::unique_ptr<boost::signals2::signal<void(int)>> ownHover;
};

/// Whether the path stored under `key` names the file `file`.
bool StoresFile(const SmartComponent& c, const std::string& key, const std::string& file)
{
    // Compares the file name alone, so it does not matter which folder the stored path carries.
    // The key is checked first, so a missing image simply gives false.
    return c.HasImage(key) && std::filesystem::path(c.GetImagePath(key)).filename() == file;
}

/// The two mouse-click flags of a component: its own clicks, its children's.
std::pair<bool, bool> Intercepts(const juce::Component& c)
{
    // JUCE hands both flags back through references; as a pair they can be compared in one check.
    bool self = false, children = false;
    c.getInterceptsMouseClicks(self, children);
    return {self, children};
}

} // namespace

TEST_F(SmartComponentSlots, FixedSlots)
{
    SmartComponent c("C");
    // Position and width are not zero, so the SetHeight check also shows that these stay as they
    // are.
    c.setBounds(10, 20, 100, 30);

    SignalRecorder recorder;
    // Connected before the call, as a signal sent earlier would not be recorded. The simulated
    // click then reports the press as 1 and the release as 0.
    recorder.Connect(c, "MouseClick");
    EXPECT_TRUE(CallSlot<void()>(c, "SimulateMouseClick"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"MouseClick(1)", "MouseClick(0)"}));

    EXPECT_TRUE(CallSlot<void(int)>(c, "SetHeight", 50));
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(10, 20, 100, 50));

    auto* child = new SmartComponent("Child");
    c.addChildComponent(child);
    c.AddChild(child);
    // The slot takes 0 to 255 and the component holds 0 to 1, so 255 becomes 1.0.
    CallSlot<void(int)>(c, "SetAlpha", 255);
    EXPECT_EQ(c.getAlpha(), 1.0f);
    CallSlot<void(int)>(c, "SetAlpha", 0);
    EXPECT_EQ(c.getAlpha(), 0.0f);
    // The child keeps its own alpha; the slot changes the element alone and does not write to its
    // children.
    EXPECT_EQ(child->getAlpha(), 1.0f);

    c.setVisible(false);
    // A toggle: the same slot shows the hidden element and hides it again on the second call.
    CallSlot<void()>(c, "OpenOrCloseVoid");
    EXPECT_TRUE(c.isVisible());
    CallSlot<void()>(c, "OpenOrCloseVoid");
    EXPECT_FALSE(c.isVisible());

    CallSlot<void(const std::string&)>(c, "SetTextUpperCase", std::string("ab-c1"));
    EXPECT_EQ(c.GetText(), "AB-C1");

    CallSlot<void(int)>(c, "TooltipDisplayOnlyParamName", 1);
    EXPECT_TRUE(c.IsTooltipOnlyParamName());
    CallSlot<void(int)>(c, "TooltipDisplayOnlyParamName", 0);
    EXPECT_FALSE(c.IsTooltipOnlyParamName());

    // An unknown name is reported by the return value, so a caller can tell a missing slot from
    // one that did nothing.
    EXPECT_FALSE(CallSlot<void()>(c, "NoSuchSlot"));
}

TEST_F(SmartComponentSlots, MouseClickAndEnablementFlags)
{
    // Each call starts from the state the previous one left; no value means a slot without argument.
    struct Case
    {
        const char* slot;
        std::optional<int> value;
        // The element's own clicks come first, then those of its children.
        std::pair<bool, bool> intercepts;
        bool enabled;
    };
    // Each slot must change its own state and leave the other: SetDisabled with 1 keeps the click
    // flags at {false, true}. The rows with -1 tell the two readings of a number apart: SetEnabled
    // switches on above 0, so -1 disables, while the "Not" slot treats -1 as set.
    const Case cases[] = {
        {"SetNotInterceptMouseClickAllowClickOnChildren", -1, {false, true}, true}, // -1 is not 0
        {"SetNotInterceptMouseClickAllowClickOnChildren", 0, {true, true}, true},
        {"SetInterceptMouseClick", -1, {false, false}, true}, // -1 is not above 0
        {"SetInterceptMouseClick", 1, {true, true}, true},
        {"SetInterceptMouseClickAllowClickOnChildren", 0, {false, true}, true},
        {"SetDisabled", 1, {false, true}, false},
        {"SetEnabled", 1, {false, true}, true},
        {"SetEnabled", -1, {false, true}, false},
        {"SetDisabled", 0, {false, true}, true},
        {"SetDisabledVoid", std::nullopt, {false, true}, false},
        {"SetEnabledVoid", std::nullopt, {false, true}, true},
    };
    SmartComponent c("C");
    for (const Case& k : cases)
    {
        const std::string where = std::string(k.slot) + "(" + (k.value ? std::to_string(*k.value) : "") + ")";
        // A slot is called with the signature it was registered with, so the presence of a value
        // selects the type. The check is fatal because later rows build on this one.
        ASSERT_TRUE(k.value ? CallSlot<void(int)>(c, k.slot, *k.value) : CallSlot<void()>(c, k.slot)) << where;
        EXPECT_EQ(Intercepts(c), k.intercepts) << where;
        EXPECT_EQ(c.isEnabled(), k.enabled) << where;
    }
}

TEST_F(SmartComponentSlots, EffectSlotsExistPerEffect)
{
    SmartComponent c("C");
    // The slot name depends on the effect being there, so without a stack there is nothing to
    // create.
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_1")) << "no effects";
    auto stack = std::make_unique<ComponentFXStack>();
    stack->mEffects.push_back(ComponentFXStack::Create("drop-shadow", c));
    stack->mEffects.push_back(ComponentFXStack::Create("inner-shadow", c));
    c.SetEffects(std::move(stack));
    // The numbers in the names count from 1: with two effects, 0 and 3 are refused and 2 means
    // index 1.
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_0"));
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_3"));
    ASSERT_TRUE(CallSlot<void(int)>(c, "ActivateComponentFX_2", 0));
    EXPECT_FALSE(c.GetEffects()->mEffects[1]->IsOn());
    // The neighbour must stay on, which would fail if the number were taken as an index from 0 or
    // applied to the whole stack.
    EXPECT_TRUE(c.GetEffects()->mEffects[0]->IsOn());
    CallSlot<void(int)>(c, "ActivateComponentFX_2", 1);
    EXPECT_TRUE(c.GetEffects()->mEffects[1]->IsOn());

    // The slot created earlier stays registered after its effect is destroyed. It therefore has to
    // look the effect up at each call and cope with finding none.
    c.SetEffects(nullptr);
    EXPECT_TRUE(CallSlot<void(int)>(c, "ActivateComponentFX_2", 1)) << "the effect is gone: only a repaint";
}

TEST_F(SmartComponentSlots, AttributeSlots)
{
    LogCapture log({"gui", "internal"});
    Versioned c;

    // The slot name is turned into the attribute name "bg-color", and the attribute's kind sets
    // the argument: colours come as ARGB hex text, the delay as an int.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(c, "SetBgColor", std::string("FF112233")));
    EXPECT_EQ(c.Background().GetColour(), juce::Colour(0xFF112233u));
    ASSERT_TRUE(CallSlot<void(int)>(c, "SetTooltipDelayMs", 90));
    EXPECT_EQ(c.GetTooltipDelayMs(), 90);
    EXPECT_TRUE(c.CreateSlot("SetBgImageCorners"));

    // An unknown attribute gives a warning and a read-only one an error; in both cases no slot is
    // created.
    EXPECT_FALSE(c.CreateSlot("SetNoSuchThing"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "Slot SetNoSuchThing: attribute 'no-such-thing' not found in component 'Versioned'"));
    EXPECT_FALSE(c.CreateSlot("SetVersion"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Slot SetVersion: attribute 'version' is read only in component 'Versioned'"));

    // The generic slots name the attribute at call time.
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(c, "SetAttributeInt", std::string("nope"), 4));
    // The call itself succeeded, because the slot exists whatever attribute it is given. The bad
    // name shows up in the log alone, here as an error where the slot made from a name gives a
    // warning.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Slot SetAttributeInt: attribute 'nope' not found in component Versioned"));
    // The refused call must not have touched another int attribute: the delay still has the 90 set
    // above.
    EXPECT_EQ(c.GetTooltipDelayMs(), 90);
    CallSlot<void(const std::string&, int)>(c, "SetAttributeInt", std::string("version"), 4);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Slot SetAttributeInt: attribute 'version' is read only in component Versioned"));
    CallSlot<void(const std::string&, int)>(c, "SetAttributeInt", std::string("tooltip-delay-ms"), 7);
    EXPECT_EQ(c.GetTooltipDelayMs(), 7);
    CallSlot<void(const std::string&, const std::string&)>(c, "SetAttributeColor", std::string("border-color"),
                                                           std::string("FF00FF00"));
    EXPECT_EQ(c.Border().GetColour(), juce::Colour(0xFF00FF00u));
    CallSlot<void(const std::string&, const std::string&)>(c, "SetAttributeStr", std::string("tooltip"),
                                                           std::string("tip"));
    EXPECT_EQ(c.GetTooltip(), "tip");
    // The double ends up in a float margin; 1.5 has an exact value in both, so the plain
    // comparison holds.
    CallSlot<void(const std::string&, double)>(c, "SetAttributeDouble", std::string("bg-image-margin-x"), 1.5);
    EXPECT_EQ(c.GetImageMargins().x, 1.5f);
}

TEST(SmartComponentSlotNames, AttributeNameFromSlotName)
{
    // A run of capitals is one word, and its last capital starts the next word if a small letter
    // follows: "BGColor" splits into BG and Color. At the end of the name the whole run stays
    // together, as in "ColorRGB".
    const std::pair<const char*, const char*> cases[] = {
        {"BgColor", "bg-color"}, {"BgImageCorners", "bg-image-corners"}, {"BGColor", "bg-color"},
        {"ColorRGB", "color-rgb"}, {"Text", "text"},
    };
    for (const auto& [slot, attribute] : cases)
        EXPECT_EQ(SmartComponent::AttributeNameFromSlotName(slot), attribute) << slot;
}

TEST_F(SmartComponentSlots, FirstRegistrationWinsAndHeldSignalsStay)
{
    LogCapture log({"internal"});
    SmartComponent c("C");
    int called = 0;
    c.RegisterSlot<void()>("Ping", std::function<void()>([&] { called = 1; }));
    // The second function is dropped with a log entry, so the call below still sets 1. Code that
    // holds the first slot is not cut off by a repeated name.
    c.RegisterSlot<void()>("Ping", std::function<void()>([&] { called = 2; }));
    CallSlot<void()>(c, "Ping");
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(log.Contains("[RegisterSlot] slot is registered for the second time : Ping"));

    // creating a registered signal again keeps the registered object alive and connected
    SignalRecorder recorder;
    recorder.Connect(c, "MouseHover");
    EXPECT_TRUE(c.CreateSignal("MouseHover"));
    // Had the repeated creation replaced the signal, the recorder would still be connected to the
    // old object and would get nothing. Exactly one event also shows that it was not connected
    // twice.
    c.mouseEnter(MakeDefaultMouseEvent(c));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"MouseHover(1)"});
}

TEST_F(SmartComponentLookSlots, ImageTextAndColourSlots)
{
    // Each row starts from the state the previous one left.
    using Argument = std::variant<std::monostate, int, std::string>;
    struct Case
    {
        const char* slot;
        // The alternative held selects the slot's signature: text, number or, for monostate, no
        // argument.
        Argument argument;
        // Checked after the call, on the state that this row and all rows before it have left.
        std::function<bool(ColourUpdateProbe&)> holds;
        bool repaints;
    };
    // Takes any drawable, so the same helper reads the element itself, which is its own main
    // drawable, and its disabled drawable.
    const auto textColour = [](ADrawable& d) { return d.Text().GetTextColour(); };
    // For the background images an empty name removes the entry, while the name of a file that is
    // not found keeps what was there. The hover row also shows that setting one key does not fill
    // the other.
    const Case cases[] = {
        {"SetImage", std::string("red.png"), [](auto& c) { return StoresFile(c, "image", "red.png"); },
         false},
        {"SetBackgroundImage", std::string("red.png"),
         [](auto& c) { return StoresFile(c, "bg-image", "red.png"); }, true},
        {"SetBackgroundImage", std::string(), [](auto& c) { return !c.HasImage("bg-image"); }, true},
        {"SetBackgroundImageHover", std::string("green.png"),
         [](auto& c) { return StoresFile(c, "bg-image-hover", "green.png") && !c.HasImage("bg-image"); },
         true},
        {"SetBackgroundImageHover", std::string(), [](auto& c) { return !c.HasImage("bg-image-hover"); },
         true},
        {"SetBackgroundAndHoverImages", std::string("green.png"),
         [](auto& c)
         { return StoresFile(c, "bg-image", "green.png") && StoresFile(c, "bg-image-hover", "green.png"); },
         false},
        {"SetBackgroundAndHoverImages", std::string("missing.png"), // not found: both stay
         [](auto& c)
         { return StoresFile(c, "bg-image", "green.png") && StoresFile(c, "bg-image-hover", "green.png"); },
         false},
        {"SetBackgroundAndHoverImages", std::string(),
         [](auto& c) {
             // Clearing both backgrounds must spare the "image" entry, which still holds the file
             // from the first row.
             return !c.HasImage("bg-image") && !c.HasImage("bg-image-hover") &&
                    StoresFile(c, "image", "red.png");
         },
         false},
        {"UpdateOnColorChanged", std::monostate{}, [](auto& c) { return c.colourUpdates == 1; }, false},
        {"SetTextColor", std::string("FF102030"),
         [=](auto& c) { return textColour(c) == juce::Colour(0xFF102030u); }, true},
        {"SetTextDisableColor", std::string("FF405060"),
         [=](auto& c)
         {
             // The colour goes to the disabled drawable alone; the main one keeps the value from
             // the row before.
             return textColour(c.DisabledDrawable()) == juce::Colour(0xFF405060u) &&
                    textColour(c) == juce::Colour(0xFF102030u);
         },
         true},
        {"SetBackgroundColor", std::string("FF112233"),
         [](auto& c) { return c.Background().GetColour() == juce::Colour(0xFF112233u); }, true},
        {"SetBorderColor", std::string("FF445566"),
         [](auto& c) { return c.Border().GetColour() == juce::Colour(0xFF445566u); }, true},
        {"SetForegroundColor", std::string("80FF0000"),
         [](auto& c) { return c.Foreground().GetColour() == juce::Colour(0x80FF0000u); }, true},
        {"SetForegroundColor", std::string("80FF0000"), // the same colour: still the repaint
         [](auto& c) { return c.Foreground().GetColour() == juce::Colour(0x80FF0000u); }, true},
        {"SetUnderlined", 1, [](auto& c) { return c.Text().GetUnderline(); }, true},
        {"SetUnderlined", -1, [](auto& c) { return !c.Text().GetUnderline(); }, true},
        {"DisplayBorder", 2, [](auto& c) { return c.GetBorderFlag(); }, true},
        {"DisplayBorder", 0, [](auto& c) { return !c.GetBorderFlag(); }, true},
    };
    ColourUpdateProbe c;
    // Size and visibility come before the counter, because JUCE ignores repaints of an empty or
    // hidden component and the repaints these two calls cause are not to be counted.
    c.setBounds(0, 0, 40, 20);
    c.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(c);
    for (const Case& k : cases)
    {
        std::string where = k.slot;
        // The test compares with the count before the call, so it asks whether the row repainted
        // at all and not how often.
        const int before = repaints.count;
        bool found = false;
        if (const auto* text = std::get_if<std::string>(&k.argument))
        {
            where += "(\"" + *text + "\")";
            found = CallSlot<void(const std::string&)>(c, k.slot, *text);
        }
        else if (const auto* number = std::get_if<int>(&k.argument))
        {
            where += "(" + std::to_string(*number) + ")";
            found = CallSlot<void(int)>(c, k.slot, *number);
        }
        else
            found = CallSlot<void()>(c, k.slot);
        // Fatal, since the following rows expect the state this slot should have set.
        ASSERT_TRUE(found) << where;
        EXPECT_TRUE(k.holds(c)) << where;
        EXPECT_EQ(repaints.count > before, k.repaints) << where;
    }
}

TEST_F(SmartComponentSlots, SimulatedMouseSlots)
{
    SmartComponent c("C");
    c.setBounds(0, 0, 40, 20);
    c.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(c);
    SignalRecorder recorder;
    for (const char* name : {"MouseDownVoid", "MouseUpVoid", "MouseClick", "MouseHover"})
        recorder.Connect(c, name);

    ASSERT_TRUE(CallSlot<void()>(c, "SimulateMouseDown"));
    ASSERT_TRUE(CallSlot<void()>(c, "SimulateMouseUp"));
    // The press and the release are sent first as the plain event and then as the click with its
    // flag, so listeners of both kinds see this fixed order.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"MouseDownVoid", "MouseClick(1)", "MouseUpVoid", "MouseClick(0)"}));
    // Emptied so that each case below can compare the complete list with its single event.
    recorder.events.clear();

    // The hover is forced; the repaint follows only where the element repaints on mouse activity.
    struct Case
    {
        int argument;
        bool repaintsOnActivity;
        const char* event;
        bool hovered;
        bool repaints;
    };
    // As with the other number slots a value above 0 switches on: 2 hovers and -1 ends the hover.
    // The rows alternate between the two, so each one is a real change that sends its event.
    const Case cases[] = {
        {1, false, "MouseHover(1)", true, false},
        {0, false, "MouseHover(0)", false, false},
        {2, true, "MouseHover(1)", true, true},
        {-1, true, "MouseHover(0)", false, true},
    };
    for (const Case& k : cases)
    {
        const std::string where = "SimulateMouseHover(" + std::to_string(k.argument) + ")";
        // Set before the count is taken, so a repaint caused by the setting itself would not be
        // taken for one from the hover.
        c.SetRepaintOnMouseActivity(k.repaintsOnActivity);
        const int before = repaints.count;
        ASSERT_TRUE(CallSlot<void(int)>(c, "SimulateMouseHover", k.argument)) << where;
        EXPECT_EQ(recorder.events, std::vector<std::string>{k.event}) << where;
        EXPECT_EQ(c.IsHovered(), k.hovered) << where;
        EXPECT_EQ(repaints.count > before, k.repaints) << where;
        recorder.events.clear();
    }
}

TEST_F(SmartComponentSlots, OpenAndCloseSlots)
{
    struct Case
    {
        const char* slot;
        bool withText;
        bool visible;
    };
    // Opening and closing alternate, so each row has to undo the state of the row before; a slot
    // that does nothing would fail from the second row on.
    const Case cases[] = {
        {"OpenComponent", true, true},
        {"CloseComponent", true, false},
        {"OpenComponentVoid", false, true},
        {"CloseComponentVoid", false, false},
    };
    SmartComponent c("C");
    for (const Case& k : cases)
    {
        // The text is required by the signature but has no influence on the result, which the
        // "Void" variants reach without it.
        ASSERT_TRUE(k.withText ? CallSlot<void(const std::string&)>(c, k.slot, std::string("ignored"))
                               : CallSlot<void()>(c, k.slot))
            << k.slot;
        EXPECT_EQ(c.isVisible(), k.visible) << k.slot;
    }
}

TEST_F(SmartComponentSlots, SignalsOfAPlainElement)
{
    SmartComponent parent("Parent");
    SmartComponent c("C");
    parent.addAndMakeVisible(c);
    SignalRecorder recorder;
    for (const char* name :
         {"MouseDoubleClickVoid", "IsShown", "EnablementChanged", "HeightChanged", "WidthChanged"})
        recorder.Connect(c, name);

    c.mouseDoubleClick(MakeDefaultMouseEvent(c));
    // Called directly because the test has no window that could really be shown or hidden.
    c.ShowingStateChanged(true);
    c.ShowingStateChanged(false);
    c.setEnabled(false);
    c.setEnabled(true);
    // One call changes both sizes from 0, and the height is reported before the width. Listeners
    // therefore get the two signals one after the other, not as one change.
    c.setBounds(0, 0, 70, 30);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"MouseDoubleClickVoid", "IsShown(1)", "IsShown(0)",
                                                         "EnablementChanged(0)", "EnablementChanged(1)",
                                                         "HeightChanged(30)", "WidthChanged(70)"}));
}

TEST_F(SmartComponentSlots, TheParameterMixInComesAfterTheFixedNamesAndBeforeTheAttributes)
{
    // Declared before the widget, which is given a pointer to it, and so destroyed after it.
    RecordingGenerator generator;
    ClaimingWidget w(&generator);

    // The widget claims "SetText" as well, but the fixed slots are searched first, so the text is
    // really set and the claim list stays empty.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(w, "SetText", std::string("fixed")));
    EXPECT_EQ(w.GetText(), "fixed") << "a fixed slot is not the mix-in's";
    // "tooltip" is also an attribute, so two sources could provide this slot. The mix-in is asked
    // first and records the call, and the attribute keeps its empty text.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(w, "SetTooltip", std::string("mine")));
    EXPECT_EQ(w.claimed, std::vector<std::string>{"SetTooltip mine"});
    EXPECT_EQ(w.GetTooltip(), "") << "the mix-in's slot, not the attribute's";
    // Neither a fixed name nor one the mix-in knows, so the search reaches the attributes as its
    // last step.
    ASSERT_TRUE(CallSlot<void(int)>(w, "SetTooltipDelayMs", 70))
        << "unknown to the mix-in: the attribute slot";
    EXPECT_EQ(w.GetTooltipDelayMs(), 70);
    ASSERT_TRUE(CallSlot<void(double)>(w, "SetParamValue", 0.5)) << "the mix-in's own slot";

    // Signals: the fixed names first, then the mix-in's.
    SignalRecorder recorder;
    recorder.Connect(w, "MouseHover");
    w.mouseEnter(MakeDefaultMouseEvent(w));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"MouseHover(1)"});
    // Still null, so the mix-in was not even asked for the name: the event above came from the
    // fixed signal.
    EXPECT_EQ(w.ownHover, nullptr);
    SignalSlotEntry entry;
    // Not among the fixed signals, so this name shows that the search does go on to the mix-in
    // when the element has none of its own.
    EXPECT_TRUE(w.GetSignal("ParameterValueChanged", entry));
}

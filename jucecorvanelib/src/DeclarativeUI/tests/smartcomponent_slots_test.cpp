// Named slots of every element, created on the first request of their name: the fixed ones,
// the effect and attribute slots, and the refusals with their log texts.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class SmartComponentSlots : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

/// A widget class that copies the table once and adds a read-only entry.
struct Versioned : SmartComponent
{
    Versioned() : SmartComponent("Versioned") {}
    const AttributesDescription& GetAttributesDescription() const override
    {
        static const AttributesDescription d = [] {
            AttributesDescription copy("versioned", SmartComponent("probe").GetAttributesDescription());
            copy.AddConstantAttribute("version", int64_t{3});
            return copy;
        }();
        return d;
    }
};

/// The two mouse-click flags of a component: its own clicks, its children's.
std::pair<bool, bool> Intercepts(const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks(self, children);
    return {self, children};
}

} // namespace

TEST_F(SmartComponentSlots, FixedSlots)
{
    SmartComponent c("C");
    c.setBounds(10, 20, 100, 30);

    SignalRecorder recorder;
    recorder.Connect(c, "MouseClick");
    EXPECT_TRUE(CallSlot<void()>(c, "SimulateMouseClick"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"MouseClick(1)", "MouseClick(0)"}));

    EXPECT_TRUE(CallSlot<void(int)>(c, "SetHeight", 50));
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(10, 20, 100, 50));

    auto* child = new SmartComponent("Child");
    c.addChildComponent(child);
    c.AddChild(child);
    CallSlot<void(int)>(c, "SetAlpha", 255);
    EXPECT_EQ(c.getAlpha(), 1.0f);
    CallSlot<void(int)>(c, "SetAlpha", 0);
    EXPECT_EQ(c.getAlpha(), 0.0f);
    EXPECT_EQ(child->getAlpha(), 1.0f);

    c.setVisible(false);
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

    EXPECT_FALSE(CallSlot<void()>(c, "NoSuchSlot"));
}

TEST_F(SmartComponentSlots, MouseClickAndEnablementFlags)
{
    // Each call starts from the state the previous one left; no value means a slot without argument.
    struct Case
    {
        const char* slot;
        std::optional<int> value;
        std::pair<bool, bool> intercepts;
        bool enabled;
    };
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
        ASSERT_TRUE(k.value ? CallSlot<void(int)>(c, k.slot, *k.value) : CallSlot<void()>(c, k.slot)) << where;
        EXPECT_EQ(Intercepts(c), k.intercepts) << where;
        EXPECT_EQ(c.isEnabled(), k.enabled) << where;
    }
}

TEST_F(SmartComponentSlots, EffectSlotsExistPerEffect)
{
    SmartComponent c("C");
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_1")) << "no effects";
    auto stack = std::make_unique<ComponentFXStack>();
    stack->mEffects.push_back(ComponentFXStack::Create("drop-shadow", c));
    stack->mEffects.push_back(ComponentFXStack::Create("inner-shadow", c));
    c.SetEffects(std::move(stack));
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_0"));
    EXPECT_FALSE(c.CreateSlot("ActivateComponentFX_3"));
    ASSERT_TRUE(CallSlot<void(int)>(c, "ActivateComponentFX_2", 0));
    EXPECT_FALSE(c.GetEffects()->mEffects[1]->IsOn());
    EXPECT_TRUE(c.GetEffects()->mEffects[0]->IsOn());
    CallSlot<void(int)>(c, "ActivateComponentFX_2", 1);
    EXPECT_TRUE(c.GetEffects()->mEffects[1]->IsOn());

    c.SetEffects(nullptr);
    EXPECT_TRUE(CallSlot<void(int)>(c, "ActivateComponentFX_2", 1)) << "the effect is gone: only a repaint";
}

TEST_F(SmartComponentSlots, AttributeSlots)
{
    LogCapture log({"gui", "internal"});
    Versioned c;

    ASSERT_TRUE(CallSlot<void(const std::string&)>(c, "SetBgColor", std::string("FF112233")));
    EXPECT_EQ(c.Background().GetColour(), juce::Colour(0xFF112233u));
    ASSERT_TRUE(CallSlot<void(int)>(c, "SetTooltipDelayMs", 90));
    EXPECT_EQ(c.GetTooltipDelayMs(), 90);
    EXPECT_TRUE(c.CreateSlot("SetBgImageCorners"));

    EXPECT_FALSE(c.CreateSlot("SetNoSuchThing"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "Slot SetNoSuchThing: attribute 'no-such-thing' not found in component 'Versioned'"));
    EXPECT_FALSE(c.CreateSlot("SetVersion"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Slot SetVersion: attribute 'version' is read only in component 'Versioned'"));

    // The generic slots name the attribute at call time.
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(c, "SetAttributeInt", std::string("nope"), 4));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Slot SetAttributeInt: attribute 'nope' not found in component Versioned"));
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
    CallSlot<void(const std::string&, double)>(c, "SetAttributeDouble", std::string("bg-image-margin-x"), 1.5);
    EXPECT_EQ(c.GetImageMargins().x, 1.5f);
}

TEST(SmartComponentSlotNames, AttributeNameFromSlotName)
{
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
    c.RegisterSlot<void()>("Ping", std::function<void()>([&] { called = 2; }));
    CallSlot<void()>(c, "Ping");
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(log.Contains("[RegisterSlot] slot is registered for the second time : Ping"));

    // creating a registered signal again keeps the registered object alive and connected
    SignalRecorder recorder;
    recorder.Connect(c, "MouseHover");
    EXPECT_TRUE(c.CreateSignal("MouseHover"));
    c.mouseEnter(MakeDefaultMouseEvent(c));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"MouseHover(1)"});
}

// The named slots of an element: created on first request, and what each kind does.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/tests/LogCapture.h"
#include "jucecorvanelib/src/graphics/IComponentFX.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

template <class Signature> std::function<Signature> SlotOf(SmartComponent& element, const std::string& name)
{
    SignalSlotEntry entry;
    if (!element.GetSlot(name, entry))
        return {};
    return boost::any_cast<std::function<Signature>>(entry.value);
}

class SmartComponentSlots : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(SmartComponentSlots, SizeVisibilityAlphaAndClicks)
{
    SmartComponent element("E");
    element.setBounds(10, 20, 100, 30);
    SlotOf<void(int)>(element, "SetHeight")(50);
    EXPECT_EQ(element.getBounds(), juce::Rectangle<int>(10, 20, 100, 50));

    auto* child = new SmartComponent("Child");
    element.addAndMakeVisible(child);
    element.AddChild(child);
    const auto alpha = SlotOf<void(int)>(element, "SetAlpha");
    alpha(255);
    EXPECT_FLOAT_EQ(element.getAlpha(), 1.0f);
    alpha(0);
    EXPECT_FLOAT_EQ(element.getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(child->getAlpha(), 1.0f);

    bool self = true, children = false;
    SlotOf<void(int)>(element, "SetNotInterceptMouseClickAllowClickOnChildren")(-1);
    element.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self); // -1 is not 0
    EXPECT_TRUE(children);
    SlotOf<void(int)>(element, "SetInterceptMouseClick")(-1);
    element.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self); // -1 is not above 0
    EXPECT_FALSE(children);

    element.setVisible(false);
    const auto toggle = SlotOf<void()>(element, "OpenOrCloseVoid");
    toggle();
    EXPECT_TRUE(element.isVisible());
    toggle();
    EXPECT_FALSE(element.isVisible());

    SlotOf<void(const std::string&)>(element, "SetTextUpperCase")("ab-c");
    EXPECT_EQ(element.GetText(), "AB-C");
    SlotOf<void(int)>(element, "SetDisabled")(1);
    EXPECT_FALSE(element.isEnabled());
    SlotOf<void()>(element, "SetEnabledVoid")();
    EXPECT_TRUE(element.isEnabled());
    SignalSlotEntry unknown;
    EXPECT_FALSE(element.GetSlot("NoSuchSlot", unknown));
}

TEST_F(SmartComponentSlots, EffectSwitchesExistPerEffect)
{
    SmartComponent one("One");
    auto stack = std::make_unique<ComponentFXStack>();
    stack->mEffects.push_back(ComponentFXStack::Create("drop-shadow", one));
    ASSERT_NE(stack->mEffects.back(), nullptr);
    one.SetEffects(std::move(stack));
    SignalSlotEntry entry;
    EXPECT_TRUE(one.GetSlot("ActivateComponentFX_1", entry));
    EXPECT_FALSE(one.GetSlot("ActivateComponentFX_2", entry));
    EXPECT_FALSE(one.GetSlot("ActivateComponentFX_0", entry));
    const auto activate = SlotOf<void(int)>(one, "ActivateComponentFX_1");
    activate(0);
    EXPECT_FALSE(one.GetEffects()->mEffects[0]->IsOn());
    activate(1);
    EXPECT_TRUE(one.GetEffects()->mEffects[0]->IsOn());
    one.SetEffects(nullptr);
    activate(1); // the effect is gone: only a repaint

    SmartComponent none("None");
    EXPECT_FALSE(none.GetSlot("ActivateComponentFX_1", entry));
    SlotOf<void(int)>(none, "TooltipDisplayOnlyParamName")(1);
    EXPECT_TRUE(none.GetTooltipDisplayOnlyParamName());
}

TEST_F(SmartComponentSlots, AttributeSlotsSetByNameOrLogWhyNot)
{
    LogCapture log({"gui"});
    SmartComponent element("Knob");
    SlotOf<void(const std::string&)>(element, "SetBgColor")("FF102030");
    EXPECT_EQ(element.Background().GetColour(), juce::Colour(0xFF102030u));

    SignalSlotEntry entry;
    EXPECT_FALSE(element.GetSlot("SetNoSuchThing", entry));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "Slot SetNoSuchThing: attribute 'no-such-thing' not found in component 'Knob'"));

    SlotOf<void(const std::string&, const std::string&)>(element, "SetAttributeColor")("bg-color", "FF405060");
    EXPECT_EQ(element.Background().GetColour(), juce::Colour(0xFF405060u));
    SlotOf<void(const std::string&, int)>(element, "SetAttributeInt")("missing", 3);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Slot SetAttributeInt: attribute 'missing' not found in component Knob"));
    EXPECT_EQ(element.Background().GetColour(), juce::Colour(0xFF405060u));

    struct Case
    {
        const char* slot;
        const char* attribute;
    };
    for (const Case& c : {Case{"BgColor", "bg-color"}, Case{"BgImageCorners", "bg-image-corners"},
                          Case{"BGColor", "bg-color"}, Case{"ColorRGB", "color-rgb"}, Case{"Text", "text"}})
        EXPECT_EQ(SmartComponent::AttributeNameFromSlotName(c.slot), c.attribute) << c.slot;
}

} // namespace

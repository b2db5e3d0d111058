// The element's attribute table: its rows, the member binding's repaint-on-change rule and the
// accessor binding.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// JUCE has to be initialised before components are created and shut down after they are gone. The
// fixture member does both, since the components are locals of the test bodies and end first.
class SmartComponentAttributes : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// Counts the calls that reach the virtual setter and still forwards them, so the attribute's
// getter keeps reading the real value.
struct SaveCounter : SmartComponent
{
    SaveCounter() : SmartComponent("Counter") {}
    void SetShouldSaveBounds(bool save) override
    {
        ++calls;
        SmartComponent::SetShouldSaveBounds(save);
    }
    int calls = 0;
};

} // namespace

TEST_F(SmartComponentAttributes, RowsActOnTheElement)
{
    SmartComponent parent("Parent");
    auto* c = new SmartComponent("Knob");
    parent.setBounds(0, 0, 200, 100);
    c->setBounds(10, 20, 100, 30);
    // addChildComponent attaches the child without showing it, so the visibility part below calls
    // setVisible itself.
    parent.addChildComponent(c);
    parent.AddChild(c);

    // hover colour: the not-set colour clears the hover background and the hover repaint
    SetAttribute(*c, "hover-color", juce::Colour(0xFF112233u));
    EXPECT_TRUE(c->RepaintsOnMouseActivity());
    EXPECT_EQ(GetAttribute(*c, "hover-color").ToColour(), juce::Colour(0xFF112233u));
    SetAttribute(*c, "hover-color", juce::Colour(0x00FFFFFFu));
    EXPECT_FALSE(c->RepaintsOnMouseActivity());
    EXPECT_EQ(GetAttribute(*c, "hover-color").ToColour(), juce::Colour(0x00FFFFFFu));
    // With no hover colour set, the attribute reads back the normal background, so what the getter
    // returns need not be a stored hover value.
    c->SetBackgroundColour(juce::Colour(0xFF445566u));
    EXPECT_EQ(GetAttribute(*c, "hover-color").ToColour(), juce::Colour(0xFF445566u)) << "inherited";

    // the prefixed drawable rows reach the hover drawable only
    SetAttribute(*c, "hover-bg-color", juce::Colour(0xFF00FF00u));
    EXPECT_EQ(c->HoverDrawable().Background().GetColour(), juce::Colour(0xFF00FF00u));
    // The normal background keeps its earlier colour, so the hover write did not reach it.
    EXPECT_EQ(c->Background().GetColour(), juce::Colour(0xFF445566u));
    EXPECT_EQ(GetAttribute(*c, "hover-bg-color").ToColour(), juce::Colour(0xFF00FF00u));

    // layout mode
    SetAttribute(*c, "using-scale", false);
    SetAttribute(*c, "using-desktop-scale", false);
    EXPECT_EQ(c->GetLayoutMode(), SmartComponent::kLayoutRelative);
    SetAttribute(*c, "using-desktop-scale", true);
    EXPECT_EQ(c->GetLayoutMode(), SmartComponent::kLayoutDesktopScaled);
    // Switching resizing off ends in kLayoutNone even though desktop scaling was on just before.
    SetAttribute(*c, "is-resizing", false);
    EXPECT_EQ(c->GetLayoutMode(), SmartComponent::kLayoutNone);

    // the fit flags clear each other
    SetAttribute(*c, "fit-height-to-text", true);
    // Setting either fit flag clears the other, so of two writes the later one holds; both
    // directions are tried.
    SetAttribute(*c, "fit-width-to-text", true);
    EXPECT_FALSE(GetAttribute(*c, "fit-height-to-text").ToBool());
    SetAttribute(*c, "fit-height-to-text", true);
    EXPECT_FALSE(GetAttribute(*c, "fit-width-to-text").ToBool());

    // visibility and enablement
    c->setVisible(true);
    SetAttribute(*c, "hide", true);
    EXPECT_FALSE(c->isVisible());
    SetAttribute(*c, "hide", false);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(GetAttribute(*c, "disable").ToBool());
    // JUCE's isEnabled also asks the parents, so the child reads as disabled without its own flag
    // being touched. The parent is enabled again to leave the rest of the test unaffected.
    parent.setEnabled(false);
    EXPECT_TRUE(GetAttribute(*c, "disable").ToBool()) << "through the ancestor";
    parent.setEnabled(true);

    // geometry rows
    SetAttribute(*c, "x", int64_t{15});
    SetAttribute(*c, "h", int64_t{50});
    EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(15, 20, 100, 50));

    // the mouse flags
    SetAttribute(*c, "intercept-mouse", false);
    SetAttribute(*c, "allow-click-on-children", true);
    // Both start as the opposite of what is expected, so a call that left them unwritten would
    // fail the checks.
    bool self = true, children = false;
    c->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
}

TEST_F(SmartComponentAttributes, TitleIsNeverCopied)
{
    SmartComponent a("A");
    SmartComponent b("B");
    a.SetBackgroundColour(juce::Colour(0xFF010203u));
    SetAttribute(a, "tooltip", std::string("tip"));
    b.CopyAttributesFrom(a);
    // The name identifies the element, so copying leaves it alone while the tooltip and background
    // follow.
    EXPECT_EQ(b.getName(), "B");
    EXPECT_EQ(b.GetTooltip(), "tip");
    EXPECT_EQ(b.Background().GetColour(), juce::Colour(0xFF010203u));
}

TEST_F(SmartComponentAttributes, MemberEntriesRepaintOnlyOnChange)
{
    SmartComponent c("C");
    c.setBounds(0, 0, 40, 40);
    // JUCE does not pass on repaints of a hidden component, so without this the counter could miss
    // a change.
    c.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(c);

    struct Case
    {
        const char* name;
        AttributeValue current;
        AttributeValue changed;
    };
    // The first value of a row is what a new component already holds, so writing it must count as
    // no change. Each value has the attribute's own type, hence the int64_t braces and the
    // explicit strings.
    const Case cases[] = {
        {"tooltip-delay-ms", int64_t{350}, int64_t{500}},
        {"bg-image-corners", false, true},
        {"bg-image-margin-x", 0.0, 2.5},
        {"tooltip", std::string(), std::string("hello")},
    };
    for (const Case& row : cases)
    {
        repaints.count = 0;
        SetAttribute(c, row.name, row.current);
        EXPECT_EQ(repaints.count, 0) << row.name << ": equal write";
        SetAttribute(c, row.name, row.changed);
        EXPECT_EQ(repaints.count, 1) << row.name << ": change";
        EXPECT_TRUE(GetAttribute(c, row.name) == row.changed) << row.name;
    }

    // floats differ only by < or >: NaN never stores, -0 -> 0 is no change
    SetAttribute(c, "bg-image-margin-y", -0.0);
    repaints.count = 0;
    SetAttribute(c, "bg-image-margin-y", std::numeric_limits<double>::quiet_NaN());
    // Comparing with NaN gives false for both < and >, so a stored NaN could not be replaced by
    // this write and the check of y below would fail.
    SetAttribute(c, "bg-image-margin-y", 0.0);
    EXPECT_EQ(repaints.count, 0);
    EXPECT_EQ(c.GetImageMargins().y, 0.0f);

    // a failed conversion leaves the member
    EXPECT_THROW(SetAttribute(c, "tooltip-delay-ms", std::string("fast")), std::invalid_argument);
    // 500 is the value left by the table loop, so the conversion threw before the member was
    // touched.
    EXPECT_EQ(c.GetTooltipDelayMs(), 500);
    // the text entry's getter refers to the member
    EXPECT_EQ(GetAttribute(c, "tooltip").GetIndex(), AttributeValue::kReferencedText);
}

TEST_F(SmartComponentAttributes, AccessorEntriesCallTheSetterOnEveryWrite)
{
    SaveCounter c;
    SetAttribute(c, "should-save-bounds", true);
    // The same value again still reaches the setter. Unlike a member entry, an accessor entry does
    // no comparison, so any check for change is up to the setter.
    SetAttribute(c, "should-save-bounds", true);
    EXPECT_EQ(c.calls, 2);
    SetAttribute(c, "should-save-bounds", false);
    EXPECT_FALSE(GetAttribute(c, "should-save-bounds").ToBool());
}

TEST_F(SmartComponentAttributes, ImageEntriesAreWritableCopiedTexts)
{
    SmartComponent a("A");
    SmartComponent b("B");
    const AttributesDescription& description = a.GetAttributesDescription();
    for (const char* key : {"bg-image", "bg-image-hover", "disable-bg-image"})
    {
        const AttributeInfo& info = description.GetAttributeInfo(key);
        EXPECT_EQ(info.mType, AttributeType::String) << key;
        EXPECT_EQ(info.mFlags, AttributeInfo::kImagePath) << key << ": an image name, copied and writable";
        // The default is an owned text, unlike the tooltip's referenced one, so a value read from
        // these entries stays valid independently of the component.
        EXPECT_EQ(info.mDefault.GetIndex(), AttributeValue::kOwnedText) << key;
        EXPECT_TRUE(info.mDefault.ToStringView().empty()) << key;

        SetAttribute(a, key, std::string("NO_IMAGE"));
        EXPECT_EQ(GetAttribute(a, key).GetIndex(), AttributeValue::kOwnedText) << key;
    }
    // b is never written directly, so the paths it returns can only have come through the copy.
    b.CopyAttributesFrom(a);
    EXPECT_EQ(b.GetImagePath("bg-image"), "NO_IMAGE");
    EXPECT_EQ(b.GetImagePath("disable-bg-image"), "NO_IMAGE");
}

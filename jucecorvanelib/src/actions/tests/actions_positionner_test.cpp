// The positionners built by the real builder: named arrangements applied by index or by a
// discrete parameter, components glued beside a reference by rules, and the refused documents.

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/actions/Positionner.h"
#include "jucecorvanelib/src/actions/RelativePositionner.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/CommaLocale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

/// "pane" (500 x 100) holding "k" and "j", 20 x 20 at (10, 10) and (50, 10).
const std::string kPositionedPane = R"(<smartcomponent title="pane" x="0" y="0" w="500" h="100">
      <smartcomponent title="k" x="10" y="10" w="20" h="20"/><smartcomponent title="j" x="50" y="10" w="20" h="20"/>
    </smartcomponent>)";

// Puts `attributes` into the opening tag and `order` after the two layouts, both unchanged, so an
// empty `order` leaves the required layouts node out. Over the 500 x 100 pane, "right" puts k at x
// 460 and y 40, and "left" puts it at the corner and doesn't mention j.
std::string PositionnerOf(const std::string& attributes, const std::string& order)
{
    return R"(<positionner title="p" parent="pane" )" + attributes + R"(>
        <layout name="right"><component name="k" x="PW-40" center-y="50"/><component name="j" hide="1"/></layout>
        <layout name="left"><component name="k" x="0" y="0"/></layout>)" +
           order + "</positionner>";
}

// Layouts are applied by their index in this list, not by the order in which they are defined:
// here 0 is "right" and 1 is "left".
const std::string kTwoItems = R"(<layouts><item name="right"/><item name="left"/></layouts>)";

TEST(PositionnerLayouts, FractionsOfTheParentAppliedAtItsLaterSize)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kPositionedPane, PositionnerOf("", kTwoItems))) << gui.Error();
    auto& positionner = gui.Action<Positionner>("p");
    const PositionnerItem& k = positionner.GetLayouts()[0].mItems[0];
    // The position is stored as a fraction of the parent's size when the document is read: (500 -
    // 40) / 500.
    EXPECT_FLOAT_EQ(k.mRelativeX, 0.92f);
    EXPECT_FLOAT_EQ(k.mRelativeY, 0.4f) << "centre 50 less half of 20";
    EXPECT_FLOAT_EQ(positionner.GetLayouts()[0].mItems[1].mRelativeX, 0.1f) << "no position: where it stands";

    // Placed by the positionner only, not scaled with the pane.
    SmartComponent& kc = gui.Component("k");
    kc.SetLayoutMode(SmartComponent::kLayoutNone);
    gui.Component("j").SetLayoutMode(SmartComponent::kLayoutNone);
    gui.Component("pane").setSize(1000, 200);
    // An index just outside the list on either side is ignored and the components keep their
    // place.
    for (int index : {-1, 2})
    {
        PagesGui::CallSlot<void(int)>(positionner, "UseLayout", index);
        EXPECT_EQ(kc.getPosition(), juce::Point<int>(10, 10)) << index;
    }
    PagesGui::CallSlot<void(int)>(positionner, "UseLayout", 0);
    // The fractions are applied to the new size: 0.92 * 1000 = 920 and 0.4 * 200 = 80. The
    // component's own size is not scaled.
    EXPECT_EQ(kc.getBounds(), juce::Rectangle<int>(920, 80, 20, 20));
    EXPECT_FALSE(gui.Component("j").isVisible());
    PagesGui::CallSlot<void(int)>(positionner, "UseLayout", 1);
    EXPECT_EQ(kc.getPosition(), juce::Point<int>(0, 0));
    EXPECT_FALSE(gui.Component("j").isVisible()) << "not listed: left as it is";
}

TEST(PositionnerLayouts, AnExplicitPositionWinsOverTheCentre)
{
    PagesGui gui;
    const std::string layout = R"(<positionner title="p" parent="pane">
        <layout name="both"><component name="k" x="100" center-x="300" y="40" center-y="10"/></layout>
        <layouts><item name="both"/></layouts></positionner>)";
    ASSERT_TRUE(gui.Build(kPositionedPane, layout)) << gui.Error();
    // Both attributes are given on each axis with different results. From the centres, x would be
    // (300 - 10) / 500 = 0.58 and y would be 0, so the fractions 100 / 500 and 40 / 100 show which
    // one was used.
    const PositionnerItem& k = gui.Action<Positionner>("p").GetLayouts()[0].mItems[0];
    EXPECT_FLOAT_EQ(k.mRelativeX, 0.2f);
    EXPECT_FLOAT_EQ(k.mRelativeY, 0.4f);
}

// Each axis is read by itself, so one can be given by its centre and the other by its edge. "PW"
// and "PH" stand for the parent's width and height in the expressions.
TEST(PositionnerLayouts, TheHorizontalCentreAloneTheParentHeightAndAHiddenFlagFromAConstant)
{
    PagesGui gui;
    const std::string layout = R"(<positionner title="p" parent="pane">
        <layout name="mid"><component name="k" center-x="PW/2" y="PH-30" hide="${H}"/>
          <component name="j" hide="${S}"/></layout>
        <layouts><item name="mid"/></layouts></positionner>)";
    ASSERT_TRUE(gui.Build(kPositionedPane, layout,
                          [](WidgetTestBuilder& builder)
                          {
                              // The constants are set on the builder's shared data through Build's
                              // callback, so they are there when the "${...}" references are
                              // resolved. 1 hides the component and 0 leaves it shown.
                              builder.GetShared().mDoubleConstants["H"] = 1.0;
                              builder.GetShared().mDoubleConstants["S"] = 0.0;
                          }))
        << gui.Error();
    const std::vector<PositionnerItem>& items = gui.Action<Positionner>("p").GetLayouts()[0].mItems;
    EXPECT_FLOAT_EQ(items[0].mRelativeX, 0.48f) << "centre 250 less half of 20";
    EXPECT_FLOAT_EQ(items[0].mRelativeY, 0.7f) << "100 - 30";
    EXPECT_FALSE(items[0].mVisible);
    EXPECT_TRUE(items[1].mVisible);
}

TEST(PositionnerLayouts, TheParameterPicksTheLayout)
{
    PagesGui gui;
    // The parameter has four values and needs one list entry for each, so the two layouts are each
    // named twice.
    const std::string order =
        R"(<layouts><item name="right"/><item name="left"/><item name="right"/><item name="left"/></layouts>)";
    ASSERT_TRUE(gui.Build(kPositionedPane, PositionnerOf(R"(param="101")", order))) << gui.Error();
    // The `param` attribute alone decides that the builder makes the controlled subclass, while
    // the element name stays the same.
    EXPECT_NE(dynamic_cast<PositionnerControlled*>(&gui.Action<Positionner>("p")), nullptr);
    EXPECT_EQ(gui.Component("k").getX(), 460) << "the value's layout once the GUI is loaded";
    // 0.3 falls on the second of the four values, which is "left".
    gui.Builder().mTable.SetValue(101, 0.3f);
    EXPECT_EQ(gui.Component("k").getX(), 0);
    // A layout shows the components it lists that were hidden.
    gui.Component("k").setVisible(false);
    gui.Builder().mTable.SetValue(101, 0.8f);
    EXPECT_TRUE(gui.Component("k").isVisible());
    // Goes back to "left" before the pane shrinks, so that the next value brings a real change of
    // layout.
    gui.Builder().mTable.SetValue(101, 0.3f);
    gui.Component("pane").setSize(200, 100);
    gui.Builder().mTable.SetValue(101, 0.6f);
    // 0.6 falls on the third value, "right" again, now over a pane 200 wide: 0.92 * 200 = 184.
    EXPECT_EQ(gui.Component("k").getX(), 184);
    // A resize of the parent alone lays the current arrangement out again.
    gui.Component("k").SetLayoutMode(SmartComponent::kLayoutNone);
    gui.Component("pane").setSize(400, 100);
    EXPECT_EQ(gui.Component("k").getX(), 368);
}

TEST(PositionnerDocument, RefusedElementsAndAParentOfNoSize)
{
    struct Case
    {
        std::string actions;
        std::string error;
        std::string location;
    };
    // A missing node or attribute and an unknown parent are located by the source unit. The
    // messages that name the Positionner are located by the function that raises them, which shows
    // the stage at which a document is refused: Create, or one of the two constructors.
    const std::string unit = "actions/Positionner";
    const std::string create = "Corvane::JuceCorvaneLib::Positionner::Create";
    const std::string controlled = "Corvane::JuceCorvaneLib::PositionnerControlled::PositionnerControlled";
    const Case cases[] = {
        {PositionnerOf(R"(param="101")", kTwoItems), "[Positionner] p : expected 4 layouts children", controlled},
        {PositionnerOf(R"(param="100")", kTwoItems), "[Positionner] p : associated parameter should be discrete",
         controlled},
        {PositionnerOf("", ""), "Node (layouts) required not defined ", unit},
        {PositionnerOf("", R"(<layouts><item name="up"/></layouts>)"), "[Positionner] p - layout up not found",
         "Corvane::JuceCorvaneLib::Positionner::Positionner"},
        {R"(<positionner title="p" parent="zz"><layouts/></positionner>)", "p: Component zz not found.", unit},
        {R"(<positionner title="p" parent="pane"><layout name="a"/><layout name="a"/><layouts/></positionner>)",
         "[Positionner] p - layout a already found", create},
        {R"(<positionner title="p" parent="pane"><layout name="a"><component name="q"/></layout><layouts/></positionner>)",
         "Component q not found for Positionner p", create},
        {R"(<positionner title="p" parent="pane"><layout name="a"><component name="k"/><component name="k"/></layout>
            <layouts/></positionner>)",
         "[Positionner] p - layout a - component k already found", create},
        {R"(<positionner title="p"><layouts/></positionner>)", "Attribute (parent) required not defined", unit},
        {R"(<positionner title="p" parent="pane"><layout/><layouts/></positionner>)",
         "Attribute (name) required not defined", unit},
        {R"(<positionner title="p" parent="pane"><layout name="a"><component x="1"/></layout><layouts/></positionner>)",
         "Attribute (name) required not defined", unit},
        {R"(<positionner title="p" parent="pane"><layouts><item/></layouts></positionner>)",
         "Attribute (name) required not defined", unit},
    };
    // A new GUI is built for each case, so a refused document leaves nothing behind for the next
    // one.
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(kPositionedPane, c.actions)) << c.actions;
        SCOPED_TRACE(c.actions);
        ExpectLocatedText(gui.Error(), c.error, c.location);
    }

    // The builder refuses an empty component: read the element over a parent of no size.
    SmartComponent pane("pane");
    SmartComponent k("k");
    pane.addAndMakeVisible(k);
    k.setBounds(5, 5, 2, 2);
    SShared shared;
    shared.mComponents["pane"] = &pane;
    shared.mComponents["k"] = &k;
    const XmlFixture element(R"(<positionner title="p" parent="pane"><layout name="a"><component name="k" x="30"/></layout>
        <layouts><item name="a"/></layouts></positionner>)");
    const std::unique_ptr<Positionner> positionner(Positionner::Create(element.Root(), "p", shared));
    const PositionnerItem& item = positionner->GetLayouts()[0].mItems[0];
    // Dividing 30 by a width of 0 would give infinity. The fraction is exactly 0 instead, and so
    // is y, which would otherwise come from where k stands.
    EXPECT_EQ(item.mRelativeX, 0.0f);
    EXPECT_EQ(item.mRelativeY, 0.0f);
}

/// "r" the reference at (100, 50) 100 x 20; "c" the placed component, 30 x `height`; "c1", "c2" conditions.
std::string Glued(int height)
{
    return R"(<smartcomponent title="r" x="100" y="50" w="100" h="20"/>
              <smartcomponent title="c" x="0" y="0" w="30" h=")" +
           std::to_string(height) + R"("/>
              <smartcomponent title="c1" x="0" y="300" w="5" h="5"/><smartcomponent title="c2" x="10" y="300" w="5" h="5"/>)";
}

TEST(RelativePositionnerRules, OffsetsAreFractionsOfTheOwnSize)
{
    struct Case
    {
        int height;
        const char* rule;
        juce::Rectangle<int> expected;
    };
    // The offset is multiplied by the placed component's own size along the direction and added to
    // the edge: below, 70 + 0.25 * 40 = 80, and to the right, 200 + 0.5 * 30 = 215. No direction
    // means "top". Without adapt_size the other axis is left alone. With it, the component takes
    // the reference's position and size there. Text around the number is tolerated, as in "
    // -0.5x", and text without a number counts as 0.
    const Case cases[] = {
        {40, R"(direction="bottom" offset="0.25")", {0, 80, 30, 40}},
        {31, R"(direction="top" offset=" -0.5x")", {0, 50 - 15 - 31, 30, 31}},
        {31, R"(offset="0")", {0, 50 - 31, 30, 31}},
        {40, R"(direction="right" offset="0.5" adapt_size="1")", {215, 50, 30, 20}},
        {40, R"(direction="bottom" adapt_size="1")", {100, 70, 100, 40}},
        {40, R"(direction="left" offset="zz")", {70, 0, 30, 40}},
    };
    // Runs the whole table under the current locale. The argument serves just to label a failure.
    const auto check = [&](const char* locale) {
        for (const Case& c : cases)
        {
            PagesGui gui;
            ASSERT_TRUE(gui.Build(Glued(c.height),
                                  std::string(R"(<relative-positionner title="rp" comp="c" reference_comp="r" )") +
                                      c.rule + "/>"))
                << c.rule << gui.Error();
            EXPECT_EQ(gui.Component("c").getBounds(), c.expected) << c.rule << " in " << locale;
        }
    };
    check("C");
    // Where the decimal sign is a comma, a parser that follows the locale would read "0.25" as 0
    // and give y 70 instead of 80. The machine may have no such locale, so the second run depends
    // on Active().
    const Corvane::CommaLocale comma;
    if (comma.Active())
        check("a comma-decimal locale");
}

TEST(RelativePositionnerRules, TheFirstRuleWhoseConditionIsShownAppliesAndVisibilityFollows)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Glued(10), R"(<relative-positionner title="rp" comp="c">
          <condition reference_comp="r" if_comp="c1" direction="top"/>
          <condition reference_comp="r" if_comp="c2" direction="bottom"/></relative-positionner>)"))
        << gui.Error();
    SmartComponent& c = gui.Component("c");
    // Both conditions are shown and the first in document order wins: 50 - 10 = 40. The second
    // rule would have given 70.
    EXPECT_EQ(c.getY(), 40);
    // c itself is not watched: its new height counts once a watched component reports a new parent.
    c.setSize(30, 20);
    EXPECT_EQ(c.getY(), 40);
    // Calls the listener method directly to force a new layout, which now counts the height of 20:
    // 50 - 20 = 30.
    gui.Action<RelativePositionner>("rp").onSmartComponentParentChanged(&gui.Component("r"));
    EXPECT_EQ(c.getY(), 30);
    // Restores the height of 10 without causing a layout. The next one comes from hiding c1.
    c.setSize(30, 10);
    gui.Component("c1").setVisible(false);
    EXPECT_EQ(c.getY(), 70) << "the second rule, on the condition's report";
    gui.Component("r").setVisible(false);
    EXPECT_FALSE(c.isVisible()) << "hidden like the reference";
    EXPECT_EQ(c.getY(), 70) << "where it was";
    // If c were still placed, it would move to 150 + 20 = 170.
    gui.Component("r").setTopLeftPosition(100, 150);
    EXPECT_EQ(c.getY(), 70) << "a hidden component is not moved";
}

// With adapt_visibility off, hiding the reference neither hides the component nor stops the
// placing. The hidden reference still gives a position: 150 + 20 = 170.
TEST(RelativePositionnerRules, WithoutAdaptVisibilityTheComponentStaysShownAndPlaced)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Glued(10), R"(<relative-positionner title="rp" comp="c" reference_comp="r"
          direction="bottom" adapt_visibility="0"/>)"))
        << gui.Error();
    SmartComponent& c = gui.Component("c");
    SmartComponent& r = gui.Component("r");
    r.setVisible(false);
    EXPECT_TRUE(c.isVisible());
    r.setTopLeftPosition(100, 150);
    EXPECT_EQ(c.getY(), 170);
}

TEST(RelativePositionnerRules, TheComponentFollowsItsReferenceUntilAWatchedOneIsDeleted)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Glued(10), R"(<relative-positionner title="rp" comp="c">
          <condition reference_comp="r" if_comp="c1" direction="bottom"/></relative-positionner>)"))
        << gui.Error();
    SmartComponent& c = gui.Component("c");
    SmartComponent& r = gui.Component("r");
    EXPECT_EQ(c.getY(), 70);
    r.setTopLeftPosition(100, 150);
    EXPECT_EQ(c.getY(), 170) << "the reference moved";
    r.setSize(100, 40);
    // The bottom edge moves with the height: 150 + 40 = 190.
    EXPECT_EQ(c.getY(), 190) << "the reference resized";

    // The condition deleted: the component stays where it is, whatever the reference does.
    SmartComponent& condition = gui.Component("c1");
    // getParentComponent returns the plain JUCE type, so a cast is needed to reach DeleteChild.
    // `condition` dangles after this call and must not be used again.
    dynamic_cast<SmartComponent*>(condition.getParentComponent())->DeleteChild(&condition);
    r.setTopLeftPosition(100, 10);
    // Asks for a layout explicitly as well, since the missing move could otherwise just mean that
    // nobody was listening. A working rule would give 10 + 40 = 50.
    PagesGui::CallSlot<void()>(gui.Action<RelativePositionner>("rp"), "reposition");
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(0, 190, 30, 10));
}

TEST(RelativePositionnerDocument, RefusedRules)
{
    struct Case
    {
        const char* actions;
        const char* error;
        const char* location;
    };
    const char* rule = "Corvane::JuceCorvaneLib::GetInfo";
    const char* create = "Corvane::JuceCorvaneLib::RelativePositionner::Create";
    // Direction names are case-sensitive, so "Top" is unknown. An offset makes reference_comp
    // mandatory, although an element with no rule attributes at all is accepted further down.
    const Case cases[] = {
        {R"(<relative-positionner title="rp" comp="c" reference_comp="r" direction="Top"/>)",
         "Direction Top unknown for Positionner rp", rule},
        {R"(<relative-positionner title="rp" comp="c" offset="1"/>)", "reference_comp is mandatory for repositionner rp",
         rule},
        {R"(<relative-positionner title="rp" comp="zz"/>)", "Component zz not found for Positionner rp", create},
        {R"(<relative-positionner title="rp" comp="c"><condition if_comp="q"/></relative-positionner>)",
         "Component q not found for Positionner rp", rule},
        {R"(<relative-positionner title="rp"/>)", "Attribute (comp) required not defined",
         "actions/RelativePositionner"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(Glued(10), c.actions)) << c.actions;
        SCOPED_TRACE(c.actions);
        ExpectLocatedText(gui.Error(), c.error, c.location);
    }
    {
        PagesGui gui;
        // "yes" is not among the accepted spellings of a flag. The message lists the ones that
        // are, and no location is given to compare here.
        EXPECT_FALSE(gui.Build(Glued(10), R"(<relative-positionner title="rp" comp="c" reference_comp="r" adapt_size="yes"/>)"));
        ExpectLocatedSomewhere(gui.Error(), "Invalid argument for attribute adapt_size in node rp: required one of 0, "
                                            "false, 1, true instead of : yes");
    }
    // A missing reference is no error as long as nothing in the rule needs one, even when the rule
    // has a condition.
    for (const char* accepted : {R"(<relative-positionner title="rp" comp="c"/>)",
                                 R"(<relative-positionner title="rp" comp="c"><condition if_comp="c1"/></relative-positionner>)"})
    {
        PagesGui gui;
        EXPECT_TRUE(gui.Build(Glued(10), accepted)) << accepted << ": " << gui.Error();
    }
}

} // namespace

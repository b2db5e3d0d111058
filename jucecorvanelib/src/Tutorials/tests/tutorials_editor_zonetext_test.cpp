// The tutorial editor's patch of older files' zone elements: golden texts, a zone element with
// content left alone, the start position, escaped names and a ">" inside a value.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoZoneText.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Every expected text below repeats this one character for character apart from the rewritten
// element, so the original "/>" and the indentation show that untouched elements are not printed
// anew.
const std::string kSteps = R"(<rootnode>
  <screen cond="next">
    <zone x="1" y="2" w="3" h="4" id="1"/>
    <body style="body" text="a"/>
    <zone x="5" y="6" w="7" h="8"/>
  </screen>
</rootnode>)";

// Sets the parent component but leaves parentId alone, which is the state that makes a zone due
// for rewriting.
TutoZone Anchored(DeclarativeUI::SmartComponent& parent, const std::string& id, juce::Rectangle<int> file, int offsetY)
{
    TutoZone zone(id, file);
    zone.parentComponent = &parent;
    zone.offsetY = offsetY;
    return zone;
}

TEST(TutoZoneText, ZonesWithAParentComponentButNoNameAreRewrittenInPlace)
{
    DeclarativeUI::SmartComponent panel("Panel");
    struct Case
    {
        const char* what;
        // npos searches from the beginning of the text; any other value is an offset, and elements
        // before it are passed over.
        std::size_t start;
        std::vector<TutoZone> zones;
        std::string expected;
        int patched;
    };
    TutoZone free("2", {5, 6, 7, 8});
    // The rectangle differs from both elements in kSteps, so an unwanted rewrite would show up in
    // the text as well as in the count.
    TutoZone named = Anchored(panel, "3", {9, 9, 9, 9}, 0);
    named.parentId = "Panel";
    // Zones and elements pair by order, not by id: in the third case the search starts at "<body",
    // so the only zone meets the second element and its empty id is written as id="". In the last
    // case the anchored zone is third but there are two elements, so it has no partner and the
    // count stays 0.
    const Case cases[] = {
        {"the first zone anchored, the second without parent", std::string::npos,
         {Anchored(panel, "1", {10, 20, 30, 40}, 12), free},
         R"(<rootnode>
  <screen cond="next">
    <zone x="10" y="20" w="30" h="40" id="1" parent="Panel" offset-y="12" />
    <body style="body" text="a"/>
    <zone x="5" y="6" w="7" h="8"/>
  </screen>
</rootnode>)",
         1},
        {"a zone that already names its parent stays", std::string::npos, {named}, kSteps, 0},
        {"from a start past the first element, the first zone pairs with the second", kSteps.find("<body"),
         {Anchored(panel, "", {0, 0, 50, 60}, -4)},
         R"(<rootnode>
  <screen cond="next">
    <zone x="1" y="2" w="3" h="4" id="1"/>
    <body style="body" text="a"/>
    <zone x="0" y="0" w="50" h="60" id="" parent="Panel" offset-y="-4" />
  </screen>
</rootnode>)",
         1},
        {"more zones than elements", std::string::npos,
         {free, free, Anchored(panel, "9", {1, 1, 1, 1}, 0)}, kSteps, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The patch edits its argument in place, so each case needs its own copy.
        std::string text = kSteps;
        EXPECT_EQ(TutoEditor::PatchZoneElements(text, c.start, c.zones), c.patched);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TutoZoneText, AZoneElementWithContentIsLeftAndNothingAfterItChanges)
{
    LogCapture log({"gui"});
    DeclarativeUI::SmartComponent panel("Panel");
    // The second element is self-closing and could be rewritten. It must still stay, because the
    // only zone passed belongs to the first element and may not slide on to the next.
    const std::string original = R"(<screen><zone x="1" y="2" w="3" h="4"></zone><body style="body" text="keep"/>)"
                                 R"(<zone x="5" y="6" w="7" h="8"/></screen>)";
    std::string text = original;
    EXPECT_EQ(TutoEditor::PatchZoneElements(text, std::string::npos, {Anchored(panel, "1", {10, 10, 10, 10}, 0)}), 0);
    EXPECT_EQ(text, original);
    EXPECT_TRUE(log.Contains("[PatchZoneElements] a zone element that is not self-closing is left as it is"));
}

TEST(TutoZoneText, NamesAreEscapedInTheRewrittenElement)
{
    DeclarativeUI::SmartComponent panel("Fx & \"Dyn\" <A>");
    std::string text = R"(<zone x="1" y="2" w="3" h="4"/>)";
    // The parent name comes from the component, as parentId is unset. The id and offset-y are
    // added although the element had neither, even with an offset of 0.
    ASSERT_EQ(TutoEditor::PatchZoneElements(text, 0, {Anchored(panel, "1", {1, 2, 3, 4}, 0)}), 1);
    // Every value goes between double quotes, a double quote inside it escaped.
    EXPECT_EQ(text, R"(<zone x="1" y="2" w="3" h="4" id="1" parent="Fx &amp; &quot;Dyn&quot; &lt;A&gt;")"
                    R"( offset-y="0" />)");
}

// A ">" inside a quoted value does not end the element: the whole element is rewritten and the
// text after it stays.
TEST(TutoZoneText, AGreaterThanSignInAValueDoesNotEndTheElement)
{
    DeclarativeUI::SmartComponent panel("Panel");
    // A search for the first ">" would stop inside the id, and one for the first "/>" inside the
    // single-quoted tip. The tip is not carried over, since the element is built from the zone
    // alone.
    std::string text = R"(<zone id="a>b" tip='c/>d' x="1" y="2" w="3" h="4"/><body text="x>"/>)";
    ASSERT_EQ(TutoEditor::PatchZoneElements(text, 0, {Anchored(panel, "a>b", {1, 2, 3, 4}, 5)}), 1);
    EXPECT_EQ(text, R"(<zone x="1" y="2" w="3" h="4" id="a&gt;b" parent="Panel" offset-y="5" /><body text="x>"/>)");
}

} // namespace

// The dynamic list: copies of the template with prefixed names, their connections, the two
// layouts, the slots, the limit on the number of copies, and the errors of its GUI elements.

#include "jucecorvanelib/src/widgets/lists/DynaList.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::SignalSlotEntry;
using DeclarativeUI::SmartComponent;

namespace
{

const std::string kTemplate = "<smartcomponent title=\"Row\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" bg-color=\"#FF303030\">"
                              "<button title=\"Del\" x=\"5\" y=\"5\" w=\"20\" h=\"20\"/></smartcomponent>";
// A click count of 0 from a copy's button closes its row; a row that hides hides its button.
const std::string kSignals = "<signals><connect src=\"Del\" signal=\"MouseClick\" dest=\"Row\" slot=\"OpenOrClose\"/>"
                             "<connect src=\"Row\" signal=\"VisibilityChanged\" dest=\"Del\" slot=\"OpenOrClose\"/>"
                             "</signals>";

class DynaListTest : public test::ButtonFixture
{
protected:
    DynaList& BuildList(const std::string& attributes, const std::string& children = kTemplate + kSignals)
    {
        Reset();
        if (!Build("<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"340\" h=\"50\" template-comp=\"Row\" " + attributes +
                   ">" + children + "</dynalist>"))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<DynaList>("D");
    }
    template <class Signature> static std::function<Signature> Slot(SmartComponent& c, const std::string& name)
    {
        SignalSlotEntry entry;
        EXPECT_TRUE(c.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }
    static std::vector<std::string> Names(const DynaList& list)
    {
        std::vector<std::string> names;
        for (SmartComponent* copy : list.GetElements())
            names.push_back(copy->getName().toStdString());
        return names;
    }
};

TEST_F(DynaListTest, CopiesTheTemplateWithPrefixedNamesAndWiresEachCopy)
{
    DynaList& list = BuildList("display=\"grid\" initial-nb-elem=\"3\"");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0Row", "1Row", "2Row"}));
    EXPECT_FALSE(list.GetTemplate()->isVisible());
    for (int k = 0; k < 3; ++k)
    {
        SmartComponent* copy = list.GetElements()[static_cast<std::size_t>(k)];
        EXPECT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->getParentComponent(), &list);
        auto* del = dynamic_cast<Button*>(copy->GetChild(std::to_string(k) + "Del", true));
        ASSERT_NE(del, nullptr) << k;
        EXPECT_EQ(del->getBounds(), juce::Rectangle<int>(5, 5, 20, 20));
        EXPECT_EQ(copy->Background().GetColour().getARGB(), 0xFF303030u) << "the appearance is copied";
    }

    // 1Del's click of count 0 closes 1Row only; the row's hiding reaches its own button.
    SmartComponent* row1 = list.GetElements()[1];
    SmartComponent* del1 = row1->GetChild("1Del", true);
    SignalSlotEntry click;
    ASSERT_TRUE(del1->GetSignal("MouseClick", click));
    (*boost::any_cast<boost::signals2::signal<void(int)>*>(click.value))(0);
    EXPECT_FALSE(row1->isVisible());
    EXPECT_FALSE(del1->isVisible()) << "a connection from the template itself starts at the copy";
    EXPECT_TRUE(list.GetElements()[0]->isVisible());
    EXPECT_TRUE(list.GetElements()[2]->GetChild("2Del", true)->isVisible());
}

TEST_F(DynaListTest, TheGridWrapsAndTheColumnSumsItsCopies)
{
    DynaList& grid = BuildList("display=\"grid\" padding=\"10\" initial-nb-elem=\"4\"");
    std::vector<juce::Point<int>> places;
    for (SmartComponent* copy : grid.GetElements())
        places.push_back(copy->getPosition());
    EXPECT_EQ(places, (std::vector<juce::Point<int>>{{10, 10}, {120, 10}, {230, 10}, {10, 50}}));
    EXPECT_EQ(grid.getHeight(), 90);
    for (SmartComponent* copy : grid.GetElements())
    {
        EXPECT_EQ(copy->getWidth(), 100) << "a grid copy keeps the template's width";
    }

    struct Case
    {
        const char* display;
        int height;
    };
    for (const Case& c : {Case{"vertical", 130}, Case{"rows", 130}})
    {
        DynaList& column = BuildList(std::string("display=\"") + c.display + "\" padding=\"10\" initial-nb-elem=\"3\"");
        EXPECT_EQ(column.GetDisplay(), DynaList::kVertical) << c.display;
        EXPECT_EQ(column.getHeight(), c.height) << c.display << ": 10 + 3 x (30 + 10)";
        // A column without wrapping, spread around, each copy as wide as the list.
        EXPECT_EQ(column.GetFlexBox().flexDirection, juce::FlexBox::Direction::column);
        EXPECT_EQ(column.GetFlexBox().flexWrap, juce::FlexBox::Wrap::noWrap);
        EXPECT_EQ(column.GetJustifyContent(), static_cast<int>(juce::FlexBox::JustifyContent::spaceAround));
        EXPECT_EQ(column.GetFlexBox().alignContent, juce::FlexBox::AlignContent::stretch);
        for (SmartComponent* copy : column.GetElements())
        {
            EXPECT_EQ(copy->getWidth(), 340) << c.display << " " << copy->getName();
        }
    }
}

// Each copy is of its source's kind: a momentary button gives a momentary button, a spinner a
// spinner turning at the same pace, a flex container a flex container, a shadower one with the
// same shadow, a progress bar a progress bar.
TEST_F(DynaListTest, CopiesKeepTheKindOfTheirSource)
{
    const std::string row = "<smartcomponent title=\"Row\" x=\"0\" y=\"0\" w=\"100\" h=\"30\">"
                            "<button title=\"Push\" x=\"5\" y=\"5\" w=\"20\" h=\"20\" monostable=\"true\"/>"
                            "<button title=\"Latch\" x=\"30\" y=\"5\" w=\"20\" h=\"20\"/>"
                            "<spinner title=\"Spin\" x=\"55\" y=\"5\" w=\"20\" h=\"20\" period=\"0.5\"/>"
                            "<flex-vertical title=\"Box\" x=\"80\" y=\"5\" w=\"20\" h=\"20\"/>"
                            "<shadower title=\"Shade\" x=\"0\" y=\"0\" w=\"30\" h=\"30\" radius=\"7\" off-x=\"3\" "
                            "off-y=\"5\"><smartcomponent title=\"Lit\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></shadower>"
                            "<progressbar title=\"Bar\" x=\"0\" y=\"25\" w=\"100\" h=\"4\"/>"
                            "</smartcomponent>";
    DynaList& list = BuildList("initial-nb-elem=\"1\"", row);
    ASSERT_EQ(list.GetElements().size(), 1u);
    SmartComponent& copy = *list.GetElements()[0];
    const auto* push = dynamic_cast<Button*>(copy.GetChild("0Push", true));
    const auto* latch = dynamic_cast<Button*>(copy.GetChild("0Latch", true));
    ASSERT_NE(push, nullptr);
    ASSERT_NE(latch, nullptr);
    EXPECT_FALSE(push->IsToggleable());
    EXPECT_TRUE(latch->IsToggleable());
    const auto* spin = dynamic_cast<Spinner*>(copy.GetChild("0Spin", true));
    ASSERT_NE(spin, nullptr);
    EXPECT_NEAR(spin->GetStep(), Get<Spinner>("Spin").GetStep(), 1e-6f);
    EXPECT_NE(dynamic_cast<DeclarativeUI::Flex*>(copy.GetChild("0Box", true)), nullptr);
    const auto* shade = dynamic_cast<Shadower*>(copy.GetChild("0Shade", true));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->GetShadowRadius(), 7) << "a copy keeps the shadow as read";
    EXPECT_EQ(shade->GetShadowOffset(), juce::Point<int>(3, 5));
    EXPECT_NE(copy.GetChild("0Lit", true), nullptr) << "with its child";
    EXPECT_NE(dynamic_cast<ProgressBar*>(copy.GetChild("0Bar", true)), nullptr);
}

// A kind the list does not know asks the list's own copy maker first; only when that makes
// nothing is the copy a plain element. Known kinds never ask it.
TEST_F(DynaListTest, AnUnknownKindIsCopiedByTheListsOwnMakerBeforeThePlainElement)
{
    struct Special : SmartComponent
    {
        using SmartComponent::SmartComponent;
    };
    struct Odd : SmartComponent
    {
        using SmartComponent::SmartComponent;
    };
    struct MakesSpecials : DynaList
    {
        MakesSpecials() : DynaList("D", kVertical, 0, "Row", 0, {}) {}
        std::unique_ptr<SmartComponent> CreateCustomCopy(SmartComponent& source, const std::string& name) override
        {
            asked.push_back(name);
            if (dynamic_cast<Odd*>(&source) != nullptr)
                return std::make_unique<Special>(name);
            return nullptr;
        }
        std::vector<std::string> asked;
    };
    MakesSpecials list;
    Odd odd("Odd");
    SmartComponent plain("Plain");
    Button button("Push", true);
    const auto oddCopy = list.CloneComponent(odd, "1");
    const auto plainCopy = list.CloneComponent(plain, "1");
    const auto buttonCopy = list.CloneComponent(button, "1");
    EXPECT_NE(dynamic_cast<Special*>(oddCopy.get()), nullptr);
    EXPECT_EQ(oddCopy->getName(), "1Odd");
    EXPECT_EQ(dynamic_cast<Special*>(plainCopy.get()), nullptr);
    EXPECT_EQ(plainCopy->getName(), "1Plain");
    EXPECT_NE(dynamic_cast<Button*>(buttonCopy.get()), nullptr);
    EXPECT_EQ(list.asked, (std::vector<std::string>{"1Odd", "1Plain"}));
}

// A copy that changes its size lays the list out again from that copy on.
TEST_F(DynaListTest, AHiddenCopyTakesNoPlace)
{
    DynaList& grid = BuildList("display=\"grid\" padding=\"10\" initial-nb-elem=\"4\"");
    grid.GetElements()[1]->setVisible(false);
    grid.setSize(grid.getWidth(), 1); // the layout step
    std::vector<juce::Point<int>> places;
    for (std::size_t i : {0u, 2u, 3u})
        places.push_back(grid.GetElements()[i]->getPosition());
    EXPECT_EQ(places, (std::vector<juce::Point<int>>{{10, 10}, {120, 10}, {230, 10}})) << "the row closes up";
    EXPECT_EQ(grid.getHeight(), 50);

    DynaList& column = BuildList("display=\"vertical\" padding=\"10\" initial-nb-elem=\"3\"");
    column.GetElements()[1]->setVisible(false);
    column.setSize(column.getWidth(), 1);
    EXPECT_EQ(column.getHeight(), 90) << "10 + 2 x (30 + 10)";
}

TEST_F(DynaListTest, ACopyResizedRelaysTheListOutFromIt)
{
    DynaList& list = BuildList("display=\"grid\" padding=\"10\" initial-nb-elem=\"4\"");
    ASSERT_EQ(list.getHeight(), 90);
    SmartComponent* third = list.GetElements()[2];
    third->setSize(third->getWidth(), 60);
    EXPECT_EQ(list.GetElements()[3]->getY(), 80) << "the fourth wraps below the taller third";
    EXPECT_EQ(list.getHeight(), 120);
}

TEST_F(DynaListTest, SlotsGrowAndShrinkTheList)
{
    DynaList& list = BuildList("padding=\"10\" initial-nb-elem=\"2\"");
    Slot<void()>(list, "EmplaceBack")();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0Row", "1Row", "2Row"}));
    Slot<void()>(list, "DeleteBack")();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0Row", "1Row"}));
    EXPECT_EQ(list.GetChild("2Row", true), nullptr) << "the copy is deleted";
    Slot<void(int)>(list, "Resize")(0);
    EXPECT_TRUE(list.GetElements().empty());
    EXPECT_EQ(list.getHeight(), 10) << "an empty list keeps its padding";
    Slot<void()>(list, "DeleteBack")();
    EXPECT_TRUE(list.GetElements().empty()) << "nothing to remove";
    Slot<void(int)>(list, "Resize")(-5);
    EXPECT_TRUE(list.GetElements().empty()) << "a negative count is limited to none";
    Slot<void(int)>(list, "Resize")(2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0Row", "1Row"}));
}

TEST_F(DynaListTest, AResizeAboveTheLimitStopsAtTheLimitAndSaysSo)
{
    // A bare template in a grid, which lays out only the copies after a new one, keeps
    // thousands of copies cheap.
    DynaList& list =
        BuildList("display=\"grid\"", "<smartcomponent title=\"Row\" x=\"0\" y=\"0\" w=\"10\" h=\"2\"/>");
    const int limit = static_cast<int>(DynaList::kMaxElements);
    LogCapture log({"gui"});
    Slot<void(int)>(list, "Resize")(limit + 1);
    ASSERT_EQ(list.GetElements().size(), DynaList::kMaxElements);
    EXPECT_EQ(list.GetElements().back()->getName().toStdString(), std::to_string(limit - 1) + "Row");
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "DynaList D: Resize to " + std::to_string(limit + 1) + " copies, limited to " +
                                   std::to_string(limit)));
    Slot<void()>(list, "EmplaceBack")();
    EXPECT_EQ(list.GetElements().size(), DynaList::kMaxElements) << "a full list takes no more";
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "DynaList D: EmplaceBack refused, the list holds " + std::to_string(limit) + " copies"));
    Slot<void(int)>(list, "Resize")(3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0Row", "1Row", "2Row"})) << "and shrinks back";
}

TEST_F(DynaListTest, BadElementsGiveTheirTexts)
{
    struct Case
    {
        std::string attributes;
        std::string children;
        std::string error;
        bool located = false; // the whole text, located by the list's source
    };
    const std::string limit = std::to_string(DynaList::kMaxElements);
    for (const Case& c :
         {Case{"template-comp=\"Nope\"", kTemplate, "D: can't find template_comp 'Nope'. Must be a direct child of D.",
               true},
          Case{"initial-nb-elem=\"1\"",
               kTemplate + "<signals><connect src=\"Gone\" signal=\"MouseClick\" dest=\"Row\" slot=\"OpenOrClose\"/>"
                           "</signals>",
               "D: can't find signal src 0Gone", true},
          Case{"initial-nb-elem=\"1\"",
               kTemplate + "<signals><connect src=\"Del\" signal=\"MouseClick\" dest=\"Gone\" slot=\"OpenOrClose\"/>"
                           "</signals>",
               "D: can't find signal dest 0Gone", true},
          Case{"", kTemplate + "<signals><connect src=\"Del\" signal=\"MouseClick\" dest=\"Row\"/></signals>",
               "connect: Attribute (slot) required not defined"},
          Case{"initial-nb-elem=\"18446744073709551615\"", kTemplate, "D: initial-nb-elem"},
          Case{"initial-nb-elem=\"-1\"", kTemplate, "D: initial-nb-elem -1"},
          Case{"initial-nb-elem=\"-1\"", kTemplate, " is not a number of copies (0 or more)"},
          Case{"initial-nb-elem=\"" + std::to_string(DynaList::kMaxElements + 1) + "\"", kTemplate,
               "copies a dynalist can hold"}})
    {
        const std::string error = BuildError("<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"340\" h=\"50\" " +
                                             (c.attributes.find("template-comp") == std::string::npos
                                                  ? std::string("template-comp=\"Row\" ")
                                                  : std::string()) +
                                             c.attributes + ">" + c.children + "</dynalist>");
        if (c.located)
        {
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, "DynaList");
        }
        else
        {
            EXPECT_NE(error.find(c.error), std::string::npos) << "expected: " << c.error << "\ngot: " << error;
        }
    }
    const std::string missing = BuildError("<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + kTemplate +
                                           "</dynalist>");
    EXPECT_NE(missing.find("D: Attribute (template-comp) required not defined"), std::string::npos) << missing;

    // At the limit the list is made.
    EXPECT_NO_THROW(BuildList("initial-nb-elem=\"2\"", kTemplate));
}

} // namespace

// The parameter selector over a real mapping manager: a single-mapping source whose family
// offers "Target", "Other" and "ChainB", the macros of the engine fixture. Menus answer through an
// injected chooser.

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "helpers/MacroEngineFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "wrapperlib/src/GUI/ParamSelector.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;
using Corvane::JuceCorvaneLib::MenuRunner;
using Corvane::WrapperLib::ParamSelector;
using Corvane::WrapperLib::ParamSelectorSettings;

class ParamSelectorTest : public MacroEngineTest
{
protected:
    /// The two single-mapping sources get their mapping parameters.
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription();
        const std::string chains = "<param name=\"Chain_Mapped1\" is_mapping_param=\"1\" mappable_param=\"ChainA\"/>"
                                   "<param name=\"Chain_Mapped2\" is_mapping_param=\"1\" mappable_param=\"ChainB\"/>";
        text.insert(text.find("</internal>"), chains);
        return text;
    }
    std::string MappingFile() const override
    {
        return "<?xml version=\"1.0\"?><rootnode><param name=\"Chain_Mapped\" dest_slot=\"0\">"
               "<dest name=\"Target\"/><dest name=\"Other\"/><dest name=\"ChainB\"/></param></rootnode>";
    }
    void SetUp() override
    {
        MacroEngineTest::SetUp();
        mPrevious = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                 std::function<void(int)> done) {
            Menu shown;
            int answer = 0;
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.subMenu != nullptr)
                    shown.subMenus.push_back(item.text.toStdString());
                else
                    shown.items.push_back(item.text.toStdString() + (item.isTicked ? " *" : ""));
                if (item.subMenu == nullptr && !mPick.empty() && item.text.toStdString() == mPick)
                    answer = item.itemID;
            }
            mMenus.push_back(shown);
            done(answer);
        });
    }
    void TearDown() override
    {
        MenuRunner::SetShower(mPrevious);
        mSelector.reset();
        MacroEngineTest::TearDown();
    }

    struct Menu
    {
        std::vector<std::string> subMenus;
        std::vector<std::string> items;
    };

    ParamSelector& Make(const std::string& source, int32_t mappingIndex, bool showPopup = true,
                        juce::Colour arrow = juce::Colour(0x00FFFFFFu))
    {
        ParamSelectorSettings settings;
        settings.paramName = source;
        settings.mappingIndex = mappingIndex;
        settings.showPopup = showPopup;
        settings.arrowColour = arrow;
        mSelector = std::make_unique<ParamSelector>("Selector", *mManager, settings);
        mSelector->setBounds(0, 0, 100, 30);
        return *mSelector;
    }
    void Click(const std::string& pick = {})
    {
        mPick = pick;
        const juce::MouseEvent event = Corvane::JuceCorvaneLib::DeclarativeUI::MakeDefaultMouseEvent(*mSelector);
        mSelector->mouseDown(event);
    }
    int32_t ChainTarget()
    {
        return mManager->ReadMappedTargetId(Id("Chain_Mapped1"), 0);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    MenuRunner::Shower mPrevious;
    std::vector<Menu> mMenus;
    std::string mPick;
    std::unique_ptr<ParamSelector> mSelector;
};

TEST_F(ParamSelectorTest, TheArrowIsLaidOutAtTheRightEdgeOnlyWithAColour)
{
    ParamSelector& plain = Make("ChainA", 0);
    plain.UpdateChildrenBounds();
    EXPECT_TRUE(plain.GetArrowPath().isEmpty());

    ParamSelector& selector = Make("ChainA", 0, true, juce::Colours::red);
    selector.UpdateChildrenBounds();
    EXPECT_FLOAT_EQ(selector.Text().GetBounds().getWidth(), 0.9f * 100.0f);
    EXPECT_EQ(selector.GetArrowPath().getBounds(), juce::Rectangle<float>(91.0f, 13.0f, 8.0f, 5.0f))
        << "the triangle (91, 13), (99, 13), (95, 18)";

    const auto arrowPixel = [&] {
        juce::Image image(juce::Image::ARGB, 100, 30, true);
        juce::Graphics g(image);
        selector.DrawOverChildren(g);
        return image.getPixelAt(95, 14);
    };
    EXPECT_EQ(arrowPixel(), juce::Colours::red);
    selector.SetParamDefined(false);
    EXPECT_EQ(arrowPixel().getAlpha(), 0) << "no arrow while no parameter is shown";
}

TEST_F(ParamSelectorTest, ClicksThatOpenNoMenu)
{
    // A disabled parent: nothing at all.
    juce::Component parent;
    ParamSelector& selector = Make("ChainA", 0);
    parent.addAndMakeVisible(selector);
    parent.setEnabled(false);
    Click();
    EXPECT_TRUE(mMenus.empty());
    parent.removeChildComponent(&selector);

    Make("ChainA", 0, false);
    Click();
    EXPECT_TRUE(mMenus.empty());
    EXPECT_TRUE(mLog.Contains("[param selector] do not show popup"));

    // A macro selector selects its macro.
    Make("Macro2_Value", -1);
    Click();
    EXPECT_TRUE(mMenus.empty());
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 1);

    // In mapping mode a single-mapping source that drives no macro only ends mapping mode.
    mManager->SetMappingEditParam(true);
    mManager->mAssignmentSource = Id("ChainA");
    Make("ChainA", 0);
    Click();
    EXPECT_TRUE(mMenus.empty());
    EXPECT_FALSE(mManager->mMappingInProgress);
}

TEST_F(ParamSelectorTest, TheMenuListsTheCandidatesPerSlotAndAssignsTheChoice)
{
    // "ChainB" shows what it drives; as a source of its own it has no slot of its own (-1).
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Target", 0, 0));
    ParamSelector& selector = Make("ChainA", 0);
    selector.SetText("Target");
    Click("Other");
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0].subMenus, (std::vector<std::string>{"Main", "Part 1", "Part 2"}));
    EXPECT_EQ(mMenus[0].items, (std::vector<std::string>{"Target *", "Other", "-", "Assign"}))
        << "a candidate with slot hint -1 is left out";
    EXPECT_TRUE(mLog.Contains("Slot id = 4294967295, should never happened"));
    EXPECT_EQ(selector.GetText(), "Other");
    EXPECT_EQ(ChainTarget(), static_cast<int32_t>(Id("Other")));
    EXPECT_TRUE(mLog.Contains("[param selector] update text to  Other"));

    // "-" clears the entry; the manager then writes the label of no target.
    Click("-");
    EXPECT_EQ(ChainTarget(), -1);
    EXPECT_TRUE(mLog.Contains("[param selector] reset"));
    selector.SetText("-");

    // Part 1 selected: no "Part 2", and no "Assign" while "Part 1" lists nothing.
    mManager->mSelectedSlot = 1;
    Click();
    EXPECT_EQ(mMenus.back().subMenus, (std::vector<std::string>{"Main", "Part 1"}));
    EXPECT_EQ(mMenus.back().items, (std::vector<std::string>{"Target", "Other", "- *"}));

    // A locked preset offers no "Assign".
    struct LockedPresets : FakePresetManager
    {
        bool IsCurrentPresetLocked() const override { return true; }
    } locked;
    mManager->mSelectedSlot = 0;
    mManager->mPresetManager = &locked;
    Click();
    mManager->mPresetManager = &mPresets;
    EXPECT_EQ(mMenus.back().items, (std::vector<std::string>{"Target", "Other", "- *"}));
}

TEST_F(ParamSelectorTest, AMacroSelectorWithoutAMacroGoesOnToTheMenu)
{
    mManager->SetSelectedMacroIndex(0);
    Make("ChainA", -1);
    Click();
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0].subMenus, (std::vector<std::string>{"Main", "Part 1", "Part 2"}));
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 0);

    // A single-mapping source that drives a macro selects that macro.
    if (mManager->AssignMappingByNames("ChainA", "Macro2_Value", 0, 0))
    {
        Click();
        EXPECT_EQ(mMenus.size(), 1u);
        EXPECT_EQ(mManager->GetSelectedMacroIndex(), 1);
    }
    else
        ADD_FAILURE() << "the fixture cannot map ChainA onto a macro";
}

TEST_F(ParamSelectorTest, ClearingItsSlotEmptiesTheSelector)
{
    ParamSelector& selector = Make("ChainA", 0);
    Click("Other");
    ASSERT_EQ(selector.GetText(), "Other");
    EXPECT_TRUE(mManager->ClearSlot(1, false));
    EXPECT_EQ(selector.GetText(), "Other") << "another slot's clearing leaves it";
    EXPECT_TRUE(mManager->ClearSlot(0, false));
    EXPECT_EQ(selector.GetText(), "");
}

TEST_F(ParamSelectorTest, AssignOnAnEmptyMainSelectorClearsTheEntryAndStartsAssigning)
{
    ParamSelector& selector = Make("ChainA", 0);
    Click("Other");
    ASSERT_EQ(ChainTarget(), static_cast<int32_t>(Id("Other")));
    selector.SetText("");
    Click("Assign");
    EXPECT_EQ(selector.GetText(), "");
    EXPECT_EQ(ChainTarget(), -1);
    EXPECT_EQ(mManager->mAssignmentSource, static_cast<int32_t>(Id("ChainA")));
}

TEST_F(ParamSelectorTest, CreationNeedsThePluginRootView)
{
    Corvane::JuceCorvaneLib::DeclarativeUI::SShared shared;
    Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent root("root");
    shared.mRootComponent = &root;
    try
    {
        delete ParamSelector::Create(nullptr, "Selector", *mManager, shared);
        FAIL() << "created";
    }
    catch (const Corvane::CException& error)
    {
        ExpectLocatedText(error.what(), "[ParamSelector] RootComponent should be a DevazViewComp",
                          "wrapperlib/src/GUI/ParamSelector");
    }
}

} // namespace

// The message area belongs to "sharedcomponents", not to the widget tags; its tooltip managers
// are kept by the builder itself, so that the action map holds only the document's actions,
// and go with the message area they show on. Their refresh tick on a component they do not
// watch, and the description texts the parameter manager writes into the message area.

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Gives each case a fresh root and a builder that builds into it; the cases pass their own XML.
// The JUCE initialiser is the first member, so it is destroyed last, after the builder and the
// components.
class MessageAreaManagers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
    }
    void TearDown() override
    {
        // The components go first, while the builder whose managers listen to them still exists.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(MessageAreaManagers, ActionsMayBearAnyTitleBesideTheMessageArea)
{
    // The two expressions bear the titles of the tooltip managers on purpose: if the managers were
    // filed in the action map under those names, the two would collide.
    ASSERT_TRUE(mBuilder->BuildText(R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1"/></sharedcomponents>
<components x="0" y="0" w="400" h="200"/>
<actions>
  <expression title="Message Manager Parameter Tooltips" type="int" evaluate="2+3"/>
  <expression title="Message Manager Text Tooltips" type="int" evaluate="2+3"/>
</actions></rootnode>)"))
        << mBuilder->GetLastError();
    const SShared& shared = mBuilder->GetShared();
    ASSERT_NE(shared.mParamTooltipManager, nullptr);
    ASSERT_NE(shared.mTextTooltipManager, nullptr);
    for (const char* title : {"Message Manager Parameter Tooltips", "Message Manager Text Tooltips"})
    {
        ISmartComponentListener* action = mBuilder->FindAction(title);
        ASSERT_NE(action, nullptr) << title;
        // The lookup has to give the expression and not the manager, so both manager pointers are
        // ruled out for each title.
        EXPECT_NE(action, static_cast<ISmartComponentListener*>(shared.mParamTooltipManager)) << title;
        EXPECT_NE(action, static_cast<ISmartComponentListener*>(shared.mTextTooltipManager)) << title;
    }
    // Managers stored in the map would raise the count or take the place of an expression.
    EXPECT_EQ(shared.mActions.size(), 2u) << "the managers are no actions";
    auto* area = dynamic_cast<JuceCorvaneLib::MessageManager*>(FindMessageArea(shared));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(shared.mParamTooltipManager->GetDisplay(), area);
    EXPECT_EQ(shared.mTextTooltipManager->GetDisplay(), area);
}

TEST_F(MessageAreaManagers, AFurtherDocumentAfterAStoppedBuildKeepsNoTraceOfTheUnattachedArea)
{
    // The build stops in the components, before the area is handed to its parent.
    EXPECT_FALSE(mBuilder->BuildText(R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1"/></sharedcomponents>
<components x="0" y="0" w="400" h="200"><nosuch title="n"/></components></rootnode>)"));
    // The failed build leaves the area and its manager in the shared state. This is checked first,
    // since otherwise the null checks after the second build would prove nothing.
    ASSERT_NE(FindMessageArea(mBuilder->GetShared()), nullptr);
    ASSERT_NE(mBuilder->GetShared().mParamTooltipManager, nullptr);

    const TempTree tree;
    const std::string further = tree.Touch(
        "further.xml", R"(<rootnode><components x="0" y="0" w="400" h="200">
<smartcomponent title="later" x="0" y="0" w="10" h="10"/></components></rootnode>)");
    // The same builder goes on with a document that has no shared components, so whatever is found
    // afterwards could come only from the first build.
    ASSERT_TRUE(mBuilder->BuildUIFromXML(further, nullptr)) << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("later"), nullptr);
    EXPECT_EQ(mBuilder->FindComponent(kMessageAreaName), nullptr) << "the deleted area is still registered";
    EXPECT_EQ(mBuilder->GetShared().mParamTooltipManager, nullptr);
    EXPECT_EQ(mBuilder->GetShared().mTextTooltipManager, nullptr);
    EXPECT_TRUE(mBuilder->GetShared().mActions.empty());
}

TEST_F(MessageAreaManagers, TheMessageAreaIsASharedComponentAndNoWidgetTag)
{
    EXPECT_FALSE(mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="400" h="200">
<messagemanager title="m" x="0" y="0" w="1" h="1"/></components></rootnode>)"));
    // The refusal has to name the tag and its title, so that an unrelated build error does not
    // pass for it.
    EXPECT_NE(mBuilder->GetLastError().find("(0) Node not existing messagemanager title = m"), std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_EQ(FindMessageArea(mBuilder->GetShared()), nullptr);
}

// ---- The tooltip managers' refresh tick and the description texts ----

const std::string kGui = R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1"/></sharedcomponents>
<components x="0" y="0" w="400" h="200">
  <autoscroll-label title="Toolbar_bottom_Description" x="0" y="180" w="400" h="20"/>
</components></rootnode>)";

/// A view on the continuous table parameter 100 whose description text is given.
class DescribedView : public SmartComponent, public IViewControlled
{
public:
    // The view passes itself as the owning component too, so tooltip settings are read from this
    // object.
    DescribedView(IParameterControllerGenerator* generator, const std::string& name, std::string description)
        : SmartComponent(name), IViewControlled(generator, kFakeContinuousId, this), mDescription(std::move(description))
    {
    }
    void UpdateViewFromModel(std::int32_t) override {}
    // Returns a reference, so the text is a member that lives as long as the view.
    const std::string& GetParamTextProperty(std::int32_t) override { return mDescription; }

private:
    std::string mDescription;
};

/// The message area with a description label, built before each case.
class TooltipManagers : public MessageAreaManagers
{
protected:
    // The base set-up comes first because it creates the builder used here.
    void SetUp() override
    {
        MessageAreaManagers::SetUp();
        ASSERT_TRUE(mBuilder->BuildText(kGui)) << mBuilder->GetLastError();
        mArea = dynamic_cast<JuceCorvaneLib::MessageManager*>(FindMessageArea(mBuilder->GetShared()));
        ASSERT_NE(mArea, nullptr);
        mLabel = dynamic_cast<AutoScrollLabel*>(mBuilder->FindComponent("Toolbar_bottom_Description"));
        ASSERT_NE(mLabel, nullptr);
    }

    // Both pointers belong to the component tree and dangle once TearDown has deleted the root's
    // children.
    JuceCorvaneLib::MessageManager* mArea = nullptr;
    AutoScrollLabel* mLabel = nullptr;
};

/// The lines that carry the missing-component error, filed under the tooltip source.
int MissingLines(LogCapture& log, const std::string& component)
{
    // Matches the whole tail of a log line, with any number after "Tooltip:" and the line's own
    // newline before the end. The component name goes in unescaped, so it must hold no regex
    // characters.
    const std::regex line(R"(\| gui +\| error +\| Tooltip:[0-9]+ \[timerCallback\] Component )" + component +
                          " not found in map, should never happen\n$");
    int count = 0;
    for (const std::string& text : log.Lines())
    {
        if (std::regex_search(text, line))
        {
            ++count;
        }
    }
    return count;
}

TEST_F(TooltipManagers, ATickOnAComponentOutsideTheMapLogsItShowsNothingAndKeepsTheRefresh)
{
    struct Case
    {
        const char* manager;
        std::function<juce::Timer&(SShared&, SmartComponent&)> touch; // makes the stranger current
    };
    // Both managers go through the same steps. Each entry returns its manager as a plain timer,
    // which is all the loop needs.
    const Case cases[] = {
        {"text",
         [](SShared& shared, SmartComponent& c) -> juce::Timer& {
             shared.mTextTooltipManager->onSmartComponentDoubleClicked(&c, MouseOn(c, {1, 1}, {1, 1}));
             return *shared.mTextTooltipManager;
         }},
        {"parameter",
         [](SShared& shared, SmartComponent& c) -> juce::Timer& {
             shared.mParamTooltipManager->onSmartComponentDoubleClicked(&c, MouseOn(c, {1, 1}, {1, 1}));
             return *shared.mParamTooltipManager;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.manager);
        // Never registered with a manager, so the lookup for it fails.
        SmartComponent stranger("Stranger");
        stranger.setSize(10, 10);
        LogCapture log({"gui"});
        juce::Timer& refresh = c.touch(mBuilder->GetShared(), stranger);
        // The double click already runs the lookup once, hence one line before the first tick.
        EXPECT_EQ(MissingLines(log, "Stranger"), 1) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(mLabel->GetText(), "") << "nothing is shown";
        EXPECT_TRUE(refresh.isTimerRunning());
        EXPECT_EQ(refresh.getTimerInterval(), 50);
        // Called by hand in place of waiting for 50 ms; the failed lookup must neither stop the
        // timer nor change its interval.
        refresh.timerCallback();
        EXPECT_EQ(MissingLines(log, "Stranger"), 2) << "again on each tick";
        EXPECT_EQ(refresh.getTimerInterval(), 50);
        // The manager still has the stranger as its current component, and the stranger is
        // destroyed at the end of this round, so the refresh must not go on.
        refresh.stopTimer();
    }
}

TEST_F(TooltipManagers, TheDescriptionModesReadTheViewsDescriptionText)
{
    ParamTooltipManager& params = *mBuilder->GetShared().mParamTooltipManager;
    DescribedView view(mBuilder.get(), "Cutoff", "Sets the cut");
    ParametersAttributes attributes;
    ParamTooltipManager::AddComponent(&view, view, &params, attributes);
    // The expected texts are built from the view's own name and value, so the case does not depend
    // on how the parameter table words them.
    const std::string name = view.GetTooltipName(-1);
    const std::string value = view.GetParamValueText(-1);
    // With an empty value the mode 2 text would not show where the value belongs.
    ASSERT_FALSE(value.empty());

    struct Case
    {
        int mode;
        std::string expected;
    };
    const Case cases[] = {
        {0, name},
        {1, name + ": Sets the cut"},                   // the description rows in place of the values
        {2, name + ": " + value + " [Sets the cut]"},   // the values, the description after them
    };
    for (const Case& c : cases)
    {
        mArea->SetShowDescription(c.mode);
        // A double click shows the text at once, without a delay to wait for.
        params.onSmartComponentDoubleClicked(&view, MouseOn(view, {1, 1}, {1, 1}));
        EXPECT_EQ(mLabel->GetText(), c.expected) << "mode " << c.mode;
        // Hides the text so that the next mode starts from an empty label; the last call also lets
        // go of the view before it is destroyed.
        params.HideTooltip(0);
    }
}

} // namespace

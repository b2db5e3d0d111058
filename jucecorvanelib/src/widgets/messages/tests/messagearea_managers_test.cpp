// The message area belongs to "sharedcomponents", not to the widget tags; its tooltip managers
// are kept by the builder itself, so that the action map holds only the document's actions,
// and go with the message area they show on.

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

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
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(MessageAreaManagers, ActionsMayBearAnyTitleBesideTheMessageArea)
{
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
        EXPECT_NE(action, static_cast<ISmartComponentListener*>(shared.mParamTooltipManager)) << title;
        EXPECT_NE(action, static_cast<ISmartComponentListener*>(shared.mTextTooltipManager)) << title;
    }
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
    ASSERT_NE(FindMessageArea(mBuilder->GetShared()), nullptr);
    ASSERT_NE(mBuilder->GetShared().mParamTooltipManager, nullptr);

    const TempTree tree;
    const std::string further = tree.Touch(
        "further.xml", R"(<rootnode><components x="0" y="0" w="400" h="200">
<smartcomponent title="later" x="0" y="0" w="10" h="10"/></components></rootnode>)");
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
    EXPECT_NE(mBuilder->GetLastError().find("(0) Node not existing messagemanager title = m"), std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_EQ(FindMessageArea(mBuilder->GetShared()), nullptr);
}

} // namespace

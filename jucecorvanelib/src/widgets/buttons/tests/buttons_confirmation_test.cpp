// The confirmation button: a press only opens the shared popup as a warning; "Cancel" leaves
// everything as it was, "Ok" replays the press and its release in one gesture, as a direct click
// would; a button deleted while the popup is open is left alone by the popup's callbacks.

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
using Journal = std::vector<std::string>;

const std::string kPopup =
    "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
    "<label title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
    "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"100\"/>"
    "<ibutton title=\"MessagePopup Buttons 1\" x=\"20\" y=\"160\" w=\"80\" h=\"30\"/>"
    "<ibutton title=\"MessagePopup Buttons 2\" x=\"120\" y=\"160\" w=\"80\" h=\"30\"/>"
    "</message-popup>";

class ConfirmationButtonTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = {0, 0.0f, "Reset All"};
    }
    ConfirmationButton& BuildButton(const std::string& attributes)
    {
        Reset();
        mBuilder->mParams[7].mValue = 0.0f;
        if (!Build("<confirmationbutton title=\"c\" x=\"0\" y=\"250\" w=\"40\" h=\"20\" param=\"7\" " + attributes +
                   "/>" + kPopup))
            throw std::runtime_error(mBuilder->GetLastError());
        mBuilder->Take();
        return Get<ConfirmationButton>("c");
    }
    MessagePopup& Popup() { return Get<MessagePopup>("MessagePopup"); }
};

TEST_F(ConfirmationButtonTest, APressOnlyAsksAndCancelChangesNothing)
{
    ConfirmationButton& button = BuildButton("info-text=\"Every setting goes back to its default.\"");
    EXPECT_EQ(button.GetPopup(), &Popup());
    test::ClickCounter clicks;
    button.AddListener(&clicks);
    Click(button);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitleComponent()->GetText(), "Warning");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Every setting goes back to its default.");
    EXPECT_TRUE(Popup().GetMessageComponent()->isVisible());
    EXPECT_EQ(Popup().GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_EQ(Popup().GetButtonComponent(1)->GetText(), "Cancel");
    EXPECT_TRUE(Popup().GetButtonComponent(1)->isVisible());
    EXPECT_TRUE(button.HasPendingPress());

    Click(*Popup().GetButtonComponent(1));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(button.HasPendingPress()) << "Cancel leaves the press stored";
    EXPECT_TRUE(mBuilder->Take().empty()) << "no gesture, no write";
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(clicks.mClicks, 0);
    button.RemoveListener(&clicks);

    ConfirmationButton& plain = BuildButton("");
    Click(plain);
    EXPECT_FALSE(Popup().GetMessageComponent()->isVisible()) << "no info text: no message";
}

TEST_F(ConfirmationButtonTest, OkReplaysThePressInOneGesture)
{
    struct Case
    {
        const char* attributes;
        Journal journal;
        bool on;
    };
    const Case cases[] = {
        {"", {"begin 7", "set 7 1.00", "end 7"}, true},
        {"istrigonmousedown=\"0\"", {"begin 7", "set 7 1.00", "end 7"}, true},
        {"monostable=\"1\"", {"begin 7", "set 7 1.00", "set 7 0.00", "end 7"}, false},
    };
    for (const Case& c : cases)
    {
        ConfirmationButton& button = BuildButton(c.attributes);
        EXPECT_TRUE(button.IsTriggerOnMouseDown()) << c.attributes;
        test::ClickCounter clicks;
        button.AddListener(&clicks);
        Click(button);
        ASSERT_TRUE(Popup().isVisible());
        Click(*Popup().GetButtonComponent(0));
        EXPECT_FALSE(Popup().isVisible());
        EXPECT_EQ(mBuilder->Take(), c.journal) << c.attributes;
        EXPECT_EQ(button.GetToggleState(), c.on) << c.attributes;
        EXPECT_EQ(clicks.mClicks, 1) << c.attributes;
        EXPECT_FALSE(button.HasPendingPress());
        button.RemoveListener(&clicks);
    }
}

TEST_F(ConfirmationButtonTest, APressTakenByMidiLearnWritesNothing)
{
    ConfirmationButton& button = BuildButton("");
    Click(button);
    mBuilder->mTakesPress = true;
    int ups = 0;
    boost::signals2::scoped_connection up = test::ListenTo<void()>(button, "MouseUpVoid", [&ups] { ++ups; });
    Click(*Popup().GetButtonComponent(0));
    EXPECT_TRUE(mBuilder->Take().empty());
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(ups, 1) << "the release's own handling still runs";
    EXPECT_FALSE(button.HasPendingPress());
}

TEST_F(ConfirmationButtonTest, ADisabledButtonAsksNothing)
{
    ConfirmationButton& button = BuildButton("");
    button.setEnabled(false);
    Click(button);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(button.HasPendingPress());
}

TEST_F(ConfirmationButtonTest, ThePopupsCallbackOutlivesADeletedButton)
{
    ConfirmationButton& button = BuildButton("");
    Click(button);
    ASSERT_TRUE(Popup().isVisible());
    auto* components = dynamic_cast<SmartComponent*>(button.getParentComponent());
    ASSERT_NE(components, nullptr);
    components->DeleteChild(&button);
    Click(*Popup().GetButtonComponent(0));
    EXPECT_FALSE(Popup().isVisible()) << "the popup still closes";
    EXPECT_TRUE(mBuilder->Take().empty());
}

TEST_F(ConfirmationButtonTest, WithoutTheSharedPopupTheGuiFails)
{
    Reset();
    EXPECT_FALSE(Build("<confirmationbutton title=\"c\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"7\"/>"));
    EXPECT_NE(mBuilder->GetLastError().find("Mandatory component MessagePopup not found."), std::string::npos)
        << mBuilder->GetLastError();
    Reset();
    EXPECT_FALSE(Build("<confirmationbutton title=\"c\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"7\"/>"
                       "<label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"));
    EXPECT_NE(mBuilder->GetLastError().find("Mandatory component MessagePopup has wrong type."), std::string::npos)
        << mBuilder->GetLastError();
}

} // namespace

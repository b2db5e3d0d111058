// The sound-design tips menu: its items and ticks, each choice on the two switches, the
// confirmed and the cancelled removal, a dismissed menu, and the watched button's hover.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/patterns/HighlightMenu.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <gtest/gtest.h>

#include <optional>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Exercises HighlightMenu without opening a real popup window: the fixture installs its own shower
// in MenuRunner, which writes the offered items down as text and answers at once with a choice set
// beforehand. Choose stores that answer and then clicks the menu, so the parameters, the message
// popup or the emitted signals can be checked as soon as it returns. Make builds one document
// holding the menu, a button for it to watch and a popup with two buttons. The tip switches and
// the hover value are ordinary parameters, read back by id.
constexpr std::int32_t kMenuOn = 2300;
constexpr std::int32_t kMenuEdit = 2301;
constexpr std::int32_t kMenuHover = 2302;

std::string MinimalPopup()
{
    const auto child = [](const std::string& suffix, const std::string& tag, const std::string& y) {
        return "<" + tag + " title=\"MessagePopup " + suffix + "\" x=\"10\" y=\"" + y + "\" w=\"100\" h=\"20\"/>";
    };
    return "<message-popup title=\"MessagePopup\" x=\"0\" y=\"100\" w=\"200\" h=\"150\">" +
           child("Title", "label", "0") + child("Message", "label", "30") + child("Buttons 1", "ibutton", "100") +
           child("Buttons 2", "ibutton", "125") + "</message-popup>";
}

class HighlightMenuTest : public PadChainGui
{
protected:
    HighlightMenuTest()
    {
        AddContinuous(kMenuOn, "On");
        AddContinuous(kMenuEdit, "Edit");
        AddContinuous(kMenuHover, "Hover");
        MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                     std::function<void(int)> done) {
            mShown.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                // A header is written as "# text", a separator as "--" and an ordinary entry as
                // its id and text, with " [x]" when ticked. Item 1 ticked thus reads "1 Show Tips
                // [x]".
                mShown.push_back(item.isSectionHeader ? "# " + item.text.toStdString()
                                 : item.isSeparator   ? std::string("--")
                                                      : std::to_string(item.itemID) + " " + item.text.toStdString() +
                                                          (item.isTicked ? " [x]" : ""));
            }
            // The callback runs before the shower returns, so the choice has taken effect when the
            // click ends. No answer becomes 0, the result JUCE gives for a dismissed menu; item
            // ids therefore start at 1.
            done(mAnswer.value_or(0));
        });
    }
    // The installed lambda holds this fixture's pointer and the hook is static, so it is emptied
    // here; otherwise the next menu opened would call into a destroyed fixture.
    ~HighlightMenuTest() override { MenuRunner::SetShower({}); }

    static std::string Elements(const std::string& watched, bool withPopup)
    {
        // The parameter ids are spelled out as text and must stay equal to the three constants at
        // the top. The watched button stands after the menu in the document, so it does not exist
        // yet when the menu's own element is read.
        return "<highlightmenu title=\"hm\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" button=\"" + watched + "\">"
               "<multiple_params title=\"highlight-on\" param=\"2300\"/>"
               "<multiple_params title=\"highlight-edit\" param=\"2301\"/>"
               "<multiple_params title=\"highlight-hover\" param=\"2302\"/></highlightmenu>"
               "<button title=\"tips\" x=\"50\" y=\"0\" w=\"40\" h=\"20\"/>" +
               (withPopup ? MinimalPopup() : std::string());
    }
    HighlightMenu& Make(const std::string& watched = "tips")
    {
        BuildOrFail(Elements(watched, true));
        return Find<HighlightMenu>("hm");
    }
    void Choose(HighlightMenu& menu, std::optional<int> item)
    {
        // Set before the press, because the shower reads it while the mouse event is still being
        // handled.
        mAnswer = item;
        menu.mouseDown(At(menu, 5, 5, 5, 5));
        menu.mouseUp(At(menu, 5, 5, 5, 5));
    }
    DeclarativeUI::IMessagePopup& Popup() { return Find<DeclarativeUI::IMessagePopup>("MessagePopup"); }

    std::optional<int> mAnswer;
    Journal mShown;
};

TEST_F(HighlightMenuTest, EachChoiceSwitchesTheTips)
{
    HighlightMenu& menu = Make();
    struct Case
    {
        float on, edit;
        std::optional<int> choice;
        float onAfter, editAfter;
    };
    for (const Case& c : {
             // Choice 1 flips the tips, and 0.5 still counts as off: it goes to 1, while 1.0 goes
             // to 0. Choice 2 flips editing; turning it on pulls the tips on too (0, 0 becomes 1,
             // 1), turning it off leaves them as they were. The last case dismisses the menu with
             // both at 1.
             Case{1.0f, 0.0f, 1, 0.0f, 0.0f},
             Case{0.5f, 0.0f, 1, 1.0f, 0.0f},
             Case{0.0f, 0.0f, 2, 1.0f, 1.0f},
             Case{0.0f, 1.0f, 2, 0.0f, 0.0f},
             Case{1.0f, 1.0f, std::nullopt, 1.0f, 1.0f},
         })
    {
        SetFromModel(kMenuOn, c.on);
        SetFromModel(kMenuEdit, c.edit);
        Choose(menu, c.choice);
        EXPECT_FLOAT_EQ(Value(kMenuOn), c.onAfter) << c.on << " " << c.edit << " choice " << c.choice.value_or(0);
        EXPECT_FLOAT_EQ(Value(kMenuEdit), c.editAfter) << c.on << " " << c.edit << " choice " << c.choice.value_or(0);
    }
    // Each opening clears mShown, so this is the menu of the last case, where both switches were 1
    // and both entries are ticked.
    EXPECT_EQ(mShown, (Journal{"# Sound Design Tips", "1 Show Tips [x]", "2 (Advanced) Edit Tips [x]", "--",
                               "3 Remove All"}));
}

TEST_F(HighlightMenuTest, RemoveAllAsksFirstAndOkEmitsOnce)
{
    HighlightMenu& menu = Make();
    DeclarativeUI::SignalRecorder recorder;
    recorder.Connect(menu, "RemoveAll");
    Choose(menu, HighlightMenu::kRemoveAll);
    DeclarativeUI::IMessagePopup& popup = Popup();
    EXPECT_TRUE(popup.GetOwnerComponent()->isVisible());
    EXPECT_EQ(popup.GetTitle(), "Delete");
    EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Ok");
    EXPECT_EQ(popup.GetButtonComponent(1)->GetText(), "Cancel");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(),
              "Are you sure you want to remove all Sound Design Tips from this preset?");
    popup.OnButtonClicked(popup.GetButtonComponent(1));
    EXPECT_TRUE(recorder.events.empty()) << "Cancel removes nothing";
    // Asked a second time, since Cancel answered the first request. The recorder stays connected
    // throughout, so exactly one event proves both that Cancel emitted nothing and that Ok emitted
    // once.
    Choose(menu, HighlightMenu::kRemoveAll);
    popup.OnButtonClicked(popup.GetButtonComponent(0));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"RemoveAll"}));
}

TEST_F(HighlightMenuTest, TheWatchedButtonsHoverAndClickReachTheHoverParameter)
{
    HighlightMenu& menu = Make();
    DeclarativeUI::SmartComponent& tips = Find<DeclarativeUI::SmartComponent>("tips");
    ASSERT_EQ(menu.GetWatchedComponent(), &tips);
    DeclarativeUI::SignalRecorder recorder;
    recorder.Connect(menu, "DiscreteParameterValueChanged");
    tips.mouseEnter(At(tips, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(kMenuHover), 1.0f);
    // x = 50 lies outside the 40 wide button, as it would when the pointer really leaves.
    tips.mouseExit(At(tips, 50, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(kMenuHover), 0.0f);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"DiscreteParameterValueChanged(1)", "DiscreteParameterValueChanged(0)"}));
    // 0.75 is neither the 1 of an enter nor the 0 of an exit, so finding it in the hover parameter
    // shows that the value itself is copied, not an on/off state.
    SetFromModel(kMenuOn, 0.75f);
    menu.onSmartComponentClicked(&tips, At(tips, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(kMenuHover), 0.75f) << "a click copies the tips' state";
    ExpectLocatedText(Build("<highlightmenu title=\"hm\" button=\"tips\"><multiple_params title=\"highlight-on\" "
                            "param=\"2300\"/></highlightmenu>"),
                      "hm: Missing required parameter .", "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList");
}

TEST_F(HighlightMenuTest, AWatchedButtonDeletedFirstIsForgotten)
{
    HighlightMenu& menu = Make();
    DeclarativeUI::SmartComponent& tips = Find<DeclarativeUI::SmartComponent>("tips");
    auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(tips.getParentComponent());
    ASSERT_NE(parent, nullptr);
    // From here on the tips reference dangles; only the menu may be asked about the button.
    parent->DeleteChild(&tips);
    EXPECT_EQ(menu.GetWatchedComponent(), nullptr);
    // The menu goes afterwards without reaching the deleted button.
    auto* menuParent = dynamic_cast<DeclarativeUI::SmartComponent*>(menu.getParentComponent());
    ASSERT_NE(menuParent, nullptr);
    menuParent->DeleteChild(&menu);
}

TEST_F(HighlightMenuTest, AnUnknownButtonIsNotWatchedAndAMissingPopupIsRefused)
{
    HighlightMenu& menu = Make("nobody");
    EXPECT_EQ(menu.GetWatchedComponent(), nullptr);
    DeclarativeUI::SmartComponent& tips = Find<DeclarativeUI::SmartComponent>("tips");
    // A value that neither entering (1) nor leaving (0) would write, so any tracking would show.
    SetFromModel(kMenuHover, 0.25f);
    tips.mouseEnter(At(tips, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(kMenuHover), 0.25f) << "no hover tracking";
    EXPECT_NE(Build(Elements("tips", false)).find("MessagePopup"), std::string::npos);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test

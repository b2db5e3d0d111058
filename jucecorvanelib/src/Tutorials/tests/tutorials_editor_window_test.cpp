// The tutorial editor's window on a temporary resources tree with the real controller over the
// player's GUI: the content's layout and its step list (painted into images), the flat button
// look, the step panel's modes, texts, titles and signal slots, and the toolbar's menu, prompts,
// exports, run and migration through the menu and file-chooser seams, with the file-system
// errors of the controller shown and nothing lost.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"

#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlTools.h"
#include "platform/linux/KnownFolders.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::TutoEditor;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{

void Drain()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

/// A click as JUCE delivers it (toggling first when the button toggles), then the messages it
/// posted.
void Click(juce::Button& button)
{
    button.triggerClick();
    Drain();
}

class TutoEditorWindowTest : public test::TutoPlayerFixture
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mTree.MakeDir("preset");
        WriteTutorial("1_Three", R"(<screen cond="next" title="A"></screen><screen cond="next" title="B"></screen>)"
                                 R"(<screen cond="next" title="C"></screen>)");
        WriteTutorial("2_One", R"(<screen cond="next" title="Only"></screen>)");
        ASSERT_TRUE(Build(R"(<smartcomponent title="Toolbar_Container" x="0" y="0" w="400" h="40"/>
                             <smartcomponent title="Main Viewport" x="0" y="60" w="400" h="200"/>
                             <smartcomponent title="Knob" x="100" y="100" w="20" h="20"/>
                             <button title="A" x="200" y="100" w="20" h="20"/>
                             <button title="B" x="230" y="100" w="20" h="20"/>)"))
            << mBuilder->GetLastError();
        mPreviousShower = MenuRunner::SetShower(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                   std::function<void(int)> done) {
                mMenu = Items(menu);
                mMenuOptions = options;
                const int answer = mAnswers.empty() ? 0 : mAnswers.front();
                if (!mAnswers.empty())
                    mAnswers.erase(mAnswers.begin());
                done(answer);
            });
        mPreviousChooser = FileChooserRunner::SetChooser(
            [this](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
                mRequests.push_back(request);
                if (mChosen.empty())
                    return false;
                results.add(juce::File(mChosen));
                return true;
            });
        Open(true);
    }
    void TearDown() override
    {
        mContent.reset();
        mBuilder->SetTutoEditorListener(nullptr);
        mController.reset();
        MenuRunner::SetShower(mPreviousShower);
        FileChooserRunner::SetChooser(mPreviousChooser);
    }

    void Open(bool migration, IPresetManager* manager = nullptr, TutorialAction* player = nullptr)
    {
        mContent.reset();
        // As the window's closing does: the builder lets the old controller go before it dies.
        mBuilder->SetTutoEditorListener(nullptr);
        mController = std::make_unique<TutoEditorController>(manager != nullptr ? manager : &mManager,
                                                             player != nullptr ? player : &Player(), &mZones,
                                                             mBuilder->GetShared(), migration);
        mBuilder->SetTutoEditorListener(mController.get());
        mContent = std::make_unique<ContentWindow>(*mController);
        mContent->setSize(900, 600);
        Drain();
    }

    /// The menu's entries, sub-menus as "Name>" followed by their entries and "<".
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSeparator)
                items.emplace_back("-");
            else if (item.subMenu != nullptr)
            {
                items.push_back(item.text.toStdString() + ">");
                for (const std::string& sub : Items(*item.subMenu))
                    items.push_back(sub);
                items.emplace_back("<");
            }
            else
                items.push_back(item.text.toStdString() + "=" + std::to_string(item.itemID));
        }
        return items;
    }
    /// Opens the toolbar's menu and chooses `id`.
    void Choose(int id)
    {
        mAnswers = {id};
        Click(Toolbar().GetMenuButton());
    }
    /// Loads a tutorial through the menu's "Load" entry.
    void LoadFromMenu(const std::string& name)
    {
        const std::vector<std::string> names = Player().GetTutoNames();
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end());
        Choose(TutoEditorToolbar::kLoadFirst + static_cast<int>(it - names.begin()));
    }
    TutoEditorToolbar& Toolbar() { return mContent->GetToolbar(); }
    TutoStepEditor& Panel() { return mContent->GetStepEditor(); }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const StepController& step : mController->GetSteps())
            titles.push_back(step.mTitle);
        return titles;
    }
    std::string Folder() const { return mTree.Path(kTutorialsSubfolder); }
    juce::Image Paint(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    TutoZoneSelection mZones{"Zones"};
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
    MenuRunner::Shower mPreviousShower;
    FileChooserRunner::Chooser mPreviousChooser;
    std::vector<int> mAnswers;
    std::vector<std::string> mMenu;
    juce::PopupMenu::Options mMenuOptions;
    std::vector<FileChooserRunner::Request> mRequests;
    std::string mChosen;
};

// ---- the content and its step list --------------------------------------------------------

TEST_F(TutoEditorWindowTest, TheContentLaysOutItsRegionsAndAListOfOneItemPerStep)
{
    LoadFromMenu("1_Three");
    ASSERT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Toolbar().getBounds(), juce::Rectangle<int>(0, 0, 300, 30));
    EXPECT_EQ(mContent->GetViewport().getBounds(), juce::Rectangle<int>(0, 30, 280, 540));
    EXPECT_EQ(mContent->GetList().getHeight(), 105) << "35 per step";
    EXPECT_EQ(mContent->GetList().getWidth(), 260);
    const std::vector<TutoStepItem*> items = mContent->GetItems();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->getBounds(), juce::Rectangle<int>(20, 35 * i, 240, 35));
    EXPECT_EQ(items[1]->getName(), "Step 2");
    EXPECT_EQ(items[1]->GetNumberLabel().getText(), "Step 2: ");
    EXPECT_EQ(items[1]->GetTitleLabel().getText(), "B");
    // The buttons are w/9 - 20 wide, side by side from x 20.
    EXPECT_EQ(mContent->GetNewStepButton().getBounds(), juce::Rectangle<int>(20, 570, 80, 30));
    EXPECT_EQ(mContent->GetMoveUpButton().getBounds(), juce::Rectangle<int>(100, 570, 80, 30));
    EXPECT_EQ(mContent->GetMoveDownButton().getBounds(), juce::Rectangle<int>(180, 570, 80, 30));
    EXPECT_EQ(Panel().getBounds(), juce::Rectangle<int>(300, 0, 600, 600));
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(items[0]->IsCurrent());

    const juce::Image picture = Paint(*mContent);
    KeepWidgetSnapshot(picture, "tuto_editor_content");
    EXPECT_EQ(picture.getPixelAt(5, 580), juce::Colour(0xFF1b1b20)) << "the background left of the buttons";
    EXPECT_EQ(picture.getPixelAt(100, 30 + 35 + 17), juce::Colour(0xFF27272d)) << "an item's normal colour";
    EXPECT_EQ(picture.getPixelAt(20, 30 + 17), juce::Colour(0xFF007491)) << "the current item's outline";

    Click(mContent->GetNewStepButton());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", kNewStepTitle, "B", "C"}));
    EXPECT_EQ(mContent->GetItems().size(), 4u);
    EXPECT_EQ(mContent->GetList().getHeight(), 140);
    Click(mContent->GetMoveDownButton());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", kNewStepTitle, "C"}));
    EXPECT_EQ(mContent->GetItems()[2]->GetTitleLabel().getText(), kNewStepTitle);
    Click(mContent->GetMoveUpButton());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", kNewStepTitle, "B", "C"}));

    // The buttons' colours and flat look, the list's thin scroll bar.
    TutoStepItem& item = *mContent->GetItems()[3];
    struct Look
    {
        juce::Button* button;
        juce::Colour normal;
        std::optional<juce::Colour> on;
    };
    const Look looks[] = {
        {&mContent->GetNewStepButton(), juce::Colour(0xFF008000), juce::Colour(0xFF008000)},
        {&mContent->GetMoveUpButton(), juce::Colour(0xFF00008B), std::nullopt},
        {&mContent->GetMoveDownButton(), juce::Colour(0xFF00008B), std::nullopt},
        {&item.GetRemoveButton(), juce::Colour(0xFF8B0000), juce::Colour(0xFF8B0000)},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.button->getButtonText());
        EXPECT_EQ(look.button->findColour(juce::TextButton::buttonColourId), look.normal);
        if (look.on)
            EXPECT_EQ(look.button->findColour(juce::TextButton::buttonOnColourId), *look.on);
        EXPECT_NE(dynamic_cast<TELookAndFeel*>(&look.button->getLookAndFeel()), nullptr);
    }
    EXPECT_EQ(mContent->GetViewport().getScrollBarThickness(), 5);

    // An item's own layout, and its hover colour over the normal one.
    const int w = item.getWidth();
    EXPECT_EQ(item.GetNumberLabel().getBounds(), juce::Rectangle<int>(20, 7, 50, 20));
    EXPECT_EQ(item.GetTitleLabel().getBounds(), juce::Rectangle<int>(90, 7, std::min(w / 2, 400), 20));
    EXPECT_EQ(item.GetRemoveButton().getBounds(), juce::Rectangle<int>(w - 70, 7, 50, 20));
    const juce::MouseEvent over = DeclarativeUI::MouseOn(item, {10.0f, 17.0f}, {10.0f, 17.0f}, {});
    item.mouseEnter(over);
    EXPECT_EQ(Paint(item).getPixelAt(10, 17), juce::Colour(0xFF47474d)) << "hovered";
    item.mouseExit(over);
    EXPECT_EQ(Paint(item).getPixelAt(10, 17), juce::Colour(0xFF27272d)) << "left again";
}

// The window can go with the GUI (its toolbar destroyed by a rebuild) before it unsets its
// controller: the builder then treats the controller as gone, and the next one is set over it
// without the stale one being touched (AddressSanitizer reports the use otherwise).
TEST_F(TutoEditorWindowTest, AControllerDestroyedWithoutBeingUnsetIsForgottenByTheBuilder)
{
    mContent.reset();
    mController.reset();
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);

    auto next = std::make_unique<TutoEditorController>(&mManager, &Player(), &mZones, mBuilder->GetShared(), false);
    mBuilder->SetTutoEditorListener(next.get());
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), next.get());
    mBuilder->SetTutoEditorListener(nullptr);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);
}

TEST_F(TutoEditorWindowTest, WithoutAnOpenTutorialTheListIsEmptyAndThePanelAndButtonsAreHidden)
{
    EXPECT_FALSE(mController->IsLoaded());
    EXPECT_EQ(mContent->GetList().getHeight(), 0);
    EXPECT_TRUE(mContent->GetItems().empty());
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &Panel(), &mContent->GetNewStepButton(), &mContent->GetMoveUpButton(), &mContent->GetMoveDownButton()})
        EXPECT_FALSE(hidden->isVisible());
    LoadFromMenu("2_One");
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(mContent->GetList().getHeight(), 35);
    // Deleting it closes it; the prompt's end shows the (empty) step panel again, not the buttons.
    Choose(TutoEditorToolbar::kMenuDelete);
    Click(Toolbar().GetYesButton());
    EXPECT_EQ(mContent->GetList().getHeight(), 0);
    EXPECT_FALSE(mController->IsLoaded());
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_FALSE(mContent->GetNewStepButton().isVisible());
}

// Back in normal mode the toolbar shows the step panel, the list and "Save" whatever is open.
TEST_F(TutoEditorWindowTest, ThePromptsEndShowingTheStepPanelEvenWithoutAnOpenTutorial)
{
    ASSERT_FALSE(mController->IsLoaded());
    ASSERT_FALSE(Panel().isVisible());
    Choose(TutoEditorToolbar::kMenuNew);
    EXPECT_FALSE(Panel().isVisible());
    Click(Toolbar().GetCancelButton());
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(mContent->GetViewport().isVisible());
    EXPECT_TRUE(Toolbar().GetSaveButton().isVisible());
    EXPECT_FALSE(mController->IsLoaded());

    // Its controls change nothing without a step.
    Click(Panel().GetAddButton());
    Click(Panel().GetPresetButton());
    Click(Panel().GetZonesButton());
    Click(Panel().GetZonesButton());
    EXPECT_TRUE(mController->GetSteps().empty());
    EXPECT_TRUE(Panel().GetRows().empty());
}

TEST_F(TutoEditorWindowTest, ItemsShowFiftyCharactersOfATitleWithoutLineFeedsAndAClickMakesTheirStepCurrent)
{
    const std::string eighty(80, 'x');
    WriteTutorial("3_Long", "<screen cond=\"next\" title=\"" + eighty +
                                "\"></screen><screen cond=\"next\" title=\"two&#10;lines\"></screen>");
    Player().ReloadTutos(mBuilder->GetShared());
    LoadFromMenu("3_Long");
    std::vector<TutoStepItem*> items = mContent->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetTitleLabel().getText(), juce::String(std::string(50, 'x')));
    EXPECT_EQ(items[1]->GetTitleLabel().getText(), "twolines");

    Click(*items[1]);
    items = mContent->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->IsCurrent());
    EXPECT_TRUE(items[1]->IsCurrent());
    EXPECT_EQ(mController->GetCurrentStep()->mIndex, items[1]->GetStepIndex());
    const juce::Image picture = Paint(*items[1]);
    EXPECT_EQ(picture.getPixelAt(0, 17), juce::Colour(0xFF007491)) << "outlined";
    EXPECT_EQ(picture.getPixelAt(1, 17), juce::Colour(0xFF007491)) << "2 pixels";
    EXPECT_EQ(picture.getPixelAt(2, 17), juce::Colour(0xFF27272d));
    EXPECT_EQ(Paint(*items[0]).getPixelAt(0, 17), juce::Colour(0xFF27272d)) << "no longer outlined";

    Click(items[0]->GetRemoveButton());
    EXPECT_EQ(mController->GetSteps().size(), 1u);
    EXPECT_EQ(mContent->GetItems().size(), 1u);
}

// ---- the flat look ---------------------------------------------------------------------------

/// Colours whose channels differ by at most 2 (blending rounds).
::testing::AssertionResult Near(juce::Colour actual, juce::Colour expected)
{
    const auto channel = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 2; };
    if (channel(actual.getRed(), expected.getRed()) && channel(actual.getGreen(), expected.getGreen()) &&
        channel(actual.getBlue(), expected.getBlue()) && channel(actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString(true) << " is not " << expected.toDisplayString(true);
}

TEST(TutoEditorLook, ButtonsAreFlatHalfAlphaWhenDisabledPressedByContrastAndSquareWhereConnected)
{
    TELookAndFeel look;
    juce::TextButton button("b");
    button.setSize(40, 20);
    const auto draw = [&](juce::Colour colour, bool down, bool over) {
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, colour, over, down);
        return image;
    };
    const juce::Colour dark(0xFF00008B), light(0xFFE0E0E0);
    const juce::Colour darkBase = dark.withMultipliedSaturation(0.9f);
    const juce::Colour lightBase = light.withMultipliedSaturation(0.9f);
    EXPECT_TRUE(Near(draw(dark, false, false).getPixelAt(20, 10), darkBase));
    EXPECT_TRUE(Near(draw(dark, false, false).getPixelAt(1, 1), darkBase)) << "square corners, outlined in its own colour";

    const juce::Colour pressedDark = draw(dark, true, false).getPixelAt(20, 10);
    EXPECT_GT(pressedDark.getBrightness(), darkBase.getBrightness()) << "a dark base is lightened";
    EXPECT_TRUE(Near(pressedDark, darkBase.overlaidWith(juce::Colours::white.withAlpha(0.2f))));
    const juce::Colour pressedLight = draw(light, true, false).getPixelAt(20, 10);
    EXPECT_LT(pressedLight.getBrightness(), lightBase.getBrightness()) << "a light base is darkened";
    EXPECT_TRUE(Near(pressedLight, lightBase.overlaidWith(juce::Colours::black.withAlpha(0.2f))));
    EXPECT_TRUE(Near(draw(light, false, true).getPixelAt(20, 10),
                     lightBase.overlaidWith(juce::Colours::black.withAlpha(0.05f))));

    button.setEnabled(false);
    EXPECT_NEAR(draw(dark, false, false).getPixelAt(20, 10).getAlpha(), 128, 1) << "half alpha";
    button.setEnabled(true);

    // Joined on its left: square corners there, rounded ones on the right.
    button.setConnectedEdges(juce::Button::ConnectedOnLeft);
    const juce::Image joined = draw(dark, false, false);
    EXPECT_GT(joined.getPixelAt(1, 1).getAlpha(), 200) << "square top-left corner";
    EXPECT_LT(joined.getPixelAt(38, 1).getAlpha(), 100) << "rounded top-right corner";
    // Its edge is stroked in the button's combo-box outline colour, its inside in the base.
    button.setColour(juce::ComboBox::outlineColourId, juce::Colours::red);
    const juce::Image outlined = draw(dark, false, false);
    EXPECT_TRUE(Near(outlined.getPixelAt(20, 0), juce::Colours::red));
    EXPECT_TRUE(Near(outlined.getPixelAt(20, 10), darkBase));
}

// ---- the step panel --------------------------------------------------------------------------

/// A sound saved as a preset file with fixed content.
class TutoWindowSoundSaver : public IPresetManager
{
public:
    explicit TutoWindowSoundSaver(std::string file) : mFile(std::move(file)) {}
    bool SaveParametersToPresetFile(std::filesystem::path& out) override
    {
        out = mFile;
        std::ofstream(mFile, std::ios::binary) << "sound";
        return true;
    }
    std::string mFile;
};

TEST_F(TutoEditorWindowTest, ThePanelLaysItsChildrenOutFromItsSize)
{
    LoadFromMenu("1_Three");
    Click(Panel().GetAddButton());
    Click(Panel().GetAddButton());
    ASSERT_EQ(Panel().getBounds(), juce::Rectangle<int>(300, 0, 600, 600));
    const auto textWidth = [](juce::Label& label)
    { return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText()))); };
    const int title = 10 + textWidth(Panel().GetTitleLabel());
    juce::Label& warningsLabel = Panel().GetWarningsLabel();
    ASSERT_EQ(warningsLabel.getText(), "Spell warnings:");
    const int warnings = textWidth(warningsLabel);
    // 600 x 600: buttons 100 wide, slots 75 wide 10 apart from x 20, the text list from y 115
    // down to trunc(600 x 0.8333333f) = 500 less 50, the warnings below it.
    struct Case
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        {&Panel().GetTitleLabel(), {10, 0, title, 30}},
        {&Panel().GetTitleEditor(), {title + 20, 0, 250, 30}},
        {&Panel().GetPresetLabel(), {175, 0, 250, 30}},
        {&Panel().GetPresetButton(), {350, 0, 250, 30}},
        {&Panel().GetSlotButton(0), {20, 50, 75, 30}},
        {&Panel().GetSlotButton(5), {445, 50, 75, 30}},
        {&Panel().GetSlotCombo(0), {20, 80, 75, 30}},
        {&Panel().GetSlotCombo(3), {275, 80, 75, 30}},
        {&Panel().GetTextViewport(), {20, 115, 570, 335}},
        {Panel().GetRows()[1], {0, 65, 560, 60}},
        {&warningsLabel, {0, 460, warnings, 20}},
        {&Panel().GetSpellButton(), {warnings + 10, 460, warnings, 20}},
        {&Panel().GetWarningsViewport(), {0, 480, 580, 80}},
        {&Panel().GetAddButton(), {0, 570, 100, 30}},
        {&Panel().GetComponentButton(), {400, 570, 100, 30}},
        {&Panel().GetZonesButton(), {500, 570, 100, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.child->getBounds(), c.bounds) << c.child->getName() << " " << c.child->getBounds().toString();
    EXPECT_EQ(Paint(Panel()).getPixelAt(1, 1), juce::Colour(0xFF27272Du)) << "the panel's own fill";
    EXPECT_EQ(Panel().GetTextList().getWidth(), 560);
    EXPECT_EQ(Panel().GetTextList().getHeight(), 130) << "65 a row";
    EXPECT_EQ(Panel().GetWarningsList().getWidth(), 600);
}

TEST_F(TutoEditorWindowTest, ThePanelsButtonsRowsAndViewportsHaveTheirLook)
{
    LoadFromMenu("1_Three");
    Click(Panel().GetAddButton());
    SubstepComponent& row = *Panel().GetRows().at(0);
    struct Look
    {
        juce::Button* button;
        juce::Colour normal;
        std::optional<juce::Colour> on;
    };
    const Look looks[] = {
        {&Panel().GetSlotButton(0), juce::Colour(0xFF006400), std::nullopt},
        {&Panel().GetSlotButton(5), juce::Colour(0xFF006400), std::nullopt},
        {&Panel().GetAddButton(), juce::Colour(0xFF008000), juce::Colour(0xFF008000)},
        {&Panel().GetComponentButton(), juce::Colour(0xFF00008B), std::nullopt},
        {&Panel().GetZonesButton(), juce::Colour(0xFF00008B), std::nullopt},
        {&row.GetRemoveButton(), juce::Colour(0xFF8B0000), std::nullopt},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.button->getButtonText());
        EXPECT_EQ(look.button->findColour(juce::TextButton::buttonColourId), look.normal);
        if (look.on)
            EXPECT_EQ(look.button->findColour(juce::TextButton::buttonOnColourId), *look.on);
        EXPECT_NE(dynamic_cast<TELookAndFeel*>(&look.button->getLookAndFeel()), nullptr) << "flat";
    }
    EXPECT_TRUE(Panel().GetSlotButton(0).getClickingTogglesState());
    EXPECT_TRUE(Panel().GetComponentButton().getClickingTogglesState());
    EXPECT_FALSE(Panel().GetSpellButton().getClickingTogglesState());

    // The styles offered: 1 to 10 in the style table's order, never the title (0).
    const char* const styles[] = {"header", "body",  "header2",   "body2",       "header3",
                                  "body3",  "tips",  "image",     "maintitle",   "above-header"};
    juce::ComboBox& chooser = row.GetStyleChooser();
    ASSERT_EQ(chooser.getNumItems(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(chooser.getItemId(i), i + 1);
        EXPECT_EQ(chooser.getItemText(i), styles[i]);
    }
    ASSERT_EQ(Panel().GetSlotCombo(0).getNumItems(), 2);
    EXPECT_EQ(Panel().GetSlotCombo(0).getItemText(0), "SwitchOn");
    EXPECT_EQ(Panel().GetSlotCombo(0).getItemText(1), "SwitchOff");

    // The text list scrolls with a 5-pixel bar, the warnings only vertically with a 4-pixel one.
    EXPECT_EQ(Panel().GetTextViewport().getScrollBarThickness(), 5);
    juce::Viewport& warnings = Panel().GetWarningsViewport();
    EXPECT_EQ(warnings.getScrollBarThickness(), 4);
    EXPECT_TRUE(warnings.isVerticalScrollBarShown());
    EXPECT_FALSE(warnings.isHorizontalScrollBarShown());
}

TEST_F(TutoEditorWindowTest, ThePresetButtonMakesTheStepsPresetAndTheLabelShowsIt)
{
    TutoWindowSoundSaver saver(mTree.Path("sound.preset"));
    Open(false, &saver);
    // The instrument's presets folder, in which the step presets' folder is made.
    std::filesystem::create_directory(std::filesystem::path(mController->GetStepPresetFolder()).parent_path());
    const std::string old = mTree.Touch("preset/Old.preset", "<rootnode/>");
    WriteTutorial("3_Preset", "<screen cond=\"next\" title=\"P\" preset=\"" + old + "\"></screen>"
                              "<screen cond=\"next\" title=\"Q\"></screen>");
    Player().ReloadTutos(mBuilder->GetShared());
    LoadFromMenu("3_Preset");
    ASSERT_TRUE(mController->IsLoaded());
    EXPECT_EQ(Panel().GetPresetLabel().getText().toStdString(), "Preload preset: " + old);
    mController->SelectStep(1);
    EXPECT_EQ(Panel().GetPresetLabel().getText(), "") << "no preset";
    Click(Panel().GetPresetButton());
    EXPECT_EQ(mController->GetCurrentStep()->mPreset, GetStepPresetValue("3_Preset", 2));
    EXPECT_EQ(ReadFileToString(mController->GetStepPresetFolder() + "/3_Preset_Step2"), "sound");
    EXPECT_EQ(Panel().GetPresetLabel().getText().toStdString(), "Preload preset: " + GetStepPresetValue("3_Preset", 2))
        << "shown at once";
    Open(true); // a controller without the saver that goes with this case
}

TEST_F(TutoEditorWindowTest, TitlesReadFromTheFileAreShownWithoutLineBreaksOrRefused)
{
    WriteTutorial("3_Titles", R"(<screen cond="next" title="two&#13;&#10;lines"></screen>)"
                              R"(<screen cond="next" title="Why?"></screen>)");
    Player().ReloadTutos(mBuilder->GetShared());
    LoadFromMenu("3_Titles");
    EXPECT_EQ(Panel().GetTitleEditor().getText(), "twolines");
    mController->SelectStep(1);
    Drain(); // the editor tells its change in a message
    EXPECT_EQ(Panel().GetTitleEditor().getText(), TutoStepEditor::kWrongTitleText);
    EXPECT_EQ(mController->GetCurrentStep()->mTitle, "Why?") << "the step keeps it";
}

TEST_F(TutoEditorWindowTest, TheSlotButtonsSwitchTheSignalModeAndTheModeButtonsStoreTheZones)
{
    LoadFromMenu("1_Three");
    struct Case
    {
        const char* press;
        std::int32_t mode;
        std::int32_t slot;
    };
    // Slot buttons "s0".."s5", "components", "zones".
    const Case cases[] = {
        {"s0", TutoEditorController::kModeSignals, 0}, {"s0", TutoEditorController::kModeNone, 0},
        {"s1", TutoEditorController::kModeSignals, 1}, {"s4", TutoEditorController::kModeSignals, 4},
        {"components", TutoEditorController::kModeComponents, 0},
        {"components", TutoEditorController::kModeNone, 0},
        {"zones", TutoEditorController::kModeZones, 0},
        {"zones", TutoEditorController::kModeNone, 0},
    };
    for (const Case& c : cases)
    {
        const std::string press = c.press;
        juce::Button& button = press == "components" ? Panel().GetComponentButton()
                               : press == "zones"    ? Panel().GetZonesButton()
                                                     : Panel().GetSlotButton(press[1] - '0');
        Click(button);
        EXPECT_EQ(mController->GetMode(), c.mode) << press;
        EXPECT_EQ(mController->GetSignalSlot(), c.slot) << press;
        for (int slot = 0; slot < TutoStepEditor::kSlotCount; ++slot)
            EXPECT_EQ(Panel().GetSlotButton(slot).getToggleState(),
                      c.mode == TutoEditorController::kModeSignals && slot == c.slot)
                << press << " slot " << slot;
    }

    // Zone editing: on reads "Save Zones", off stores the overlay's zones and reads "Zones Selection".
    EXPECT_EQ(Panel().GetZonesButton().getButtonText(), "Zones Selection");
    Click(Panel().GetZonesButton());
    EXPECT_EQ(Panel().GetZonesButton().getButtonText(), "Save Zones");
    EXPECT_TRUE(mZones.isVisible());
    TutoZone zone("1", {0, 0, 1, 1});
    zone.scaledBounds = {10, 20, 30, 40};
    mZones.mZones = {zone};
    Click(Panel().GetZonesButton());
    EXPECT_EQ(Panel().GetZonesButton().getButtonText(), "Zones Selection");
    ASSERT_EQ(mController->GetCurrentStep()->mZones.size(), 1u);
    EXPECT_EQ(mController->GetCurrentStep()->mZones[0].scaledBounds, zone.scaledBounds);

    // "Component Selection" during zone editing stores them too and releases "Zones Editor".
    Click(Panel().GetZonesButton());
    zone.scaledBounds = {50, 60, 70, 80};
    mZones.mZones = {zone, zone};
    Click(Panel().GetComponentButton());
    EXPECT_EQ(mController->GetMode(), TutoEditorController::kModeComponents);
    EXPECT_FALSE(Panel().GetZonesButton().getToggleState());
    EXPECT_EQ(Panel().GetZonesButton().getButtonText(), "Zones Selection");
    EXPECT_EQ(mController->GetCurrentStep()->mZones.size(), 2u);
}

TEST_F(TutoEditorWindowTest, TextsTitlesAndLabelsComeFromTheModelAndGoBackIntoIt)
{
    Choose(TutoEditorToolbar::kMenuNew);
    Toolbar().GetNameEditor().setText("9_Empty");
    Click(Toolbar().GetTitlePromptSaveButton());
    ASSERT_TRUE(mController->IsLoaded());
    mController->DeleteTutorial();
    EXPECT_EQ(Panel().GetTitleLabel().getText(), "Step 1 title ") << "no steps";

    LoadFromMenu("1_Three");
    mController->SelectStep(2);
    EXPECT_EQ(Panel().GetTitleLabel().getText(), "Step 3 title ");
    EXPECT_EQ(Panel().GetTitleEditor().getText(), "C");

    // "Add Text" appends a header block with an empty text; the rows follow the model.
    Click(Panel().GetAddButton());
    Click(Panel().GetAddButton());
    ASSERT_EQ(mController->GetCurrentStep()->mTextBlocks.size(), 2u);
    EXPECT_EQ(mController->GetCurrentStep()->mTextBlocks[1], (StepTextBlock{"", kTutoTextHeader}));
    std::vector<SubstepComponent*> rows = Panel().GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->getName(), "Substep 1");
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 65, 560, 60));
    rows[1]->GetTextEditor().setText("Turn the knob", true);
    rows[1]->GetStyleChooser().setSelectedId(kTutoTextTips, juce::sendNotificationSync);
    Drain();
    EXPECT_EQ(mController->GetCurrentStep()->mTextBlocks[1], (StepTextBlock{"Turn the knob", kTutoTextTips}));
    Click(rows[0]->GetRemoveButton());
    ASSERT_EQ(mController->GetCurrentStep()->mTextBlocks.size(), 1u);
    EXPECT_EQ(mController->GetCurrentStep()->mTextBlocks[0].mText, "Turn the knob");
    rows = Panel().GetRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetTextEditor().getText(), "Turn the knob");
    EXPECT_EQ(rows[0]->GetStyleChooser().getSelectedId(), kTutoTextTips);

    // A title goes into the step and its element; a character outside the names' set is refused.
    Panel().GetTitleEditor().setText("Third (final)", true);
    Drain();
    EXPECT_EQ(mController->GetCurrentStep()->mTitle, "Third (final)");
    EXPECT_EQ(AttributeText(FindXmlAttribute(mController->GetCurrentStep()->mElement, "title")), "Third (final)");
    Panel().GetTitleEditor().setText("Why?", true);
    Drain();
    EXPECT_EQ(Panel().GetTitleEditor().getText(), TutoStepEditor::kWrongTitleText);
    EXPECT_EQ(mController->GetCurrentStep()->mTitle, "Third (final)");

    // A step element without a title gets none; the step keeps the title typed.
    const std::string untitled = mTree.Touch("elsewhere/Untitled.xml", R"(<rootnode><screen cond="next"/></rootnode>)");
    mController->LoadTutoFromPath(untitled);
    ASSERT_NE(mController->GetCurrentStep(), nullptr);
    Panel().GetTitleEditor().setText("Named", true);
    Drain();
    EXPECT_EQ(mController->GetCurrentStep()->mTitle, "Named");
    EXPECT_EQ(FindXmlAttribute(mController->GetCurrentStep()->mElement, "title"), nullptr);
}

// Before any tutorial reaches it, the panel's title label reads "Step Title ".
TEST(TutoStepEditorAlone, ItsTitleLabelStartsAsStepTitle)
{
    TutoStepEditor panel(nullptr);
    EXPECT_EQ(panel.GetTitleLabel().getText(), "Step Title ");
}

TEST_F(TutoEditorWindowTest, SignalSlotsShowTheirComponentAndASlotChoiceReachesEverySlotOfIt)
{
    WriteTutorial("4_Signals", R"(<screen cond="next" title="S"><signal dest="A" slot="SwitchOn"/></screen>)");
    Player().ReloadTutos(mBuilder->GetShared());
    LoadFromMenu("4_Signals");
    Drain();
    EXPECT_EQ(Panel().GetSlotButton(0).getButtonText(), "A");
    EXPECT_TRUE(Panel().GetSlotCombo(0).isVisible());
    EXPECT_EQ(Panel().GetSlotButton(1).getButtonText(), "Select Component");
    EXPECT_FALSE(Panel().GetSlotCombo(1).isVisible());

    // Slot 1 takes B; a component already in a slot is not taken into a second one.
    const auto pick = [this](const std::string& name) {
        SmartComponent* component = mBuilder->FindComponent(name);
        mController->onSmartComponentClicked(component, DeclarativeUI::MouseOn(*component, {1.0f, 1.0f}, {1.0f, 1.0f}));
        Drain();
    };
    Click(Panel().GetSlotButton(1));
    pick("A");
    EXPECT_EQ(Panel().GetSlotButton(1).getButtonText(), "Select Component");
    pick("B");
    ASSERT_EQ(Panel().GetSlotButton(1).getButtonText(), "B");
    EXPECT_TRUE(Panel().GetSlotCombo(1).isVisible());
    EXPECT_EQ(Panel().GetSlotCombo(1).getSelectedId(), 1) << "SwitchOn first";

    // "SwitchOff" for B: its slot and the step's signal take it, A's stay.
    Panel().GetSlotCombo(1).setSelectedId(2, juce::sendNotificationSync);
    Drain();
    EXPECT_EQ(mController->GetSignalSlots().at(1).mSlot, 2);
    EXPECT_EQ(mController->GetSignalSlots().at(0).mSlot, 1);
    EXPECT_EQ(mController->GetCurrentStep()->mSignals, (std::map<std::string, std::int32_t>{{"A", 1}, {"B", 2}}));
    mController->SaveTutorial();
    EXPECT_NE(ReadFileToString(Folder() + "/4_Signals.xml").find(R"(dest="B" slot="SwitchOff")"), std::string::npos);

    // A second button under A's name (another view of the same control) takes slot 2; "SwitchOff"
    // chosen there reaches slot 0 as well, both being A.
    Button twin("A", false);
    Click(Panel().GetSlotButton(2));
    mController->onSmartComponentClicked(&twin, DeclarativeUI::MouseOn(twin, {1.0f, 1.0f}, {1.0f, 1.0f}));
    Drain();
    ASSERT_EQ(mController->GetSignalComponent(2), &twin);
    Panel().GetSlotCombo(2).setSelectedId(2, juce::sendNotificationSync);
    Drain();
    EXPECT_EQ(mController->GetSignalSlots().at(0).mSlot, 2);
    EXPECT_EQ(mController->GetSignalSlots().at(2).mSlot, 2);
    EXPECT_EQ(mController->GetCurrentStep()->mSignals, (std::map<std::string, std::int32_t>{{"A", 2}, {"B", 2}}));
    mController->onSmartComponentDeleted(&twin);
}

TEST_F(TutoEditorWindowTest, CheckSpellListsTheWarningsOfEveryText)
{
    mTree.Touch("dictionary/en_US.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    mTree.Touch("dictionary/en_US.dic", "3\nhello\nworld\nsound\n");
    Open(false);
    ASSERT_TRUE(mController->HasSpellChecker());
    LoadFromMenu("1_Three");
    Click(Panel().GetSpellButton());
    EXPECT_EQ(Panel().GetWarningsList().getNumChildComponents(), 0) << "no texts";
    Click(Panel().GetAddButton());
    Click(Panel().GetAddButton());
    Panel().GetRows()[0]->GetTextEditor().setText("helo world", true);
    Panel().GetRows()[1]->GetTextEditor().setText("sound wrld", true);
    Drain();
    Click(Panel().GetSpellButton());
    juce::Component& warnings = Panel().GetWarningsList();
    ASSERT_EQ(warnings.getNumChildComponents(), 2);
    EXPECT_EQ(dynamic_cast<juce::Label*>(warnings.getChildComponent(0))->getText(), "helo -> hello ");
    EXPECT_EQ(dynamic_cast<juce::Label*>(warnings.getChildComponent(1))->getText(), "wrld -> world ");
    EXPECT_EQ(warnings.getChildComponent(1)->getBounds(), juce::Rectangle<int>(0, 16, 560, 16));
    const juce::Font font = dynamic_cast<juce::Label*>(warnings.getChildComponent(0))->getFont();
    EXPECT_FLOAT_EQ(font.getHeight(), 16.0f);
    EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);

    // Each check starts again: the same texts give the same two warnings, corrected texts none.
    Click(Panel().GetSpellButton());
    EXPECT_EQ(warnings.getNumChildComponents(), 2);
    EXPECT_EQ(mController->GetSpellWarnings().size(), 2u);
    Panel().GetRows()[0]->GetTextEditor().setText("hello world", true);
    Panel().GetRows()[1]->GetTextEditor().setText("sound world", true);
    Drain();
    Click(Panel().GetSpellButton());
    EXPECT_EQ(warnings.getNumChildComponents(), 0);
    EXPECT_TRUE(mController->GetSpellWarnings().empty());
}

// ---- the toolbar ---------------------------------------------------------------------------

TEST_F(TutoEditorWindowTest, TheToolbarLaysItsChildrenOutInFifthsAndColoursItsButtons)
{
    TutoEditorToolbar& bar = Toolbar();
    bar.setSize(503, 30); // c = 100
    struct Case
    {
        juce::Component* child;
        int x;
        int width;
    };
    const Case cases[] = {
        {&bar.GetMenuButton(), 0, 100},          {&bar.GetMigrationButton(), 105, 100},
        {&bar.GetTitleLabel(), 100, 303},        {&bar.GetSaveButton(), 403, 100},
        {&bar.GetTitlePromptLabel(), 10, 200},   {&bar.GetNameEditor(), 200, 200},
        {&bar.GetTitlePromptSaveButton(), 400, 100}, {&bar.GetCancelButton(), 500, 100},
        {&bar.GetNameExistsLabel(), 10, 200},    {&bar.GetDeletePromptLabel(), 10, 200},
        {&bar.GetYesButton(), 200, 100},         {&bar.GetNoButton(), 300, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.child->getBounds(), juce::Rectangle<int>(c.x, 0, c.width, 30)) << c.child->getName();
    EXPECT_EQ(bar.GetMenuButton().findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF00008B));
    EXPECT_EQ(bar.GetMigrationButton().findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF008B8B));
    EXPECT_EQ(bar.GetSaveButton().findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF008000));
    // Between the menu button and the migration button only the empty title lies over the fill.
    EXPECT_EQ(Paint(bar).getPixelAt(102, 1), juce::Colour(0xFF27272Du)) << "the toolbar's own fill";
}

TEST_F(TutoEditorWindowTest, TheMenuListsTheCatalogueAndADismissedMenuChangesNothing)
{
    Choose(TutoEditorToolbar::kMenuDismissed);
    // Shown below the menu button and at least as wide.
    EXPECT_EQ(mMenuOptions.getTargetComponent(), &Toolbar().GetMenuButton());
    ASSERT_GT(Toolbar().GetMenuButton().getWidth(), 0);
    EXPECT_EQ(mMenuOptions.getMinimumWidth(), Toolbar().GetMenuButton().getWidth());
    EXPECT_EQ(mMenu, (std::vector<std::string>{"New=1", "Duplicate=2", "Load>", "1_Three=8", "2_One=9", "<", "-",
                                               "Parse Google Docs=7", "-", "Delete=3", "Export=4", "Export All=5",
                                               "-", "Run Tuto=6"}));
    EXPECT_FALSE(mController->IsLoaded());
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
    EXPECT_TRUE(Toolbar().GetMigrationButton().isVisible()) << "made with the migration flag";
    EXPECT_FALSE(Toolbar().GetSaveButton().isVisible());

    Choose(42);
    EXPECT_TRUE(mLog.HasMessage("TutoEditor", CLog::kError, "[ButtonClicked] id 42 not found"));
    EXPECT_FALSE(mController->IsLoaded());

    LoadFromMenu("2_One");
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "2_One");
    EXPECT_TRUE(Toolbar().GetSaveButton().isVisible());
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());

    // A chosen tutorial whose file no longer parses leaves the open one, named in the title.
    mTree.Touch(TutoPath("1_Three"), "<rootnode><screen");
    LoadFromMenu("1_Three");
    EXPECT_EQ(mController->GetCurrentPath(), Folder() + "/2_One.xml");
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "2_One");
}

TEST_F(TutoEditorWindowTest, TheTitlePromptRefusesBadAndTakenNamesAndForgetsDuplicateOnCancel)
{
    LoadFromMenu("2_One");
    Choose(TutoEditorToolbar::kMenuDuplicate);
    EXPECT_TRUE(Toolbar().IsDuplicating());
    EXPECT_TRUE(Toolbar().GetNameEditor().isVisible());
    EXPECT_FALSE(Toolbar().GetMenuButton().isVisible());
    EXPECT_FALSE(Panel().isVisible()) << "the prompt hides the step panel and the list";
    EXPECT_FALSE(mContent->GetViewport().isVisible());
    Click(Toolbar().GetCancelButton());
    EXPECT_FALSE(Toolbar().IsDuplicating());
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(Toolbar().GetSaveButton().isVisible());

    Choose(TutoEditorToolbar::kMenuNew);
    Toolbar().GetNameEditor().setText("a/b");
    Click(Toolbar().GetTitlePromptSaveButton());
    EXPECT_EQ(Toolbar().GetNameEditor().getText(), TutoEditorToolbar::kWrongNameText);
    EXPECT_TRUE(Toolbar().GetNameEditor().isVisible()) << "the prompt stays";
    Click(Toolbar().GetCancelButton());
    Choose(TutoEditorToolbar::kMenuNew);
    EXPECT_EQ(Toolbar().GetNameEditor().getText(), TutoEditorToolbar::kWrongNameText) << "kept for the next time";
    Toolbar().GetNameEditor().setText("1_Three");
    Click(Toolbar().GetTitlePromptSaveButton());
    EXPECT_TRUE(Toolbar().GetNameExistsLabel().isVisible());
    EXPECT_TRUE(Toolbar().GetNameEditor().isVisible());
    const std::vector<std::string> entries = FolderEntries(Folder());
    EXPECT_EQ(entries, (std::vector<std::string>{"1_Three.xml", "2_One.xml"}));

    Toolbar().GetNameEditor().setText("5_Fresh");
    Click(Toolbar().GetTitlePromptSaveButton());
    EXPECT_FALSE(Toolbar().GetNameExistsLabel().isVisible());
    EXPECT_FALSE(Toolbar().GetNameEditor().isVisible());
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "5_Fresh");
    EXPECT_EQ(ReadFileToString(Folder() + "/5_Fresh.xml"), std::string(kNewTutorialText)) << "new, not a copy";
}

TEST_F(TutoEditorWindowTest, DeleteThenNoKeepsTheTutorialAndYesDeletesIt)
{
    LoadFromMenu("2_One");
    Choose(TutoEditorToolbar::kMenuDelete);
    EXPECT_TRUE(Toolbar().GetDeletePromptLabel().isVisible());
    EXPECT_FALSE(Toolbar().GetTitleLabel().isVisible());
    Click(Toolbar().GetNoButton());
    EXPECT_TRUE(mController->IsLoaded());
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "2_One");
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/2_One.xml"));
    Choose(TutoEditorToolbar::kMenuDelete);
    Click(Toolbar().GetYesButton());
    EXPECT_FALSE(mController->IsLoaded());
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "");
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/2_One.xml"));
}

TEST_F(TutoEditorWindowTest, ARefusedOrFailedSaveOrDeleteIsShownInTheTitleAndTheTutorialStays)
{
    LoadFromMenu("2_One");
    const std::string file = Folder() + "/2_One.xml";
    const std::string before = ReadFileToString(file);
    const auto expectShown = [&](const char* what, const std::string& text) {
        EXPECT_EQ(Toolbar().GetTitleLabel().getText().toStdString(), text) << what;
        EXPECT_TRUE(mController->IsLoaded()) << what;
        EXPECT_EQ(ReadFileToString(file), before) << what;
    };

    // The tutorials folder lies where the process may not write: both are refused.
    const std::string relative = std::filesystem::relative(mTree.Root()).string();
    Resources::GetInstance().SetResourcesFolder(relative);
    Click(Toolbar().GetSaveButton());
    expectShown("refused save", "The tutorial 2_One could not be saved");
    Choose(TutoEditorToolbar::kMenuDelete);
    Click(Toolbar().GetYesButton());
    expectShown("refused delete", "The tutorial 2_One could not be deleted");
    Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");

    // The folder refuses the file's replacement.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kCreateFailed);
    Click(Toolbar().GetSaveButton());
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    expectShown("failed save", "The tutorial 2_One could not be saved");
    if (::geteuid() != 0) // root ignores permission bits
    {
        std::filesystem::permissions(Folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        Click(Toolbar().GetSaveButton());
        expectShown("read-only folder, save", "The tutorial 2_One could not be saved");
        Choose(TutoEditorToolbar::kMenuDelete);
        Click(Toolbar().GetYesButton());
        expectShown("read-only folder, delete", "The tutorial 2_One could not be deleted");
        std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
    }

    Click(Toolbar().GetSaveButton());
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), "2_One") << "a save that succeeds shows the tutorial again";
}

TEST_F(TutoEditorWindowTest, AnyErrorOfAControllerCallIsShownAndNeverReachesJuce)
{
    // A step preset without a browser controller: the player throws std::runtime_error.
    const std::string preset = mTree.Touch("preset/Step.preset", "<rootnode/>");
    WriteTutorial("3_Preset", "<screen cond=\"next\" title=\"P\" preset=\"" + preset + "\"></screen>");
    Player().ReloadTutos(mBuilder->GetShared());
    LoadFromMenu("3_Preset");
    ASSERT_TRUE(mController->IsLoaded());
    EXPECT_NO_THROW(Choose(TutoEditorToolbar::kMenuRun));
    EXPECT_EQ(Toolbar().GetTitleLabel().getText(), BrowserToolbarPreset::kMissingController);
    EXPECT_TRUE(mLog.Contains(std::string("[RunTuto] ") + BrowserToolbarPreset::kMissingController));
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
}

TEST_F(TutoEditorWindowTest, ExportsGoIntoTheChosenFolderAndAFileSystemErrorIsShownNotThrown)
{
    mController->SetClock([] { return std::time_t(1700000000); });
    LoadFromMenu("1_Three");
    const std::string out = mTree.MakeDir("out");
    Choose(TutoEditorToolbar::kMenuExport);
    ASSERT_EQ(mRequests.size(), 1u) << "cancelled";
    EXPECT_EQ(mRequests[0].mTitle, "Export current tutorial into: ");
    EXPECT_EQ(mRequests[0].mFlags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    EXPECT_EQ(mRequests[0].mStart, juce::File::getCurrentWorkingDirectory());
    EXPECT_EQ(mRequests[0].mPatterns, "*");
    EXPECT_TRUE(FolderEntries(out).empty());

    mChosen = out;
    Choose(TutoEditorToolbar::kMenuExport);
    EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"1_Three.xml"});
    Choose(TutoEditorToolbar::kMenuExportAll);
    EXPECT_EQ(mRequests.back().mTitle, "Export all tutorials into: ");
    const std::vector<std::string> all = FolderEntries(out);
    ASSERT_EQ(all.size(), 3u) << "the tutorial, the export folder and its zip";

    // A file where the export folder goes: the error ends in the title label, nothing is lost.
    const std::string file = mTree.Touch("plain", "x");
    mChosen = file;
    Choose(TutoEditorToolbar::kMenuExportAll);
    EXPECT_TRUE(Toolbar().GetTitleLabel().getText().contains("Not a directory")) << Toolbar().GetTitleLabel().getText();
    EXPECT_TRUE(mLog.Contains("[ExportAll] filesystem error"));
    EXPECT_EQ(FolderEntries(out), all);
    EXPECT_EQ(ReadFileToString(file), "x");
    EXPECT_TRUE(mController->IsLoaded()) << "the tutorial stays open";
    EXPECT_EQ(ReadFileToString(Folder() + "/2_One.xml"),
              "<rootnode><screen cond=\"next\" title=\"Only\"></screen></rootnode>");
}

TEST_F(TutoEditorWindowTest, RunTutoSavesTheEditedTutorialAndStartsItInThePlayer)
{
    Choose(TutoEditorToolbar::kMenuRun);
    EXPECT_EQ(Player().GetCurrentTuto(), nullptr) << "nothing open, nothing run";
    LoadFromMenu("2_One");
    Panel().GetTitleEditor().setText("Edited", true);
    Drain();
    Choose(TutoEditorToolbar::kMenuRun);
    EXPECT_NE(ReadFileToString(Folder() + "/2_One.xml").find("title=\"Edited\""), std::string::npos);
    ASSERT_NE(Player().GetCurrentTuto(), nullptr);
    EXPECT_EQ(Player().GetCurrentTuto()->mName, "2_One");
    EXPECT_EQ(Player().GetCurrentIndex(), 1);
    ASSERT_FALSE(Player().GetCurrentTuto()->mSteps.empty());
    EXPECT_EQ(Player().GetCurrentTuto()->mSteps[0].mScreen.mTitle, "Edited") << "the catalogue was read again";

    // A tutorial outside the catalogue is saved, and the player runs nothing.
    const std::string outside = mTree.Touch("elsewhere/9_Outside.xml", R"(<rootnode><screen cond="next" title="O"/></rootnode>)");
    mController->LoadTutoFromPath(outside);
    ASSERT_EQ(mController->GetCatalogueIndex(), TutoEditorController::kNotInCatalogue);
    Panel().GetTitleEditor().setText("Out", true);
    Drain();
    Choose(TutoEditorToolbar::kMenuRun);
    EXPECT_EQ(Player().GetCurrentTuto(), nullptr);
    EXPECT_NE(ReadFileToString(outside).find("title=\"Out\""), std::string::npos);
}

TEST_F(TutoEditorWindowTest, MigrationRewritesZonesOfEveryTutorialAndLeavesAFileWithoutEndTagsAlone)
{
    // The zones lie on the main view (0,60 400x200).
    const std::string zoneA = R"(<zone x="10" y="100" w="20" h="20" id="1"/>)";
    const std::string zoneB = R"(<zone x="30" y="120" w="20" h="20" id="2"/>)";
    WriteTutorial("1_Three", R"(<screen cond="next" title="A">)" + zoneA + R"(</screen><screen cond="next" title="B">)" +
                                 zoneB + "</screen>");
    WriteTutorial("2_One", R"(<screen cond="next" title="Only">)" + zoneA + "</screen>");
    // Three steps and one end tag: the third step's zone has no place to be found from.
    WriteTutorial("3_Open", R"(<screen cond="next" title="P"/><screen cond="next" title="Q"/>)"
                            R"(<screen cond="next" title="R">)" + zoneB + "</screen>");
    Player().ReloadTutos(mBuilder->GetShared());
    const std::string untouched = ReadFileToString(mTree.Path(TutoPath("3_Open")));
    Open(true);
    Click(Toolbar().GetMigrationButton());
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };
    const std::string first = ReadFileToString(mTree.Path(TutoPath("1_Three")));
    EXPECT_EQ(count(first, "parent=\"Main Viewport\""), 2u) << first;
    EXPECT_EQ(count(first, "offset-y=\""), 2u) << first;
    const std::string second = ReadFileToString(mTree.Path(TutoPath("2_One")));
    EXPECT_EQ(count(second, "parent=\"Main Viewport\""), 1u) << second;
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("3_Open"))), untouched);
    EXPECT_TRUE(mLog.Contains("the file is left as it is"));
    EXPECT_TRUE(mLog.Contains("MigrationEnd migration of all tuto"));
    for (const char* name : {"1_Three", "2_One", "3_Open"})
        EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, std::string("MigrationStart migrating tuto: ") + name)) << name;
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());
}

TEST_F(TutoEditorWindowTest, MigrationSkipsAFileItCannotReadAndEndsAtOnceWithoutTutorials)
{
    const std::string zone = R"(<zone x="10" y="100" w="20" h="20" id="1"/>)";
    WriteTutorial("1_Three", R"(<screen cond="next" title="A">)" + zone + "</screen>");
    WriteTutorial("3_Broken", R"(<screen cond="next" title="B">)" + zone + "</screen>");
    Player().ReloadTutos(mBuilder->GetShared());
    // Emptied and broken after the catalogue was read: neither is opened, nor written.
    mTree.Touch(TutoPath("2_One"), "");
    mTree.Touch(TutoPath("3_Broken"), "<rootnode><screen");
    Open(true);
    Click(Toolbar().GetMigrationButton());
    for (const char* name : {"2_One", "3_Broken"})
        EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning,
                                    std::string("MigrationCan not read tuto file: ") + Folder() + "/" + name + ".xml"))
            << name;
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("2_One"))), "");
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("3_Broken"))), "<rootnode><screen");
    EXPECT_NE(ReadFileToString(mTree.Path(TutoPath("1_Three"))).find("parent=\"Main Viewport\""), std::string::npos);
    EXPECT_TRUE(mLog.Contains("MigrationEnd migration of all tuto"));

    // No tutorial at all: only the closing line, and the button goes.
    for (const std::string& name : FolderEntries(Folder()))
        std::filesystem::remove(Folder() + "/" + name);
    Player().ReloadTutos(mBuilder->GetShared());
    ASSERT_TRUE(Player().GetCatalogue().empty());
    Open(true);
    mLog.Clear();
    Click(Toolbar().GetMigrationButton());
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "MigrationEnd migration of all tuto"));
    EXPECT_FALSE(mLog.Contains("MigrationStart"));
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());
}

TEST_F(TutoEditorWindowTest, MigrationWithoutAPlayerDoesNothing)
{
    mContent.reset();
    mBuilder->SetTutoEditorListener(nullptr);
    mController = std::make_unique<TutoEditorController>(&mManager, nullptr, &mZones, mBuilder->GetShared(), true);
    mContent = std::make_unique<ContentWindow>(*mController);
    mContent->setSize(900, 600);
    const std::string before = ReadFileToString(mTree.Path(TutoPath("1_Three")));
    ASSERT_TRUE(Toolbar().GetMigrationButton().isVisible());
    Click(Toolbar().GetMigrationButton());
    EXPECT_FALSE(mLog.Contains("Migration"));
    EXPECT_TRUE(Toolbar().GetMigrationButton().isVisible());
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("1_Three"))), before);
}

} // namespace

namespace
{

// The parse dialog over a test script standing in for the outside parser, in a program-data
// folder of the test's own: it records its arguments, one a line, and writes what it is told to.
class TutoParseDialogTest : public TutoEditorWindowTest
{
protected:
    TutoParseDialogTest() : mKnownFolders(platform::kKnownFoldersRootVariable, mTree.Path("known")) {}

    void SetUp() override
    {
        TutoEditorWindowTest::SetUp();
        mPreviousModal = CorvaneDialog::SetModalShower([this](CorvaneDialog& dialog) {
            ++mShown;
            mName = dialog.getName().toStdString();
            mSize = {dialog.getWidth(), dialog.getHeight()};
            mOnTop = dialog.IsAlwaysOnTop();
            mFirstDescription = dialog.GetDescription().getText().toStdString();
            mFirstId = dialog.GetField("tuto_id")->getText().toStdString();
            mFieldHeight = dialog.GetField("tuto_id")->getHeight();
            // What a user can type in: the field keeps at most its length.
            dialog.GetField("tuto_id")->setText({});
            dialog.GetField("tuto_id")->insertTextAtCaret(juce::String::repeatedString("x", 200));
            mFieldLength = dialog.GetField("tuto_id")->getText().length();
            dialog.GetField("tuto_id")->setText(mId);
            mButtons = dialog.GetNumButtons();
            dialog.buttonClicked(dialog.GetButton(0));
            mDescription = dialog.GetDescription().getText().toStdString();
            return mDescription == "Tutorials successfully parsed" ? 0 : -1;
        });
        mParserFolder = mTree.Path("known/ProgramData/Corvane/parse_tuto");
        mArguments = mTree.Path("known/arguments.txt");
        mController->SetClock([] { return std::time_t(1700000000); });
        LoadFromMenu("1_Three");
    }
    void TearDown() override
    {
        CorvaneDialog::SetModalShower(mPreviousModal);
        TutoEditorWindowTest::TearDown();
    }
    /// The parser: records its arguments, then runs `body` (sh).
    void WriteParser(const std::string& body)
    {
        std::filesystem::create_directories(mParserFolder);
        const std::string program = mParserFolder + "/parse_tuto";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << mArguments << "'; done\n"
                               << body << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> lines;
        std::ifstream in(mArguments);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Backups() const
    {
        std::vector<std::string> backups;
        for (const std::string& name : FolderEntries(mTree.Path("gui_xml")))
            if (name.rfind("tutorials_backup_", 0) == 0)
                backups.push_back(name);
        return backups;
    }

    ScopedEnv mKnownFolders;
    CorvaneDialog::ModalShower mPreviousModal;
    std::string mParserFolder;
    std::string mArguments;
    std::string mId = "abc_1-X";
    std::string mDescription;
    int mShown = 0;
    int mButtons = 0;
    std::string mName;
    std::pair<int, int> mSize;
    bool mOnTop = false;
    std::string mFirstDescription;
    std::string mFirstId;
    int mFieldHeight = 0;
    int mFieldLength = 0;
};

TEST_F(TutoParseDialogTest, TheParserRunsWithItsArgumentsAsAListAndItsTutorialsAreLoaded)
{
    WriteParser("printf '<rootnode><screen cond=\"next\" title=\"P\"/></rootnode>' > \"$4/7_Parsed.xml\"");
    Choose(TutoEditorToolbar::kMenuParse);
    ASSERT_EQ(mShown, 1);
    EXPECT_EQ(mButtons, 1);
    EXPECT_EQ(Toolbar().GetParseDialog()->GetWindowTitle(), "Parse Tutorials from Google Docs");
    EXPECT_EQ(mName, "TEST");
    EXPECT_EQ(mSize.first, 500);
    EXPECT_TRUE(mOnTop);
    EXPECT_EQ(mSize.second, 150) << mSize.second;
    EXPECT_EQ(mFirstDescription, "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence "
                                 "deleting zones and linked presets. A backup will be created in the tutorial root "
                                 "folder.");
    EXPECT_EQ(mFirstId, "Tuto ID");
    EXPECT_EQ(mFieldHeight, 75);
    EXPECT_EQ(mFieldLength, 150);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-id", "abc_1-X", "-o", Folder(), "-token",
                                                     mParserFolder + "/token.json"}));
    EXPECT_EQ(mDescription, "Tutorials successfully parsed");
    const std::vector<std::string> names = Player().GetTutoNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "7_Parsed"), names.end()) << "the catalogue is read again";
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(FolderEntries(mTree.Path("gui_xml/" + Backups()[0])), (std::vector<std::string>{"1_Three.xml", "2_One.xml"}));
}

TEST_F(TutoParseDialogTest, BadIdsMissingParsersAndFailedBackupsRunNothing)
{
    struct Case
    {
        std::string id;
        enum { kNone, kFolderOnly, kProgram } parser;
        std::string description;
        std::size_t backups;
    };
    const std::string missing = "The parser hasn't been found in : " + mTree.Path("known/ProgramData/Corvane/parse_tuto");
    const std::string notStarted = "The parser could not be started: " + mParserFolder + "/parse_tuto";
    const Case cases[] = {
        {"Tuto ID", Case::kProgram, "Error parsing the tutorial (internal).", 0},
        {"", Case::kProgram, "Error parsing the tutorial (internal).", 0},
        {"a;rm", Case::kProgram, "Error parsing the tutorial (internal).", 0},
        {"abc", Case::kNone, missing, 0},
        {"abc", Case::kFolderOnly, notStarted, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        std::filesystem::remove_all(mParserFolder);
        if (c.parser == Case::kProgram)
            WriteParser("");
        else if (c.parser == Case::kFolderOnly)
            std::filesystem::create_directories(mParserFolder);
        mId = c.id;
        Choose(TutoEditorToolbar::kMenuParse);
        EXPECT_EQ(mDescription, c.description);
        EXPECT_TRUE(Arguments().empty()) << "not started";
        EXPECT_EQ(Backups().size(), c.backups);
    }

    // A backup of this second exists already with the same files: the copy fails, and the parser
    // that would replace the tutorials is not started.
    WriteParser("rm -f \"$4\"/*.xml");
    mId = "abc";
    std::filesystem::create_directories(mTree.Path("gui_xml/" + GetTutoBackupFolderName(mController->GetTimestampString())));
    mTree.Touch("gui_xml/" + GetTutoBackupFolderName(mController->GetTimestampString()) + "/1_Three.xml", "old");
    Choose(TutoEditorToolbar::kMenuParse);
    EXPECT_EQ(mDescription.rfind("Backup failed: ", 0), 0u) << mDescription;
    EXPECT_TRUE(Arguments().empty());
    EXPECT_EQ(FolderEntries(Folder()), (std::vector<std::string>{"1_Three.xml", "2_One.xml"})) << "nothing erased";
}

TEST_F(TutoParseDialogTest, AParserThatLeavesNoFileIsReportedAndASecondDialogReplacesTheFirst)
{
    WriteParser("rm -f \"$4\"/*.xml");
    Choose(TutoEditorToolbar::kMenuParse);
    EXPECT_EQ(mDescription, "Error parsing the tutorial, no file were generated. Check the Tuto ID.");
    EXPECT_EQ(Arguments().size(), 6u);
    EXPECT_EQ(Backups().size(), 1u) << "the backup stays";
    const juce::Component::SafePointer<CorvaneDialog> first(Toolbar().GetParseDialog());
    ASSERT_NE(first, nullptr);
    Choose(TutoEditorToolbar::kMenuParse);
    EXPECT_EQ(first, nullptr) << "destroyed";
    EXPECT_NE(Toolbar().GetParseDialog(), nullptr);
    EXPECT_EQ(mShown, 2);
}

} // namespace

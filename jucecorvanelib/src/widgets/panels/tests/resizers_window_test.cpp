// The window resizer buttons: the editor grows by the scaled amounts when one is switched on
// and shrinks back when it is switched off, from the height asked of the root view; a resizer
// whose root view is not there yet retries; the controlled one follows its parameter.

#include "jucecorvanelib/src/widgets/panels/WindowResizerButton.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr std::int32_t kFoldId = 300;    ///< a table parameter (restored values)
constexpr std::int32_t kGestureId = 301; ///< a recording one (gestures)

/// A root view whose screen leaves `mScreenHeight` pixels.
class ScreenView : public ViewComp
{
public:
    ScreenView() : ViewComp("root") {}
    int GetAvailableHeightBelow() override { return mScreenHeight; }
    int mScreenHeight = 100000;
};

class WindowResizers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mView.SetSize(400, 300);
    }
    void TearDown() override
    {
        mView.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Builds `elements` at GUI scale `scale`, with the fold parameter at `fold`.
    void Build(const std::string& elements, float scale = 1.0f, float fold = 0.0f)
    {
        mView.DeleteAllChildren();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(nullptr, nullptr, &mView, 0);
        mBuilder->mParameters.mRecordGestures = true;
        mBuilder->mTable.mRows[kFoldId] = {FakeParameter::Kind::Continuous, "Fold", 0, fold, 0.0f, {}};
        mView.GetOwnRenderState().mUIScale = scale;
        ASSERT_TRUE(mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + elements +
                                        "</components></rootnode>"))
            << mBuilder->GetLastError();
    }
    template <class T> T& Find(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    static void Click(juce::Component& c)
    {
        c.mouseDown(MouseOn(c, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
        c.mouseUp(MouseOn(c, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    ScreenView mView;
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

TEST_F(WindowResizers, SwitchingGrowsAndShrinksByTheFlooredScaledAmounts)
{
    struct Case
    {
        const char* attributes;
        float scale;
        int dw, dh;
    };
    const Case cases[] = {
        {R"(height-resize="100")", 1.5f, 0, 150},
        {R"(height-resize="101")", 1.5f, 0, 151},
        {R"(width-resize="33" height-resize="0")", 1.5f, 49, 0},
        {R"(width-resize="20" height-resize="10")", 1.0f, 20, 10},
    };
    for (const Case& c : cases)
    {
        mView.SetSize(400, 300);
        Build(std::string(R"(<windowresizerbutton title="r" x="0" y="0" w="40" h="20" )") + c.attributes + "/>",
              c.scale);
        auto& button = Find<WindowResizerButton>("r");
        button.SetToggleState(true);
        EXPECT_EQ(mView.getWidth(), 400 + c.dw) << c.attributes;
        EXPECT_EQ(mView.GetDesignHeight(), 300 + c.dh) << c.attributes;
        button.SetToggleState(false);
        EXPECT_EQ(mView.getWidth(), 400) << c.attributes;
        EXPECT_EQ(mView.GetDesignHeight(), 300) << c.attributes;
    }
}

TEST_F(WindowResizers, TheResizeStartsFromTheRequestedHeightAndFollowsResolutionChanges)
{
    Build(R"(<windowresizerbutton title="r" x="0" y="0" w="40" h="20" height-resize="100"/>)");
    mView.mScreenHeight = 500;
    mView.SetSize(400, 700);
    ASSERT_EQ(mView.getHeight(), 500);
    auto& button = Find<WindowResizerButton>("r");
    button.SetToggleState(true);
    EXPECT_EQ(mView.GetDesignHeight(), 800) << "from the 700 asked, not the 500 shown";

    // The builder tells its resizers after a resolution change: one that is on grows again.
    mView.SetSize(400, 300);
    button.OnResolutionChanged();
    EXPECT_EQ(mView.GetDesignHeight(), 400);
    button.SetToggleState(false);
    button.OnResolutionChanged();
    EXPECT_EQ(mView.GetDesignHeight(), 300);
}

TEST_F(WindowResizers, WithoutARootViewTheResizeWaitsAndWithoutARenderStateNothingHappens)
{
    // A render state whose root view is not there yet.
    SmartComponent host("host");
    GLRenderState state;
    host.SetRenderState(&state);
    WindowResizerButton button("r", true, {0, 100});
    host.addAndMakeVisible(button);
    button.InitAfterAllGUILoaded();
    button.SetToggleState(true);
    EXPECT_TRUE(button.IsPending());
    EXPECT_TRUE(button.isTimerRunning());
    EXPECT_EQ(button.getTimerInterval(), WindowResizer::kRetryMs);
    button.timerCallback();
    EXPECT_TRUE(button.IsPending()) << "still no root";
    mView.SetSize(400, 300);
    state.mRootComponent = &mView;
    button.timerCallback();
    EXPECT_FALSE(button.IsPending());
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_EQ(mView.GetDesignHeight(), 400);
    host.removeChildComponent(&button);

    WindowResizerButton alone("alone", true, {0, 100});
    alone.InitAfterAllGUILoaded();
    alone.SetToggleState(true);
    alone.SetToggleState(false);
    EXPECT_FALSE(alone.IsPending());
    EXPECT_FALSE(alone.isTimerRunning());
}

TEST_F(WindowResizers, TheControlledButtonFollowsItsParameterAndAClickIsOneGesture)
{
    // Restored as on: the editor grows once when the GUI has loaded.
    mView.SetSize(400, 300);
    Build(R"(<windowresizerbuttoncontrolled title="c" x="0" y="0" w="40" h="20" height-resize="60" param="300"/>)",
          1.0f, 1.0f);
    EXPECT_EQ(mView.GetDesignHeight(), 360);
    mBuilder->mTable.SetValue(kFoldId, 0.0f);
    EXPECT_EQ(mView.GetDesignHeight(), 300) << "the host switched it off";

    mView.SetSize(400, 300);
    Build(R"(<windowresizerbuttoncontrolled title="g" x="0" y="0" w="40" h="20" height-resize="60" param="301"/>)");
    mBuilder->mParameters.mJournal.clear();
    Click(Find<WindowResizerButtonControlled>("g"));
    std::vector<std::string> writes;
    for (const std::string& line : mBuilder->mParameters.mJournal)
        if (line.rfind("begin", 0) == 0 || line.rfind("set", 0) == 0 || line.rfind("end", 0) == 0)
            writes.push_back(line);
    EXPECT_EQ(writes, (std::vector<std::string>{"begin 301", "set 301 1.000000 notify", "end 301"}));
    EXPECT_EQ(mView.GetDesignHeight(), 360);
}

TEST_F(WindowResizers, AnAmountBeyondTheIntRangeIsRefused)
{
    mBuilder = std::make_unique<test::WidgetTestBuilder>(nullptr, nullptr, &mView, 0);
    EXPECT_EQ(mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                                  "<windowresizerbutton title=\"r\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" "
                                  "width-resize=\"2147483648\"/></components></rootnode>"),
              false);
    EXPECT_NE(mBuilder->GetLastError().find("width-resize too big"), std::string::npos) << mBuilder->GetLastError();
}

TEST_F(WindowResizers, APlainResizerShowsAnIconWhenAskedTo)
{
    mTree.MakeDir("fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", mTree.Path("fonts/DejaVuSans.ttf"));
    for (const auto& [isIcon, shown] : {std::pair{"1", true}, {"0", false}})
    {
        Build(std::string(R"(<windowresizerbutton title="R" x="0" y="0" w="20" h="20" width-resize="10" )") +
              R"(height-resize="10" icon-font="DejaVuSans.ttf" icon-text="X" is-icon=")" + isIcon + R"("/>)");
        const IconAttributes& icon = Find<WindowResizerButton>("R").GetIcon();
        EXPECT_EQ(icon.mShown, shown) << isIcon;
        EXPECT_EQ(icon.mText, shown ? "X" : "") << isIcon;
    }
}

} // namespace

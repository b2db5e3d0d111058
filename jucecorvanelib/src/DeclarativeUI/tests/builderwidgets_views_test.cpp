// The controlled views compiled with the builder: the CPU meter, the parameter-changed notifier
// and the role-bound parameter list.

#include "jucecorvanelib/src/DeclarativeUI/CpuMeter.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamChangedNotifier.h"

#include "helpers/ElementTestTools.h"
#include "helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Holds what a widget needs to be built from XML: a generator that hands out recording controllers
// and a shared block that points to it. Tests set a controller's value and call
// UpdateViewFromModel themselves, so no real parameter model takes part.
class BuilderViews : public ::testing::Test
{
protected:
    BuilderViews()
    {
        mShared.mParameterControllerGenerator = &mGenerator;
        // No parameter names: the texts are read as ids.
        mShared.mParamIdResolver = [](const std::string&, const std::string&, bool&) { return -1; };
    }

    // Declared first so that JUCE is running before the other members are made and shuts down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Controllers write to this generator's journal even in their destructors, so it must outlive
    // the widgets. They are locals of the tests and go before the fixture.
    RecordingGenerator mGenerator;
    SShared mShared;
};

} // namespace

TEST_F(BuilderViews, CpuMeterShowsWholePercentsAndSkipsUnchangedOnes)
{
    XmlFixture xml(R"(<cpumeter name="Cpu" param="7"/>)");
    std::unique_ptr<SmartComponent> created(CpuMeter::Create(xml.Root(), "Cpu", mShared));
    auto& meter = dynamic_cast<CpuMeter&>(*created);
    ASSERT_EQ(meter.GetEntries().size(), 1u);
    EXPECT_EQ(meter.GetEntries().front().mParamId, 7);
    // No percentage is ever -1, so the first real value, even zero, counts as a change.
    EXPECT_EQ(meter.GetShownValue(), -1);
    meter.setBounds(0, 0, 40, 20);
    // JUCE drops repaint requests of an invisible component, so nothing would be counted without
    // this. It comes before the counter is installed, which keeps the setup's own repaints out of
    // the count.
    meter.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(meter);
    auto& controller = static_cast<RecordingController&>(meter.GetParameterControllerAt(0));

    // Writing the member directly bypasses SetValue; the meter learns of the value only through
    // the update call. The percentage is cut, not rounded: 0.456 shows 45%, where rounding would
    // give 46%.
    controller.mValue = 0.456f;
    meter.UpdateViewFromModel(7);
    EXPECT_EQ(meter.GetText(), "45%");
    EXPECT_GT(repaints.count, 0);

    // A marker text: 0.459 is again 45 percent, so a meter that wrote its text anyway would
    // replace the marker.
    meter.SetText("kept");
    const int afterFirst = repaints.count;
    controller.mValue = 0.459f;
    meter.UpdateViewFromModel(7);
    EXPECT_EQ(meter.GetText(), "kept");
    EXPECT_EQ(repaints.count, afterFirst);

    // Not-a-number has no percentage; the meter keeps 45 and still follows the next valid value.
    controller.mValue = std::numeric_limits<float>::quiet_NaN();
    meter.UpdateViewFromModel(7);
    EXPECT_EQ(meter.GetShownValue(), 45);
    controller.mValue = 0.0f;
    meter.UpdateViewFromModel(7);
    EXPECT_EQ(meter.GetText(), "0%");
}

TEST_F(BuilderViews, CpuMeterPaintsBackgroundBorderAndText)
{
    CpuMeter meter("Cpu", &mGenerator, 7);
    meter.setSize(60, 30);
    meter.UpdateDrawableBounds();
    meter.ADrawable::SetBounds(meter.getLocalBounds().toFloat());
    meter.SetBackgroundColour(juce::Colour(0xFF0000FFu));
    meter.SetBorderColour(juce::Colour(0xFFFF0000u));
    // With a thickness of 2 the border covers pixels 0 and 1 at each edge, so (0, 0) tests the
    // border and (3, 3) the background.
    meter.Border().SetThickness(2.0f);
    meter.SetBorderFlag(true);
    meter.Text().SetBounds({0.0f, 0.0f, 60.0f, 30.0f});
    meter.SetTextColour(juce::Colours::white);
    meter.SetTextFont(juce::Font(24.0f, juce::Font::bold), true);
    static_cast<RecordingController&>(meter.GetParameterControllerAt(0)).mValue = 0.88f;
    meter.UpdateViewFromModel(7);

    juce::Image image(juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the image is written and read.
        juce::Graphics g(image);
        meter.paintEntireComponent(g, true);
    }
    // The snapshot is written before the pixel checks, so there is a picture to look at when one
    // of them fails.
    const auto snapshot = std::filesystem::temp_directory_path() / "builderwidgets_cpumeter.png";
    juce::File file(snapshot.string());
    // A JUCE file stream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << snapshot;

    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xFFFF0000u)) << "border";
    EXPECT_EQ(image.getPixelAt(3, 3), juce::Colour(0xFF0000FFu)) << "background inside the border";
    // White has both red and blue high, while the background lacks red and the border lacks blue,
    // so only text pixels count. The low bound of 20 among the 1000 pixels examined leaves room
    // for differences between fonts.
    int whiteish = 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 55; ++x)
            whiteish += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getBlue() > 200 ? 1 : 0;
    EXPECT_GT(whiteish, 20) << "the text \"88%\"";
}

TEST_F(BuilderViews, NotifierSignalsOncePerBurst)
{
    // The interval attribute is an expression over named constants: 150 * 2 gives the 300 ms
    // checked below.
    mShared.mDoubleConstants["QUIET"] = 150.0;
    XmlFixture xml(R"(<param_changed_notifier title="N" param="5" timer-interval="QUIET * 2"/>)");
    std::unique_ptr<ParamChangedNotifier> notifier(ParamChangedNotifier::Create(xml.Root(), "N", mShared));
    EXPECT_EQ(notifier->GetIntervalMs(), 300);
    EXPECT_EQ(notifier->GetListenerName(), "N");
    ASSERT_EQ(notifier->GetEntries().size(), 1u);
    EXPECT_EQ(notifier->GetEntries().front().mParamId, 5);
    SignalRecorder recorder;
    recorder.Connect(*notifier, "oneParamChanged");

    // Five changes 100 ms apart: longer than the interval in all, but never quiet for it.
    auto* loop = juce::MessageManager::getInstance();
    // Each change restarts the 300 ms wait. The loop lasts about 500 ms, so a wait that was not
    // restarted would run out midway and let a later change signal again.
    for (int i = 0; i < 5; ++i)
    {
        notifier->UpdateViewFromModel(5);
        loop->runDispatchLoopUntil(100);
    }
    // The last change is only about 100 ms old here, so the one signal came at the start of the
    // burst, not at its end.
    EXPECT_EQ(recorder.events.size(), 1u);
    // Polls for up to about three seconds instead of sleeping for a fixed time, so a slow machine
    // does not fail the test.
    for (int i = 0; i < 300 && notifier->IsPending(); ++i)
        loop->runDispatchLoopUntil(10);
    EXPECT_FALSE(notifier->IsPending());
    notifier->UpdateViewFromModel(5);
    // Still two after this change: the end of the quiet time gave no signal of its own, it only
    // let the next change signal at once.
    EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(BuilderViews, NotifierIntervalIsBounded)
{
    // Without the attribute the default applies. A fraction is cut (20.9 gives 20), zero is raised
    // to 1, and a product beyond 32 bits is held at the largest value instead of wrapping.
    const struct
    {
        const char* attribute;
        std::int32_t interval;
    } cases[] = {
        {"", ParamChangedNotifier::kDefaultIntervalMs},
        {R"(timer-interval="20.9")", 20},
        {R"(timer-interval="0")", 1},
        {R"(timer-interval="2147483647 * 1000")", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases)
    {
        XmlFixture xml(std::string("<n param=\"5\" ") + c.attribute + "/>");
        std::unique_ptr<ParamChangedNotifier> notifier(ParamChangedNotifier::Create(xml.Root(), "N", mShared));
        EXPECT_EQ(notifier->GetIntervalMs(), c.interval) << c.attribute;
    }
}

TEST_F(BuilderViews, ParamListPlacesEachKeyAtItsRole)
{
    const std::vector<std::string> roles{"IsRunning", "Data", "Scale"};
    SmartComponent owner("Roll");
    // The result has one id per role, in role order, with -1 for a role without a parameter. When
    // a key comes twice the later id wins: ids 1, 2, 3 for IsRunning, Scale, IsRunning give 3, -1,
    // 2.
    const struct
    {
        std::vector<std::string> keys;
        std::vector<std::int32_t> ids;
        // Passed separately from the role names, so that a case can make the two disagree.
        int roleCount;
        bool withOwner;
        std::vector<std::int32_t> list;
        const char* error;
    } cases[] = {
        {{"Data"}, {7}, 3, true, {-1, 7, -1}, ""},
        {{"IsRunning", "Scale", "IsRunning"}, {1, 2, 3}, 3, true, {3, -1, 2}, ""},
        {{}, {}, 3, true, {-1, -1, -1}, ""},
        {{"Data", "Tempo"}, {1, 2}, 3, true, {}, "Roll : unsupported parameter Tempo"},
        {{"Data"}, {1}, 2, true, {}, "Roll : param count and param name incompatible"},
        {{"Tempo"}, {1}, 3, false, {}, "IViewControlledWithParamList : unsupported parameter Tempo"},
        {{"Data", "Scale"}, {1}, 3, true, {}, "Roll : param count and param key incompatible"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::int32_t> list;
        const std::string error = ErrorOf([&] {
            IViewControlledWithParamList::BuildParamList(list, c.withOwner ? &owner : nullptr, c.roleCount, roles,
                                                         c.ids, c.keys);
        });
        if (*c.error == '\0')
        {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(list, c.list);
        }
        else
        {
            // Only the start is compared, which leaves the rest of the message open.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

TEST_F(BuilderViews, ParamListWidgetBindsOneControllerPerRole)
{
    // SmartComponent has to stay the first base: bases are built in this order, and the second one
    // is given the widget itself as its component.
    struct RoleWidget : SmartComponent, IViewControlledWithParamList
    {
        RoleWidget(IParameterControllerGenerator* generator, ParamListInfo&& info)
            : SmartComponent("Roll"), IViewControlledWithParamList(generator, this, std::move(info))
        {
        }
        void UpdateViewFromModel(std::int32_t) override {}
    };
    ParametersAttributes attributes;
    attributes.mParamNames = {"Scale", "IsRunning"};
    attributes.mParamIds = {12, 10};
    ParamListInfo info(std::move(attributes));
    // The constructor takes over the vectors instead of copying them. The role names are not part
    // of the attributes, so the widget has to fill them in before binding.
    EXPECT_TRUE(attributes.mParamIds.empty());
    EXPECT_TRUE(info.mRoleNames.empty());
    info.mRoleNames = {"IsRunning", "Data", "Scale"};

    RoleWidget widget(&mGenerator, std::move(info));
    EXPECT_EQ(widget.GetRoleParamIds(), (std::vector<std::int32_t>{10, -1, 12}));
    ASSERT_EQ(widget.GetEntries().size(), 3u);
    EXPECT_EQ(widget.GetEntries()[0].mParamId, 10);
    // A role without a parameter still has an entry, with no controller, so that entry indexes and
    // role indexes stay the same.
    EXPECT_EQ(widget.GetEntries()[1].mController, nullptr);

    // A role without a parameter stops a widget that needs it.
    EXPECT_NO_THROW(widget.RequireParam(0));
    // Role 1 exists but has no parameter, and 3 is past the last role; both must give the same
    // error.
    for (const int missing : {1, 3})
        try
        {
            widget.RequireParam(missing);
            ADD_FAILURE() << missing;
        }
        catch (const Corvane::CException& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Roll: Missing required parameter .", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("(jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList:"),
                      std::string::npos)
                << e.what();
        }

    // Sets role 1, which had no parameter, so all three roles are bound from here on and only the
    // absent role 3 can fail the last check.
    widget.OnParamIdSet(1, 11);
    widget.OnParamIdSet(3, 99); // outside the roles: ignored
    widget.OnParamIdSet(-1, 99);
    EXPECT_EQ(widget.GetRoleParamIds(), (std::vector<std::int32_t>{10, 11, 12}));

    // The four-role check: all of roles 0 to 3 must be bound (this widget has no role 3).
    try
    {
        widget.RequireParams();
        ADD_FAILURE() << "no error";
    }
    catch (const Corvane::CException& e)
    {
        // The whole message is compared here, including the number after the source path, which
        // the check above leaves out.
        EXPECT_STREQ(e.what(),
                     "Roll: Missing required parameter .(jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList:188)");
    }
}

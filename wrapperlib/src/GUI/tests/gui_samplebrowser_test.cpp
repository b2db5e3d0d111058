// The sample browser over the real samples manager of the fixture instrument (instrument 0),
// through the link the controller hands to the GUI: a click on a sample row writes its path into
// the processor-side text parameter in one gesture, the manager makes the sample record follow,
// and the browser shows the bank the parameter now names.

#include "helpers/PresetActionsTestController.h"

#include "jucecorvanelib/src/SampleBrowser/tests/helpers/SampleBrowserGui.h"
#include "wrapperlib/src/GUI/SamplesManagerSource.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/tests/helpers/TempTree.h"
#include "libsndfile/tests/helpers/LibraryWav.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Corvane::WrapperLib::PresetActionsTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
namespace JCL = Corvane::JuceCorvaneLib;

namespace
{

std::string Text(TestController& controller, ParamId id)
{
    const std::vector<uint8_t> data = controller.Data(id);
    const std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

/// GUI parameter 10 stands for the controller's parameter `target`: what the browser writes
/// goes to the controller (and so to the samples manager), what it reads comes from there.
class ForwardingController : public UI::GestureRecordingController
{
public:
    ForwardingController(std::vector<std::string>& journal, TestController& controller, ParamId target)
        : GestureRecordingController(10, 0, journal), mController(controller), mTarget(target)
    {
        mDataSize = 300;
    }
    std::string GetDataText() const override { return Text(mController, mTarget); }
    void SetData(std::span<const std::uint8_t> data, bool notify) override
    {
        GestureRecordingController::SetData(data, notify);
        mController.Edit(mTarget, ParamValue(data.data(), data.size()));
    }

    TestController& mController;
    ParamId mTarget;
};

class RoadBuilder : public JCL::WidgetTestBuilder
{
public:
    RoadBuilder(UI::SmartComponent* root, TestController& controller, ParamId target)
        : JCL::WidgetTestBuilder(nullptr, nullptr, root, 0), mController(controller), mTarget(target)
    {
        JCL::AddSampleBrowserCreators(*this);
    }
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::int32_t id, UI::SmartComponent* owner,
                                                                        UI::IViewControlled* view) override
    {
        if (id == 10)
            return std::make_unique<ForwardingController>(mParameters.mJournal, mController, mTarget);
        return JCL::WidgetTestBuilder::CreateParameterController(id, owner, view);
    }

    TestController& mController;
    ParamId mTarget;
};

TEST(SampleBrowserOnTheSamplesManager, AClickedRowIsLoadedAndShown)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Root());
    TestController controller;
    const ParamId sample = controller.AddData("Sample1");
    const ParamId processor = controller.AddData("Proc1");
    controller.mPresets.mContentFolder = tree.Path("store");
    Corvane::SShared actionsShared;
    XmlElement element(R"(<samplesmanager extension=".wav">
        <sample param="Sample1" processor_param="Proc1"/></samplesmanager>)");
    auto manager = SamplesManager::Create(element.Node(), controller.Resolver(), &controller, actionsShared, 0);
    Corvane::WrapperLib::SamplesManagerSource source(*manager);
    const std::string root = source.GetSamplesRootFolder() + "/";
    ASSERT_FALSE(root.empty());
    const std::string kick = root + "Factory/Kits/kick.wav";
    const std::string snare = root + "User/Mine/snare.wav";
    std::filesystem::create_directories(root + "Factory/Kits");
    std::filesystem::create_directories(root + "User/Mine");
    ASSERT_TRUE(SndfileTest::WriteLibraryWav(kick, 8000, 8000));
    ASSERT_TRUE(SndfileTest::WriteLibraryWav(snare, 8000, 8000));

    TempTree resources;
    UseTreeWithShippedFonts(resources, true);
    UI::SmartComponent top("root");
    RoadBuilder builder(&top, controller, processor);
    builder.GetShared().mSampleSource = &source;
    ASSERT_TRUE(builder.BuildText(
        R"(<rootnode><components x="0" y="0" w="800" h="600"><samplebrowser title="sb" x="0" y="0" w="700" )"
        R"(h="300" param="10" default-bank="Kits" default-sample="" default-user-bank="Mine">)" +
        JCL::test::SampleBrowserChildren("sb") + "</samplebrowser>" +
        JCL::test::PopupXml("message-popup", "MessagePopup", "") + "</components></rootnode>"))
        << builder.GetLastErrorMessage();
    auto& browser = dynamic_cast<JCL::SampleBrowser&>(*builder.FindComponent("sb"));

    browser.ViewBankList(true);
    JCL::SampleList& list = *browser.GetSampleList();
    ASSERT_EQ(JCL::test::RowTexts(list), std::vector<std::string>{"kick"});
    builder.mParameters.mJournal.clear();
    list.ItemClicked(*list.GetItem(0));
    EXPECT_EQ(builder.mParameters.mJournal,
              (std::vector<std::string>{"begin 10", "data 10 " + std::to_string(kick.size()), "end 10"}));
    EXPECT_EQ(Text(controller, processor), kick);
    EXPECT_EQ(source.GetSamplePath(sample), kick) << "the manager made the sample record follow";

    browser.UpdateViewFromModel(10);
    EXPECT_EQ(browser.GetLoadedBankPath(), "Factory");
    EXPECT_EQ(browser.GetLoadedBankName(), "Kits");
    EXPECT_EQ(list.GetSelectedName(), "kick");

    // The next sample is in the user banks' list, which the factory list does not step into.
    browser.StepSample(1);
    EXPECT_EQ(Text(controller, processor), kick) << "one factory bank with one sample: the same row again";

    // A file that is no WAV is still a row: choosing it keeps it in the parameter and the record,
    // and the browser goes on showing it: opening the file is the sample loader's work.
    const std::string broken = root + "Factory/Kits/broken.wav";
    std::ofstream(broken) << "not a wave file";
    browser.ViewBankList(true);
    ASSERT_EQ(JCL::test::RowTexts(list), (std::vector<std::string>{"broken", "kick"}));
    list.ItemClicked(*list.GetItem(0));
    EXPECT_EQ(Text(controller, processor), broken);
    EXPECT_EQ(source.GetSamplePath(sample), broken);
    browser.UpdateViewFromModel(10);
    EXPECT_EQ(list.GetSelectedName(), "broken");

    top.DeleteAllChildren();
    Corvane::Resources::GetInstance().SetResourcesFolder("");
}

} // namespace

// The sample loader over the real samples manager of the fixture instrument (instrument 0),
// through the link the controller hands to the GUI: a checked WAV goes into the sample
// parameter and its processor side, a too short one is refused, and deleting its folder clears it;
// a function editor marked "is-sample-path" takes its shapes below the manager's samples folder.

#include "helpers/PresetActionsTestController.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/files/SampleLoader.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "wrapperlib/src/GUI/SamplesManagerSource.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/tests/helpers/TempTree.h"
#include "libsndfile/tests/helpers/LibraryWav.h"
#include "platform/linux/KnownFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>

using namespace Corvane::WrapperLib::PresetActionsTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

std::string Text(TestController& controller, ParamId id)
{
    const std::vector<uint8_t> data = controller.Data(id);
    const std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

TEST(SampleLoaderOnTheSamplesManager, ACheckedFileIsLoadedAndClearedWithItsFolder)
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

    UI::SShared shared;
    UI::RecordingGenerator generator;
    shared.mParameterControllerGenerator = &generator;
    UI::ParamListInfo info;
    info.mParamKeys = {"sample-object"};
    info.mParamIds = {static_cast<std::int32_t>(sample)};
    Corvane::JuceCorvaneLib::SampleLoader loader("sl", &source, shared, std::move(info));
    loader.SetDurationLimits(500, 30000);

    tree.MakeDir("Kits/Drums");
    const std::string kick = tree.Path("Kits/Drums/kick.wav");
    ASSERT_TRUE(SndfileTest::WriteLibraryWav(kick, 8000, 8000));
    const std::string tick = tree.Path("Kits/Drums/tick.wav");
    ASSERT_TRUE(SndfileTest::WriteLibraryWav(tick, 800, 8000));

    EXPECT_TRUE(loader.LoadSampleChecked(kick));
    EXPECT_EQ(loader.GetLoadStatus(), "");
    EXPECT_EQ(Text(controller, processor), kick);
    EXPECT_EQ(source.GetSamplePath(sample), kick);

    EXPECT_FALSE(loader.LoadSampleChecked(tick)) << "0.1 s is below the minimum";
    EXPECT_EQ(Text(controller, processor), kick);

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(loader.GetSlot("ClearIfMatchCurrentFolder", entry));
    const auto clear = UI::SignalConnector::GetSlotFunction<void(const std::string&)>(entry);
    clear(tree.Path("Kits/Dr"));
    EXPECT_EQ(Text(controller, processor), kick) << "a sibling whose name is a prefix";
    clear(tree.Path("Kits"));
    EXPECT_EQ(Text(controller, processor), "");
    EXPECT_EQ(source.GetSamplePath(sample), "");

    manager.reset();
    EXPECT_EQ(loader.GetSampleSource(), nullptr) << "the manager's end reaches the loader through its link";
    EXPECT_NO_THROW(loader.LoadSample(kick));
}

TEST(FunctionEditorOnTheSamplesManager, ASamplePathEditorTakesItsShapesBelowTheSamplesFolder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Root());
    TestController controller;
    controller.AddData("Sample1");
    controller.AddData("Proc1");
    Corvane::SShared actionsShared;
    XmlElement manager(R"(<samplesmanager extension=".wav">
        <sample param="Sample1" processor_param="Proc1"/></samplesmanager>)");
    auto samples = SamplesManager::Create(manager.Node(), controller.Resolver(), &controller, actionsShared, 0);
    Corvane::WrapperLib::SamplesManagerSource source(*samples);
    const std::string samplesFolder = source.GetSamplesRootFolder();
    ASSERT_FALSE(samplesFolder.empty());
    const std::string resources = tree.MakeDir("resources");

    constexpr std::int32_t kCurve = 1;
    constexpr std::int32_t kPresetPath = 2;
    struct Case
    {
        const char* attribute;
        bool withSource;
        std::string root;
    };
    for (const Case& c : {Case{R"(is-sample-path="1")", true, samplesFolder}, Case{"", true, resources},
                          Case{R"(is-sample-path="1")", false, resources}})
    {
        SCOPED_TRACE(std::string(c.attribute) + (c.withSource ? " with the samples manager" : " without one"));
        UI::SShared shared;
        shared.mResourcesFolder = resources;
        shared.mSampleSource = c.withSource ? &source : nullptr;
        UI::RecordingGenerator generator;
        generator.mDataSizes = {{kCurve, static_cast<int>(Corvane::JuceCorvaneLib::kFunctionBlobSize)}, {kPresetPath, 512}};
        shared.mParameterControllerGenerator = &generator;
        shared.mParamIdResolver = [](const std::string&, const std::string& text, bool&) { return std::stoi(text); };
        XmlElement element("<paramdata-functioneditor title=\"fe\" x=\"0\" y=\"0\" w=\"400\" h=\"240\" " +
                           std::string(c.attribute) +
                           R"(><multiple_params title="function-data" param="1"/>)"
                           R"(<multiple_params title="current-preset-path" param="2"/></paramdata-functioneditor>)");
        Corvane::JuceCorvaneLib::ParamDataFunctionEditor editor(element.Node(), "fe", shared);
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(editor.GetSlot("SetCurrentPresetRelativeToPresetRootFolder", entry));
        UI::SignalConnector::GetSlotFunction<void(const std::string&)>(entry)("shapes/saw.xml");
        const std::string path = editor.GetParameterController(kPresetPath).GetDataText();
        EXPECT_EQ(path.substr(0, path.find('\0')),
                  juce::File(c.root).getChildFile("shapes/saw.xml").getFullPathName().toStdString());
    }
}

} // namespace

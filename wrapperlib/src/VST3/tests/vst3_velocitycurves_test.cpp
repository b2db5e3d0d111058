// The browsable velocity editor over the real controller's "Velocity Curve" parameters, played
// by a host in process: a factory curve chosen in its menu moves the curve's parameters, each
// in one gesture of its own.

#include "helpers/GuiControllerTestSupport.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/VelocityBrowserFixture.h"
#include "platform/vst3/MessageThread.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib::GuiControllerTesting;
using K = RecordingComponentHandler::Kind;
namespace fs = std::filesystem;

constexpr int kCurvePoints = 20;
constexpr int32_t kFirstMarkerId = 900000; // no parameter of the controller

/// The controller's GUI parameter controller, its gestures and writes journaled as
/// "begin <id>", "set <id>", "end <id>" (the curve's parameters are internal: the host never
/// sees them).
class JournaledController : public DevazGuiParamController
{
public:
    JournaledController(std::vector<std::string>& journal, Corvane::IParamManager& manager, ParamId id,
                        UI::SmartComponent* component, UI::IViewControlled* owner)
        : DevazGuiParamController(manager, id, component, owner, manager.GetParamDescriptor(id), nullptr),
          mJournal(journal)
    {
    }
    bool BeginEdit() override
    {
        mJournal.push_back("begin " + std::to_string(GetParamId()));
        return DevazGuiParamController::BeginEdit();
    }
    bool EndEdit() override
    {
        mJournal.push_back("end " + std::to_string(GetParamId()));
        return DevazGuiParamController::EndEdit();
    }
    void SetValue(float value, bool notify) override
    {
        mJournal.push_back("set " + std::to_string(GetParamId()));
        DevazGuiParamController::SetValue(value, notify);
    }

private:
    std::vector<std::string>& mJournal;
};

/// The controller's own parameters, and recording stand-ins for the 128 note markers.
class CurveGenerator : public UI::IParameterControllerGenerator
{
public:
    explicit CurveGenerator(Corvane::IParamManager& manager) : mManager(manager) {}
    std::unique_ptr<UI::IParameterController> CreateParameterController(int32_t id, UI::SmartComponent* component,
                                                                        UI::IViewControlled* owner) override
    {
        if (id >= kFirstMarkerId && id < kFirstMarkerId + UI::DeprecatedVelocityCurveEditor::kNoteCount)
            return mMarkers.CreateParameterController(id, component, owner);
        return std::make_unique<JournaledController>(mJournal, mManager, id, component, owner);
    }
    void RebindParameterController(UI::IParameterController&, int32_t, UI::IViewControlled*) override {}

    std::vector<std::string> mJournal;

private:
    Corvane::IParamManager& mManager;
    UI::RecordingGenerator mMarkers;
};

class VelocityCurvesOnTheController : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
        mCurveGenerator = std::make_unique<CurveGenerator>(*mController);
        mCount = ProductParamId("Velocity Curve_LastActivePointIndex");
        for (int i = 1; i <= kCurvePoints; ++i)
        {
            mPointIds.push_back(ProductParamId("Velocity Curve_PointX" + std::to_string(i)));
            mPointIds.push_back(ProductParamId("Velocity Curve_PointY" + std::to_string(i)));
        }
        // The curves of a bundle of the test's own.
        mResources = fs::path(ProductTree::Get().Tree().MakeDir("bundle/resources"));
        mPreviousResources = Corvane::Resources::GetInstance().GetResourcesFolder();
        Corvane::Resources::GetInstance().SetResourcesFolder(mResources.string() + "/");
        UI::WriteWholeFile(mResources / "vel_profiles" / "Factory" / "Bent.vel",
                           UI::CurveText({{"0", "0"}, {"0.5", "0.25"}, {"1", "1"}}));
    }
    void TearDown() override
    {
        mController->setComponentHandler(nullptr);
        mController->terminate();
        Corvane::Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    std::unique_ptr<CurveGenerator> mCurveGenerator;
    ParamId mCount = kInvalidParamId;
    std::vector<ParamId> mPointIds;
    fs::path mResources;
    std::string mPreviousResources;
};

TEST_F(VelocityCurvesOnTheController, AFactoryCurveMovesTheCurveParametersInOneGestureEach)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const platform::vst3::HostCallLock lock; // the editor's calls run on the message thread
    std::vector<int32_t> ids;
    for (int m = 0; m < UI::DeprecatedVelocityCurveEditor::kNoteCount; ++m)
        ids.push_back(kFirstMarkerId + m);
    ids.push_back(mCount);
    ids.insert(ids.end(), mPointIds.begin(), mPointIds.end());

    UI::BrowsableVelocityEditor editor("curves");
    editor.setBounds(0, 0, 260, 100);
    auto* curve = new UI::DeprecatedVelocityCurveEditor("curves Editor", mCurveGenerator.get(), ids);
    curve->setBounds(0, 0, 200, 100);
    auto* button = new Corvane::JuceCorvaneLib::Button("curves List Button", false);
    button->setBounds(200, 0, 60, 20);
    for (UI::SmartComponent* child : {static_cast<UI::SmartComponent*>(curve), static_cast<UI::SmartComponent*>(button)})
    {
        editor.addAndMakeVisible(child);
        editor.AddChild(child);
    }
    curve->UpdateAfterChildrenLoading();
    editor.UpdateAfterChildrenLoading();
    ASSERT_EQ(editor.GetCurveEditor(), curve);
    mHandler.Clear();
    mCurveGenerator->mJournal.clear();

    UI::MenuScript menus;
    menus.mSteps = {UI::MenuScript::Choose(1)};
    const juce::Point<float> at(5.0f, 5.0f);
    button->mouseDown(UI::MouseOn(*button, at, at));
    button->mouseUp(UI::MouseOn(*button, at, at));
    ASSERT_EQ(editor.GetCurrentCurveName(), "Bent");

    EXPECT_NEAR(mController->GetParamValue(mPointIds[2]), 0.5f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(mPointIds[3]), 0.25f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(mPointIds[5]), 1.0f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(mCount), 2.0f / (kCurvePoints - 1), 1e-6f) << "last index 2";

    // The count, then x and y of the three points, each in a gesture of its own.
    std::vector<std::string> expected;
    for (const ParamId id : std::vector<ParamId>{mCount, mPointIds[0], mPointIds[1], mPointIds[2], mPointIds[3],
                                                 mPointIds[4], mPointIds[5]})
        for (const char* verb : {"begin ", "set ", "end "})
            expected.push_back(verb + std::to_string(id));
    EXPECT_EQ(mCurveGenerator->mJournal, expected);
    for (const auto& call : mHandler.Calls())
        EXPECT_EQ(call.kind, K::kRestart) << "internal parameters never reach the host: " << call.id;
    editor.DeleteAllChildren();
}

TEST_F(VelocityCurvesOnTheController, EveryPointOfACurveComesBackFromASavedState)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const platform::vst3::HostCallLock lock;
    std::vector<int32_t> ids;
    for (int m = 0; m < UI::DeprecatedVelocityCurveEditor::kNoteCount; ++m)
        ids.push_back(kFirstMarkerId + m);
    ids.push_back(mCount);
    ids.insert(ids.end(), mPointIds.begin(), mPointIds.end());
    const auto curveOn = [&](UI::IParameterControllerGenerator& generator) {
        auto curve = std::make_unique<UI::DeprecatedVelocityCurveEditor>("curves Editor", &generator, ids);
        curve->setBounds(0, 0, 200, 100);
        curve->UpdateAfterChildrenLoading();
        return curve;
    };

    auto curve = curveOn(*mCurveGenerator);
    ASSERT_EQ(curve->GetNumPoints(), 3) << "the description's default: the last point's index 2";
    const juce::Point<float> at(120.0f, 20.0f);
    curve->mouseDown(UI::MouseOn(*curve, at, at));
    curve->mouseUp(UI::MouseOn(*curve, at, at));
    ASSERT_EQ(curve->GetNumPoints(), 4);
    const std::vector<std::pair<float, float>> drawn = curve->GetPoints();

    Steinberg::MemoryStream saved;
    ASSERT_EQ(mController->getState(&saved), Steinberg::kResultOk);
    saved.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ControllerPtr restored = MakeController();
    ASSERT_EQ(restored->initialize(mHost), Steinberg::kResultOk);
    ASSERT_EQ(restored->setState(&saved), Steinberg::kResultOk);
    CurveGenerator generator(*restored);
    auto back = curveOn(generator);
    EXPECT_EQ(back->GetNumPoints(), 4) << "no point lost, none unused read";
    const std::vector<std::pair<float, float>> read = back->GetPoints();
    ASSERT_EQ(read.size(), drawn.size());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_NEAR(read[i].first, drawn[i].first, 0.01f) << i;
        EXPECT_NEAR(read[i].second, drawn[i].second, 0.01f) << i;
    }
    restored->terminate();
}

} // namespace
#endif

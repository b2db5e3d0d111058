// The instrument's own actions file: it loads against the instrument's own description, and
// its actions do what the file says.
#include "helpers/ActionsTestHarness.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
using Corvane::JuceCorvaneLib::kProductInstrumentId;
const std::string kResources = SourceResources() + "/";

/// The actions of one file, as the controller keeps them.
struct LoadedActions
{
    std::unique_ptr<PolyLimiter> mLimiter;
    std::unique_ptr<EngineCache> mEngineCache;
    std::vector<std::unique_ptr<PresetParametersLock>> mLocks;
    std::vector<std::unique_ptr<IParamAction>> mActions;
    std::vector<std::unique_ptr<ParamLinked>> mLinked;
};

/// Reads an actions file the way the controller's reader does for the tags of these actions:
/// constants first, then each element by name; any other element is an error.
LoadedActions ReadActionsFile(const std::string& path, uint32_t slot, IParamManager& controller)
{
    XmlDom document;
    std::string text;
    const XmlNode* root = LoadXmlRootNode(path, document, text);
    if (root == nullptr)
        throw std::runtime_error("no rootnode in " + path);

    SShared shared;
    shared.mSlotIndex = static_cast<int32_t>(slot);
    if (const XmlAttribute* version = FindAttribute("syntax_version", root, nullptr))
        shared.mParsedConstantReferences = std::atoi(version->value()) >= 2;
    ActionFileParsingHelper::ParseActionConstants(root, shared, std::filesystem::path(path).parent_path());
    const ParamNameResolver resolve = [&controller, slot](const std::string& name) -> ParamId {
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(controller.GetSlotInstrumentId(slot), slot, name);
        return id ? *id : kInvalidParamId;
    };

    LoadedActions actions;
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (node->type() != rapidxml::node_element)
            continue;
        const std::string name(ElementName(node));
        if (name == "constants")
            continue;
        if (name == "poly_limiter")
        {
            auto limiter = PolyLimiter::Create(node, slot, controller, shared);
            if (!actions.mLimiter)
                actions.mLimiter = std::move(limiter);
        }
        else if (name == "engine_cache")
            actions.mEngineCache = EngineCache::Create(node, controller, shared);
        else if (name == "preset_parameters_lock")
            actions.mLocks.push_back(PresetParametersLock::Create(node, resolve, controller, shared));
        else if (name == "param_splitter")
            actions.mActions.push_back(ParamSplitter::Create(node, resolve, controller, shared));
        else if (name == "param_info_modifier")
            actions.mActions.push_back(ParamInfoModifier::Create(node, resolve, &controller, shared));
        else if (name == "param_reseter")
            actions.mActions.push_back(ParamReseter::Create(node, name, resolve, &controller, shared));
        else if (name == "param_reseter_onload")
            actions.mActions.push_back(ParamReseterOnLoad::Create(node, name, resolve, &controller, shared));
        else if (name == "param_linked")
        {
            if (auto linked = ParamLinked::Create(node, name, resolve, &controller, shared))
                actions.mLinked.push_back(std::move(linked));
        }
        else
            THROW_CEXCEPTION("Unknown action: " + name);
    }
    return actions;
}

class AuthoredActionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        WrapperLib::ContentLoader loader(static_cast<int32_t>(kProductInstrumentId), true, {"None"});
        ASSERT_EQ(loader.Load(kResources + "strikefront.xml", nullptr), MultiThreadLoader::kLoaded)
            << loader.GetErrorMessage();
    }

    AuthoredActionsTest()
    {
        mController.mSlotInstruments[0] = kProductInstrumentId;
        mController.mInstrumentNames[kProductInstrumentId] = "Tessaro3";
        mController.mInstrumentNames[28] = "Tessaro2";
        mController.mPresetManager = &mPresets;
    }

    ParamId Id(const std::string& name) const { return *ParameterDescriptors::GetParamIdxFromName(kProductInstrumentId, name); }

    FakeParamManager mController;
    FakePresetManager mPresets;
};
} // namespace

TEST_F(AuthoredActionsTest, LoadsCleanly)
{
    LoadedActions actions;
    ASSERT_NO_THROW(actions = ReadActionsFile(kResources + "strikefront_actions.xml", 0, mController));

    ASSERT_TRUE(actions.mEngineCache);
    EXPECT_EQ(actions.mEngineCache->GetMaxCount(), 1u);
    const int32_t processor = ProcessorDescriptors::GetInstance().Find("HammerCore").mId;
    ASSERT_EQ(actions.mEngineCache->GetCountLimits().count(processor), 1u);
    EXPECT_EQ(actions.mEngineCache->GetCountLimits().at(processor).mMaxCount, 1u);
    EXPECT_EQ(actions.mEngineCache->GetTransitionKind(), PresetTransitionKind::kNone);

    // The controller gives the main slot's limiter the product's instrument at set-up.
    ASSERT_TRUE(actions.mLimiter);
    actions.mLimiter->SetInstrument(kProductInstrumentId, false);
    EXPECT_EQ(actions.mLimiter->GetMaxVoices(), 256);
    EXPECT_FLOAT_EQ(mController.FloatOf(Id("PolyLimiter")), 0.5f); // item 256 of "None", "1" .. "512"
    actions.mLimiter->SetInstrument(0, true);
}

TEST_F(AuthoredActionsTest, TensionModeChangesStraightenTheCurve)
{
    LoadedActions actions = ReadActionsFile(kResources + "strikefront_actions.xml", 0, mController);
    const ParamId mode = Id("Velocity Curve_TensionMode");
    const ParamId first = Id("Velocity Curve_Tension1");
    const ParamId last = Id("Velocity Curve_Tension19");
    ASSERT_EQ(last - first, 18); // the run of the file is the 19 tensions, in order

    for (ParamId id = first; id <= last; ++id)
        mController.SetQuietly(id, 0.9f);
    const ParamId pointY = Id("Velocity Curve_PointY2");
    mController.SetQuietly(pointY, 0.3f);
    mController.Edit(mode, 1.0f);
    for (ParamId id = first; id <= last; ++id)
        EXPECT_FLOAT_EQ(mController.FloatOf(id), 0.5f) << id; // 0: a straight segment
    EXPECT_FLOAT_EQ(mController.FloatOf(pointY), 0.3f);
    EXPECT_EQ(mController.mWrites.size(), 19u);

    // Preset loads and undo steps bring their own tensions.
    mController.mWrites.clear();
    mController.mUndoing = true;
    mController.Edit(mode, 0.0f);
    mController.mUndoing = false;
    mController.mPresetLoading = true;
    mController.Edit(mode, 1.0f);
    EXPECT_TRUE(mController.mWrites.empty());
}

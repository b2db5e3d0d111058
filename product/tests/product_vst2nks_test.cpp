// The VST2 end of the NKS vendor channel: the product's VST2 effect over the instrument's
// controller, driven through its dispatcher by a host callback that records what it is asked
// and told.

#include "helpers/controller/ControllerTestSupport.h"

#include "product/Vst2Entry.h"
#include "product/ProductInfo.h"
#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

/// The host: its answer to the capability query, and the vendor messages it receives.
struct Host
{
    static inline VstIntPtr sCanDoAnswer = 0;
    static inline int sCanDoQueries = 0;
    struct Message
    {
        AEffect* effect;
        int index;
        VstIntPtr value;
        std::vector<uint8_t> bytes;
    };
    static inline std::vector<Message> sMessages;

    static VstIntPtr Callback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float)
    {
        if (opcode == audioMasterVersion)
            return 2400;
        if (opcode == audioMasterCanDo && ptr != nullptr &&
            std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0)
        {
            ++sCanDoQueries;
            return sCanDoAnswer;
        }
        if (opcode == NKSHostNotifier::kVst2VendorSpecificOpcode)
        {
            const auto* bytes = static_cast<const uint8_t*>(ptr);
            sMessages.push_back({effect, index, value, std::vector<uint8_t>(bytes, bytes + value)});
            return 1;
        }
        return 0;
    }
};

/// A controller that, asked for its editor, notes whether its notifier already speaks to the
/// VST2 host, and makes no view.
class ViewProbeController : public BaseController
{
public:
    static inline std::vector<bool> sNksHostWhenAsked;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override
    {
        sNksHostWhenAsked.push_back(GetNksNotifier().IsNKSHost());
        return nullptr;
    }
};

/// A factory whose one class is a controller over the product's files.
class ControllerFactory : public Steinberg::IPluginFactory
{
public:
    explicit ControllerFactory(bool viewProbe = false) : mViewProbe(viewProbe) {}
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo*) override { return Steinberg::kResultOk; }
    Steinberg::int32 PLUGIN_API countClasses() override { return 1; }
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32, Steinberg::PClassInfo*) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString, Steinberg::FIDString iid, void** obj) override
    {
        BaseController* controller = nullptr;
        if (mViewProbe)
        {
            ProductTree::Get();
            controller = new ViewProbeController();
            controller->FindDescriptionFiles("strikefront.so");
        }
        else
            controller = MakeController().release();
        const Steinberg::tresult result = controller->queryInterface(iid, obj);
        controller->release();
        return result;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool mViewProbe;
};

class Vst2NksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Host::sCanDoQueries = 0;
        Host::sMessages.clear();
        mWrapper = Corvane::Product::ProductVst2Wrapper::Create(&mFactory, &Host::Callback);
        ASSERT_NE(mWrapper, nullptr);
        // What an NKS host was sent while the effect started (the editor's key values) is not
        // the case's.
        Host::sMessages.clear();
        mEffect = mWrapper->GetEffect();
        mController = dynamic_cast<BaseController*>(mWrapper->GetController());
        ASSERT_NE(mController, nullptr);
    }
    void TearDown() override
    {
        if (mEffect != nullptr)
            Dispatch(effClose);
    }
    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, 0.0f);
    }

    ControllerFactory mFactory;
    Corvane::Product::ProductVst2Wrapper* mWrapper = nullptr;
    AEffect* mEffect = nullptr;
    BaseController* mController = nullptr;
};

/// A host answering 0 is no NKS host; 1 and -1 make one: key values leave through host opcode
/// 35 with this effect, and "semitone" labels read "semi".
TEST_F(Vst2NksTest, CapabilityAnswerDecidesMessagesAndLabels)
{
    ASSERT_EQ(mWrapper->GetNksNotifier(), &mController->GetNksNotifier()) << "handed over at start-up";
    const Steinberg::Vst::ParamID id = mWrapper->ParamIdOfIndex(0);
    mController->SetParamUnit(id, "semitones");
    for (const VstIntPtr answer : {VstIntPtr{0}, VstIntPtr{1}, VstIntPtr{-1}})
    {
        SCOPED_TRACE(answer);
        Host::sCanDoAnswer = answer;
        Host::sMessages.clear();
        const int queries = Host::sCanDoQueries;
        EXPECT_EQ(mController->GetNksNotifier().SendKeyValue(60, 5), answer != 0);
        EXPECT_GT(Host::sCanDoQueries, queries) << "asked through the host callback";
        if (answer == 0)
        {
            EXPECT_TRUE(Host::sMessages.empty());
        }
        else
        {
            ASSERT_EQ(Host::sMessages.size(), 1u);
            EXPECT_EQ(Host::sMessages[0].effect, mEffect);
            EXPECT_EQ(Host::sMessages[0].index, 0x4B490014);
            EXPECT_EQ(Host::sMessages[0].value, 2);
            EXPECT_EQ(Host::sMessages[0].bytes, (std::vector<uint8_t>{60, 5}));
        }
        char label[64] = {};
        Dispatch(effGetParamLabel, 0, 0, label);
        EXPECT_STREQ(label, answer != 0 ? "semis" : "semitones");
    }
    Host::sCanDoAnswer = 1;
    mController->SetParamUnit(id, "dB");
    char label[64] = {};
    Dispatch(effGetParamLabel, 0, 0, label);
    EXPECT_STREQ(label, "dB");
}

/// A host reads every parameter of a fresh instance, through the VST3 and the VST2 interfaces,
/// as a finite value in 0..1 (the MIDI controller helpers' no-value marker included).
TEST_F(Vst2NksTest, EveryParameterOfAFreshInstanceReadsInsideZeroToOne)
{
    const Steinberg::int32 count = mController->getParameterCount();
    ASSERT_GT(count, 0);
    ASSERT_GT(mEffect->numParams, 0);
    int outside = 0;
    const auto check = [&](const char* road, int index, double value) {
        if (!(value >= 0.0 && value <= 1.0) && ++outside <= 5)
            ADD_FAILURE() << road << " parameter " << index << " reads " << value;
    };
    for (Steinberg::int32 index = 0; index < count; ++index)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(mController->getParameterInfo(index, info), Steinberg::kResultOk);
        check("VST3", index, mController->getParamNormalized(info.id));
    }
    for (int index = 0; index < mEffect->numParams; ++index)
        check("VST2", index, mEffect->getParameter(mEffect, index));
    EXPECT_EQ(outside, 0) << "of " << count << " (VST3) and " << mEffect->numParams << " (VST2)";
}

/// Vendor requests reach the notifier's tables, except the class-id and wheel requests the
/// wrapper answers itself.
TEST_F(Vst2NksTest, VendorRequestsForwardedExceptTheWrappersOwn)
{
    int32_t value = 0;
    EXPECT_EQ(Dispatch(effVendorSpecific, static_cast<int>(0x4E49000C), 0, &value), 1);
    EXPECT_EQ(value, 3);
    uint8_t description[9] = {};
    EXPECT_EQ(Dispatch(effVendorSpecific, static_cast<int>(0x4E690016), 0, description), 1);
    EXPECT_EQ(description[0], 1) << "property 22 is described as one byte";
    EXPECT_EQ(Dispatch(effVendorSpecific, static_cast<int>(0x4E490016), 0, &value), 0) << "and not read";
    int32_t mode = 1;
    EXPECT_EQ(Dispatch(effVendorSpecific, static_cast<int>(0x6E69000D), 2, &mode), 0);

    for (const int index : {static_cast<int>(CCONST('s', 't', 'C', 'A')), static_cast<int>(CCONST('s', 't', 'C', 'a'))})
    {
        Steinberg::TUID cid{};
        EXPECT_EQ(Dispatch(effVendorSpecific, index, CCONST('F', 'U', 'I', 'D'), cid), 1);
        EXPECT_EQ(std::memcmp(cid, Corvane::Product::GetAudioModuleClassId().toTUID(), sizeof(cid)), 0);
        EXPECT_EQ(Dispatch(effVendorSpecific, index, CCONST('F', 'U', 'I', 'D'), nullptr), 0);
        EXPECT_EQ(Dispatch(effVendorSpecific, index, CCONST('W', 'h', 'e', 'e'), nullptr), 0);
    }
    EXPECT_TRUE(Host::sMessages.empty());
}

/// Under a host with the vendor callbacks the controller is asked for its editor while the effect
/// starts; by then its notifier already reaches the host through this effect. No view, no editor.
/// Any other host is told of an editor without the controller being asked.
TEST(Vst2NksStart, TheNotifierHasTheEffectBeforeTheEditorIsAsked)
{
    struct Case
    {
        VstIntPtr canDo;
        std::vector<bool> asked;
        bool editor;
    };
    const Case cases[] = {{1, {true}, false}, {0, {}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.canDo);
        Host::sCanDoAnswer = c.canDo;
        Host::sMessages.clear();
        ViewProbeController::sNksHostWhenAsked.clear();
        ControllerFactory factory(true);
        auto* wrapper = Corvane::Product::ProductVst2Wrapper::Create(&factory, &Host::Callback);
        ASSERT_NE(wrapper, nullptr);
        AEffect* effect = wrapper->GetEffect();
        EXPECT_EQ(ViewProbeController::sNksHostWhenAsked, c.asked);
        EXPECT_EQ((effect->flags & effFlagsHasEditor) != 0, c.editor);
        EXPECT_EQ(wrapper->GetEditor() != nullptr, c.editor);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    Host::sCanDoAnswer = 0;
    ViewProbeController::sNksHostWhenAsked.clear();
}

} // namespace

#endif

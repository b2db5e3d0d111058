/*
 * Checks that one effect object serves a host as component, audio processor and edit controller at
 * once, with shared state, buses and parameters. The fixture initializes a fresh StatefulEffect
 * with a host application before each test and terminates it afterwards. Tests then add buses or
 * parameters to the initialized effect and read them back through the calls a host would make.
 * Because terminate drops the buses, they must be added after initialize, and a test that
 * terminates by itself has to initialize again before the fixture's own terminate.
 */
#include "platform/vst3/SingleComponentEffect.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using platform::vst3::SingleComponentEffect;

/// Records which face the one state pair was reached through (both land here).
class StatefulEffect : public SingleComponentEffect
{
public:
    // IComponent and IEditController declare this method with the same signature, so a single
    // override fills both. The call is counted even when it fails; a null stream or one with no
    // byte left gives kResultFalse.
    tresult PLUGIN_API setState(IBStream* state) override
    {
        ++setCalls;
        char byte = 0;
        int32 read = 0;
        return state != nullptr && state->read(&byte, 1, &read) == kResultOk && read == 1 ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        ++getCalls;
        const char byte = 'S';
        // The const_cast is needed because the stream's write takes a non-const buffer.
        return state != nullptr ? state->write(const_cast<char*>(&byte), 1, nullptr) : kInvalidArgument;
    }
    // A step count of 0 makes the parameter continuous, and 0.5 is its normalized default.
    void AddParameter(const char16* title, ParamID id)
    {
        parameters.addParameter(title, nullptr, 0, 0.5, ParameterInfo::kCanAutomate, id);
    }
    int setCalls = 0;
    int getCalls = 0;
};

// Cuts each UTF-16 unit down to one char, which is correct only for ASCII text such as the bus
// names used here. The limit of 128 ends the loop even if the array has no terminator.
std::string ToUtf8(const String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

class SingleComponentEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // owned takes over the reference that new created without adding another, so the smart
        // pointer's release is the last one.
        effect = owned(new StatefulEffect());
        // A fatal failure here keeps the test body from running on an effect that was not
        // initialized.
        ASSERT_EQ(effect->initialize(&host), kResultOk);
    }
    void TearDown() override { EXPECT_EQ(effect->terminate(), kResultOk); }

    HostApplication host; // not reference counted: the test owns it
    // Declared after host and therefore destroyed before it, so the host outlives the effect that
    // was given its address.
    IPtr<StatefulEffect> effect;
};

TEST_F(SingleComponentEffectTest, AnswersEveryFaceOfOneObject)
{
    const struct
    {
        const TUID& iid;
        const char* name;
        bool expected;
    } cases[] = {
        {FUnknown::iid, "FUnknown", true},
        {IPluginBase::iid, "IPluginBase", true},
        {IComponent::iid, "IComponent", true},
        {IAudioProcessor::iid, "IAudioProcessor", true},
        {IProcessContextRequirements::iid, "IProcessContextRequirements", true},
        {IEditController::iid, "IEditController", true},
        {IEditController2::iid, "IEditController2", true},
        {IUnitInfo::iid, "IUnitInfo", true},
        {IConnectionPoint::iid, "IConnectionPoint", true},
        {IMidiMapping::iid, "IMidiMapping", false},
    };
    FUnknown* identity = nullptr;
    ASSERT_EQ(effect->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&identity)), kResultOk);
    // Only the address is needed, for comparison; the fixture's pointer keeps the object alive.
    identity->release();
    for (const auto& c : cases)
    {
        // Every interface derives from FUnknown, so whichever one was asked for can be queried and
        // released through this type.
        FUnknown* face = nullptr;
        const tresult result = effect->queryInterface(c.iid, reinterpret_cast<void**>(&face));
        EXPECT_EQ(result == kResultOk, c.expected) << c.name;
        if (face != nullptr)
        {
            // Every face leads back to the same object.
            FUnknown* unknown = nullptr;
            ASSERT_EQ(face->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&unknown)), kResultOk);
            // Comparing FUnknown pointers is how a host tells whether two interfaces belong to one
            // object. An object with several interface bases holds several FUnknown parts at
            // different addresses, so each query must settle on the same one.
            EXPECT_EQ(unknown, identity) << c.name;
            unknown->release();
            face->release();
        }
    }
    EXPECT_EQ(effect->getHostContext(), static_cast<FUnknown*>(&host));
}

TEST_F(SingleComponentEffectTest, NamesNoSeparateControllerAndOneIoMode)
{
    TUID cid = {};
    // Without a controller class id, a host asks the component itself for IEditController, which
    // this object answers.
    EXPECT_EQ(effect->getControllerClassId(cid), kNotImplemented);
    EXPECT_EQ(effect->setIoMode(kAdvanced), kNotImplemented);
}

TEST_F(SingleComponentEffectTest, OneStateServesBothFaces)
{
    // The two casts select different base interfaces, so the calls below go in through separate
    // virtual tables and must still reach the same override.
    auto* component = static_cast<IComponent*>(effect.get());
    auto* controller = static_cast<IEditController*>(effect.get());

    MemoryStream stream;
    EXPECT_EQ(component->getState(&stream), kResultOk);
    EXPECT_EQ(controller->getState(&stream), kResultOk);
    EXPECT_EQ(effect->getCalls, 2);

    int64 position = 0;
    // The two writes left the stream at position 2, its end. Without the rewind the first setState
    // would read 0 bytes and answer kResultFalse; with it, each setState consumes one of the two
    // bytes.
    stream.seek(0, IBStream::kIBSeekSet, &position);
    EXPECT_EQ(component->setState(&stream), kResultOk);
    EXPECT_EQ(controller->setState(&stream), kResultOk);
    EXPECT_EQ(effect->setCalls, 2);
}

TEST_F(SingleComponentEffectTest, ProcessesThirtyTwoBitSamplesOnly)
{
    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    // 7 is no known sample size and gets the same plain refusal as 64 bit.
    EXPECT_EQ(effect->canProcessSampleSize(7), kResultFalse);

    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->GetProcessSetup().maxSamplesPerBlock, 256);
    EXPECT_EQ(effect->GetProcessSetup().sampleRate, 48000.0);

    // Every field differs from the accepted set-up, so even a partly stored one would show in the
    // checks below.
    ProcessSetup wide{kOffline, kSample64, 512, 96000.0};
    EXPECT_EQ(effect->setupProcessing(wide), kResultFalse);
    EXPECT_EQ(effect->GetProcessSetup().symbolicSampleSize, kSample32);
    EXPECT_EQ(effect->GetProcessSetup().sampleRate, 48000.0) << "a refused set-up stores nothing";
}

TEST_F(SingleComponentEffectTest, DefaultAnswersOfTheProcessor)
{
    EXPECT_EQ(effect->getLatencySamples(), 0u);
    EXPECT_EQ(effect->getTailSamples(), kNoTail);
    // No flags set means the effect asks the host for no process context data.
    EXPECT_EQ(effect->getProcessContextRequirements(), 0u);
    EXPECT_EQ(effect->setActive(true), kResultOk);
    EXPECT_EQ(effect->setProcessing(true), kNotImplemented);
    RoutingInfo in{}, out{};
    EXPECT_EQ(effect->getRoutingInfo(in, out), kNotImplemented);
}

TEST_F(SingleComponentEffectTest, BusListsDescribeActivateAndArrange)
{
    // The bus type and flags are left to their defaults, which the checks below expect to be kMain
    // and kDefaultActive. The sidechain passes kAux and 0 instead, so both ways are covered.
    effect->AddAudioOutput(USTRING("Stereo Out"), SpeakerArr::kStereo);
    effect->AddAudioInput(USTRING("Sidechain"), SpeakerArr::kMono, kAux, 0);
    effect->AddEventInput(USTRING("Midi In"), 16);

    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);
    // 42 is no media type; the answer is an empty list rather than an error.
    EXPECT_EQ(effect->getBusCount(42, kInput), 0);

    BusInfo info{};
    ASSERT_EQ(effect->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
    EXPECT_EQ(ToUtf8(info.name), "Stereo Out");
    // The channel count follows from the speaker arrangement: stereo has two speakers. An event
    // bus instead reports the number it was added with, 16 here.
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, kOutput);
    EXPECT_NE(info.flags & BusInfo::kDefaultActive, 0u);

    ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    EXPECT_EQ(ToUtf8(info.name), "Midi In");
    EXPECT_EQ(info.channelCount, 16);

    ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags, 0u);

    // Unknown buses, in every way a host can name one.
    EXPECT_EQ(effect->getBusInfo(kAudio, kOutput, 1, info), kInvalidArgument);
    EXPECT_EQ(effect->getBusInfo(kAudio, kOutput, -1, info), kInvalidArgument);
    EXPECT_EQ(effect->getBusInfo(kEvent, kOutput, 0, info), kInvalidArgument);
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 3, true), kInvalidArgument);

    // The sidechain was added without the default-active flag, so this call is what makes it
    // active.
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 0, true), kResultTrue);
    EXPECT_TRUE(effect->GetAudioBus(kInput, 0)->isActive());

    // Both arrangements are the reverse of how the buses were added: the mono input becomes stereo
    // and the stereo output mono. Values left over from the start could not pass.
    SpeakerArrangement ins[] = {SpeakerArr::kStereo};
    SpeakerArrangement outs[] = {SpeakerArr::kMono};
    EXPECT_EQ(effect->setBusArrangements(ins, 1, outs, 1), kResultTrue);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    ASSERT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
    EXPECT_EQ(effect->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);

    SpeakerArrangement two[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    EXPECT_EQ(effect->setBusArrangements(ins, 1, two, 2), kResultFalse) << "more buses than exist";
    // A negative count is an invalid argument, while too many buses is a well-formed request that
    // is turned down, hence the different result codes.
    EXPECT_EQ(effect->setBusArrangements(ins, -1, outs, 1), kInvalidArgument);

    // terminate removes every bus; initialize again starts from none.
    EXPECT_EQ(effect->terminate(), kResultOk);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 0);
    // Pairs the terminate above, because TearDown terminates the effect once more.
    ASSERT_EQ(effect->initialize(&host), kResultOk);
}

TEST_F(SingleComponentEffectTest, ParametersOfTheControllerFace)
{
    effect->AddParameter(STR16("Gain"), 7);
    EXPECT_EQ(effect->getParameterCount(), 1);
    // 7 is the parameter's id, not its index, which is 0 for the only one. The value 0.25 differs
    // from the default of 0.5, so reading it back proves that it was stored.
    EXPECT_EQ(effect->setParamNormalized(7, 0.25), kResultTrue);
    EXPECT_DOUBLE_EQ(effect->getParamNormalized(7), 0.25);
}

} // namespace

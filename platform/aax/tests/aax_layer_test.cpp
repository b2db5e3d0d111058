// The AAX layer's own behaviour: display texts, packets, the controls chunk and its refusals,
// and the guard that keeps exceptions from the host.

#include "platform/aax/AAX_CEffectGUI.h"
#include "platform/aax/AAX_CEffectParameters.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/aax/ControlsChunk.h"
#include "platform/aax/HostCallGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{
using namespace platform::aax;

/// Records the packets; no automation, so set-value requests are stored at once.
class PacketController final : public AAX_IController
{
public:
    // Hands back a fixed 44.1 kHz, so an effect initialised with this controller gets a valid rate
    // without a host.
    AAX_Result GetSampleRate(float* rate) const override
    {
        *rate = 44100.0f;
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(int32_t) override { return AAX_SUCCESS; }
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, uint32_t size) override
    {
        // Starting from zero and copying at most four bytes lets a shorter payload be recorded
        // too, with the bytes it does not supply left at 0, and keeps a longer one from
        // overrunning `value`.
        int32_t value = 0;
        std::memcpy(&value, payload, std::min<uint32_t>(size, sizeof value));
        packets.push_back({field, value});
        return AAX_SUCCESS;
    }
    AAX_IAutomationDelegate* GetAutomationDelegate() override { return nullptr; }

    std::vector<std::pair<AAX_CFieldIndex, int32_t>> packets;
};

/// A bool on field 0 and two floats.
class TestEffect final : public AAX_CEffectParameters
{
protected:
    AAX_Result EffectInit() override
    {
        auto* bypass = new AAX_CParameter<bool>("Bypass", "Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                                AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
        mParameterManager.AddParameter(bypass);
        // Only the bool gets a packet. The floats stay unregistered, so a test can tell a
        // parameter that changed from one that also posts.
        mPacketDispatcher.RegisterPacket("Bypass", 0);
        // One-character ids keep each float's chunk entry at 11 bytes, which the size and offset
        // arithmetic of the chunk tests relies on. The 0..1 linear taper makes the default 0.25
        // read as 0.25 normalized as well.
        for (const char* id : {"0", "1"})
            mParameterManager.AddParameter(new AAX_CParameter<float>(id, id, 0.25f, AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                                     AAX_CNumberDisplayDelegate<float, 2, 0>(), true));
        return AAX_SUCCESS;
    }
};

// Uses EXPECT because GoogleTest's fatal ASSERT macros need a function returning void. After a
// failed call the zeroed buffer still ends the string, and the caller's comparison runs as well.
std::string ValueText(const AAX_IEffectParameters& effect, const char* id)
{
    char text[32] = {};
    EXPECT_EQ(effect.GetParameterValueString(id, text, sizeof text), AAX_SUCCESS);
    return text;
}

TEST(AaxLayer, FourCharacterCodesPutTheFirstCharacterHighest)
{
    // 'C' is 0x43 and lands in the top byte, 'v' is 0x76 and lands in the lowest. The literals pin
    // the numeric values, so a change of packing order or of a constant shows here.
    EXPECT_EQ(AAX_FourCC("Corv"), 0x436F7276u);
    EXPECT_EQ(AAX_FourCC("Tes3"), 0x54657333u);
    EXPECT_EQ(AAX_ControlsChunkID, 0x656C636Bu);
    EXPECT_EQ(AAX_eNotificationEvent_EnteringOfflineMode, 0x41586F66u);
}

TEST(AaxLayer, DelegateTexts)
{
    // Declared before the effect in these tests, so it is destroyed after the effect that was
    // given its address.
    PacketController controller;
    TestEffect effect;
    ASSERT_EQ(effect.Initialize(&controller), AAX_SUCCESS);
    // The bool's two display texts are given in the order off, on. The float 0.123456 is cut to
    // two decimals, and 1.0 keeps its trailing zeros.
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] = {{"Bypass", 0.0, "bypass"}, {"Bypass", 1.0, "on"}, {"0", 0.123456, "0.12"}, {"1", 1.0, "1.00"}};
    for (const auto& row : cases)
    {
        ASSERT_EQ(effect.SetParameterNormalizedValue(row.id, row.value), AAX_SUCCESS) << row.id;
        EXPECT_EQ(ValueText(effect, row.id), row.text) << row.id << " " << row.value;
    }
}

TEST(AaxLayer, PacketsOnlyOnChangeAndChangesCounted)
{
    PacketController controller;
    TestEffect effect;
    ASSERT_EQ(effect.Initialize(&controller), AAX_SUCCESS);
    // Nothing has been set yet, but the first pass still posts field 0 with value 0, so the
    // receiving side starts from a known state.
    effect.GenerateCoefficients();
    ASSERT_EQ(controller.packets, (std::vector<std::pair<AAX_CFieldIndex, int32_t>>{{0, 0}})) << "the initial value";
    effect.GenerateCoefficients();
    EXPECT_EQ(controller.packets.size(), 1u) << "nothing dirty";

    // Bypass already holds 0.0, so this update succeeds without making the parameter dirty: no
    // packet follows, and the change count checked at the end leaves it out.
    EXPECT_EQ(effect.UpdateParameterNormalizedValue("Bypass", 0.0, AAX_eUpdateSource_Automation), AAX_SUCCESS);
    effect.GenerateCoefficients();
    EXPECT_EQ(controller.packets.size(), 1u) << "the same value";

    EXPECT_EQ(effect.UpdateParameterNormalizedValue("Bypass", 1.0, AAX_eUpdateSource_Automation), AAX_SUCCESS);
    EXPECT_EQ(effect.UpdateParameterNormalizedValue("0", 0.5, AAX_eUpdateSource_Automation), AAX_SUCCESS);
    effect.GenerateCoefficients();
    EXPECT_EQ(controller.packets.back(), (std::pair<AAX_CFieldIndex, int32_t>{0, 1}));
    EXPECT_EQ(controller.packets.size(), 2u) << "a parameter without packet posts none";

    int32_t changes = 0;
    effect.GetNumberOfChanges(&changes);
    // Bypass going 0 to 1 and "0" going 0.25 to 0.5 make the two. Neither the initial packet nor
    // the repeated 0.0 counts.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(effect.UpdateParameterNormalizedValue("nope", 1.0, AAX_eUpdateSource_Automation), AAX_ERROR_INVALID_PARAMETER_ID);
}

/// The controls chunk of an effect, as the host reads it.
std::vector<char> SaveControls(const AAX_IEffectParameters& effect)
{
    // The size must be asked for first on the same object: GetChunk refuses an effect whose size
    // was never requested, as the round-trip test shows.
    uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkSize(AAX_ControlsChunkID, &size), AAX_SUCCESS);
    // At least one whole record is allocated, because a failed EXPECT does not stop the function
    // and the header is accessed through the struct even if the size came back as 0.
    std::vector<char> bytes(std::max<size_t>(size, sizeof(AAX_SPlugInChunk)));
    EXPECT_EQ(effect.GetChunk(AAX_ControlsChunkID, reinterpret_cast<AAX_SPlugInChunk*>(bytes.data())), AAX_SUCCESS);
    return bytes;
}

// A view into the vector's own bytes, not a copy; resizing the vector can invalidate the
// reference.
AAX_SPlugInChunk& AsChunk(std::vector<char>& bytes)
{
    return *reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
}

std::vector<double> Values(const AAX_IEffectParameters& effect)
{
    std::vector<double> values;
    for (const char* id : {"Bypass", "0", "1"})
    {
        // Lies outside the normalized range 0..1, so a read that writes nothing shows up in the
        // comparison.
        double value = -1.0;
        effect.GetParameterNormalizedValue(id, &value);
        values.push_back(value);
    }
    return values;
}

TEST(AaxLayer, ControlsChunkRoundTrip)
{
    PacketController controller;
    TestEffect source;
    source.Initialize(&controller);
    // "0" is left at its default, so the round trip covers both set and untouched parameters. The
    // values 1.0, 0.25 and 0.75 are exact in binary floating point, which permits comparing
    // without a tolerance.
    source.SetParameterNormalizedValue("Bypass", 1.0);
    source.SetParameterNormalizedValue("1", 0.75);
    std::vector<char> bytes = SaveControls(source);
    const AAX_SPlugInChunk& chunk = AsChunk(bytes);
    EXPECT_EQ(chunk.fChunkID, AAX_ControlsChunkID);
    EXPECT_EQ(chunk.fVersion, AAX_ControlsChunkVersion);
    EXPECT_STREQ(reinterpret_cast<const char*>(chunk.fName), "Complete Controls State");
    // Header 56, entry count 4, then per parameter a 2-byte id length, the id's characters and an
    // 8-byte double: 16 for "Bypass" and 11 for each float, 98 in all. The size therefore includes
    // the header.
    EXPECT_EQ(chunk.fSize, 56 + 4 + (2 + 6 + 8) + 2 * (2 + 1 + 8));

    TestEffect target;
    target.Initialize(&controller);
    ASSERT_EQ(target.SetChunk(AAX_ControlsChunkID, &chunk), AAX_SUCCESS);
    EXPECT_EQ(Values(target), (std::vector<double>{1.0, 0.25, 0.75}));

    // A set that grew since its size was asked for does not fit the host's record.
    uint32_t size = 0;
    // The size is asked of `source`, not of `target`. Both have the same parameters, so the buffer
    // is large enough and the refusal comes only from the missing request on `target`.
    source.GetChunkSize(AAX_ControlsChunkID, &size);
    std::vector<char> small(size);
    EXPECT_EQ(target.GetChunk(AAX_ControlsChunkID, reinterpret_cast<AAX_SPlugInChunk*>(small.data())),
              AAX_ERROR_INCORRECT_CHUNK_SIZE) << "never asked for its size";
}

TEST(AaxLayer, BadControlsChunksAreRefusedWhole)
{
    PacketController controller;
    TestEffect source;
    source.Initialize(&controller);
    // These differ from the target's 0.25 defaults, and Bypass stays off here while the target
    // turns it on, so applying even one entry of a spoiled chunk would be noticed.
    source.SetParameterNormalizedValue("0", 0.9);
    source.SetParameterNormalizedValue("1", 0.1);
    const std::vector<char> good = SaveControls(source);
    const int32_t goodSize = reinterpret_cast<const AAX_SPlugInChunk*>(good.data())->fSize;
    // Offsets in the data: count at 0, "Bypass" entry at 4 (16 bytes), "0" at 20 (11), "1" at 31.
    const size_t data = AAX_ChunkHeaderSize;
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; the data offset and the good
        // size are passed in instead.
        void (*spoil)(std::vector<char>&, size_t data, int32_t goodSize);
        AAX_Result result;
    } cases[] = {
        {"truncated in the last value", [](std::vector<char>& b, size_t, int32_t size) { AsChunk(b).fSize = size - 3; },
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"shorter than its count", [](std::vector<char>& b, size_t, int32_t) { AsChunk(b).fSize = 58; },
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"negative size", [](std::vector<char>& b, size_t, int32_t) { AsChunk(b).fSize = -1; }, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"count beyond the data",
         [](std::vector<char>& b, size_t d, int32_t) {
             // About 268 million entries are claimed, while only 38 bytes follow the count.
             const uint32_t count = 0x10000000;
             std::memcpy(&b[d], &count, 4);
         },
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"id length beyond the data",
         [](std::vector<char>& b, size_t d, int32_t) {
             // Fits the 16-bit length field but reaches far past the 42 data bytes. It sits in the
             // last entry, so the two valid entries before it must not have been applied when the
             // chunk is refused.
             const uint16_t length = 60000;
             std::memcpy(&b[d + 31], &length, 2);
         },
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"bytes left over", [](std::vector<char>& b, size_t, int32_t size) { AsChunk(b).fSize = size + 1; },
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"wrong version", [](std::vector<char>& b, size_t, int32_t) { AsChunk(b).fVersion = 2; },
         AAX_ERROR_UNSUPPORTED_CHUNK_VERSION},
        {"unknown id in the last entry", [](std::vector<char>& b, size_t d, int32_t) { b[d + 31 + 2] = 'x'; },
         AAX_ERROR_INVALID_PARAMETER_ID},
        {"value out of range",
         [](std::vector<char>& b, size_t d, int32_t) {
             // Normalized values end at 1.0. The double starts 3 bytes into the entry, after the
             // 2-byte length and the one-character id, at an offset that needs memcpy rather than
             // a direct write.
             const double value = 2.0;
             std::memcpy(&b[d + 31 + 3], &value, 8);
         },
         AAX_ERROR_INVALID_ARGUMENT},
    };
    for (const Case& row : cases)
    {
        // A fresh target for each row keeps one case's outcome from affecting the next.
        TestEffect target;
        target.Initialize(&controller);
        target.SetParameterNormalizedValue("Bypass", 1.0);
        const std::vector<double> before = Values(target);
        std::vector<char> bytes = good;
        // Spare zero bytes keep the "bytes left over" case, which claims one byte more than the
        // good chunk, inside the buffer. The resize comes before the spoiling because it may move
        // the storage.
        bytes.resize(good.size() + 8, 0);
        row.spoil(bytes, data, goodSize);
        EXPECT_EQ(target.SetChunk(AAX_ControlsChunkID, &AsChunk(bytes)), row.result) << row.name;
        EXPECT_EQ(Values(target), before) << row.name << ": no value changes";
    }
}

TEST(AaxLayer, ChunkIdsAndIndices)
{
    TestEffect effect;
    effect.Initialize(nullptr);
    AAX_CTypeID id = 1;
    EXPECT_EQ(effect.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, AAX_ControlsChunkID);
    EXPECT_EQ(effect.GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    // `id` held the controls chunk's id from the successful call, so 0 proves that the failing
    // call clears its output. `size` starts at 7 below for the same reason.
    EXPECT_EQ(id, 0u);
    uint32_t size = 7;
    EXPECT_EQ(effect.GetChunkSize(AAX_FourCC("Tes3"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
}

/// Records its view-container calls and the parameters object it was given.
class RecordingGUI final : public AAX_CEffectGUI
{
public:
    // Keeps a reference, so the log must outlive the GUI; the test declares it before the guard
    // that owns the GUI.
    explicit RecordingGUI(std::vector<std::string>& log) : calls(log) {}
    AAX_IEffectParameters* Parameters() const { return GetEffectParameters(); }
    std::vector<std::string>& calls;

protected:
    void CreateViewContents() override { calls.push_back("contents"); }
    void CreateViewContainer() override { calls.push_back(GetViewContainer() != nullptr ? "create" : "create without"); }
    // Noting whether a container is present checks the order: the old one must still be set while
    // its contents are torn down.
    void DeleteViewContainer() override { calls.push_back(GetViewContainer() != nullptr ? "delete" : "delete without"); }
};

TEST(AaxLayer, GuiSeesThePlugInsOwnParametersAndItsContainers)
{
    // The guard takes ownership, so this raw pointer serves only for the identity check below and
    // must not be deleted here. The same goes for `gui`.
    auto* effect = new TestEffect;
    auto parameters = GuardEffectParameters(effect);
    std::vector<std::string> calls;
    auto* gui = new RecordingGUI(calls);
    auto guarded = GuardEffectGUI(gui);
    ASSERT_EQ(guarded->Initialize(parameters.get()), AAX_SUCCESS);
    EXPECT_EQ(gui->Parameters(), effect) << "the plug-in's object, not the host's guard";

    // Made-up addresses that only need to be non-null and different from each other; nothing may
    // dereference them.
    auto* first = reinterpret_cast<AAX_IViewContainer*>(0x10);
    auto* second = reinterpret_cast<AAX_IViewContainer*>(0x20);
    guarded->SetViewContainer(first);
    guarded->SetViewContainer(second);
    guarded->SetViewContainer(nullptr);
    guarded->SetViewContainer(nullptr);
    // Replacing the first container deletes before it creates again, the first null deletes, and
    // the second null does nothing. The contents are made once, ahead of any container.
    EXPECT_EQ(calls, (std::vector<std::string>{"contents", "create", "delete", "create", "delete"}));
    AAX_Point size{1.0f, 2.0f};
    EXPECT_EQ(guarded->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 2.0f) << "the base writes no size";
}

/// Every host call throws what it is told to.
class ThrowingEffect final : public AAX_CEffectParameters
{
public:
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID, double, AAX_EUpdateSource) override
    {
        throw std::logic_error("update");
    }
    // Throws an int, so the guard has to catch more than types derived from std::exception.
    AAX_Result GetChunkSize(AAX_CTypeID, uint32_t*) const override { throw 42; }
};

TEST(AaxLayer, GuardedCallsAnswerExceptionsWithAnError)
{
    auto guarded = GuardEffectParameters(new ThrowingEffect);
    // The counter covers the whole module, so this holds only if no guard from an earlier test is
    // still alive.
    EXPECT_EQ(LiveGuardedObjects(), 1);
    EXPECT_EQ(guarded->Initialize(nullptr), AAX_SUCCESS);
    EXPECT_EQ(guarded->UpdateParameterNormalizedValue("x", 0.5, AAX_eUpdateSource_Automation), AAX_ERROR_PLUGIN_EXCEPTION);
    uint32_t size = 0;
    EXPECT_EQ(guarded->GetChunkSize(AAX_ControlsChunkID, &size), AAX_ERROR_PLUGIN_EXCEPTION);
    int32_t count = 0;
    EXPECT_EQ(guarded->GetNumberOfChunks(&count), AAX_SUCCESS) << "the object still answers";
    // Destroying the guard also destroys the effect it owns and brings the count back to zero.
    guarded.reset();
    EXPECT_EQ(LiveGuardedObjects(), 0);
    EXPECT_EQ(GuardEffectParameters(nullptr), nullptr);
}

TEST(AaxLayer, AssertionsAreSilentWithoutHostServices)
{
    struct Services final : AAX_IHostServices
    {
        AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note) override
        {
            seen = std::string(file) + ":" + std::to_string(line) + ":" + note;
            // Thrown after the text is stored, so one call shows both that the host was reached
            // and that its exception did not come back out.
            throw std::runtime_error("the host fails");
        }
        std::string seen;
    } services;
    AAX_CHostServices::Set(nullptr);
    EXPECT_NO_THROW(AAX_CHostServices::HandleAssertFailure("f", 1, "silent"));
    AAX_CHostServices::Set(&services);
    EXPECT_NO_THROW(AAX_CHostServices::HandleAssertFailure("f", 2, "x == y"));
    EXPECT_EQ(services.seen, "f:2:x == y");
    // `services` lives on this test's stack, so the registered pointer must be cleared before it
    // goes out of scope; a later assertion would otherwise call a destroyed object.
    AAX_CHostServices::Set(nullptr);
}

} // namespace

// Whole voices rendered through the baseline kernel table and through the vector table: the
// kernel tests compare single kernels, this compares what the engine makes of them (strike,
// coefficient updates, retiring, banks and the output chain). And a key struck again, whose
// unchanged coefficients are kept, against the same strike with every coefficient recomputed.

#include "platform/orroengine/EngineData.h"
#include "platform/orroengine/EngineInstance.h"
#include "platform/orroengine/ModalKernels.h"

#include "platform/orroengine/tests/EngineTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace orro;

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 64;

struct Render
{
    std::vector<float> channels[4];
};

/// One key struck, held, then released under the given sustain pedal, every output channel.
Render RenderVoice(const ModalKernelTable& kernels, int note, float velocity, float sustain)
{
    auto engine = std::make_unique<EngineInstance>(EngineData::Get(), kernels);
    engine->SetUp(kRate, 4, kBlock);
    engine->SetValue(kParamSustainPedal, sustain);
    Render r;
    for (auto& c : r.channels)
        c.assign(size_t(kRate) * 3, 0.0f);
    const int blocks = int(r.channels[0].size()) / kBlock;
    engine->NoteOn(note, velocity);
    for (int b = 0; b < blocks; ++b)
    {
        if (b == blocks / 2)
            engine->NoteOff(note, 0.5f);
        float* out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = r.channels[c].data() + size_t(b) * kBlock;
        engine->Render(out, kBlock, false);
    }
    return r;
}

class EngineVoiceKernels : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"orro_global.ordb", "orro_common.ordb", "orro_body_grand.ordb", "orro_body_upright.ordb"})
        {
            const std::vector<uint8_t> blob = orro_test::ReadFile(std::string(ORRO_BLOB_DIR) + "/" + name);
            EngineData::Get().LoadBlob(blob.data(), blob.size());
        }
    }
};

TEST_F(EngineVoiceKernels, BaselineAndVectorTablesRenderTheSameVoice)
{
    const ModalKernelTable* vector = Avx2ModalKernels();
    if (vector == nullptr)
        GTEST_SKIP() << "this machine has no AVX2/FMA";
    struct Case
    {
        int note;
        float velocity, sustain;
    };
    // Bass (three coupled strings, many partials), middle, treble without dampers; with and
    // without the pedal (the sympathetic strings answer only with it).
    for (const Case c : {Case{24, 1.0f, 0.0f}, Case{60, 0.7f, 1.0f}, Case{96, 0.4f, 0.0f}, Case{45, 0.2f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note << ", velocity " << c.velocity << ", sustain " << c.sustain);
        const Render base = RenderVoice(GenericModalKernels(), c.note, c.velocity, c.sustain);
        const Render fast = RenderVoice(*vector, c.note, c.velocity, c.sustain);
        float peak = 0.0f, worst = 0.0f;
        for (int ch = 0; ch < 4; ++ch)
            for (size_t n = 0; n < base.channels[ch].size(); ++n)
            {
                ASSERT_TRUE(std::isfinite(fast.channels[ch][n]));
                peak = std::max(peak, std::fabs(base.channels[ch][n]));
                worst = std::max(worst, std::fabs(base.channels[ch][n] - fast.channels[ch][n]));
            }
        ASSERT_GT(peak, 1e-3f) << "the voice must sound";
        EXPECT_LT(20.0 * std::log10(std::max(double(worst), 1e-30) / double(peak)), -90.0)
            << "largest difference " << worst << " against a peak of " << peak;
    }
}

TEST_F(EngineVoiceKernels, AKeyStruckAgainSoundsAsIfEveryCoefficientWereRecomputed)
{
    // Both engines strike a key under the pedal, let its upper partials retire and strike it
    // again, softer (other partials fall under the trim). The reference releases the key just
    // before: no sound of its own and no frame in between, but the voice's damping changes (or
    // its update skips the retired groups), so that its second strike recomputes every
    // coefficient, while the other engine keeps those it may. Lifting the pedal in between
    // leaves the retired groups' coefficients behind: they must not be kept.
    struct Case
    {
        int note;
        bool pedalUp;
    };
    for (const Case c : {Case{33, false}, Case{64, false}, Case{100, false}, Case{33, true}, Case{64, true}})
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note << (c.pedalUp ? ", pedal lifted" : ", pedal down"));
        std::vector<float> renders[2];
        for (int reference = 0; reference < 2; ++reference)
        {
            auto engine = std::make_unique<EngineInstance>(EngineData::Get());
            engine->SetUp(kRate, 4, kBlock);
            engine->SetValue(kParamSustainPedal, 1.0f);
            engine->SetValue(kParamKeyReleaseNoise, -100.0f);
            engine->SetValue(kParamDamperNoise, -100.0f);
            std::vector<float>& out = renders[reference];
            out.assign(size_t(kRate) * 4, 0.0f);
            std::vector<float> scratch[3];
            for (auto& ch : scratch)
                ch.assign(kBlock, 0.0f);
            const int blocks = int(out.size()) / kBlock;
            engine->NoteOn(c.note, 1.0f);
            for (int b = 0; b < blocks; ++b)
            {
                if (b == blocks / 2 && c.pedalUp)
                    engine->SetValue(kParamSustainPedal, 0.0f);
                if (b == blocks * 5 / 8)
                {
                    if (reference)
                        engine->NoteOff(c.note, 0.5f);
                    engine->NoteOn(c.note, 0.45f);
                }
                float* channels[4] = {out.data() + size_t(b) * kBlock, scratch[0].data(), scratch[1].data(),
                                      scratch[2].data()};
                engine->Render(channels, kBlock, false);
            }
        }
        float peak = 0.0f, worst = 0.0f;
        for (size_t n = 0; n < renders[0].size(); ++n)
        {
            peak = std::max(peak, std::fabs(renders[0][n]));
            worst = std::max(worst, std::fabs(renders[0][n] - renders[1][n]));
        }
        ASSERT_GT(peak, 1e-3f) << "the key must sound";
        EXPECT_EQ(worst, 0.0f) << "against a peak of " << peak;
    }
}

} // namespace

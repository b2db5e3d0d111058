/*
 * Turns MIDI notes into stereo sound: once a block's parameters are applied, notes go to the
 * engine as commands, its four microphone channels are mixed to two, and the mix passes the
 * effects, the master volume and, when active, the limiter. Reset and block preparation both go
 * through ApplyRivozModel, which compares the selected model and microphone setup with the loaded
 * ones and returns at once if they match. A change restarts the processor and marks everything
 * dirty, so the rest of the preparation jumps to the new values instead of gliding.
 * SetSampleRateAndBlock must come before audio, because it provides the working buffers.
 */
#include "processor/hammercore/HammerCore.h"

#include "dsp/tables/EngineTables.h"
#include "platform/audiomath/Decibels.h"
#include "platform/orroengine/data/EngineBlobs.h"
#include "processor/hammercore/RivozModelTable.h"
#include "processor/synth/InPlaceChild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace Corvane::Processor
{
namespace
{
using dsp::ModuleParam;
using namespace ParamKind;

constexpr float kSmootherTime = 0.1f;
// The twelfth root of two: twelve steps double the pitch, three raise it by about 1.189.
constexpr float kSemitoneRatio = 1.0594631f;
constexpr float kLimiterClipThreshold = 0.0016f;
constexpr uint32_t kLimiterOutGainReduction = 13;
/// The limiter's gain-reduction meter for 1e-5 dB: below it the limiter's gain is unity up to
/// rounding, as a restart leaves it.
constexpr float kLimiterRestingMeter = 3.5e-7f;

// Engine parameter numbers the processor drives itself.
constexpr uint32_t kEnginePitchBend = orro::kParamPitchBend;
constexpr uint32_t kEngineDiapason = orro::kParamDiapason;
constexpr uint32_t kEngineHardnessRivoz = orro::kParamHammerHardnessRivoz;
constexpr uint32_t kEngineHardnessMezzo = orro::kParamHammerHardnessMezzo;
constexpr uint32_t kEngineHardnessForte = orro::kParamHammerHardnessForte;
constexpr uint32_t kEngineStereoWidth = orro::kParamStereoWidth;
constexpr uint32_t kEngineLidPosition = orro::kParamLidPosition;
constexpr uint32_t kEngineReverbSwitch = orro::kParamReverbSwitch;

// The order must follow the OwnParam enumeration, whose first entry is 350 and last 367. Local
// turns such an index into a position by subtraction, so a parameter inserted in the middle shifts
// all later ones unless the enumeration moves with it.
std::vector<ModuleParam> MakeOwnParams()
{
    std::vector<ModuleParam> params;
    params.push_back(MappedParam("Pitch Center", kLinear, 400.0f, 480.0f));
    params.push_back(MappedParam("Pitch Transpose", kLinear, -12.0f, 12.0f));
    params.push_back(MappedParam("Hammer Hardness", kLinear, 0.0f, 2.0f));
    params.push_back(SteppedParam("Rivoz Model", 12));
    params.push_back(SteppedParam("Mic Setup American", 4));
    params.push_back(SteppedParam("Mic Setup German", 4));
    params.push_back(SteppedParam("Mic Setup Japanese", 4));
    params.push_back(SteppedParam("Mic Setup Grand", 4));
    params.push_back(SteppedParam("Mic Setup Upright", 3));
    params.push_back(SteppedParam("Mic Setup Type", 5));
    params.push_back(MappedParam("Master Volume", kLinear, -60.0f, 12.0f));
    params.push_back(MappedParam("Ambient Mics", kExponential, 0.0f, 1.0f, 2.77f));
    params.push_back(SteppedParam("Multi Core", 2));
    ModuleParam polyphony = MappedParam("Maximum Polyphony", kLinear, 0.0f, 11.0f);
    polyphony.StoreValue(7.0f);
    params.push_back(std::move(polyphony));
    params.push_back(SteppedParam("Polyphony Hard Limit", 257));
    params.push_back(MappedParam("Limiter Enable", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("Out Limiter Clip", kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam("MIDI Velocity Feedback", kPlain, 0.0f, 1.0f));
    return params;
}

void SetUpSmoother(dsp::SmootherSRL& smoother, float sampleRate)
{
    smoother.SetTime(kSmootherTime);
    smoother.SetRange(1.0f);
    smoother.SetStride(1);
    smoother.SetSampleRate(sampleRate);
    // Comes last, after the time, stride and rate it works from.
    smoother.UpdateCoefficients();
}

void SetUpSmoother(dsp::SmootherLPF& smoother, float sampleRate)
{
    smoother.SetTime(kSmootherTime);
    smoother.SetStride(1);
    smoother.SetSampleRate(sampleRate);
    smoother.UpdateCoefficients();
}

void Multiply(float* const* channels, const float* gain, uint32_t n) noexcept
{
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < n; ++i)
            channels[c][i] *= gain[i];
}

/// Mix of close (0, 1) and ambient (2, 3) microphones, equal power over the amount a[i].
void EqualPowerAmbientMix(float* const* engine, float* const* mix, const float* amount, uint32_t n) noexcept
{
    // Amount 0 gives only the close pair and amount 1 only the ambient pair. At 0.5 both gains are
    // about 0.707, so their squares still add up to 1.
    constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float theta = kQuarterTurn * amount[i];
        const float close = std::cos(theta);
        const float ambient = std::sin(theta);
        mix[0][i] = close * engine[0][i] + ambient * engine[2][i];
        mix[1][i] = close * engine[1][i] + ambient * engine[3][i];
    }
}

uint32_t Truncated(float value, uint32_t count) noexcept
{
    if (!(value > 0.0f))
        return 0;
    return std::min(static_cast<uint32_t>(value), count - 1);
}
} // namespace

HammerCore::HammerCore()
    : HammerCoreFrame(MakeOwnParams(), "Velocity Curve", BuildChild<OrroEngine>(),
                      BuildChild<RivozEffectsProcessor>())
{
    mOutputGate.SetTime(kSmootherTime);
    mLimiterSwitch.SetTime(kSmootherTime);
    mMasterVolume.SetTime(kSmootherTime);
    mAmbientLevel.SetTime(kSmootherTime);

    // "Maximum Polyphony" becomes continuous over 0..11 (its value drops to 0 until set below).
    SetParamRange(kMaximumPolyphony, MappingTools::PotardMapper(0.0f, 11.0f, kLinear, 1.0f));

    OrroEngine& engine = GetEngine();
    engine.LoadEngine();
    const orro_data::Blob grand = orro_data::GrandBodyData();
    const orro_data::Blob upright = orro_data::UprightBodyData();
    engine.LoadDataBlob(grand.data, grand.size);
    engine.LoadDataBlob(upright.data, upright.size);

    // The processor's own laws of the engine parameters (each drops to its new minimum).
    engine.SetParamMapping(kEnginePitchBend, kLinear, -200.0f, 200.0f);
    engine.SetParamMapping(orro::kParamVolume, kExponential, -96.0f, 12.0f, -3.0f);
    engine.SetParamMapping(orro::kParamTremoloDepth, kExponential, 0.0f, 50.0f, 3.0f);
    engine.SetParamMapping(orro::kParamTremoloSpeed, kExponential, 0.0f, 50.0f, 3.0f);
    engine.SetParamMapping(orro::kParamWahLfoRate, kExponential, 0.0f, 20.0f, 3.0f);
    engine.SetParamMapping(orro::kParamDamperPosition, kExponential, 0.0156f, 0.4844f, 3.0f);
    engine.SetParamMapping(orro::kParamDamperNoise, kExponential, -100.0f, 12.0f, 3.0f);
    engine.SetParamMapping(orro::kParamDamperDuration, kExponential, 0.03f, 9.97f, 3.0f);
    engine.SetParamMapping(orro::kParamSympatheticRes, kExponential, 0.0f, 5.0f, 3.0f);
    engine.SetParamMapping(orro::kParamDuplexRes, kExponential, 0.0f, 20.0f, 5.0f);
    engine.SetParamMapping(orro::kParamClavinetMicA, kLinear, -1.0f, 1.0f);
    engine.SetParamMapping(orro::kParamClavinetMicG, kLinear, -1.0f, 1.0f);
    engine.SetParamMapping(orro::kParamDynamics, kLinear, 1.0f, 80.0f);
    engine.SetParamMapping(orro::kParamUnison, kLinear, 0.0f, 20.0f);
    engine.SetParamMapping(orro::kParamHammerNoise, kExponential, 0.2f, 1.88f, -3.0f);
    engine.SetParamMapping(orro::kParamHammerStrikePosition, kExponential, 0.015625f, 0.5f, 3.0f);
    // std::cref hands over a reference, not a copy, so the mapping object must outlive the
    // parameters that use it.
    const MappingTools::PotardMapper noiseLevel(
        MappingTools::PotardMappingVariant(
            std::cref(static_cast<const MappingTools::IPotardMapping&>(dsp::EngineNoiseLevelMapping))),
        dsp::EngineNoiseLevelMapping.GetMin(), dsp::EngineNoiseLevelMapping.GetMax());
    engine.SetParamRange(orro::kParamKeyReleaseNoise, noiseLevel);
    engine.SetParamRange(orro::kParamSustainPedalNoise, noiseLevel);
    engine.SetParamMapping(kEngineDiapason, kLinear, 200.0f, 960.0f);
    engine.SetParamMapping(orro::kParamInstrumentCondition, kLinear, 0.0f, 3.0f);
    for (uint32_t frequency : {22u, 25u, 28u})
        engine.SetParamMapping(frequency, kLinear, 0.0f, 20000.0f);
    for (uint32_t q : {24u, 27u, 30u})
        engine.SetParamMapping(q, kLinear, 0.0f, 10.0f);

    // The velocity curve spans the whole velocity range.
    using CurveLayout = FunctionTool<20, 0>::Layout;
    GetVelocityCurve().SetParamNormalized(CurveLayout::kPointX, 0.0f);
    GetVelocityCurve().SetParamNormalized(CurveLayout::kPointX + 19, 1.0f);

    // The engine's own reverb stays off: the effects chain has its own.
    engine.SetParamNormalized(kEngineReverbSwitch, 0.0f);

    // The engine starts with 48 voices until OnPrepareBlock finds the polyphony parameter dirty
    // and sends the table's count. The value 7 has to be set again here because the new range
    // above dropped it to 0.
    engine.SetEngineParam(orro::kSettingMaxVoices, 48.0f);
    SetOwnValue(kMaximumPolyphony, 7.0f);
}

HammerCore::~HammerCore() = default;

// Prepares everything that depends on rate or block size. The channel pointers are taken again
// after each allocation, since they point into the store. A block processed later must not be
// longer than blockSize, the length of these channels.
void HammerCore::SetSampleRateAndBlock(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mChannelStore.Allocate(9, blockSize);
    for (uint32_t c = 0; c < 4; ++c)
        mEngineOut[c] = mChannelStore.Channel(c);
    mRamp = mChannelStore.Channel(4);
    mMix[0] = mChannelStore.Channel(5);
    mMix[1] = mChannelStore.Channel(6);
    mLimiterIn[0] = mChannelStore.Channel(7);
    mLimiterIn[1] = mChannelStore.Channel(8);

    SetUpSmoother(mOutputGate, sampleRate);
    SetUpSmoother(mMasterVolume, sampleRate);
    SetUpSmoother(mAmbientLevel, sampleRate);
    SetUpSmoother(mLimiterSwitch, sampleRate);
    // At 48 kHz the hold is 12000.
    mLimiterSilence.SetHold(static_cast<uint64_t>(0.25f * sampleRate)); // beyond its look-ahead

    OrroEngine& engine = GetEngine();
    engine.SetOutputCount(4);
    engine.SetEngineParam(orro::kSettingSampleRate, sampleRate);
    engine.SetEngineParam(orro::kSettingBlockSize, static_cast<float>(blockSize));
}

// Opens the output gate at once, without a fade, and loads the selected model if it is not the
// current one. Restart leads back here from inside ApplyRivozModel.
void HammerCore::OnReset(bool)
{
    mOutputGate.Jump(1.0f);
    mLimiterSilence.Reset();
    ApplyRivozModel();
}

// Loads the engine state for the selected model and microphone setup, in one of three ways. After
// a reset the user's values are kept; on a model change the model's values win; on a microphone
// change the user's values are kept, except for stereo width and ambient amount, which come from
// the setup.
void HammerCore::ApplyRivozModel()
{
    const auto& table = RivozModelTable();
    // Must be read before Restart below marks everything dirty, or an interactive change would
    // look like a reset.
    const bool full = NeedsUpdate();

    const uint32_t m = Truncated(OwnValue(kRivozModel), kRivozModelCount);
    const RivozModelEntry& model = table[m];
    // Each model belongs to one kind of microphone setup, and each kind has its own parameter, so
    // the choice made for one kind survives a visit to a model of another.
    const uint32_t k = model.micKind;
    const uint32_t j = Truncated(OwnValue(kMicSetupParamForKind[k]), static_cast<uint32_t>(model.setups.size()));
    if (int32_t(m) == mCurrentModel && int32_t(k) == mCurrentMicKind && int32_t(j) == mCurrentMicIndex)
        return;

    // False after a reset even when the model differs, so tests for !modelChanged below cover both
    // a reset and a microphone change.
    const bool modelChanged = !full && int32_t(m) != mCurrentModel;
    const bool interactive = !full;

    // Stored before Restart, whose nested reset calls this method again: with the old values still
    // here it would see a change each time and never stop recursing.
    mCurrentModel = int32_t(m);
    mCurrentMicKind = int32_t(k);
    mCurrentMicIndex = int32_t(j);

    // Voices, tails and the limiter's state go; everything is marked dirty, so the rest of
    // this block takes the reset path (the nested reset finds nothing changed).
    Restart(true);
    OnPanic();

    OrroEngine& engine = GetEngine();
    // These values are saved before the loads below can overwrite them.
    float preserved[std::size(kPreservedEngineParams)];
    for (std::size_t i = 0; i < std::size(kPreservedEngineParams); ++i)
        preserved[i] = engine.GetParamNormalized(kPreservedEngineParams[i]);
    constexpr std::size_t kPreservedWidth = 12; // STEREO_WIDTH in the list above
    const float hardness = OwnNormalized(kHammerHardness);
    const float center = OwnNormalized(kPitchCenter);
    const float transpose = OwnNormalized(kPitchTranspose);
    float width = engine.GetParamNormalized(kEngineStereoWidth);

    const MicSetupEntry& setup = model.setups[j];
    auto load = [&engine](const EngineStateBlob& blob) {
        if (!blob.IsEmpty())
            engine.LoadState(blob.data, blob.size);
    };
    if (!model.ownState.IsEmpty())
        load(model.ownState);
    else
    {
        load(setup.state);
        if (interactive && !modelChanged)
        {
            // Takes the width the setup has just loaded into the saved list too; otherwise the
            // restore loop below would bring the old width back.
            width = engine.GetParamNormalized(kEngineStereoWidth);
            preserved[kPreservedWidth] = width;
        }
    }

    // The loaded state gives the balance between the three hardness values, kept as ratios to the
    // forte one. With 0.4, 0.6 and 1.0 the ratios are 0.4 and 0.6. A forte value of zero cannot be
    // divided by, so both ratios become 1.
    const float rivoz = engine.GetEngineParam(kEngineHardnessRivoz);
    const float mezzo = engine.GetEngineParam(kEngineHardnessMezzo);
    const float forte = engine.GetEngineParam(kEngineHardnessForte);
    if (forte > 0.0f)
    {
        mHammerRatioRivoz = rivoz / forte;
        mHammerRatioMezzo = mezzo / forte;
    }
    else
        mHammerRatioRivoz = mHammerRatioMezzo = 1.0f;

    // A new model brings its own tuning: its diapason becomes the pitch center and the
    // transposition returns to 0. OnPrepareBlock then writes the tuning back to the engine from
    // these two parameters.
    if (modelChanged)
    {
        SetOwnValue(kPitchCenter, engine.GetEngineParam(kEngineDiapason));
        SetOwnValue(kPitchTranspose, 0.0f);
    }
    else
    {
        SetOwnNormalized(kHammerHardness, hardness);
        SetOwnNormalized(kPitchCenter, center);
        SetOwnNormalized(kPitchTranspose, transpose);
    }

    // This parameter follows the model rather than choosing anything here, so the kind is reported
    // to the host on each load, even after a reset.
    SetOwnValue(kMicSetupType, static_cast<float>(k));
    PushOutputPacket(kMicSetupType, OwnNormalized(kMicSetupType));

    if (!modelChanged)
        for (std::size_t i = 0; i < std::size(kPreservedEngineParams); ++i)
            engine.SetParamNormalized(kPreservedEngineParams[i], preserved[i]);

    if (!model.ownState.IsEmpty())
    {
        // A model with its own state gets the microphone setup as a second load on top. The lid
        // position is put back afterwards, so the setup does not change it, and the width is noted
        // for the non-interactive case below.
        const float lid = engine.GetParamNormalized(kEngineLidPosition);
        width = engine.GetParamNormalized(kEngineStereoWidth);
        load(setup.state);
        engine.SetParamNormalized(kEngineLidPosition, lid);
    }

    if (interactive)
        SetOwnValue(kAmbientMics, setup.ambientLevel);
    else
        engine.SetParamNormalized(kEngineStereoWidth, width);

    // Until a note has been struck there is nothing for the grace time to hide: every model
    // loaded before then (the default one, then the host's or the preset's) is asked for at
    // once, so a note at the very start is struck, not dropped.
    if (!mNoteStruck)
        engine.Settle();

    // Values are sent back only for a change the user made, not while a preset is loading or
    // before the first one has been loaded.
    if (!IsPresetLoading() && HasPresetLoadedOnce() && interactive)
    {
        for (uint32_t number : kPreservedEngineParams)
            PushOutputPacket(number, engine.GetParamNormalized(number));
        for (uint32_t index : {uint32_t(kHammerHardness), uint32_t(kPitchCenter), uint32_t(kPitchTranspose),
                               uint32_t(kAmbientMics)})
            PushOutputPacket(index, OwnNormalized(index));
    }
}

// Passes changed parameters on to the engine and the smoothers. The model comes first, because
// loading it can replace the tuning and hammer ratios used below.
bool HammerCore::OnPrepareBlock(dsp::ModuleProcessData&)
{
    ApplyRivozModel();
    OrroEngine& engine = GetEngine();

    if (OwnDirty(kPitchCenter) || OwnDirty(kPitchTranspose))
    {
        // Transposition works in whole semitones: 2.4 counts as 2. A center of 440 raised by 3
        // gives about 523.3. The extremes, 480 up 12 and 400 down 12, land on about 960 and 200,
        // the ends of the engine's range, where rounding could otherwise step just outside.
        const float semitones = std::round(OwnValue(kPitchTranspose));
        const float requested = OwnValue(kPitchCenter) * std::pow(kSemitoneRatio, semitones);
        const dsp::ModuleParam& diapason = engine.GetParam(kEngineDiapason);
        engine.SetParamValue(kEngineDiapason, std::clamp(requested, diapason.GetRangeLow(), diapason.GetRangeHigh()));
    }
    if (OwnDirty(kHammerHardness))
    {
        // The parameter is the forte hardness and the other two follow in proportion: 1.5 with
        // ratios 0.4 and 0.6 gives 0.6, 0.9 and 1.5.
        const float h = OwnValue(kHammerHardness);
        engine.SetParamValue(kEngineHardnessRivoz, h * mHammerRatioRivoz);
        engine.SetParamValue(kEngineHardnessMezzo, h * mHammerRatioMezzo);
        engine.SetParamValue(kEngineHardnessForte, h);
    }
    if (OwnDirty(kMultiCore))
        engine.SetEngineParam(orro::kSettingMultiCore, OwnNormalized(kMultiCore) > 0.5f ? 1.0f : 0.0f);
    if (OwnDirty(kMaximumPolyphony))
        engine.SetEngineParam(orro::kSettingMaxVoices,
                              kPolyphonyVoiceTable[Truncated(OwnValue(kMaximumPolyphony), kPolyphonyVoiceTable.size())]);
    if (OwnDirty(kPolyphonyHardLimit))
        engine.SetEngineParam(orro::kSettingHardVoiceLimit, static_cast<float>(Truncated(OwnValue(kPolyphonyHardLimit), 257)));

    if (NeedsUpdate())
    {
        // After a reset there is no earlier sound to glide from, so the levels jump and the
        // limiter choice applies without a fade.
        mMasterVolume.Jump(::platform::audiomath::DbToGain(OwnValue(kMasterVolume)));
        mAmbientLevel.Jump(OwnValue(kAmbientMics));
        mLimiterSwitch.Jump(1.0f);
        mLimiterActive = OwnNormalized(kLimiterEnable) > 0.5f;
    }
    else
    {
        if (OwnDirty(kMasterVolume))
            mMasterVolume.SetTarget(::platform::audiomath::DbToGain(OwnValue(kMasterVolume)));
        if (OwnDirty(kAmbientMics))
            mAmbientLevel.SetTarget(OwnValue(kAmbientMics));
        if (OwnDirty(kLimiterEnable))
            mLimiterSwitch.SetTarget(0.0f); // fade out; the switch happens at silence
    }
    return true;
}

// The value is cents for a tuning command and the curved velocity for a note. The flag is 1 only
// when ProcessBlock retunes held notes.
void HammerCore::SendNoteCommand(int32_t command, uint8_t note, float value, int32_t flag)
{
    orro::EngineCommand record;
    record.value = value;
    record.int48 = note;
    record.int52 = 0;
    record.int56 = flag;
    GetEngine().SendCommand(command, record);
}

// Sends the block's note events to the engine in queue order, each preceded by its tuning so that
// the note starts at the right pitch. Other event types are skipped.
void HammerCore::HandleNoteEvents(const dsp::ModuleProcessData& data)
{
    if (data.midiIn == nullptr)
        return;
    const dsp::EventQueue& queue = *data.midiIn;
    const uint32_t count = std::min(queue.count, dsp::EventQueue::kCapacity);
    platform::mts::MtsClient* tuning = GetMtsClient();
    auto& curve = GetVelocityCurve();

    for (uint32_t e = 0; e < count; ++e)
    {
        const dsp::ModuleEvent& event = queue.events[e];
        const uint8_t type = event.status & 0xF0;
        bool noteOn;
        float v = 0.0f;
        float curved = 0.0f;
        // By MIDI convention a note-on with velocity 0 is a release.
        if (type == 0x80 || (type == 0x90 && event.data2 == 0))
            noteOn = false;
        else if (type == 0x90)
        {
            noteOn = true;
            // The factor is 1/127, so velocity 127 gives 1 and 64 about 0.504.
            v = static_cast<float>(event.data2) * 0.007874016f;
            curved = curve.Evaluate(v);
        }
        else
            continue;

        // Stored ahead of the tuning filter, so a filtered note still shows its velocity; a
        // release shows 0.
        StoreOwnOutput(kMidiVelocityFeedback, v);
        const uint8_t note = event.data1;
        if (tuning != nullptr && tuning->HasMaster() && tuning->ShouldFilterNote(note & 0x7F, 0))
            continue;

        const float cents = tuning != nullptr ? static_cast<float>(tuning->RetuningInSemitones(note) * 100.0) : 0.0f;
        SendNoteCommand(orro::kCmdTuning, note, cents, 0);

        if (noteOn && !mHeldNotes.IsFull())
            mHeldNotes.Add(note);
        else
            mHeldNotes.RemoveAll(note);

        // While the engine is updating, new notes are dropped but releases still go through, so a
        // note struck earlier does not hang.
        if (GetEngine().IsUpdating())
        {
            if (!noteOn)
                SendNoteCommand(orro::kCmdNoteOff, note, curved);
        }
        else if (noteOn && curved != 0.0f)
        {
            SendNoteCommand(orro::kCmdNoteOn, note, curved);
            mNoteStruck = true;
        }
        else
            SendNoteCommand(orro::kCmdNoteOff, note, curved);
    }
}

// Renders one block from notes to output. Before the buffers exist, or with fewer than two
// outputs, it returns without writing anything.
bool HammerCore::ProcessBlock(dsp::ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    if (data.nbOutputs < 2 || data.outputs == nullptr || mRamp == nullptr)
        return true;

    dsp::ModuleProcessData curveData = dsp::WithChannels(data, nullptr, 0, nullptr, 0);
    dsp::RunModule(GetVelocityCurve(), curveData);

    HandleNoteEvents(data);

    // In this mode the held notes are retuned on every block, so they follow a tuning that changes
    // while they sound. Without a tuning client they get 0 cents.
    if (OwnParams()[Local(FirstSynthIndex() + SynthLevel::kMtsRetuningMode)].GetNormalizedValue() > 0.5f)
    {
        platform::mts::MtsClient* tuning = GetMtsClient();
        for (uint32_t i = 0; i < mHeldNotes.Count(); ++i)
        {
            const uint8_t note = mHeldNotes[i];
            const double semitones = tuning != nullptr ? tuning->RetuningInSemitones(note) : 0.0;
            SendNoteCommand(orro::kCmdTuning, note, static_cast<float>(semitones * 100.0), 1);
        }
    }

    dsp::ModuleProcessData engineData = dsp::WithChannels(data, data.inputs, data.nbInputs, mEngineOut, 4);
    dsp::RunModule(GetEngine(), engineData);

    // Advanced even when the engine is silent, so a glide of the ambient amount keeps its time.
    mAmbientLevel.ProcessBlock(mRamp, n);
    if (dsp::SilenceGate::IsSilent(mEngineOut, 4, n)) // a resting engine: the mix is silence too
    {
        std::fill(mMix[0], mMix[0] + n, 0.0f);
        std::fill(mMix[1], mMix[1] + n, 0.0f);
    }
    else
        EqualPowerAmbientMix(mEngineOut, mMix, mRamp, n);

    if (mOutputGate.GetTarget() != mOutputGate.GetCurrent() || mOutputGate.GetTarget() != 1.0f)
    {
        mOutputGate.ProcessBlock(mRamp, n);
        Multiply(mMix, mRamp, n);
    }

    if (mLimiterSwitch.GetTarget() == 0.0f && mLimiterSwitch.GetCurrent() == 0.0f)
    {
        // The output has fully faded out, so the limiter can be switched in or out without a
        // click. The parameter is read only now, so if it was toggled again during the fade, the
        // latest choice counts. The limiter restarts with no trace of older sound.
        mLimiterActive = OwnNormalized(kLimiterEnable) > 0.5f;
        mLimiterSwitch.SetTarget(1.0f);
        GetLimiter().Restart(true);
        mLimiterSilence.Reset();
    }

    // With the limiter on, the effects write to its input buffers; otherwise they write straight
    // to the output.
    float** path = mLimiterActive ? mLimiterIn : data.outputs;
    dsp::ModuleProcessData effectsData = dsp::WithChannels(data, mMix, 2, path, 2);
    dsp::RunModule(GetEffects(), effectsData);

    // Applied before the limiter, so a volume boost is limited too.
    mMasterVolume.ProcessBlock(mRamp, n);
    Multiply(path, mRamp, n);

    if (mLimiterActive && mLimiterSilence.Skips(path, 2, n))
    {
        for (uint32_t c = 0; c < 2; ++c)
            std::fill(data.outputs[c], data.outputs[c] + n, 0.0f);
        StoreOwnOutput(kOutLimiterClip, 0.0f);
    }
    else if (mLimiterActive)
    {
        // The limiter did not run during the silence, so its state belongs to the sound before it
        // and is cleared first.
        if (mLimiterSilence.Woke())
            GetLimiter().Restart(true);
        dsp::ModuleProcessData limiterData = dsp::WithChannels(data, path, 2, data.outputs, 2);
        dsp::RunModule(GetLimiter(), limiterData);
        // Read after the run, so it describes this block. It decides both the clip indicator and
        // whether the limiter counts as at rest.
        const float reduction = GetLimiter().GetParamNormalized(kLimiterOutGainReduction);
        mLimiterSilence.Observe(data.outputs, 2, n, reduction <= kLimiterRestingMeter);
        StoreOwnOutput(kOutLimiterClip, reduction > kLimiterClipThreshold ? 1.0f : 0.0f);
    }
    else
        StoreOwnOutput(kOutLimiterClip, 0.0f);

    // The fade comes last, on the final output, so it covers the limited and the direct path
    // alike. At rest on 1 the output is left untouched.
    if (mLimiterSwitch.GetTarget() != mLimiterSwitch.GetCurrent())
    {
        mLimiterSwitch.ProcessBlock(mRamp, n);
        Multiply(data.outputs, mRamp, n);
    }
    return true;
}

// Writes "Off" for the two noise levels at zero and an empty text for everything else.
void HammerCore::ValueToText(uint32_t globalIndex, std::size_t capacity, char* out)
{
    if (out == nullptr || capacity == 0)
        return;
    if ((globalIndex == orro::kParamKeyReleaseNoise || globalIndex == orro::kParamSustainPedalNoise) &&
        GetEngine().GetParamNormalized(globalIndex) == 0.0f)
    {
        // Leaves room for the terminator: a capacity of 3 gives "Of", and 1 gives an empty text.
        const std::size_t length = std::min<std::size_t>(3, capacity - 1);
        std::memcpy(out, "Off", length);
        out[length] = '\0';
        return;
    }
    out[0] = '\0';
}

} // namespace Corvane::Processor

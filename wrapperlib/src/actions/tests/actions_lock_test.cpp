// The preset parameters lock: what it records, when, and what it writes back after a preset load.
#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
class PresetLockTest : public ::testing::Test
{
protected:
    PresetLockTest()
    {
        mLock = mInstrument.AddDiscrete("Lock FX", true, {"Off", "On"}, 0.0f);
        mMix = mInstrument.AddFloat("Reverb Mix", true, 0.3f);
        mSize = mInstrument.AddFloat("Reverb Size", true, 0.6f);
        mCurve = mInstrument.AddData("Curve", 4);
        mController.mSlotInstruments[0] = mInstrument.Id();
        mController.mPresetManager = &mPresets;
    }

    std::unique_ptr<PresetParametersLock> Create(const std::string& children)
    {
        ActionElement element("<preset_parameters_lock lock=\"Lock FX\">" + children + "</preset_parameters_lock>");
        return PresetParametersLock::Create(element.Node(), ResolverFor(mInstrument.Id()), mController, mShared);
    }

    /// A preset load: the preset's values arrive during the load, then the locks restore.
    bool LoadPreset(float mix, float size, const std::vector<uint8_t>& curve, PresetParametersLock& lock)
    {
        mController.mPresetLoading = true;
        mController.Edit(mMix, mix);
        mController.Edit(mSize, size);
        mController.Edit(mCurve, ParamValue(curve.data(), curve.size()));
        mController.mPresetLoading = false;
        return lock.RestoreLockedValues();
    }

    TestInstrument mInstrument;
    FakeParamManager mController;
    FakePresetManager mPresets;
    SShared mShared;
    ParamId mLock, mMix, mSize, mCurve;
};

const std::string kParams = "<param name=\"Reverb Mix\"/><param name=\"Curve\"/><param name=\"Reverb Mix\"/>";
} // namespace

TEST_F(PresetLockTest, CreationReadsTheLockableParameters)
{
    const auto lock = Create(kParams);
    EXPECT_EQ(lock->GetLockParam(), mLock);
    // A parameter listed twice keeps one entry; floats start at their current value, data zeroed.
    ASSERT_EQ(lock->GetFloatLocks().size(), 1u);
    EXPECT_FLOAT_EQ(lock->GetFloatLocks().at(static_cast<uint32_t>(mMix)), 0.3f);
    ASSERT_EQ(lock->GetDataLocks().size(), 1u);
    EXPECT_EQ(lock->GetDataLocks().at(static_cast<uint32_t>(mCurve)), (std::vector<uint8_t>(4, 0)));
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mLock), 1u);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mCurve), 1u);

    struct Case
    {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<preset_parameters_lock lock=\"Nope\"/>", "[PresetParametersLock] Lock parameter not found"},
        {"<preset_parameters_lock/>", "Attribute (lock) required not defined"},
        {"<preset_parameters_lock lock=\"Lock FX\"><param name=\"Nope\"/></preset_parameters_lock>",
         "[PresetParametersLock] Lockable parameter not found: Nope"},
        {"<preset_parameters_lock lock=\"Lock FX\"><template:knob/></preset_parameters_lock>",
         "template: invalid id: 'knob' not found in the component template map"},
    };
    for (const Case& c : cases)
    {
        ActionElement element(c.xml);
        EXPECT_TRUE(StartsWith(ErrorOf([&] {
                                   PresetParametersLock::Create(element.Node(), ResolverFor(mInstrument.Id()),
                                                                mController, mShared);
                               }),
                               c.message))
            << c.xml;
    }
}

TEST_F(PresetLockTest, TemplatingElementsGenerateTheLockableParameters)
{
    mShared.mParsedConstantReferences = true;
    const auto lock = Create("<for src=\"P\" in=\"Mix,Size\"><param name=\"Reverb ${P}\"/></for>"
                             "<with src=\"C\" string=\"Curve\"><param name=\"${C}\"/></with>"
                             "<if constant=\"0\"><param name=\"Lock FX\"/></if>");
    ASSERT_EQ(lock->GetFloatLocks().size(), 2u);
    EXPECT_EQ(lock->GetFloatLocks().count(static_cast<uint32_t>(mMix)), 1u);
    EXPECT_EQ(lock->GetFloatLocks().count(static_cast<uint32_t>(mSize)), 1u);
    ASSERT_EQ(lock->GetDataLocks().size(), 1u);
    EXPECT_EQ(lock->GetDataLocks().count(static_cast<uint32_t>(mCurve)), 1u);
    // The loop and scope constants are gone once the file's element is read.
    EXPECT_EQ(mShared.mStringConstants.count("P"), 0u);
    EXPECT_EQ(mShared.mStringConstants.count("C"), 0u);
}

TEST_F(PresetLockTest, LockedValuesSurviveAPresetLoad)
{
    const auto lock = Create(kParams);
    mController.Edit(mLock, 1.0f); // snapshot: mix 0.3, curve as the parameter holds it
    mController.Edit(mMix, 0.45f);
    const std::vector<uint8_t> userCurve{1, 2, 3, 4};
    mController.Edit(mCurve, ParamValue(userCurve.data(), userCurve.size()));

    EXPECT_TRUE(LoadPreset(0.9f, 0.1f, {9, 9, 9, 9}, *lock));
    EXPECT_FLOAT_EQ(mController.FloatOf(mMix), 0.45f);
    EXPECT_FLOAT_EQ(mController.FloatOf(mSize), 0.1f); // not lockable: the preset's value stays
    const std::optional<std::span<const uint8_t>> curve = mController.FindParamData(mCurve);
    ASSERT_TRUE(curve);
    EXPECT_EQ(std::vector<uint8_t>(curve->begin(), curve->end()), userCurve);
    // Written back with origin 4, each marked as a modification of the preset.
    for (const FakeParamManager::Write& write : mController.mWrites)
        EXPECT_EQ(write.mOrigin, 4);
    ASSERT_EQ(mPresets.mModified.size(), 2u);
    EXPECT_EQ(mPresets.mModified[0].mSlot, 0u);
    EXPECT_EQ(mPresets.mModified[0].mSubIndex, -1);

    // Values already in place need no restore.
    EXPECT_FALSE(lock->RestoreLockedValues());
}

TEST_F(PresetLockTest, WhenValuesAreRecorded)
{
    struct Case
    {
        const char* name;
        int32_t origin;
        bool presetLoading, restoring, busy;
        bool recorded;
    };
    const Case cases[] = {
        {"user edit", 0, false, false, false, true},
        {"action write", 2, false, false, false, true},
        {"controller change", 1, false, false, false, false},
        {"restored lock", 4, false, false, false, false},
        {"during preset load", 0, true, false, false, false},
        {"during state restore", 0, false, true, false, false},
        {"slot busy", 0, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeParamManager controller(mInstrument.Id());
        ActionElement element("<preset_parameters_lock lock=\"Lock FX\">" + kParams + "</preset_parameters_lock>");
        const auto lock = PresetParametersLock::Create(element.Node(), ResolverFor(mInstrument.Id()), controller, mShared);
        controller.mPresetLoading = c.presetLoading;
        controller.mRestoringState = c.restoring;
        controller.mBusy = c.busy;
        controller.Edit(mMix, 0.8f, c.origin);
        EXPECT_FLOAT_EQ(lock->GetFloatLocks().at(static_cast<uint32_t>(mMix)), c.recorded ? 0.8f : 0.3f);
    }
}

TEST_F(PresetLockTest, TheLockSwitch)
{
    const auto lock = Create(kParams);
    // At exactly 0.5 the lock is off: the preset's values stay.
    mController.Edit(mLock, 0.5f);
    EXPECT_FALSE(LoadPreset(0.9f, 0.1f, {9, 9, 9, 9}, *lock));
    EXPECT_FLOAT_EQ(mController.FloatOf(mMix), 0.9f);

    // Every change of the switch takes a new snapshot of the current values.
    mController.Edit(mLock, 1.0f);
    EXPECT_FLOAT_EQ(lock->GetFloatLocks().at(static_cast<uint32_t>(mMix)), 0.9f);
    EXPECT_EQ(lock->GetDataLocks().at(static_cast<uint32_t>(mCurve)), (std::vector<uint8_t>{9, 9, 9, 9}));
    mController.SetQuietly(mMix, 0.2f);
    mController.Edit(mLock, 0.0f);
    EXPECT_FLOAT_EQ(lock->GetFloatLocks().at(static_cast<uint32_t>(mMix)), 0.2f);
}

TEST_F(PresetLockTest, ShortDataIsCopiedWithinBounds)
{
    const auto lock = Create(kParams);
    mController.Edit(mLock, 1.0f);
    // Data shorter than the lock's buffer fills only its own bytes; longer data is cut.
    const std::vector<uint8_t> shortCurve{7, 7};
    mController.Edit(mCurve, ParamValue(shortCurve.data(), shortCurve.size()));
    EXPECT_EQ(lock->GetDataLocks().at(static_cast<uint32_t>(mCurve)), (std::vector<uint8_t>{7, 7, 0, 0}));
    const std::vector<uint8_t> longCurve{1, 2, 3, 4, 5, 6};
    mController.Edit(mCurve, ParamValue(longCurve.data(), longCurve.size()));
    EXPECT_EQ(lock->GetDataLocks().at(static_cast<uint32_t>(mCurve)), (std::vector<uint8_t>{1, 2, 3, 4}));
    // A current value shorter than the buffer counts as different and is restored whole.
    EXPECT_TRUE(LoadPreset(0.3f, 0.6f, {5}, *lock));
    const std::optional<std::span<const uint8_t>> curve = mController.FindParamData(mCurve);
    ASSERT_TRUE(curve);
    EXPECT_EQ(std::vector<uint8_t>(curve->begin(), curve->end()), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(PresetLockTest, DataForAFloatLockIsRecordedAsZeroWithTheLoggedError)
{
    const auto lock = Create(kParams);
    LogCapture log({"internal"});
    const uint8_t bytes[2] = {1, 2};
    lock->ParamChangedNotification(mMix, ParamValue(bytes, sizeof(bytes)), 0);
    EXPECT_FLOAT_EQ(lock->GetFloatLocks().at(static_cast<uint32_t>(mMix)), 0.0f);
    EXPECT_EQ(log.CountMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."), 1u);
}

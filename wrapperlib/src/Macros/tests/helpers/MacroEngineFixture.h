#pragma once
// A mapping manager over a loaded description with four macros of two entries (amount,
// two-step envelope, base, total, min and max parameters) and a few plain targets.

#include "helpers/ActionsTestHarness.h"
#include "helpers/DescriptionFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Corvane::WrapperLib::MacroEngineTesting
{

using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::FakePresetManager;
using Corvane::WrapperLib::DescriptionTesting::LoadResult;

/// The test parameter manager, which also keeps the order of the display-name writes.
class NamingParamManager : public FakeParamManager
{
public:
    void SetParamName(ParamId id, const std::string& name) override
    {
        mNameOrder.push_back(id);
        FakeParamManager::SetParamName(id, name);
    }
    std::vector<ParamId> mNameOrder;
};

constexpr int kMacros = 4;
constexpr int kEntries = 2;

inline std::string S(int n)
{
    return std::to_string(n);
}

/// The parameters of `macros` macros of `entries` entries each: the macros themselves (host
/// parameters) and, per entry, a mapping parameter, an amount, an envelope of `points` points
/// and base, total, min and max parameters (internal ones).
struct MacroParamsText
{
    std::string vst;
    std::string internal;
};
inline MacroParamsText MacroParams(int macros, int entries, int points)
{
    std::string items;
    for (int k = 0; k < points; ++k)
        items += "<item text=\"" + S(k) + "\"/>";
    MacroParamsText text;
    for (int m = 1; m <= macros; ++m)
    {
        const std::string macro = "Macro" + S(m);
        text.vst += "<param name=\"" + macro + "_Value\" mappable=\"1\" mapping_param=\"" + macro +
                    "_Mapped1\" nb_mapping=\"" + S(entries) + "\"/>";
        text.internal += "<param name=\"" + macro + "_Name\" datasize=\"16\" is_macro_name_param=\"1\"/>";
        for (int e = 1; e <= entries; ++e)
        {
            const std::string owner = " mappable_param=\"" + macro + "_Value\" mapping_index=\"" + S(e - 1) + "\"";
            text.internal += "<param name=\"" + macro + "_Mapped" + S(e) + "\" is_mapping_param=\"1\" mappable_param=\"" +
                             macro + "_Value\"/>";
            text.internal += "<param name=\"" + macro + "_Amount" + S(e) + "\" is_mapping_amount_param=\"1\"" + owner + "/>";
            for (const char* role : {"basevalue", "totalvalue", "minvalue", "maxvalue"})
                text.internal += "<param name=\"" + macro + "_" + role + S(e) + "\" is_mapping_" + role + "_param=\"1\"" +
                                 owner + "/>";
            for (int k = 0; k < 2 * points + 1; ++k)
                text.internal += "<param name=\"" + macro + "_Env" + S(e) + "_" + S(k) +
                                 "\" is_mapping_amount_env_param=\"1\"" + owner + ">" + items + "</param>";
        }
    }
    return text;
}

/// Four macros of `entries` entries (MacroParams). "Target" and "Other" are plain targets,
/// "Switch" a two-state one; more entries bring as many plain targets "Extra1", "Extra2", ...;
/// `extra` host parameters come last.
inline std::string EngineDescription(int points = 2, int entries = kEntries, const std::string& extra = {})
{
    std::string vst = "<param name=\"Macro Edited\"><item text=\"1\"/><item text=\"2\"/><item text=\"3\"/>"
                      "<item text=\"4\"/></param><param name=\"MapAssignModeOn\"/><param name=\"MapControllerTab\"/>"
                      "<param name=\"CurrentMapAssignTargetParamId\"/><param name=\"Target\"/><param name=\"Other\"/>"
                      "<param name=\"Switch\"><item text=\"off\"/><item text=\"on\"/></param>"
                      "<param name=\"ChainA\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Chain_Mapped1\"/>"
                      "<param name=\"ChainB\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Chain_Mapped2\"/>";
    for (int e = kEntries + 1; e <= entries; ++e)
        vst += "<param name=\"Extra" + S(e - kEntries) + "\"/>";
    const MacroParamsText macros = MacroParams(kMacros, entries, points);
    return Corvane::WrapperLib::DescriptionTesting::Description(vst + macros.vst + extra, macros.internal);
}

class MacroEngineTest : public Corvane::WrapperLib::DescriptionTesting::DescriptionTest
{
protected:
    /// The description the case loads.
    virtual std::string CaseDescription() const { return EngineDescription(); }
    /// The mapping file the case loads.
    virtual std::string MappingFile() const { return "<rootnode/>"; }

    void SetUp() override
    {
        const LoadResult loaded = Load(CaseDescription());
        ASSERT_TRUE(loaded.Loaded()) << loaded.mError;
        for (uint32_t id = 5000; id < 6000 && mInstrumentId == 0; ++id)
            if (InstrumentParamDescArray::GetInstance().Contains(id) &&
                &InstrumentParamDescArray::GetInstance().Get(id) == loaded.mTable)
                mInstrumentId = static_cast<int32_t>(id);
        ASSERT_NE(mInstrumentId, 0);
        mParams.mSlotInstruments[0] = static_cast<uint32_t>(mInstrumentId);
        mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy);
        const std::string folder = mTree.MakeDir("res");
        mTree.Touch("res/mapping.pref.xml", MappingFile());
        mManager->SetResourcesFolder(folder);
        ASSERT_TRUE(mManager->Init(&mPresets, mInstrumentId));
        ASSERT_TRUE(mManager->InitializeSlot(0, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
        mManager->SwapSlotData(0);
        mTarget = Id("Target");
        mOther = Id("Other");
    }

    void TearDown() override
    {
        if (mManager)
            mManager->Terminate();
    }

    ParamId Id(const std::string& name) const
    {
        const std::optional<ParamId> id = ParameterDescriptors::GetParamIdxFromName(mInstrumentId, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(-1);
    }

    void Set(ParamId id, float value) { mParams.SetQuietly(id, FloatValue(value)); }
    static ParamValue FloatValue(float value)
    {
        ParamValue result;
        result.SetFloat(value);
        return result;
    }

    /// Points entry `entry` of macro `macro` (from 1) of slot `slot` at `target` with the given
    /// amount parameter and an identity envelope.
    void Assign(int macro, int entry, ParamId target, float amountParam, uint32_t slot = 0)
    {
        MappingFamily& family = *FindMacroFamily(mManager->mSlots[slot], static_cast<size_t>(macro - 1));
        const size_t i = static_cast<size_t>(entry - 1);
        ParamValue raw;
        const int32_t stored = target;
        raw.SetData(&stored, sizeof(stored));
        mParams.SetQuietly(family.mappingIds[i], raw);
        family.targets[i] = target;
        Set(family.amountIds[i], amountParam);
        const MappingEnvelope& envelope = family.envelopes[i];
        Set(envelope.countParam, 0.5f);
        Set(envelope.xParams[0], 0.0f);
        Set(envelope.yParams[0], 0.0f);
        Set(envelope.xParams[1], 1.0f);
        Set(envelope.yParams[1], 1.0f);
    }

    /// Slot `slot` (a part, 1 or 2) runs the same instrument: its macros are part macros the main
    /// macros may drive.
    void AddPart(uint32_t slot = 1)
    {
        mParams.mSlotInstruments[slot] = static_cast<uint32_t>(mInstrumentId);
        ASSERT_TRUE(mManager->InitializeSlot(slot, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
        mManager->SwapSlotData(slot);
        mManager->mCurrentSlot = 0;
    }
    /// The slot-1 twin of a slot-0 parameter.
    static ParamId Part(ParamId id) { return AddSlotToParamId(id, 1); }

    const MappingFamily& Family(int macro, uint32_t slot = 0)
    {
        return *FindMacroFamily(mManager->mSlots[slot], static_cast<size_t>(macro - 1));
    }
    ParamId Macro(int macro) { return Id("Macro" + S(macro) + "_Value"); }
    /// Family "Chain" of slot 0 with its two single-mapping sources "ChainA" and "ChainB", which
    /// drive `targets` (borrowing macro 4's data parameters for the stored targets).
    MappingFamily& SingleSourceChain(const MappingFamilyConfig& config, const std::vector<int32_t>& targets)
    {
        const ParamId a = Id("ChainA");
        const ParamId b = Id("ChainB");
        SlotMappingData& data = mManager->mSlots[0];
        data.sources[a] = MappingSourceInfo{&config, "ChainA", "Chain_Mapped1", 1, -1};
        data.sources[b] = MappingSourceInfo{&config, "ChainB", "Chain_Mapped2", 1, -1};
        MappingFamily& chain = data.families["Chain"];
        chain.mappingIds = Family(4).mappingIds;
        chain.owners = {a, b};
        chain.targets = targets;
        for (size_t i = 0; i < targets.size(); ++i)
        {
            ParamValue raw;
            const int32_t stored = targets[i];
            raw.SetData(&stored, sizeof(stored));
            mParams.SetQuietly(chain.mappingIds[i], raw);
        }
        return chain;
    }
    float Base(ParamId id)
    {
        for (const auto& [key, value] : mManager->mBaseValues)
            if (key == id)
                return value;
        ADD_FAILURE() << "no base value for " << id;
        return -9.0f;
    }

    /// The process-data value tables of the slots that run an instrument, filled from the
    /// parameters' current float values.
    ValueCaches Tables()
    {
        ValueCaches caches;
        const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(mInstrumentId));
        for (uint32_t slot = 0; slot < caches.size(); ++slot)
        {
            if (mParams.mSlotInstruments[slot] == 0)
                continue;
            for (size_t i = 0; i < table.GetNbVstParams(); ++i)
                caches[slot].host.push_back(mParams.GetParamValue(MakeParamId(slot, static_cast<uint32_t>(i), false)));
            for (size_t i = 0; i < table.GetNbInternalParams(); ++i)
                caches[slot].internal.push_back(mParams.GetParamValue(MakeParamId(slot, static_cast<uint32_t>(i), true)));
        }
        return caches;
    }

    LogCapture mLog{mTree.Path("log.conf"), {"parameters", "common", "gui", "macro"}};
    NamingParamManager mParams;
    FakePresetManager mPresets;
    InstrumentParamDescProxy mProxy;
    std::unique_ptr<ParamMappingMgr> mManager;
    int32_t mInstrumentId = 0;
    ParamId mTarget = -1;
    ParamId mOther = -1;
};


} // namespace Corvane::WrapperLib::MacroEngineTesting

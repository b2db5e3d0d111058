// The slot mapping tables: macros, sources and families built from an instrument's
// descriptors, their exchange, clearing and the manager's registrations.

#include "helpers/ActionsTestHarness.h"
#include "helpers/DescriptionFixture.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::FakePresetManager;
using Corvane::WrapperLib::ActionsTesting::TestInstrument;
using Corvane::WrapperLib::DescriptionTesting::LoadResult;

// The literal list of four "Macro Edited" items and the 4u counts in
// DescriptionBuildsTheSlotTables repeat this number, so all of them must change together.
constexpr int kMacros = 4;
constexpr int kEntries = 2;

// A short name keeps the many generated parameter names readable. Numbers come out without
// padding, so S(3) is "3".
std::string S(int n)
{
    return std::to_string(n);
}

/// Four macros of two entries, each entry with an amount and a two-step envelope; four macro
/// names; "Macro Edited" with four items and the mapping-mode parameters.
std::string MacroDescription()
{
    // The item count of "Macro Edited" has to agree with the number of macro parameters.
    // InitMacroParameters reports a mismatch, as MacroNamesMismatchIsLoggedAndPadded shows with 3
    // against 4.
    std::string vst = "<param name=\"Macro Edited\"><item text=\"1\"/><item text=\"2\"/><item text=\"3\"/>"
                      "<item text=\"4\"/></param><param name=\"MapAssignModeOn\"/><param name=\"MapControllerTab\"/>"
                      "<param name=\"CurrentMapAssignTargetParamId\"/><param name=\"Target\"/>";
    std::string internal;
    for (int m = 1; m <= kMacros; ++m)
    {
        const std::string macro = "Macro" + S(m);
        // mapping_param names the first entry and nb_mapping says how many consecutive ones belong
        // to the macro. "Macro1_Mapped1" with 2 therefore covers Macro1_Mapped1 and
        // Macro1_Mapped2.
        vst += "<param name=\"" + macro + "_Value\" mappable=\"1\" mapping_param=\"" + macro +
               "_Mapped1\" nb_mapping=\"" + S(kEntries) + "\"/>";
        internal += "<param name=\"" + macro + "_Name\" datasize=\"16\" is_macro_name_param=\"1\"/>";
        for (int e = 1; e <= kEntries; ++e)
        {
            // Entry names count from 1 but mapping_index counts from 0, so Macro1_Amount2 carries
            // index 1.
            const std::string owner = " mappable_param=\"" + macro + "_Value\" mapping_index=\"" + S(e - 1) + "\"";
            internal += "<param name=\"" + macro + "_Mapped" + S(e) + "\" is_mapping_param=\"1\" mappable_param=\"" +
                        macro + "_Value\"/>";
            internal += "<param name=\"" + macro + "_Amount" + S(e) + "\" is_mapping_amount_param=\"1\"" + owner + "/>";
            // A two-step envelope takes five parameters: number 0 holds the count, 1 and 2 are the
            // x values, 3 and 4 the y values, which gives 1 + 2 * 2. The two items on each
            // parameter match the two steps the test expects.
            for (int k = 0; k < 5; ++k)
                internal += "<param name=\"" + macro + "_Env" + S(e) + "_" + S(k) +
                            "\" is_mapping_amount_env_param=\"1\"" + owner +
                            "><item text=\"a\"/><item text=\"b\"/></param>";
        }
    }
    return Corvane::WrapperLib::DescriptionTesting::Description(vst, internal);
}

class SlotTablesTest : public Corvane::WrapperLib::DescriptionTesting::DescriptionTest
{
protected:
    /// A manager over a loaded description, with the given mapping file (none when empty).
    void SetUpManager(const LoadResult& loaded, const std::string& mappingFile)
    {
        // ASSERT macros return without a value, so this function has to stay void. On a failed
        // load it returns here and mManager is still null.
        ASSERT_TRUE(loaded.Loaded()) << loaded.mError;
        mInstrumentId = static_cast<int32_t>(loaded.mTable == nullptr ? 0 : InstrumentOf(loaded));
        // The fake's slot 0 has to hold the same instrument id that the tests later pass to Init
        // and InitializeSlot.
        mParams.mSlotInstruments[0] = static_cast<uint32_t>(mInstrumentId);
        mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy);
        // The counter gives each call a folder of its own, so a mapping file written by one call
        // is not found by another.
        const std::string folder = mTree.MakeDir("res" + S(mFileCounter++));
        // Touch is given a path relative to the tree's root, so the root and the separator after
        // it are cut off: with root "/t" and folder "/t/res0", the substring starts at 3 and
        // leaves "res0".
        if (!mappingFile.empty())
            mTree.Touch(folder.substr(mTree.Root().size() + 1) + "/mapping.pref.xml", mappingFile);
        mManager->SetResourcesFolder(folder);
    }

    // Recovers the id of a loaded table by comparing addresses, since the test has the table
    // pointer but needs the number. It searches ids 5000 to 5999, asks Contains before Get, and
    // returns 0 when none of them is the loaded table.
    static uint32_t InstrumentOf(const LoadResult& loaded)
    {
        for (uint32_t id = 5000; id < 6000; ++id)
            if (InstrumentParamDescArray::GetInstance().Contains(id) &&
                &InstrumentParamDescArray::GetInstance().Get(id) == loaded.mTable)
                return id;
        return 0;
    }

    // A name that is not found records a failure and yields -1. That value also stands for "no
    // parameter" in the tables, so without the recorded failure a misspelt name could match an
    // unset entry unnoticed.
    ParamId Id(const std::string& name) const
    {
        const std::optional<ParamId> id = ParameterDescriptors::GetParamIdxFromName(mInstrumentId, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(-1);
    }

    // Reads the first four bytes of the stored data as an integer. The result is -1 both for a
    // stored -1 and for missing or shorter data, so a test that must tell these apart also has to
    // look at the recorded writes.
    int32_t Raw(ParamId id)
    {
        const auto data = mParams.FindParamData(id);
        int32_t value = -1;
        if (data && data->size() >= 4)
            std::memcpy(&value, data->data(), 4);
        return value;
    }

    // Sets up a stored value without adding to what WritesTo reports, so that a later count of
    // writes covers just those made by the manager.
    void Store(ParamId id, int32_t raw)
    {
        ParamValue value;
        value.SetData(&raw, sizeof(raw));
        mParams.SetQuietly(id, value);
    }

    LogCapture mLog{mTree.Path("log.conf"), {"parameters"}};
    FakeParamManager mParams;
    FakePresetManager mPresets;
    InstrumentParamDescProxy mProxy;
    // Declared after mParams and mProxy, which are passed to its constructor. Members are
    // destroyed in reverse order, so the manager goes first while both still exist.
    std::unique_ptr<ParamMappingMgr> mManager;
    int32_t mInstrumentId = 0;
};

TEST_F(SlotTablesTest, DescriptionBuildsTheSlotTables)
{
    // The three calls after this one follow the manager's order: Init sets up the manager,
    // InitializeSlot builds the tables in the staging slot, and SwapSlotData brings them into
    // mSlots, which is where the checks read.
    SetUpManager(Load(MacroDescription()), "<rootnode/>");
    ASSERT_TRUE(mManager->Init(&mPresets, mInstrumentId));
    ASSERT_TRUE(mManager->InitializeSlot(0, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
    mManager->SwapSlotData(0);
    const SlotMappingData& data = mManager->mSlots[0];

    EXPECT_EQ(data.instrumentId, mInstrumentId);
    ASSERT_EQ(data.macroIds.size(), 4u);
    ASSERT_EQ(data.macroNameIds.size(), 4u);
    EXPECT_EQ(data.macroNames.size(), 4u);
    EXPECT_EQ(data.sources.size(), 4u);
    EXPECT_FALSE(mLog.Contains("macro parameters"));

    std::vector<std::string> names;
    for (const auto& [name, family] : data.families)
        names.push_back(name);
    // The families are walked in key order, so the expected list is in character order: 'M' sorts
    // before '_', and "__HW" before "__Ma". The two pools appear next to the four macro families
    // although MacroDescription spells out no pool entry.
    EXPECT_EQ(names, (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped", "Macro4_Mapped",
                                               "__HW_Mapped__", "__Mapped__"}));
    for (int m = 1; m <= kMacros; ++m)
    {
        SCOPED_TRACE(m);
        const std::string macro = "Macro" + S(m);
        // Macro numbers start at 1 while FindMacroFamily takes an index from 0, so Macro1 is
        // looked up with 0.
        const MappingFamily* family = FindMacroFamily(data, static_cast<size_t>(m - 1));
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family->kind, MappingKindDefault);
        EXPECT_EQ(family->mappingIds, (std::vector<int32_t>{Id(macro + "_Mapped1"), Id(macro + "_Mapped2")}));
        EXPECT_EQ(family->owners, (std::vector<int32_t>(2, Id(macro + "_Value"))));
        EXPECT_EQ(family->amountIds, (std::vector<int32_t>{Id(macro + "_Amount1"), Id(macro + "_Amount2")}));
        // -1 means that no target is assigned; both entries start that way.
        EXPECT_EQ(family->targets, (std::vector<int32_t>{-1, -1}));
        EXPECT_EQ(family->baseIds.size(), 2u);
        EXPECT_EQ(family->envelopeSteps, 2u);
        ASSERT_EQ(family->envelopes.size(), 2u);
        // Index 1 is the second entry, hence the Env2 names. Checking the last x (parameter 2) and
        // the first y (parameter 3) pins the border between the two halves of the parameter list.
        const MappingEnvelope& envelope = family->envelopes[1];
        EXPECT_EQ(envelope.countParam, Id(macro + "_Env2_0"));
        EXPECT_EQ(envelope.xCount, 2u);
        EXPECT_EQ(envelope.xParams[1], Id(macro + "_Env2_2"));
        EXPECT_EQ(envelope.yCount, 2u);
        EXPECT_EQ(envelope.yParams[0], Id(macro + "_Env2_3"));
        for (int32_t id : family->mappingIds)
        {
            // This has to be an ASSERT, because at() in the next checks throws when the entry is
            // missing.
            ASSERT_EQ(data.mappingRefs.count(id), 1u);
            EXPECT_EQ(data.mappingRefs.at(id).familyKey, macro + "_Mapped");
            // Entries of slot 0 carry -2 here, whereas an entry built for slot 1 carries 1, as
            // PartEntriesFindTheirOwnerInTheMainSlot checks.
            EXPECT_EQ(data.mappingRefs.at(id).destinationSlot, -2);
            EXPECT_TRUE(mManager->IsRegisteredFor(id));
        }
    }
    // No source in this description claims a pool entry, so all twenty owners in each pool stay at
    // -1. Such entries get neither a mapping reference nor a registration.
    for (const char* pool : {"__Mapped__", "__HW_Mapped__"})
    {
        const MappingFamily& family = data.families.at(pool);
        EXPECT_EQ(family.kind, MappingKindShared);
        EXPECT_EQ(family.mappingIds.size(), 20u);
        EXPECT_EQ(family.owners, std::vector<int32_t>(20, -1));
        for (int32_t id : family.mappingIds)
        {
            EXPECT_EQ(data.mappingRefs.count(id), 0u);
            EXPECT_FALSE(mManager->IsRegisteredFor(id));
        }
    }
    for (const char* watched : {"MapAssignModeOn", "MapControllerTab", "Macro Edited", "CurrentMapAssignTargetParamId",
                                "MIDI Assign", "MidiControllerName"})
        EXPECT_TRUE(mManager->IsRegisteredFor(Id(watched))) << watched;
    // Four macros of two entries give 8 registrations, and the six watched parameters above add
    // the rest. The forty pool entries add none.
    EXPECT_EQ(mManager->GetRegistrationCount(), 8u + 6u);

    // Clearing part 1 clears the slot-0 entries whose stored target lies in slot 1.
    const MappingFamily& macro1 = *FindMacroFamily(mManager->mSlots[0], 0);
    // The two values differ in the slot of their target: 1000005 lies in slot 1 and must be reset
    // to -1, while 5 does not and must survive the clearing.
    Store(macro1.mappingIds[0], 1000005);
    Store(macro1.mappingIds[1], 5);
    EXPECT_TRUE(mManager->ClearSlot(1, false));
    EXPECT_EQ(Raw(macro1.mappingIds[0]), -1);
    EXPECT_EQ(Raw(macro1.mappingIds[1]), 5);
    // A single write shows that the reset went through the parameter manager once and that Store
    // left no record. The size is asserted first because the next line reads element 0.
    ASSERT_EQ(mParams.WritesTo(macro1.mappingIds[0]).size(), 1u);
    EXPECT_EQ(mParams.WritesTo(macro1.mappingIds[0])[0].mOrigin, 2);
    EXPECT_TRUE(mManager->mMappingsChanged.load());

    // Slot 3 changes nothing.
    EXPECT_FALSE(mManager->InitializeSlot(3, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
    EXPECT_EQ(mManager->mCurrentSlot, 0u);

    // Terminate empties the families of mSlots[0], and macro1 refers to one of them, so macro1
    // must not be read after this call.
    mManager->Terminate();
    EXPECT_EQ(mManager->GetRegistrationCount(), 0u);
    EXPECT_EQ(mManager->mPresetManager, nullptr);
    EXPECT_TRUE(mManager->mSlots[0].families.empty());
}

TEST_F(SlotTablesTest, InstrumentDescriptionWithoutMappingFileInitialises)
{
    // The empty second argument means that no mapping.pref.xml is written. Init still succeeds
    // with no family configurations, and the "__Mapped__" pool is built all the same, so it does
    // not depend on the file.
    SetUpManager(LoadPath(std::string(TESSARO_RESOURCES_DIR) + "/strikefront.xml"), {});
    EXPECT_TRUE(mManager->Init(&mPresets, mInstrumentId));
    EXPECT_TRUE(mManager->mFamilyConfigs.empty());
    EXPECT_TRUE(mManager->InitializeSlot(0, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
    mManager->SwapSlotData(0);
    EXPECT_EQ(mManager->mSlots[0].families.at("__Mapped__").kind, MappingKindShared);
    mManager->Terminate();
    EXPECT_EQ(mManager->GetRegistrationCount(), 0u);
}

TEST_F(SlotTablesTest, ASecondInitChangesNothing)
{
    SetUpManager(Load(MacroDescription()), "<rootnode/>");
    ASSERT_TRUE(mManager->Init(&mPresets, mInstrumentId));
    const size_t configs = mManager->mFamilyConfigs.size();
    const size_t registrations = mManager->GetRegistrationCount();
    const std::vector<int32_t> macros = mManager->mStagingSlots[0].macroIds;
    // If the list were empty, the later comparison of macro ids would hold without proving
    // anything.
    ASSERT_FALSE(macros.empty());

    // A mapping file that no longer parses and another preset manager and instrument: the
    // manager keeps what the first call set up.
    std::ofstream(mManager->GetMappingFilePath()) << "<rootnode";
    // Both arguments of the second Init differ from the first call, a new preset manager and
    // instrument 0, so that any value taken over from them would show up below.
    FakePresetManager other;
    // Clearing here makes the final line count cover the second Init alone. Zero lines then also
    // shows that the broken mapping file caused no report.
    mLog.Clear();
    EXPECT_TRUE(mManager->Init(&other, 0));
    EXPECT_EQ(mManager->mPresetManager, &mPresets);
    EXPECT_EQ(mManager->mFamilyConfigs.size(), configs);
    EXPECT_EQ(mManager->mStagingSlots[0].instrumentId, mInstrumentId);
    EXPECT_EQ(mManager->mSlots[0].instrumentId, mInstrumentId);
    EXPECT_EQ(mManager->mStagingSlots[0].macroIds, macros);
    EXPECT_EQ(mManager->GetRegistrationCount(), registrations);
    EXPECT_EQ(mLog.LineCount(), 0u);
    mManager->Terminate();
}

// ---- Tables built over descriptors made directly -----------------------------------------------

class DirectTablesTest : public ::testing::Test
{
protected:
    // mInstrument is declared before mParams and mManager, so its id is already valid when the
    // body enters it as the instrument of slot 0.
    DirectTablesTest() : mManager(mParams, mProxy) { mParams.mSlotInstruments[0] = mInstrument.Id(); }

    // The trailing number of mappingParam starts a range of two entries and the rest names the
    // family: "M1" gives family "M" with M1 and M2. Entries are added separately with AddRole.
    ParamId AddMacro(const std::string& name, const std::string& mappingParam)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.SetMappingRole(kRoleMappable);
        descriptor.mMappingParam = mappingParam;
        descriptor.mMappingCount = 2;
        return mInstrument.Add(std::move(descriptor), false);
    }

    // owner is the name of the source parameter, not its id. With items above 0 the descriptor
    // also gets an item list of that length, which the envelope tests use to set the number of
    // steps.
    ParamId AddRole(const std::string& name, unsigned role, const std::string& owner, size_t items = 0)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.SetMappingRole(role);
        descriptor.mMappableParam = owner;
        if (role == kRoleMappingParam)
        {
            // Four 0xff bytes read as a 32-bit integer give -1 in either byte order, so a new
            // entry starts without a target.
            const uint8_t unset[4] = {0xff, 0xff, 0xff, 0xff};
            descriptor.mDefaultValue.SetData(unset, 4);
        }
        if (items > 0)
        {
            // The list is created through the instrument's table and the descriptor holds just a
            // pointer to it, so moving the descriptor into the instrument leaves the pointer
            // valid.
            ItemList& list = mInstrument.Table().NewItemList();
            list.texts.assign(items, "i");
            descriptor.mItemList = &list;
        }
        return mInstrument.Add(std::move(descriptor), true);
    }

    /// Family "M" of kind 0 and the sources of slot 0 in the staging tables.
    void Configure()
    {
        // Call this after adding the sources, since InitMappableParameters collects what the
        // instrument holds at that moment, and before InitializeSlot, which throws for entries of
        // an undeclared family. The name "M" must match the names given to AddMacro and AddRole.
        MappingFamilyConfig config;
        config.name = "M";
        config.pages.resize(1);
        mManager.mFamilyConfigs.push_back(config);
        InitMappableParameters(mManager.mStagingSlots[0], 0, static_cast<int32_t>(mInstrument.Id()),
                               mManager.mFamilyConfigs);
    }

    // Returns the text of the error thrown by InitializeSlot, or an empty string when nothing was
    // thrown. The bool result is dropped, so a plain false also reads as "".
    std::string InitializeError()
    {
        return Corvane::WrapperLib::ActionsTesting::ErrorOf(
            [&] { mManager.InitializeSlot(0, static_cast<int32_t>(mInstrument.Id()), mInstrument.Id()); });
    }

    TempTree mTree;
    LogCapture mLog{mTree.Path("log.conf"), {"parameters"}};
    TestInstrument mInstrument;
    FakeParamManager mParams;
    InstrumentParamDescProxy mProxy;
    ParamMappingMgr mManager;
};

TEST_F(DirectTablesTest, MacroNamesMismatchIsLoggedAndPadded)
{
    std::vector<ParamId> names;
    // Starting numbers ten apart keep the two-entry ranges from overlapping: M10 and M11, then M20
    // and M21.
    for (int m = 1; m <= 4; ++m)
        AddMacro("Macro" + S(m), "M" + S(m * 10));
    for (int n = 1; n <= 2; ++n)
    {
        ParamDescriptor descriptor;
        descriptor.mName = "Name" + S(n);
        descriptor.SetMappingRole(kRoleMacroNameParam);
        names.push_back(mInstrument.Add(std::move(descriptor), true));
    }
    SlotMappingData data;
    // The last argument is the macro count that "Macro Edited" is said to have. Here 4 agrees with
    // the macros, so the two name parameters alone cause the false result. The list is still
    // filled up to four with -1, which keeps its indexes in step with the macros.
    EXPECT_FALSE(InitMacroParameters(data, 0, static_cast<int32_t>(mInstrument.Id()), 4));
    EXPECT_EQ(data.macroNameIds, (std::vector<int32_t>{names[0], names[1], -1, -1}));
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError,
                                "There is 4 macro parameters, but there is 2 parameters to give the name of these "
                                "macros. These numbers should be equal."));
    // Now the count disagrees as well: 3 announced against 4 found, which has a message of its
    // own.
    EXPECT_FALSE(InitMacroParameters(data, 0, static_cast<int32_t>(mInstrument.Id()), 3));
    EXPECT_TRUE(mLog.Contains("The parameter Macro Edited has 3 macros, but there are actually 4 macro parameters "
                              "defined in the XML.\n[LOG] ## (A macro is a param with mappable=\"1\" and "
                              "nb_mapping=\"X\", X > 1)"));
}

TEST_F(DirectTablesTest, MacrosWithoutNameParametersArePaddedSilently)
{
    for (int m = 1; m <= 4; ++m)
        AddMacro("Macro" + S(m), "M" + S(m * 10));
    SlotMappingData data;
    // No name parameter at all is accepted, unlike two out of four in the test above. The result
    // is true, and both name lists still have one element per macro.
    EXPECT_TRUE(InitMacroParameters(data, 0, static_cast<int32_t>(mInstrument.Id()), 4));
    EXPECT_EQ(data.macroNameIds, (std::vector<int32_t>(4, -1)));
    EXPECT_EQ(data.macroNames.size(), 4u);
    EXPECT_FALSE(mLog.Contains("macro parameters"));
}

TEST_F(DirectTablesTest, SourcesOfUndeclaredFamiliesAreLoggedAndLeftOut)
{
    const ParamId kept = AddMacro("Kept", "M1");
    // "Other1" loses its trailing number and gives family "Other", which Configure does not
    // declare. The source is logged and skipped, and the kept one is still entered.
    AddMacro("Stray", "Other1");
    Configure();
    const SlotMappingData& data = mManager.mStagingSlots[0];
    ASSERT_EQ(data.sources.size(), 1u);
    EXPECT_EQ(data.sources.count(kept), 1u);
    EXPECT_EQ(data.selectors.count(kept), 1u);
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError,
                                "Couldn't find parameter Other in the list of mapped parameters for instrument " +
                                    JuceCorvaneLib::GetInstrumentTableName(mInstrument.Id()) + "."));
    EXPECT_FALSE(mLog.Contains("Couldn't find any mappable parameters"));

    // No source at all is reported, except for an effect of the instrument table.
    SlotMappingData empty;
    // The silent case has to come first: the log accumulates, so once instrument 21 has produced
    // the message, its absence for 20 could no longer be checked.
    InitMappableParameters(empty, 0, 20, mManager.mFamilyConfigs);
    EXPECT_FALSE(mLog.Contains("Couldn't find any mappable parameters"));
    InitMappableParameters(empty, 0, 21, mManager.mFamilyConfigs);
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError,
                                "InitMappableParameters : Couldn't find any mappable parameters."));
}

TEST_F(DirectTablesTest, MissingAmountsArePaddedAndEnvelopesAdded)
{
    AddMacro("Src", "M1");
    // One amount and one envelope of five parameters stand against three entries. The counts of
    // amounts and envelopes agree, so this is no error: the missing amounts become -1 and
    // envelopes are added up to three.
    const ParamId amount = AddRole("A1", kRoleMappingAmountParam, "Src");
    for (int k = 0; k < 5; ++k)
        AddRole("E" + S(k), kRoleMappingAmountEnvParam, "Src", 2);
    for (int e = 1; e <= 3; ++e)
        AddRole("M" + S(e), kRoleMappingParam, "Src");
    Configure();
    ASSERT_EQ(InitializeError(), "");
    const MappingFamily& family = mManager.mStagingSlots[0].families.at("M");
    EXPECT_EQ(family.amountIds, (std::vector<int32_t>{amount, -1, -1}));
    // The source starts at M1 with a count of 2, so its range ends at M2. The third entry still
    // gets an amount slot and an envelope, but no owner.
    EXPECT_EQ(family.envelopes.size(), 3u);
    // "M3" lies beyond the source's two entries: no owner.
    EXPECT_EQ(family.owners[2], -1);
}

TEST_F(DirectTablesTest, AmountEnvelopeMismatchThrowsAndLeavesTheStagingSlotEmpty)
{
    AddMacro("Src", "M1");
    AddRole("M1", kRoleMappingParam, "Src");
    AddRole("M2", kRoleMappingParam, "Src");
    // Two amounts meet a single envelope, since five parameters with two steps make just one.
    // Unlike one amount with one envelope, which is padded, these unequal counts throw.
    AddRole("A0", kRoleMappingAmountParam, "Src");
    AddRole("A1", kRoleMappingAmountParam, "Src");
    for (int k = 0; k < 5; ++k)
        AddRole("E" + S(k), kRoleMappingAmountEnvParam, "Src", 2);
    Configure();
    ExpectLocatedInFile(InitializeError(), "Inconsistency between macro amount and envelopes size", "ParamMappingMgr.cpp");
    // After the exception no half-built family or reference may remain in the staging slot, and no
    // entry may have been registered.
    EXPECT_TRUE(mManager.mStagingSlots[0].families.empty());
    EXPECT_TRUE(mManager.mStagingSlots[0].mappingRefs.empty());
    EXPECT_EQ(mManager.GetRegistrationCount(), 0u);
}

TEST_F(DirectTablesTest, ThirtyThirdPointThrowsAndLeavesTheStagingSlotEmpty)
{
    AddMacro("Src", "M1");
    AddRole("M1", kRoleMappingParam, "Src");
    AddRole("A0", kRoleMappingAmountParam, "Src");
    // One count parameter plus 33 x values make 34 parameters, and the 33 items ask for as many
    // steps. The 33rd point is the first one beyond the limit of 32.
    for (int k = 0; k < 34; ++k)
        AddRole("E" + S(k), kRoleMappingAmountEnvParam, "Src", 33);
    Configure();
    ExpectLocatedInFile(InitializeError(), "Envelope of mapping family M has more than 32 points", "ParamMappingMgr.cpp");
    EXPECT_TRUE(mManager.mStagingSlots[0].families.empty());
    EXPECT_TRUE(mManager.mStagingSlots[0].mappingRefs.empty());
    EXPECT_EQ(mManager.GetRegistrationCount(), 0u);
}

TEST_F(DirectTablesTest, PartEntriesFindTheirOwnerInTheMainSlot)
{
    const ParamId source = AddMacro("Src", "M1");
    Configure();
    ASSERT_EQ(InitializeError(), "");
    // The part looks up its owners in mSlots[0], not in the staging tables, so the main slot's
    // source has to be swapped in first.
    mManager.SwapSlotData(0);

    // The part's instrument has entries of the main slot's source but no source of its own.
    TestInstrument part;
    // No owner name is set here. The owner is found because "M1" falls in the range of Src,
    // whereas the minimum below names Src directly.
    ParamDescriptor mapping;
    mapping.mName = "M1";
    mapping.SetMappingRole(kRoleMappingParam);
    // Add returns the id within the part's instrument. The tables of slot 1 hold ids with the slot
    // added, so the expected ids need the same conversion.
    const ParamId partMapping = AddSlotToParamId(part.Add(std::move(mapping), true), 1);
    ParamDescriptor minimum;
    minimum.mName = "PartMin";
    minimum.SetMappingRole(kRoleMappingMinValueParam);
    minimum.mMappableParam = "Src";
    const ParamId partMin = AddSlotToParamId(part.Add(std::move(minimum), true), 1);
    mParams.mSlotInstruments[1] = part.Id();
    for (const char* name : {"__HW_Mapped__1", "__HW_Mapped__2"})
    {
        ParamDescriptor hardware;
        hardware.mName = name;
        hardware.SetMappingRole(kRoleMappingParam);
        part.Add(std::move(hardware), true);
    }
    // The ids are made-up markers, and the lists have different lengths (2, 1 and 3) so that a
    // mix-up between them would be noticed. The part's pool must end up with the same ids, without
    // slot 1 being added.
    MappingFamily& mainPool = mManager.mSlots[0].families["__HW_Mapped__"];
    mainPool.totalIds = {11, 12};
    mainPool.minIds = {13};
    mainPool.maxIds = {14, 15, 16};

    EXPECT_TRUE(mManager.InitializeSlot(1, static_cast<int32_t>(part.Id()), part.Id()));
    EXPECT_EQ(mManager.mCurrentSlot, 1u);
    // No swap follows the second InitializeSlot, so the results are read from the staging slot.
    // The entry is already registered at this point, as the last check shows.
    const SlotMappingData& data = mManager.mStagingSlots[1];
    EXPECT_EQ(data.instrumentId, static_cast<int32_t>(part.Id()));
    const MappingFamily& family = data.families.at("M");
    EXPECT_EQ(family.mappingIds, (std::vector<int32_t>{partMapping}));
    // The owner keeps its id from slot 0, although the entry itself lies in slot 1.
    EXPECT_EQ(family.owners, (std::vector<int32_t>{source}));
    EXPECT_EQ(family.minIds, (std::vector<int32_t>{partMin}));
    EXPECT_EQ(family.targets, (std::vector<int32_t>{-1}));
    const MappingParamRef& ref = data.mappingRefs.at(partMapping);
    EXPECT_EQ(ref.slot, 1);
    EXPECT_EQ(ref.destinationSlot, 1);
    const MappingFamily& pool = data.families.at("__HW_Mapped__");
    EXPECT_EQ(pool.totalIds, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(pool.minIds, (std::vector<int32_t>{13}));
    EXPECT_EQ(pool.maxIds, (std::vector<int32_t>{14, 15, 16}));
    EXPECT_TRUE(mManager.IsRegisteredFor(partMapping));
}

TEST_F(DirectTablesTest, UndeclaredFamilyThrows)
{
    // An undeclared family is fatal when an entry belongs to it, whereas a source of such a family
    // is just logged and left out.
    AddRole("Other3", kRoleMappingParam, "Src");
    Configure();
    ExpectLocatedInFile(InitializeError(), "Can't find mapping family Other", "ParamMappingMgr.cpp");
    EXPECT_TRUE(mManager.mStagingSlots[0].families.empty());
}

TEST_F(DirectTablesTest, EveryInitializationIsTimed)
{
    AddMacro("Src", "M1");
    AddRole("M1", kRoleMappingParam, "Src");
    Configure();
    LogCapture timing(mTree.Path("timing.conf"), {"timing"});
    std::ostringstream columns;
    // Rebuilds the column text in front of the message from the logger's own width and level name.
    // std::left stays in force, but setw applies to the next output alone and has to be repeated.
    columns << std::left << " | " << std::setw(CLog::kCategoryWidth) << "timing" << " | " << std::setw(7)
            << CLog::LevelName(CLog::kInfo) << " | ";
    // The duration varies, so any number of milliseconds is accepted. regex_match has to cover the
    // whole remainder of the line, so nothing but an optional line break may follow "ms".
    const std::regex message("ParamMappingMgr::InitializeSlot : [0-9]+ ms\n?");
    struct Case
    {
        uint32_t slot;
        bool result;
    };
    // Slot 3 is refused with false, yet its call must still log one timing line. Clearing the log
    // before each case keeps the counts apart.
    for (const Case& c : {Case{0, true}, Case{3, false}})
    {
        SCOPED_TRACE(c.slot);
        timing.Clear();
        EXPECT_EQ(mManager.InitializeSlot(c.slot, static_cast<int32_t>(mInstrument.Id()), mInstrument.Id()), c.result);
        const std::vector<std::string> lines = timing.Lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::size_t at = lines[0].find(columns.str());
        ASSERT_NE(at, std::string::npos) << lines[0];
        EXPECT_TRUE(std::regex_match(lines[0].substr(at + columns.str().size()), message)) << lines[0];
    }
}

TEST(MappingNamesTest, FamilyKeyAndNumber)
{
    struct Case
    {
        const char* name;
        const char* key;
        uint64_t number;
    };
    // Digits are cut from the end only, so the 1 in "Macro1_Mapped10" stays in the key and the
    // number is 10. A name made up entirely of digits is kept whole with number 0, the same number
    // as for a name without trailing digits.
    for (const Case& c : {Case{"Macro1_Mapped10", "Macro1_Mapped", 10}, Case{"__Mapped__12", "__Mapped__", 12},
                          Case{"Macro3_Mapped7", "Macro3_Mapped", 7}, Case{"42", "42", 0}, Case{"", "", 0},
                          Case{"Target", "Target", 0}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFamilyKey(c.name), c.key);
        EXPECT_EQ(GetFamilyNumber(c.name), c.number);
    }
}

TEST(MappingNamesTest, SourceOwnsTheEntriesOfItsRange)
{
    MappingSourceInfo source;
    source.mappingParam = "__Mapped__8";
    source.nbMapping = 4;
    struct Case
    {
        const char* param;
        int32_t slot;
        bool owned;
    };
    // Four entries from 8 cover 8 to 11, so 11 is the last one owned and 12 the first one outside.
    // "Macro1_Mapped9" has a number in the range but a different key. The last case is accepted in
    // slot 2 because the source has no slot recorded yet.
    for (const Case& c : {Case{"__Mapped__8", 0, true}, Case{"__Mapped__11", 0, true}, Case{"__Mapped__12", 0, false},
                          Case{"__Mapped__7", 0, false}, Case{"Macro1_Mapped9", 0, false}, Case{"__Mapped__9", 2, true}})
    {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(SourceOwnsMappingParam(source, c.param, c.slot), c.owned);
    }

    // A recorded slot must match the parameter's.
    source.slot = 1;
    EXPECT_TRUE(SourceOwnsMappingParam(source, "__Mapped__9", 1));
    EXPECT_FALSE(SourceOwnsMappingParam(source, "__Mapped__9", 2));

    // One entry: only the exact name.
    source.slot = -1;
    source.nbMapping = 1;
    EXPECT_TRUE(SourceOwnsMappingParam(source, "__Mapped__8", 0));
    EXPECT_FALSE(SourceOwnsMappingParam(source, "__Mapped__9", 0));
}

} // namespace

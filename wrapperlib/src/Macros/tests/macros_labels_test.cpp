// Mapping labels and queries over the engine fixture: the assignable list of a single-mapping
// source (slot hints, display texts, the destination slot), the macro indicator's scan of a
// macro's mapping parameters, macro renames and the mapping dump.

#include "helpers/MacroEngineFixture.h"

#include "wrapperlib/src/Macros/MappingViews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::WrapperLib::MacroEngineTesting
{
namespace
{

/// A selector that keeps the signals the manager emits.
class SignalSelector : public IParamSelectorView
{
public:
    // Every method but Emit is inert or answers a constant, so what a refresh does to this
    // selector can be read from mSignals alone.
    void SetText(const std::string&) override {}
    void Repaint() override {}
    void Emit(SelectorSignal signal, int32_t value) override { mSignals.emplace_back(signal, value); }
    int32_t GetMappingIndex() const override { return -1; }
    bool ShowsPrefix() const override { return false; }
    bool IsParamDefined() const override { return false; }
    void SetParamDefined(bool) override {}
    bool ManagesClickState() const override { return false; }
    void SetClickable(bool) override {}

    // Kept in order of emission, so the last pair with a given signal is the one in force; Last
    // relies on that.
    std::vector<std::pair<SelectorSignal, int32_t>> mSignals;
};

/// The engine description with the chain sources' mapping parameters, "Hinted" (a mappable
/// destination whose "mapped_slot" is 1) and the data parameters "Wide_Mapped1..110" that follow
/// each other, for a macro whose mapping parameters are laid out in a row. The chain family offers "Target", "Hinted", "Other" and "ChainB", with a
/// prefix per slot.
class MappingLabelsTest : public MacroEngineTest
{
protected:
    // Two more than the 108 entries the macro indicator checks, so a scan that is cut still has
    // declared parameters behind the cut.
    static constexpr int kWide = 110;

    std::string CaseDescription() const override
    {
        std::string text = EngineDescription(
            2, kEntries,
            "<param name=\"Hinted\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Hint_Mapped1\" mapped_slot=\"1\"/>");
        std::string internal = "<param name=\"Chain_Mapped1\" is_mapping_param=\"1\" mappable_param=\"ChainA\"/>"
                               "<param name=\"Chain_Mapped2\" is_mapping_param=\"1\" mappable_param=\"ChainB\"/>";
        // Declared one after the other because StoreWide and the scan reach entry e as the first
        // id plus e. Four bytes hold one int32_t target id.
        for (int e = 1; e <= kWide; ++e)
            internal += "<param name=\"Wide_Mapped" + S(e) + "\" datasize=\"4\"/>";
        // insert throws std::out_of_range when the tag is not found, so a changed description
        // stops the test instead of silently dropping the parameters.
        text.insert(text.find("</internal>"), internal);
        return text;
    }
    std::string MappingFile() const override
    {
        return "<?xml version=\"1.0\"?><rootnode><param name=\"Chain_Mapped\" dest_slot=\"0\" prefix_slot0=\"M \" "
               "prefix_slot1=\"P1 \" prefix_slot2=\"P2 \"><dest name=\"Target\"/><dest name=\"Hinted\"/>"
               "<dest name=\"Other\"/><dest name=\"ChainB\"/></param></rootnode>";
    }

    // Returns the manager's own entry, so a test that changes it changes what the next listing
    // sees. ADD_FAILURE does not leave the function, hence the front() fallback, which needs at
    // least one family.
    MappingFamilyConfig& ChainConfig()
    {
        for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
            if (config.name == "Chain_Mapped")
                return config;
        ADD_FAILURE() << "no chain family";
        return mManager->mFamilyConfigs.front();
    }
    // Flattens the list to "hint:name=display;" per item, so one string comparison covers the
    // order, the hints and both names at once.
    static std::string Texts(const std::vector<AssignableParamItem>& items)
    {
        std::string text;
        for (const AssignableParamItem& item : items)
            text += std::to_string(item.slotHint) + ":" + item.name + "=" + item.displayName + ";";
        return text;
    }
    // -9 is a value the tests expect from no signal, so it tells "not emitted" from an emitted 0
    // or -1.
    static int32_t Last(const SignalSelector& selector, SelectorSignal signal)
    {
        int32_t value = -9;
        for (const auto& [emitted, v] : selector.mSignals)
            if (emitted == signal)
                value = v;
        return value;
    }
    /// Macro 1 as if its `count` mapping parameters started at "Wide_Mapped1".
    ParamDescriptor Wide(uint64_t count)
    {
        // A copy: the changed first parameter and count stay out of the descriptor the parameter
        // manager holds for macro 1.
        ParamDescriptor wide = mParams.GetParamDescriptor(Macro(1));
        wide.mMappingParam = "Wide_Mapped1";
        wide.mMappingCount = count;
        return wide;
    }
    /// The "Wide" mapping parameters all empty (-1) but entry `mapped` (-1: none), on "Target".
    void StoreWide(int mapped)
    {
        const ParamId first = Id("Wide_Mapped1");
        // Writes all 110 entries each time, so a target left by an earlier case cannot be found by
        // the next scan.
        for (int e = 0; e < kWide; ++e)
            Store(first + e, e == mapped ? mTarget : -1);
    }
    void Store(ParamId mapping, int32_t target)
    {
        // A mapping parameter holds its target as the four raw bytes of the id, not as a float.
        ParamValue raw;
        raw.SetData(&target, sizeof(target));
        mParams.SetQuietly(mapping, raw);
    }
};

TEST_F(MappingLabelsTest, TheAssignableListGivesHintsDisplayTextsAndTheDestinationSlot)
{
    AddPart(1);
    AddPart(2);
    MappingFamilyConfig& config = ChainConfig();
    // A reference into the slot's live table; at() throws if the description did not make "ChainA"
    // a source.
    MappingSourceInfo& source = mManager->mSlots[0].sources.at(Id("ChainA"));
    struct Case
    {
        int32_t destinationSlot; ///< the family's "dest_slot", negative for none
        int32_t sourceSlot;      ///< the source's own slot, -1 for none
        uint32_t currentSlot;
        bool withPrefix;
        const char* listed;
    };
    // The rows fix which slot gives the prefix: the family's slot first, then the source's, then
    // the current one. Row 3 has 1, 2 and 2 and shows "P1 "; row 4 has no family slot and takes
    // the source's 2, "P2 "; row 5 has neither and takes the current slot 1, "P1 ". The hint 1
    // comes from "mapped_slot", and a target that is itself a chain source gets -1.
    const Case cases[] = {
        {0, -1, 0, false, "0:Target=Target;1:Hinted=Hinted;0:Other=Other;"},
        {0, -1, 0, true, "0:Target=M Target;1:Hinted=M Hinted;0:Other=M Other;-1:ChainB=M ;"},
        {1, 2, 2, true, "0:Target=P1 Target;1:Hinted=P1 Hinted;0:Other=P1 Other;-1:ChainB=P1 ;"},
        {-1, 2, 1, true, "0:Target=P2 Target;1:Hinted=P2 Hinted;0:Other=P2 Other;-1:ChainB=P2 ;"},
        {-1, -1, 1, true, "0:Target=P1 Target;1:Hinted=P1 Hinted;0:Other=P1 Other;-1:ChainB=P1 ;"},
    };
    // An unassigned chain has no name of its own: only the prefixed form, which is never empty, lists it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.destinationSlot) + "/" + std::to_string(c.sourceSlot) + "/" +
                     std::to_string(c.currentSlot));
        config.destinationSlot = c.destinationSlot;
        source.slot = c.sourceSlot;
        mManager->mCurrentSlot = c.currentSlot;
        EXPECT_EQ(Texts(mManager->ListAssignableParams("ChainA", c.withPrefix)), c.listed);
    }
    config.destinationSlot = 0;
    source.slot = -1;
    mManager->mCurrentSlot = 0;
}

TEST_F(MappingLabelsTest, TheMacroIndicatorLooksAtEveryMappingParameterOfTheMacro)
{
    const ParamDescriptor wide = Wide(3);
    // StoreWide writes to first + e, so a gap in the ids would put targets into unrelated
    // parameters; the test stops here instead.
    ASSERT_EQ(Id("Wide_Mapped" + S(kWide)), Id("Wide_Mapped1") + kWide - 1)
        << "the fixture's mapping parameters follow each other";
    struct Case
    {
        int mappedEntry; ///< -1: none
        int32_t defined;
    };
    // The target sits in each of the three entries in turn. Entry 2, the last of the count,
    // catches a scan that ends one too early.
    for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{1, 1}, Case{2, 1}})
    {
        SCOPED_TRACE(c.mappedEntry);
        StoreWide(c.mappedEntry);
        // New for each case: an emission that fails to come shows as -9 and not as the previous
        // case's value.
        SignalSelector selector;
        mManager->RefreshMacroIndicator(selector, wide);
        EXPECT_EQ(Last(selector, SelectorSignal::SetAssociatedMacroDefined), c.defined);
    }
}

TEST_F(MappingLabelsTest, AMacroWithMoreMappingParametersThanTheScanIsReportedOnce)
{
    const std::string cut = "Macro Macro1_Value has 200 mapping parameters: only the first 108 are checked for a "
                            "destination.";
    struct Case
    {
        uint64_t count;
        int mappedEntry; ///< -1: none
        std::size_t reports;
    };
    // The report needs both a cut scan and no destination found. 200 entries with none mapped give
    // one line, exactly 108 are not cut, and with entry 0 mapped the answer is known before the
    // cut matters.
    for (const Case& c : {Case{200, -1, 1}, Case{108, -1, 0}, Case{200, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.mappedEntry));
        const ParamDescriptor wide = Wide(c.count);
        StoreWide(c.mappedEntry);
        mLog.Clear();
        SignalSelector selector;
        mManager->RefreshMacroIndicator(selector, wide);
        EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, cut), c.reports);
        if (c.count == 108)
        {
            EXPECT_EQ(mLog.LineCount(), 0u) << "a scan that is not cut reports nothing";
        }
        EXPECT_EQ(Last(selector, SelectorSignal::SetAssociatedMacroDefined), c.mappedEntry == -1 ? 0 : 1);
    }
}

TEST_F(MappingLabelsTest, AnInstrumentOutsideTheTablesIsReportedWhenItsRenamesAreSkipped)
{
    struct Case
    {
        int32_t instrument;
        bool reported;
    };
    // 104 is the last instrument the tables hold and 105 the first outside, so these two pin the
    // boundary.
    for (const Case& c : {Case{200, true}, Case{105, true}, Case{104, false}})
    {
        SCOPED_TRACE(c.instrument);
        mManager->mSlots[0].instrumentId = c.instrument;
        mLog.Clear();
        // Holds for all three instruments: skipping the renames falls back to the descriptor's
        // display name, which is also the name when no rename applies.
        EXPECT_EQ(mManager->GetParamDisplayName(mTarget, true), mParams.GetParamDescriptor(mTarget).mDisplayName);
        const std::string text = "Instrument " + std::to_string(c.instrument) +
                                 " of slot 0 is outside the mapping tables (0 to 104): the renames of parameter " +
                                 std::to_string(mTarget) + " are skipped.";
        EXPECT_EQ(mLog.HasMessage("parameters", CLog::kError, text), c.reported);
    }
    mManager->mSlots[0].instrumentId = mInstrumentId;
}

TEST_F(MappingLabelsTest, RenamingAMacroMarksTheMappingsModifiedAndNothingElseDoes)
{
    struct Case
    {
        const char* param;
        bool modified;
    };
    // "Macro2_Value" belongs to the same macro as "Macro2_Name", so the pair shows that the name
    // parameter counts and not the macro.
    for (const Case& c : {Case{"Macro2_Name", true}, Case{"Target", false}, Case{"Macro2_Value", false}})
    {
        SCOPED_TRACE(c.param);
        // Cleared per case, since the first one leaves it set.
        mManager->mModified = false;
        mManager->OnMacroNameChanged(Id(c.param));
        EXPECT_EQ(mManager->mModified, c.modified);
    }
}

TEST_F(MappingLabelsTest, TheDumpNamesTheTargetOfTheMappedSource)
{
    // Builds a chain of two links, ChainA to ChainB to "Target", so the dump has a target of the
    // target to print.
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainB", "Target", 0, 0));
    ASSERT_TRUE(mManager->AssignMappingByNames("ChainA", "ChainB", 0, 0));
    testing::internal::CaptureStdout();
    mManager->DumpMappingInfo(Id("ChainA"));
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find("Mapped: ChainB\n"), std::string::npos) << dump;
    // The leading line break ties the match to the start of a line.
    EXPECT_NE(dump.find("\nMappedMapped: Target\n"), std::string::npos) << dump;
}

} // namespace
} // namespace Corvane::WrapperLib::MacroEngineTesting

// The modulation matrix manager: row and column selectors and GUI cell amounts routed onto the
// engine's amount per (source, destination) pair.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/actions/ModMatrixManager.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::PresetActionsTesting;

namespace
{
/// The normalised value of a GUI amount mapped to -1..1.
float GuiAmount(float mapped) { return (mapped + 1.0f) * 0.5f; }

/// Rows and columns of GUI cells over an engine of sources x destinations amounts.
class ModMatrixTest : public ::testing::Test
{
protected:
    /// Each kind of parameter gets consecutive ids, as the manager expects. The engine amount
    /// `savedEngine` (when not -1) keeps the saved-in-preset flag that the others lose.
    void Build(uint32_t rows, uint32_t columns, uint32_t sources, uint32_t destinations, uint32_t amounts,
               int savedEngine = -1)
    {
        MappingTools::PotardMapper bipolar;
        bipolar.SetRange(-1.0f, 1.0f);
        for (uint32_t i = 0; i < sources * destinations; ++i)
        {
            ParamDescriptor engine;
            engine.mName = "Engine" + std::to_string(i);
            engine.mDefaultValue.SetFloat(0.5f);
            engine.SetFlag(kFlagSavedInPreset, static_cast<int>(i) == savedEngine);
            mEngine.push_back(mController.mInstrument.Add(std::move(engine), true));
        }
        for (uint32_t r = 0; r < rows; ++r)
            mRow.push_back(mController.AddFloat("Row" + std::to_string(r), true));
        for (uint32_t c = 0; c < columns; ++c)
            mColumn.push_back(mController.AddFloat("Column" + std::to_string(c), true));
        for (uint32_t a = 0; a < amounts; ++a)
            mAmount.push_back(mController.AddFloat("Amount" + std::to_string(a), true, 0.5f, {}, bipolar));
    }

    ParamId Engine(uint32_t index) const { return mEngine.at(index); }
    ParamId Row(uint32_t index) const { return mRow.at(index); }
    ParamId Column(uint32_t index) const { return mColumn.at(index); }
    ParamId Amount(uint32_t index) const { return mAmount.at(index); }

    std::string Element(uint32_t rows, uint32_t columns, uint32_t sources, uint32_t destinations,
                        const std::string& groups)
    {
        return "<modmatrixmanager nb-rows=\"" + std::to_string(rows) + "\" nb-cols=\"" + std::to_string(columns) +
               "\" engine-src=\"" + std::to_string(sources) + "\" engine-dest=\"" + std::to_string(destinations) +
               R"("><first_amount param="Engine0"/><first_gui_src param="Row0"/><first_gui_dest param="Column0"/>)" +
               groups + "</modmatrixmanager>";
    }

    std::unique_ptr<ModMatrixManager> Create(const std::string& xml)
    {
        XmlElement element(xml);
        return ModMatrixManager::Create(element.Node(), mController.Resolver(), mController, mShared);
    }

    /// A 2 x 2 matrix over 2 engine sources and 2 destinations.
    std::unique_ptr<ModMatrixManager> CreateSquare()
    {
        Build(2, 2, 2, 2, 4);
        return Create(Element(2, 2, 2, 2, R"(<gui_amounts nb_amounts="2*2" param="Amount0"/>)"));
    }

    float EngineAmount(uint32_t source, uint32_t destination) { return mController.Float(Engine(destination * 2 + source)); }

    TestController mController;
    SShared mShared;
    std::vector<ParamId> mEngine;
    std::vector<ParamId> mRow;
    std::vector<ParamId> mColumn;
    std::vector<ParamId> mAmount;
};

constexpr float kSource0 = 0.34f; // of 2 sources: none, 0, 1
constexpr float kSource1 = 0.67f;
} // namespace

TEST_F(ModMatrixTest, CellAmountsReachTheEnginePairTheirRowAndColumnSelect)
{
    auto manager = CreateSquare();
    EXPECT_EQ(manager->GetEngineAmountParamId(1, 1), Engine(3));
    mController.Edit(Row(0), kSource0);
    mController.Edit(Row(1), kSource1);
    mController.Edit(Column(0), kSource0);
    mController.Edit(Column(1), 1.0f);

    mController.Edit(Amount(0), GuiAmount(0.5f)); // cell (0, 0)
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 0.75f);
    EXPECT_FLOAT_EQ(EngineAmount(1, 1), 0.5f);
    mController.Edit(Amount(3), GuiAmount(-0.4f)); // cell (1, 1)
    EXPECT_FLOAT_EQ(EngineAmount(1, 1), 0.3f);
    for (const Write& write : mController.WritesTo(Engine(3)))
        EXPECT_EQ(write.mOrigin, OriginCode(EditOrigin::kEdit));

    // Both rows on source 0: the cells of column 0 add up, clamped at 1.
    mController.Edit(Amount(2), GuiAmount(0.7f));
    mController.Edit(Row(1), kSource0);
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(EngineAmount(1, 1), 0.5f); // source 1 has no row any more

    // Row 1 back to source 1, then row 0 to none: source 0 is unused, its amounts go to 0.5.
    mController.Edit(Row(1), kSource1);
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 0.75f);
    mController.Edit(Row(0), 0.0f);
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(EngineAmount(0, 1), 0.5f);
    EXPECT_FALSE(manager->GetRowSelections()[0].mSet);

    // A column that moves away from a destination that another column still uses.
    mController.Edit(Column(1), kSource0); // both columns on destination 0
    EXPECT_FLOAT_EQ(EngineAmount(1, 0), (GuiAmount(0.7f) * 2 - 1 + -0.4f + 1) * 0.5f);
}

TEST_F(ModMatrixTest, SelectorPositions)
{
    Build(1, 1, 4, 1, 1);
    auto manager = Create(Element(1, 1, 4, 1, R"(<gui_amounts nb_amounts="1" param="Amount0"/>)"));
    struct Case
    {
        float value;
        bool set;
        uint32_t index;
    };
    for (const Case& c : {Case{0.0f, false, 0}, Case{0.19f, false, 0}, Case{0.2f, true, 0}, Case{0.4f, true, 1},
                          Case{0.79f, true, 2}, Case{1.0f, true, 3}, Case{0.0f, false, 0}})
    {
        mController.Edit(Row(0), c.value);
        const MatrixSelection selection = manager->GetRowSelections()[0];
        EXPECT_EQ(selection.mSet, c.set) << c.value;
        if (c.set)
        {
            EXPECT_EQ(selection.mIndex, c.index) << c.value;
        }
    }
}

TEST_F(ModMatrixTest, GroupsFillRowsAndSkipTheRowAfterAFullOne)
{
    Build(3, 2, 2, 2, 4);
    auto manager = Create(Element(3, 2, 2, 2, R"(<gui_amounts nb_amounts="2" param="Amount0"/>
                                                 <gui_amounts nb_amounts="2" param="Amount2"/>)"));
    const ModMatrixManager::Layout& layout = manager->GetLayout();
    EXPECT_EQ(layout.mAmountCells.at(Amount(0)), std::make_pair(0u, 0u));
    EXPECT_EQ(layout.mAmountCells.at(Amount(1)), std::make_pair(0u, 1u));
    EXPECT_EQ(layout.mAmountCells.at(Amount(2)), std::make_pair(2u, 0u));
    EXPECT_EQ(layout.mAmountCells.at(Amount(3)), std::make_pair(2u, 1u));

    auto indexed = Create(Element(3, 2, 2, 2, R"(<gui_amounts nb_amounts="1" param="Amount0" source_index="1" dest_index="1"/>
                                                 <gui_amounts nb_amounts="1" param="Amount1"/>)"));
    EXPECT_EQ(indexed->GetLayout().mAmountCells.at(Amount(0)), std::make_pair(1u, 1u));
    EXPECT_EQ(indexed->GetLayout().mAmountCells.at(Amount(1)), std::make_pair(3u, 0u)); // wrapped, then skipped

    // A cell in a row beyond the matrix has no selector; its amount changes nothing.
    manager.reset();
    for (uint32_t r = 0; r < 3; ++r)
        mController.Edit(Row(r), kSource0);
    mController.Edit(Column(0), kSource0);
    mController.mWrites.clear();
    mController.Edit(Amount(1), 0.9f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(mController.WritesTo(Engine(i)).empty());
}

TEST_F(ModMatrixTest, LoadsAreIgnoredUntilThePresetChangeRebuildsEverything)
{
    auto manager = CreateSquare();
    EXPECT_EQ(mController.mPresets.mListeners.count(manager.get()), 1u);
    mController.Edit(Amount(0), GuiAmount(0.5f));

    mController.mPresetLoading = true;
    mController.Edit(Row(0), kSource0);
    mController.Edit(Column(0), kSource0);
    mController.mPresetLoading = false;
    mController.Edit(Amount(1), GuiAmount(0.2f), OriginCode(EditOrigin::kControllerOwn));
    mController.Edit(Column(1), kSource1, OriginCode(EditOrigin::kLockedValues));
    EXPECT_FALSE(manager->GetRowSelections()[0].mSet);
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 0.5f);

    mController.Edit(Engine(3), 0.9f); // a stale engine amount: the rebuild resets it
    mController.mPresets.ChangePreset();
    EXPECT_TRUE(manager->GetRowSelections()[0].mSet);
    EXPECT_FLOAT_EQ(EngineAmount(0, 0), 0.75f);
    EXPECT_FLOAT_EQ(EngineAmount(0, 1), 0.6f);
    EXPECT_FLOAT_EQ(EngineAmount(1, 1), 0.5f);

    manager.reset();
    EXPECT_TRUE(mController.mPresets.mListeners.empty());
}

TEST_F(ModMatrixTest, CreationErrors)
{
    Build(2, 2, 2, 2, 4);
    const std::string children =
        R"(<first_amount param="Engine0"/><first_gui_src param="Row0"/><first_gui_dest param="Column0"/>)";
    const std::string counts = R"(nb-rows="2" nb-cols="2" engine-src="2" engine-dest="2")";
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {"<m " + counts + R"(><first_gui_src param="Row0"/></m>)", "[ModMatrixManager] node first_amount missing"},
        {"<m " + counts + R"(><first_amount param="Engine0"/><first_gui_dest param="Column0"/></m>)",
         "[ModMatrixManager] node first_gui_src missing"},
        {"<m " + counts + R"(><first_amount param="Engine0"/><first_gui_src param="Row0"/></m>)",
         "[ModMatrixManager] node first_gui_dest missing"},
        {"<m " + counts + ">" + children + "</m>", "[ModMatrixManager] must declare at least one gui_amounts node"},
        {"<m " + counts + ">" + children + R"(<gui_amounts nb_amounts="1" param="Amount0" dest_index="2"/></m>)",
         "[ModMatrixManager] gui_amounts dest_index out of range: 2"},
        {"<m " + counts + R"(><first_amount/><first_gui_src param="Row0"/><first_gui_dest param="Column0"/></m>)",
         "[ModMatrixManager] first_amount: Attribute (param) required not defined"},
        {R"(<m nb-rows="2" nb-cols="2" engine-src="2">)" + children + "</m>",
         "[ModMatrixManager]: Attribute (engine-dest) required not defined"},
        // The value is written as read: truncated, and a negative one wrapped.
        {R"(<m nb-rows="9999.7" nb-cols="2" engine-src="2" engine-dest="2">)" + children + "</m>",
         "[ModMatrixManager]: attribute nb-rows too big: 9999 (max 4096)"},
        {R"(<m nb-rows="2" nb-cols="-1" engine-src="2" engine-dest="2">)" + children + "</m>",
         "[ModMatrixManager]: attribute nb-cols too big: 4294967295 (max 4096)"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf([&] { Create(c.xml); });
        EXPECT_TRUE(StartsWith(error, c.error)) << c.xml << "\n" << error;
    }

    auto manager = Create(Element(2, 2, 2, 2, R"(<gui_amounts nb_amounts="4" param="Amount0"/>)"));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { manager->GetEngineAmountParamId(2, 0); }),
                           "[ModMatrixManager] out of range src index."));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { manager->GetEngineAmountParamId(0, 2); }),
                           "[ModMatrixManager] out of range dest index."));
}

TEST_F(ModMatrixTest, EngineAmountsSavedInPresetsAreRefused)
{
    Build(2, 2, 2, 2, 4, 2);
    EXPECT_TRUE(StartsWith(ErrorOf([&] { Create(Element(2, 2, 2, 2, R"(<gui_amounts nb_amounts="4" param="Amount0"/>)")); }),
                           "[ModMatrixManager] engine amounts parameter must not be saved in preset"));
    EXPECT_TRUE(mController.mPresets.mListeners.empty()); // the refused manager left no listener behind
    EXPECT_EQ(mController.mNotifier.GetListenerCount(Row(0)), 0u);
}

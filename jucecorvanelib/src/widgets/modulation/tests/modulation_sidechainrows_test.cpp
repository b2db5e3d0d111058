// The destination editor's sidechain rows and zoomable views on the real builder's drag
// fixture: a slots editor whose destinations carry sidechain parameters, so that a gesture on a
// row's sidechain source reaches the row's sidechain amount, and a zoomable in the editor that
// fits its content each time the editor is shown.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/modulation/DestinationEditorBase.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "jucecorvanelib/src/widgets/modulation/tests/helpers/ModulationTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The slots editor whose shown entry i has the sidechain choice 950 + 2 i and the sidechain
/// amount 951 + 2 i.
class SidechainSlotsDestinationEditor : public DestinationEditorWithSlots
{
public:
    static constexpr std::int32_t kFirstChoice = 950;

    using DestinationEditorWithSlots::DestinationEditorWithSlots;
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
    {
        return new SidechainSlotsDestinationEditor(element, name, shared);
    }
    std::vector<DestinationEntry> GetDestinations(std::uint8_t source) override
    {
        std::vector<DestinationEntry> entries = DestinationEditorWithSlots::GetDestinations(source);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            entries[i].mSidechainSourceParam = kFirstChoice + 2 * static_cast<std::int32_t>(i);
            entries[i].mSidechainAmountParam = kFirstChoice + 2 * static_cast<std::int32_t>(i) + 1;
        }
        return entries;
    }
};

} // namespace Corvane::JuceCorvaneLib::test

namespace
{

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace SidechainRowsGui = Corvane::JuceCorvaneLib::test::ModulationFixture;
using Corvane::JuceCorvaneLib::test::SidechainSlotsDestinationEditor;

constexpr std::int32_t kRowOneChoice = SidechainSlotsDestinationEditor::kFirstChoice;
constexpr std::int32_t kRowTwoChoice = SidechainSlotsDestinationEditor::kFirstChoice + 2;
/// What rows declare for their sidechain source before an entry binds it.
constexpr std::int32_t kDeclaredChoice = 960;

class DestinationEditorSidechainRows : public test::ModulationTestGui
{
protected:
    void SetUp() override
    {
        SidechainRowsGui::PrepareModel(mModel);
        for (const std::int32_t id : {kRowOneChoice, kRowTwoChoice, kDeclaredChoice + 1, kDeclaredChoice + 2})
            mModel.mItems[id] = 5;
    }
    void AddWidgetCreators(test::ModulationTestBuilder& builder) override
    {
        builder.AddWidgetCreators({{"sidechain-slots-editor", &CreateWidgetOf<SidechainSlotsDestinationEditor>}});
    }

    /// The fixture with its destination editor made a SidechainSlotsDestinationEditor whose two
    /// rows have a sidechain source, amount and amount border, 100 high; `editorExtra` goes at
    /// the end of the editor, below the rows.
    static std::string Gui(const std::string& editorExtra = "")
    {
        std::string xml = SidechainRowsGui::Gui();
        Replace(xml, "<destination-editor-with-slots ", "<sidechain-slots-editor ");
        Replace(xml, "w=\"120\" h=\"40\" dest-names", "w=\"120\" h=\"100\" dest-names");
        Replace(xml, "</destination-editor-with-slots>", editorExtra + "</sidechain-slots-editor>");
        for (int i = 1; i <= 2; ++i)
        {
            const std::string prefix = "DE Dest " + std::to_string(i) + " ";
            const std::string id = std::to_string(kDeclaredChoice + i);
            Replace(xml, "<softbar title=\"" + prefix + "Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"80\" h=\"20\"/>",
                    "<softbar title=\"" + prefix + "Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/>"
                    "<softbar title=\"" + prefix + "Sidechain Source\" param=\"" + id +
                        "\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
                    "<softbar title=\"" + prefix + "Sidechain Amount\" param=\"970\" x=\"100\" y=\"0\" w=\"20\" h=\"20\"/>"
                    "<smartcomponent title=\"" + prefix + "Sidechain Amount Border\" x=\"100\" y=\"0\" w=\"20\" h=\"20\"/>");
        }
        return xml;
    }
    static void Replace(std::string& xml, const std::string& from, const std::string& to)
    {
        const std::size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    }

    SidechainSlotsDestinationEditor& Editor() { return Widget<SidechainSlotsDestinationEditor>("DE"); }
    SoftBar& SidechainSource(int row)
    {
        return Widget<SoftBar>("DE Dest " + std::to_string(row) + " Sidechain Source");
    }
    /// Destination d's first slot modulated by source 2.
    void AssignToSourceTwo(int d)
    {
        mModel.mValues[SidechainRowsGui::kChoice + 10 * d] = 3.0f / 4.0f;
        mModel.mValues[SidechainRowsGui::kAmount + 10 * d] = 0.7f;
    }
    /// Shows the editor for source 2.
    void ShowForSourceTwo()
    {
        Editor().LinkOwner(mOwner);
        Editor().ShowForOwner();
    }

    test::FakeOwner mOwner{2, {100, 10, 40, 40}};
};

// A double click (which resets the choice) or a drag on a row's sidechain source brings that
// row's sidechain amount and border up in the chosen source's colour; the other row stays as it
// was.
TEST_F(DestinationEditorSidechainRows, AGestureOnARowsSidechainSourceUpdatesThatRow)
{
    struct Case
    {
        const char* name;
        std::function<void(SoftBar&)> gesture;
    };
    const Case cases[] = {
        {"double click", [](SoftBar& bar) { bar.mouseDoubleClick(MouseOn(bar, {5, 5}, {5, 5})); }},
        {"drag",
         [](SoftBar& bar)
         {
             bar.mouseDown(MouseOn(bar, {5, 5}, {5, 5}));
             bar.mouseDrag(MouseOn(bar, {5, 6}, {5, 5}));
             bar.mouseUp(MouseOn(bar, {5, 6}, {5, 5}));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mModel.mValues.clear();
        ASSERT_EQ(Build(Gui()), "");
        AssignToSourceTwo(0);
        AssignToSourceTwo(1);
        mModel.mValues[kRowOneChoice] = 0.0f;
        mModel.mValues[kRowTwoChoice] = 0.0f;
        ShowForSourceTwo();
        ASSERT_EQ(Editor().GetShownEntries().size(), 2u);
        const DestinationRow& one = Editor().GetRows()[0];
        const DestinationRow& two = Editor().GetRows()[1];
        ASSERT_EQ(SidechainSource(1).GetParamIdFromIdx(0), kRowOneChoice);
        ASSERT_FALSE(one.mSidechainAmount->isVisible()) << "no sidechain source chosen";
        ASSERT_FALSE(two.mSidechainAmount->isVisible());

        // Both choices now name source 1; only row 1's source is touched.
        mModel.mValues[kRowOneChoice] = 0.5f;
        mModel.mValues[kRowTwoChoice] = 0.5f;
        c.gesture(SidechainSource(1));
        ASSERT_EQ(NormalizedToStepIndex(mModel.Value(kRowOneChoice), 5), 2) << "the gesture kept choice 2";
        EXPECT_TRUE(one.mSidechainAmount->isVisible());
        EXPECT_EQ(one.mSidechainAmount->Foreground().GetColour(), juce::Colour(0xff00ff00u));
        EXPECT_TRUE(one.mSidechainAmountBorder->isVisible());
        EXPECT_EQ(one.mSidechainAmountBorder->Border().GetColour(), juce::Colour(0xff00ff00u));
        EXPECT_FALSE(two.mSidechainAmount->isVisible()) << "the other row is not updated";
        EXPECT_FALSE(two.mSidechainAmountBorder->isVisible());
    }
}

// A row beyond the shown entries keeps its sidechain amount whatever its sidechain source does.
TEST_F(DestinationEditorSidechainRows, ARowWithoutAnEntryIgnoresItsSidechainSource)
{
    ASSERT_EQ(Build(Gui()), "");
    AssignToSourceTwo(0);
    ShowForSourceTwo();
    ASSERT_EQ(Editor().GetShownEntries().size(), 1u);
    const DestinationRow& two = Editor().GetRows()[1];
    two.mSidechainAmount->setVisible(false);
    mModel.mValues[kDeclaredChoice + 2] = 0.5f;
    SoftBar& source = SidechainSource(2);
    ASSERT_EQ(source.GetParamIdFromIdx(0), kDeclaredChoice + 2);
    source.mouseDoubleClick(MouseOn(source, {5, 5}, {5, 5}));
    source.mouseDrag(MouseOn(source, {5, 6}, {5, 5}));
    EXPECT_FALSE(two.mSidechainAmount->isVisible());
}

// Each showing fits the editor's zoomables to their content at the current UI scale, also when
// the editor is already open.
TEST_F(DestinationEditorSidechainRows, ShowingFitsTheZoomablesToTheirContent)
{
    ASSERT_EQ(Build(Gui("<zoomablecomponent title=\"DE Zoom\" x=\"0\" y=\"40\" w=\"120\" h=\"60\" attached_comp=\"DE "
                        "Zoom List\" zooming=\"0\" adapt-to-children-height=\"1\" max-height=\"30\"><smartcomponent "
                        "title=\"DE Zoom List\" is-resizing=\"0\" x=\"0\" y=\"0\" w=\"120\" h=\"50\"/>"
                        "</zoomablecomponent>")),
              "");
    auto& zoomable = Widget<ZoomableComponent>("DE Zoom");
    AssignToSourceTwo(0);
    ShowForSourceTwo();
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_EQ(zoomable.getHeight(), 30) << "the content is higher than the maximum";

    GLRenderState state;
    state.mUIScale = 2.0f;
    mRoot.SetRenderState(&state);
    ShowForSourceTwo();
    EXPECT_EQ(zoomable.getHeight(), 50) << "twice the maximum leaves room for the whole content";
    mRoot.SetRenderState(nullptr);
}

} // namespace

// The legacy EQ display and velocity-curve editor on the real GUI parameter controller: every
// drag reaches the parameter manager as begin, writes, end for each parameter it touches.

#include "helpers/ActionsTestHarness.h"
#include "helpers/GuiControllerTestSupport.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedParamEQ.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib::GuiControllerTesting;
using UI::DeprecatedParamEQ;
using UI::DeprecatedVelocityCurveEditor;

using UI::MouseOn;

class LegacyWidgetGestures : public ::testing::Test
{
protected:
    LegacyWidgetGestures() { mManager.mSlotInstruments[0] = mInstrument.Id(); }

    std::vector<ParamId> AddFloats(int count, float value)
    {
        std::vector<ParamId> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(mInstrument.AddFloat("P" + std::to_string(mNext++), false, value));
        return ids;
    }
    /// Each parameter written got one begin before its first write and one end after its last.
    void ExpectEveryWriteInAGesture() const
    {
        std::map<ParamId, int> begins;
        std::map<ParamId, int> ends;
        for (const auto& gesture : mManager.mGestures)
            ++(gesture.mBegin ? begins : ends)[gesture.mId];
        std::set<ParamId> written;
        for (const auto& write : mManager.mWrites)
            written.insert(write.mId);
        ASSERT_FALSE(written.empty());
        for (const ParamId id : written)
        {
            EXPECT_EQ(begins[id], 1) << id;
            EXPECT_EQ(ends[id], 1) << id;
        }
        ASSERT_FALSE(mManager.mGestures.empty());
        EXPECT_TRUE(mManager.mGestures.front().mBegin);
        EXPECT_FALSE(mManager.mGestures.back().mBegin);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TestInstrument mInstrument;
    FakeParamManager mManager;
    TestGenerator mGenerator{mManager};
    int mNext = 0;
};

TEST_F(LegacyWidgetGestures, EqHandleDragIsOneGesturePerParameter)
{
    std::vector<ParamId> ids = AddFloats(DeprecatedParamEQ::kParamCount, 0.5f);
    for (const int on : {2, 6, 10, 13})
        mManager.SetQuietly(ids[static_cast<std::size_t>(on)], ParamValue(1.0f));
    // Band 2 to the right of the others.
    mManager.SetQuietly(ids[3], ParamValue(0.8f));
    DeprecatedParamEQ eq("eq", {}, &mGenerator, ids);
    eq.setBounds(0, 0, 300, 120);
    eq.UpdateAfterChildrenLoading();
    mManager.mGuiNotices.clear();

    const juce::Point<float> handle = eq.HandleCentre(2);
    eq.mouseDown(MouseOn(eq, handle, handle));
    eq.mouseDrag(MouseOn(eq, handle + juce::Point<float>(-20.0f, -10.0f), handle));
    eq.mouseUp(MouseOn(eq, handle + juce::Point<float>(-20.0f, -10.0f), handle));

    ExpectEveryWriteInAGesture();
    using Notice = std::pair<std::string, ParamId>;
    const std::vector<Notice>& notices = mManager.mGuiNotices;
    ASSERT_GE(notices.size(), 6u);
    EXPECT_EQ(std::vector<Notice>(notices.begin(), notices.begin() + 3),
              (std::vector<Notice>{{"begin", ids[3]}, {"begin", ids[4]}, {"begin", ids[5]}}));
    EXPECT_EQ(std::vector<Notice>(notices.end() - 3, notices.end()),
              (std::vector<Notice>{{"end", ids[3]}, {"end", ids[4]}, {"end", ids[5]}}));
}

TEST_F(LegacyWidgetGestures, CurvePointDragIsOneGesturePerParameter)
{
    std::vector<ParamId> ids = AddFloats(DeprecatedVelocityCurveEditor::kNoteCount + 1 + 4, 0.0f);
    mManager.SetQuietly(ids[131], ParamValue(1.0f));
    mManager.SetQuietly(ids[132], ParamValue(1.0f));
    DeprecatedVelocityCurveEditor editor("velocity", &mGenerator, ids);
    editor.setBounds(0, 0, 200, 100);
    editor.UpdateAfterChildrenLoading();
    ASSERT_EQ(editor.GetNumPoints(), 2);
    mManager.mGestures.clear();
    mManager.mWrites.clear();

    auto* point = editor.GetPoint(1);
    const juce::Point<float> at(5.0f, 5.0f);
    point->mouseDown(MouseOn(*point, at, at));
    point->mouseDrag(MouseOn(*point, at + juce::Point<float>(-30.0f, 20.0f), at));
    point->mouseDrag(MouseOn(*point, at + juce::Point<float>(-60.0f, 40.0f), at));
    point->mouseUp(MouseOn(*point, at + juce::Point<float>(-60.0f, 40.0f), at));

    ExpectEveryWriteInAGesture();
    EXPECT_EQ(mManager.WritesTo(ids[131]).size(), 2u) << "one write per drag step";
}

} // namespace

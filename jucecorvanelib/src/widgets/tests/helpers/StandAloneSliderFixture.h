#pragma once

// The fixture of the stand-alone slider, joystick and scale-editor tests: a resources folder
// with the test strips, a root component and the real builder with every standard row. Ids not
// in the builder's parameter table get recording controllers that journal their gestures.
//
// Strips (frame f is a solid colour whose red channel is f, see FrameColour):
//   knob/knob_64.png   64 frames of 20 x 20
//   pad/pad_49.png     49 frames of 14 x 14;  pad50/pad_50.png 50 frames
//   small/k_8.png      8 frames of 50 x 50;   big/h_8.png 8 frames of 100 x 100 (hover)
//   img/cursor.png     one image of 100 x 20; img/plain.png 10 x 10

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// Frame f of the test strips.
inline juce::Colour FrameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(frame), 40, 200);
}

class StandAloneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        CorvaneImageManager::DestroyInstance();
        Strip("knob", "knob_64", 64, 20, 20);
        Strip("pad", "pad_49", 49, 14, 14);
        Strip("pad50", "pad_50", 50, 14, 14);
        Strip("small", "k_8", 8, 50, 50);
        Strip("big", "h_8", 8, 100, 100);
        WritePng(mTree.Path("img/cursor.png"), 100, 20, juce::Colours::orange);
        WritePng(mTree.Path("img/plain.png"), 10, 10, juce::Colours::orange);
        mRoot.setSize(400, 400);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        CorvaneImageManager::DestroyInstance();
    }

    /// Builds the elements; false with the builder's error.
    bool Build(const std::string& elements)
    {
        mRoot.DeleteAllChildren();
        mBuilder = MakeBuilder();
        mBuilder->mParameters.mRecordGestures = true;
        for (const auto& [id, items] : mItemCounts)
            mBuilder->mParameters.mItemCounts[id] = items;
        for (const auto& [id, row] : mRows)
            mBuilder->mTable.mRows[id] = row;
        const std::string gui = mTree.Touch(
            "gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"400\">" + elements + "</components>" +
                           (mActions.empty() ? std::string() : "<actions>" + mActions + "</actions>") + "</rootnode>");
        return mBuilder->BuildUI(gui, "", "", false, nullptr);
    }
    /// The builder of the next Build.
    virtual std::unique_ptr<WidgetTestBuilder> MakeBuilder()
    {
        return std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
    }
    /// The error of a build that must fail, whole with the thrower's location.
    std::string BuildError(const std::string& elements)
    {
        return Build(elements) ? std::string("(built)") : mBuilder->GetLastErrorMessage();
    }
    template <class T>
    T& Find(const std::string& name = "s")
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    /// The recording controller at `index` of a widget.
    static DeclarativeUI::RecordingController& Rec(DeclarativeUI::IViewControlled& view, int index = 0)
    {
        return dynamic_cast<DeclarativeUI::RecordingController&>(view.GetParameterControllerAt(index));
    }
    /// The journal lines since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }
    /// The journal lines that start with `prefix`.
    std::vector<std::string> TakeStarting(const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Take())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    /// Press at `from`, drag through `path`, release at the last point.
    static void Drag(juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(DeclarativeUI::MouseOn(c, from, from, mods));
        for (const juce::Point<float> at : path)
            c.mouseDrag(DeclarativeUI::MouseOn(c, at, from, mods));
        const juce::Point<float> end = path.empty() ? from : path.back();
        c.mouseUp(DeclarativeUI::MouseOn(c, end, from, mods));
    }

    /// What the widget's own drawing gives over transparent black.
    static juce::Image Paint(DeclarativeUI::SmartComponent& widget) { return DrawWidget(widget); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    /// The document's actions section, set before Build (none when empty).
    std::string mActions;
    /// Item counts of recording parameters, set before Build.
    std::map<std::int32_t, int> mItemCounts{{5, 5}, {6, 1}, {9, 2}};
    /// Extra rows of the builder's parameter table, set before Build.
    std::map<std::int32_t, DeclarativeUI::FakeParameter> mRows;

private:
    void Strip(const std::string& folder, const std::string& stem, int count, int w, int h)
    {
        std::vector<juce::Colour> colours;
        for (int frame = 1; frame <= count; ++frame)
            colours.push_back(FrameColour(frame));
        PackStrip(mTree.Path(folder + "/.cstr"), colours, w, h);
        // Strip names are found by their first numbered frame; the frames come from the strip file.
        WritePng(mTree.Path(folder + "/" + stem + "1.png"), w, h, FrameColour(1));
    }
};

} // namespace Corvane::JuceCorvaneLib::test

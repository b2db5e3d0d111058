#pragma once

// Recording controllers that also know their item index and gestures, for the legacy widgets.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// A gesture-journaling controller whose item index follows its value.
class GestureController : public GestureRecordingController
{
public:
    using GestureRecordingController::GestureRecordingController;
    int GetItemIndex() const override { return NormalizedToStepIndex(mValue, mItemCount); }
};

/// Makes GestureControllers with the start values and item counts set by id.
class GestureGenerator : public RecordingGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t paramId, SmartComponent*,
                                                                    IViewControlled*) override
    {
        const auto count = mItemCounts.find(paramId);
        auto controller = std::make_unique<GestureController>(
            paramId, count == mItemCounts.end() ? 0 : count->second, mJournal);
        const auto value = mValues.find(paramId);
        if (value != mValues.end())
            controller->mValue = value->second;
        mControllers[paramId] = controller.get();
        return controller;
    }
    float Value(std::int32_t id) const { return mControllers.at(id)->mValue; }
    void Set(std::int32_t id, float value) { mControllers.at(id)->mValue = value; }

    std::map<std::int32_t, float> mValues;
    std::map<std::int32_t, GestureController*> mControllers;
};

/// Every id's journal entries form begin, sets, end: nothing is written outside its gesture.
inline void ExpectBracketed(const std::vector<std::string>& journal)
{
    std::map<std::string, int> open;
    std::map<std::string, int> sets;
    for (const std::string& line : journal)
    {
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        std::string id = line.substr(space + 1);
        id = id.substr(0, id.find(' '));
        if (verb == "begin")
        {
            EXPECT_EQ(open[id], 0) << "gesture opened twice on " << id;
            ++open[id];
        }
        else if (verb == "end")
        {
            EXPECT_EQ(open[id], 1) << "end without begin on " << id;
            --open[id];
        }
        else if (verb == "set")
        {
            EXPECT_EQ(open[id], 1) << "write outside a gesture: " << line;
            ++sets[id];
        }
    }
    for (const auto& [id, count] : open)
        EXPECT_EQ(count, 0) << "gesture left open on " << id;
}

/// Keeps a PNG of the image beside the test's binary.
inline void KeepSnapshot(const juce::Image& image, const std::string& name)
{
    const juce::File dir(TESSARO_SNAPSHOT_DIR);
    dir.createDirectory();
    juce::File file = dir.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

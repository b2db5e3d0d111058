#pragma once

// One composed slider built from fixture XML by the real builder road, over recording
// parameter controllers whose writes and gestures land in a journal ("begin <id>",
// "set <id> <value> notify", "end <id>"), with synthetic mouse gestures and painting.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class SliderFeatureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 400);
    }
    void TearDown() override { Reset(); }
    /// Deletes the built tree, then the builder that serves its parameters.
    void Reset()
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds the GUI holding `element` (one slider titled "s"); an empty text when it built,
    /// else the builder's error. `prepare` runs on the builder first (item counts, say).
    std::string Build(const std::string& element, const std::function<void(WidgetTestBuilder&)>& prepare = {})
    {
        Reset();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        if (prepare)
            prepare(*mBuilder);
        if (!mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="400" h="400">)" + WithGeometry(element) +
                                 "</components></rootnode>"))
            return mBuilder->GetLastError();
        mBuilder->mParameters.mJournal.clear();
        return {};
    }

    /// The thrown error of a build of `element` that fails, whole with its "(location:line)";
    /// empty when it built.
    std::string BuildError(const std::string& element)
    {
        return Build(element).empty() ? std::string() : mBuilder->GetLastErrorMessage();
    }

    /// The element with the bounds it does not give: at 0, 0 and 40 x 40.
    static std::string WithGeometry(std::string element)
    {
        const std::size_t tagEnd = element.find_first_of(" />", 1);
        for (const char* defaults : {R"( x="0")", R"( y="0")", R"( w="40")", R"( h="40")"})
        {
            const std::string name = std::string(defaults).substr(0, 4);
            if (element.find(name) == std::string::npos)
                element.insert(tagEnd, defaults);
        }
        return element;
    }

    ISlider& Slider(const std::string& name = "s")
    {
        auto* slider = dynamic_cast<ISlider*>(mBuilder->FindComponent(name));
        if (slider == nullptr)
            throw std::runtime_error("no slider " + name);
        return *slider;
    }
    template <class Feature> Feature& FeatureOf(const std::string& name = "s")
    {
        return dynamic_cast<Feature&>(Slider(name));
    }
    DeclarativeUI::RecordingController& Param(std::int32_t id)
    {
        return dynamic_cast<DeclarativeUI::RecordingController&>(Slider().GetParameterController(id));
    }
    /// Sets a recording parameter's value and tells the slider, as the model would.
    void SetValue(std::int32_t id, float value)
    {
        Param(id).mValue = value;
        Slider().UpdateViewFromModel(id);
    }

    /// The journal's writes and gestures since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        for (std::string& line : mBuilder->mParameters.mJournal)
            if (line.rfind("set ", 0) == 0 || line.rfind("begin ", 0) == 0 || line.rfind("end ", 0) == 0)
                lines.push_back(std::move(line));
        mBuilder->mParameters.mJournal.clear();
        return lines;
    }

    juce::MouseEvent At(float x, float y, float downX, float downY,
                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return DeclarativeUI::MouseOn(Slider(), {x, y}, {downX, downY}, mods);
    }
    /// Press at (x, y), drag through each point, release at the last one.
    void Gesture(juce::Point<float> from, const std::vector<juce::Point<float>>& through,
                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        ISlider& slider = Slider();
        slider.mouseDown(At(from.x, from.y, from.x, from.y, mods));
        juce::Point<float> last = from;
        for (const juce::Point<float>& point : through)
        {
            slider.mouseDrag(At(point.x, point.y, from.x, from.y, mods));
            last = point;
        }
        slider.mouseUp(At(last.x, last.y, from.x, from.y, mods));
    }

    /// Puts parameter `id` of the slider into MIDI learn (assignable, not assigned); its tint.
    juce::Colour StartLearning(std::int32_t id)
    {
        MidiAssignable& learn = Slider().GetMidiAssignable(id);
        learn.SetParent(&Slider());
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        return learn.GetColour();
    }

    /// The slider painted into an image of its size.
    juce::Image Paint()
    {
        ISlider& slider = Slider();
        juce::Image image(juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        slider.DrawComponent(g);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test

#pragma once

// Fixture GUIs of the meter and display tests: one GUI of elements built by the real builder
// in a temporary resources folder (where the tests write their images, WritePng), the builder's last
// error, and a widget's drawing as an image.

#include "helpers/WidgetSnapshots.h"
#include "helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class MeterGui : public ::testing::Test
{
protected:
    MeterGui()
    {
        mTree.MakeDir("images");
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 300);
    }
    ~MeterGui() override { mRoot.DeleteAllChildren(); }

    /// Builds one GUI of `elements` (and `styles`, predefined-style elements) over the parameter
    /// table with the rows of AddLevel; the builder's last error message, empty when it built.
    std::string Build(const std::string& elements, const std::string& styles = "")
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(mPresets, nullptr, &mRoot, 0);
        for (const auto& [id, row] : mExtraRows)
            mBuilder->mTable.mRows[id] = row;
        if (mPrepareBuilder)
            mPrepareBuilder(*mBuilder);
        mBuilder->mTable.mMappings = mExtraMappings;
        const bool built = mBuilder->BuildText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><predefined-styles>" +
                                               styles + "</predefined-styles><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                               elements + "</components></rootnode>");
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }

    template <class Widget> Widget& Find(const std::string& name)
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name + " of that class");
        return *widget;
    }

    /// A continuous row of the test parameter table in the GUIs built from now on.
    void AddLevel(std::int32_t id, const std::string& name)
    {
        mExtraRows[id] = {DeclarativeUI::FakeParameter::Kind::Continuous, name, 0, 0.0f, 0.0f, {}};
    }
    void SetLevel(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }

    /// What the widget's own drawing gives over transparent black.
    static juce::Image Draw(DeclarativeUI::SmartComponent& widget) { return DrawWidget(widget); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::map<std::int32_t, DeclarativeUI::FakeParameter> mExtraRows;
    /// The preset manager of the GUIs built from now on (not owned; none by default).
    IPresetManager* mPresets = nullptr;
    /// Runs on each new builder before it builds (the recording parameters' settings, say).
    std::function<void(WidgetTestBuilder&)> mPrepareBuilder;
    /// Own mappings of extra rows (the others map linearly over 0..1).
    std::map<std::int32_t, MappingTools::PotardMapper> mExtraMappings;
};

} // namespace Corvane::JuceCorvaneLib::test

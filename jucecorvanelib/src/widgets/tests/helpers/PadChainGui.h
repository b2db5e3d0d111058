#pragma once

// Fixture GUIs of the pad, path, grid and effect-chain widget tests: the meter fixture's real
// builder and resources folder, with parameter rows of every kind, gestures journaled for the
// ids outside the table, synthetic presses and the widget's drawing.

#include "helpers/MeterTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class PadChainGui : public MeterGui
{
protected:
    using Kind = DeclarativeUI::FakeParameter::Kind;
    using Journal = std::vector<std::string>;

    void AddContinuous(std::int32_t id, const std::string& name, float value = 0.0f, float defaultValue = 0.0f)
    {
        mExtraRows[id] = {Kind::Continuous, name, 0, value, defaultValue, {}};
    }
    void AddDiscrete(std::int32_t id, const std::string& name, int items, int item = 0)
    {
        mExtraRows[id] = {Kind::Discrete, name, items, DeclarativeUI::StepIndexToNormalized(item, items), 0.0f, {}};
    }
    void AddData(std::int32_t id, const std::string& name, std::vector<std::uint8_t> bytes)
    {
        mExtraRows[id] = {Kind::Data, name, 0, 0.0f, 0.0f, std::move(bytes)};
    }
    /// Builds, failing the test with the builder's error.
    void BuildOrFail(const std::string& elements, const std::string& styles = "")
    {
        const std::string error = Build(elements, styles);
        ASSERT_TRUE(error.empty()) << error;
    }
    DeclarativeUI::FakeParameter& Row(std::int32_t id) { return mBuilder->mTable.mRows.at(id); }
    float Value(std::int32_t id) { return Row(id).mValue; }
    int Item(std::int32_t id)
    {
        const DeclarativeUI::FakeParameter& row = Row(id);
        return DeclarativeUI::NormalizedToStepIndex(row.mValue, row.mItemCount);
    }
    /// A change from the model (host, preset, another widget).
    void SetFromModel(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
    void SetItem(std::int32_t id, int item) { SetFromModel(id, DeclarativeUI::StepIndexToNormalized(item, Row(id).mItemCount)); }

    /// From the next build on, the ids outside the table journal their gestures and writes too,
    /// as "begin <id>", "set <id> ...", "end <id>"; `itemCounts` makes some of them discrete.
    void RecordGestures(std::map<std::int32_t, int> itemCounts = {})
    {
        mPrepareBuilder = [itemCounts](WidgetTestBuilder& builder) {
            builder.mParameters.mRecordGestures = true;
            for (const auto& [id, count] : itemCounts)
                builder.mParameters.mItemCounts[id] = count;
        };
    }
    Journal TakeGestures()
    {
        Journal kept;
        for (const std::string& line : std::exchange(mBuilder->mParameters.mJournal, {}))
            if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set", 0) == 0 ||
                line.rfind("data", 0) == 0)
                kept.push_back(line);
        return kept;
    }

    static juce::MouseEvent At(juce::Component& c, float x, float y, float downX, float downY,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return DeclarativeUI::MouseOn(c, {x, y}, {downX, downY}, mods);
    }
    /// Press at (x, y) and release there.
    static void Click(juce::Component& c, float x, float y,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(At(c, x, y, x, y, mods));
        c.mouseUp(At(c, x, y, x, y, mods));
    }
    /// Press at `from`, drag through `to`, release there.
    static void Drag(juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(At(c, from.x, from.y, from.x, from.y, mods));
        c.mouseDrag(At(c, to.x, to.y, from.x, from.y, mods));
        c.mouseUp(At(c, to.x, to.y, from.x, from.y, mods));
    }
    /// The widget painted with its children (software), as the editor shows it.
    static juce::Image Paint(juce::Component& c)
    {
        return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    }
};

} // namespace Corvane::JuceCorvaneLib::test

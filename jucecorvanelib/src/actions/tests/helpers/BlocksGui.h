/*
 * Builds a whole GUI from XML text over a fixed table of fake parameters. Build makes a fresh
 * builder, fills its table and then parses the document; name lookups from the test go through the
 * same GetParamIdFromName that the builder overrides. Build has to run before the lookups, the
 * value setters and Builder(), since they dereference the builder it creates. Values set by name
 * live in that builder's table, so the next Build discards them.
 */
#pragma once

// A GUI document built by the real builder over in-memory parameters addressed by name, laid
// out in repeated blocks: Env1_Attack .. Env3_Sustain (100 .. 108, three a block) with their
// selectors, Osc1_Start .. Osc3 (10 .. 54, fifteen a block) and a lettered pair, the levels
// Osc1_Level .. Osc3_Level, Lfo8 and Lfo9 pairs, group and source parameters, and the copy selector's parameters.
// Ids outside the table exist nowhere: the builder makes no controller for them.

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

// Overrides the name and controller hooks so that the table alone decides which parameters exist.
class NamedParamsBuilder : public WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;
    // Scans the table for an exact, case-sensitive match and gives -1 when no row has the name.
    // The first string and the flag are ignored, so the caller's flag keeps its value.
    int32_t GetParamIdFromName(const std::string&, const std::string& text, bool&) override
    {
        for (const auto& [id, row] : mTable.mRows)
            if (row.mName == text)
                return id;
        return -1;
    }
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::int32_t id, DeclarativeUI::SmartComponent* owner, DeclarativeUI::IViewControlled* view) override
    {
        // Throws before the base class can make a controller with no row behind it. The -1 of a
        // failed name lookup is refused here too, as Fill adds no negative id.
        if (mTable.Find(id) == nullptr)
            throw std::out_of_range("no parameter " + std::to_string(id));
        return WidgetTestBuilder::CreateParameterController(id, owner, view);
    }
};

class BlocksGui
{
public:
    using Kind = DeclarativeUI::FakeParameter::Kind;

    explicit BlocksGui(IPresetManager* presets = nullptr) : mPresets(presets) { mRoot.setBounds(0, 0, 600, 400); }
    ~BlocksGui()
    {
        // The widgets' parameter controllers work on the builder's table, so the widgets go while
        // the builder still exists. Build keeps the same order when it replaces a builder.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds `components` and `actions` in a syntax-2 document; false with the error on failure.
    bool Build(const std::string& components, const std::string& actions,
               const std::function<void(NamedParamsBuilder&)>& before = {})
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<NamedParamsBuilder>(mPresets, nullptr, &mRoot, 0u);
        // The table is full before `before` runs, so a test can alter or add rows, and both steps
        // precede the parsing, which looks parameters up.
        Fill(mBuilder->mTable);
        if (before)
            before(*mBuilder);
        return mBuilder->BuildText(R"(<rootnode syntax_version="2"><components x="0" y="0" w="600" h="400">)" +
                                   components + "</components><actions>" + actions + "</actions></rootnode>");
    }
    /// The build error without its context and location.
    std::string Error() const
    {
        const std::string message = mBuilder->GetLastErrorMessage();
        return message.empty() ? mBuilder->GetLastError() : message;
    }

    template <class T> T& Action(const std::string& name)
    {
        // Null means either that no action has this name or that it is of another type; both end
        // in the exception.
        T* action = dynamic_cast<T*>(mBuilder->FindAction(name));
        if (action == nullptr)
            throw std::runtime_error("no action " + name);
        return *action;
    }
    template <class T> T& Component(const std::string& name)
    {
        T* component = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (component == nullptr)
            throw std::runtime_error("no component " + name);
        return *component;
    }

    std::int32_t Id(const std::string& name)
    {
        bool internal = false;
        return mBuilder->GetParamIdFromName("", name, internal);
    }
    // The name must be in the table: an unknown one becomes id -1, for which there is no row to
    // dereference.
    DeclarativeUI::FakeParameter& Row(const std::string& name) { return *mBuilder->mTable.Find(Id(name)); }
    float Value(const std::string& name) { return Row(name).mValue; }
    /// Sets the value as the host would: every bound view hears of it.
    void Set(const std::string& name, float value) { mBuilder->mTable.SetValue(Id(name), value); }
    /// Item `item` of a discrete parameter, in the middle of its range.
    void SetItem(const std::string& name, int item)
    {
        // The half-item offset keeps the value off the item borders: item 2 of 4 gives 2.5 / 4 =
        // 0.625, and 0.625 * 4 truncates back to 2. The parameter must be discrete, since Fill
        // gives continuous rows an item count of 0.
        Set(name, (static_cast<float>(item) + 0.5f) / static_cast<float>(Row(name).mItemCount));
    }

    NamedParamsBuilder& Builder() { return *mBuilder; }

    template <class Signature, class... Args>
    static void CallSlot(DeclarativeUI::Slots& slots, const std::string& name, Args... args)
    {
        DeclarativeUI::SignalSlotEntry entry;
        // On failure ASSERT_TRUE returns from this function, so the cast below is not reached with
        // an unfilled entry. The cast needs the exact type: `Signature` must be spelled as the
        // slot was registered, for example with const std::string&, or it throws.
        ASSERT_TRUE(slots.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

private:
    static void Fill(DeclarativeUI::FakeParameterTable& table)
    {
        const auto add = [&](std::int32_t id, const std::string& name, Kind kind = Kind::Continuous, int items = 0,
                             float value = 0.0f, float preset = 0.0f)
        { table.mRows[id] = {kind, name, items, value, preset, {}}; };
        for (int block = 0; block < 3; ++block)
        {
            const std::string osc = "Osc" + std::to_string(block + 1);
            // Block 1 starts at id 10 + 15 = 25, and its P3 is id 28 with value 0.2 + 0.03 = 0.23.
            // Values step by 0.01 inside a block, which tells its parameters apart, while their
            // presets are all 0.5.
            add(10 + 15 * block, osc + "_Start", Kind::Continuous, 0, 0.1f * static_cast<float>(block + 1), 0.5f);
            for (int k = 1; k < 15; ++k)
                add(10 + 15 * block + k, osc + "_P" + std::to_string(k), Kind::Continuous, 0,
                    0.1f * static_cast<float>(block + 1) + 0.01f * static_cast<float>(k), 0.5f);
            const std::string env = "Env" + std::to_string(block + 1);
            int k = 0;
            // `k` counts on through the parts: Env2_Decay gets 100 + 3 + 1 = 104. The parts of one
            // block share a value, 0.4 for Env2.
            for (const char* part : {"_Attack", "_Decay", "_Sustain"})
                add(100 + 3 * block + k++, env + part, Kind::Continuous, 0, 0.2f * static_cast<float>(block + 1), 0.5f);
            add(120 + block, osc + "_Level", Kind::Continuous, 0, 0.5f, 0.5f);
        }
        add(60, "OscA_Start");
        add(61, "OscA_End");
        add(62, "OscB_Start");
        add(63, "OscB_End");
        for (int block = 8; block <= 9; ++block)
            for (const char* part : {"_Rate", "_Depth"})
                add(static_cast<std::int32_t>(180 + 2 * (block - 8) + (part[1] == 'D')), "Lfo" + std::to_string(block) + part);
        add(90, "EnvSel", Kind::Discrete, 4);
        add(91, "EnvSel Max", Kind::Discrete, 3);
        add(130, "Other", Kind::Continuous, 0, 0.3f, 0.3f);
        for (int i = 0; i < 4; ++i)
            add(140 + i, "Grp" + std::to_string(i + 1), Kind::Discrete, 5);
        for (int i = 0; i < 3; ++i)
            add(150 + i, "Src" + std::to_string(i + 1), Kind::Discrete, 8);
        add(153, "Src Five", Kind::Discrete, 5);
        add(154, "Src Six", Kind::Discrete, 6);
        add(155, "Src Six B", Kind::Discrete, 6);
        add(160, "CopyIdx", Kind::Discrete, 4);
        for (int i = 0; i < 3; ++i)
        {
            add(161 + i, "CopySel" + std::to_string(i + 1));
            add(164 + i, "CopyLink" + std::to_string(i + 1));
        }
        // Value and preset differ here and in the linked rows, so a return to the preset is
        // visible; the presets 0.25, 0.5 and 0.75 tell the linked rows apart.
        add(170, "Link Control", Kind::Continuous, 0, 0.0f, 0.6f);
        for (int i = 0; i < 3; ++i)
            add(171 + i, "Linked" + std::to_string(i + 1), Kind::Continuous, 0, 0.0f, 0.25f * static_cast<float>(i + 1));
        for (int i = 0; i < 3; ++i)
            add(175 + i, "Step" + std::to_string(i + 1), Kind::Discrete, 4);
    }

    // Declared first, so JUCE is initialised before mRoot is constructed and shut down after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    IPresetManager* mPresets;
    std::unique_ptr<NamedParamsBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test

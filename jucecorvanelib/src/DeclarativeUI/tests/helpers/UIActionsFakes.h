#pragma once

// The actions sections on the test builder: an action of the tests' own ("fixture-action",
// made through the builder's product-action hook) and a builder that reads a GUI given as text.
//
//   <fixture-action title="act" slots="SetFixtureValue,DisplayBorder"/>
// - int signal "FixtureValueChanged" (EmitValue);
// - int slots named by "slots" (each records its values), and always the slot "SetPair" (int, int).

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class FixtureAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    FixtureAction(const std::string& title, const std::string& slotNames) : ISmartComponentListener(title)
    {
        RegisterSignal<void(int)>("FixtureValueChanged", &mValueChanged);
        RegisterSlot<void(int, int)>("SetPair", [this](int a, int b) { mPairs.emplace_back(a, b); });
        std::istringstream names(slotNames);
        for (std::string name; std::getline(names, name, ',');)
            RegisterSlot<void(int)>(name, [this, name](int value) { mReceived.emplace_back(name, value); });
    }

    void EmitValue(int value) { mValueChanged(value); }

    std::vector<std::pair<std::string, int>> mReceived; ///< (slot, value) in arrival order
    std::vector<std::pair<int, int>> mPairs;

private:
    boost::signals2::signal<void(int)> mValueChanged;
};

/// The test builder with "fixture-action"; `BuildText` reads a GUI document given as text.
class ActionsBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;

    ISmartComponentListener* CreateProductAction(const XmlNode* element, const std::string& title) override
    {
        ++mHookCalls;
        if (XmlName(element) != "fixture-action")
            return nullptr;
        return new FixtureAction(title, std::string(AttributeText(FindAttribute("slots", element, nullptr))));
    }

    /// Writes `document` to a temporary file and builds it.
    bool BuildText(const std::string& document, const std::string& instrument = "")
    {
        return BuildUI(mFiles.Touch("gui.xml", document), instrument, "", false, nullptr);
    }

    FixtureWidget* Widget(const std::string& name) const { return dynamic_cast<FixtureWidget*>(FindComponent(name)); }
    FixtureAction* Action(const std::string& name) const { return dynamic_cast<FixtureAction*>(FindAction(name)); }

    int mHookCalls = 0;

private:
    TempTree mFiles;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

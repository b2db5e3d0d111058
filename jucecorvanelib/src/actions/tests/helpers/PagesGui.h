#pragma once

// A GUI document built by the real builder with every widget row, for the layout and
// tabbed-group actions: components and actions given as text, looked up by name afterwards,
// and the group's signals recorded in order.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class PagesGui
{
public:
    PagesGui() { mRoot.setBounds(0, 0, 600, 400); }
    ~PagesGui()
    {
        // The built widgets first: their parameter controllers belong to the builder.
        mConnections.clear();
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds `components` (inside a 600 x 400 "components" element) and `actions`; false with
    /// the error message on failure.
    bool Build(const std::string& components, const std::string& actions,
               const std::function<void(WidgetTestBuilder&)>& before = {})
    {
        mBuilder = mPresets != nullptr ? std::make_unique<WidgetTestBuilder>(mPresets, nullptr, &mRoot, 0u)
                                       : std::make_unique<WidgetTestBuilder>(&mRoot);
        if (before)
            before(*mBuilder);
        return mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="600" h="400">)" + components +
                                   "</components><actions>" + actions + "</actions></rootnode>");
    }
    /// The build error without its context and location (the whole text when that leaves nothing).
    std::string Error() const
    {
        const std::string message = mBuilder->GetLastErrorMessage();
        return message.empty() ? mBuilder->GetLastError() : message;
    }

    DeclarativeUI::SmartComponent& Component(const std::string& name)
    {
        DeclarativeUI::SmartComponent* component = mBuilder->FindComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    template <class T> T& Action(const std::string& name)
    {
        T* action = dynamic_cast<T*>(mBuilder->FindAction(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    /// A press and release in the middle of `component`, as a user's click.
    static void Click(juce::Component& component)
    {
        const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent event = DeclarativeUI::MouseOn(component, centre, centre);
        component.mouseDown(event);
        component.mouseUp(event);
    }

    /// Records the four page signals of `group` into Signals() as "name(index)".
    void RecordSignals(DeclarativeUI::Signals& group)
    {
        for (const char* name : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
            mConnections.push_back(std::make_unique<boost::signals2::scoped_connection>(ListenTo<void(int)>(
                group, name, [this, name](int index) { mSignals.push_back(std::string(name) + "(" +
                                                                          std::to_string(index) + ")"); })));
        mConnections.push_back(std::make_unique<boost::signals2::scoped_connection>(
            ListenTo<void()>(group, "ChangeFinished", [this] { mSignals.push_back("ChangeFinished"); })));
    }
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }

    template <class Signature, class... Args>
    static void CallSlot(DeclarativeUI::Slots& slots, const std::string& name, Args... args)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(slots.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    WidgetTestBuilder& Builder() { return *mBuilder; }
    /// The preset manager of the builds that follow (not owned; null: none).
    void UsePresetManager(IPresetManager* presets) noexcept { mPresets = presets; }
    DeclarativeUI::SmartComponent& Root() { return mRoot; }

private:
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    IPresetManager* mPresets = nullptr;
    std::vector<std::unique_ptr<boost::signals2::scoped_connection>> mConnections;
    std::vector<std::string> mSignals;
};

} // namespace Corvane::JuceCorvaneLib::test

/*
 * Keeps the value of each parameter id in a ModulationModel that the fixture owns and that the
 * builder and its controllers hold by reference. Build writes the XML to a temporary file and has
 * the builder create the widgets; the controllers it hands out read and write the model by id, so
 * views of one id agree. Writes also add journal lines, which the fixture's Take returns and
 * clears. Stored values survive a rebuild within a test, since Build clears the journal but not
 * the values.
 */
#pragma once

// The modulation editors' tests: fixture GUIs built by the real builder over one shared
// parameter model (every view of an id reads and writes the same value), whose writes and
// gestures land in a journal ("begin <id>", "set <id> <value>", "end <id>"), and the pieces a
// test needs to play owners and drags without a display.

#include "helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The values of the parameters: amounts start at no modulation, choices at none.
struct ModulationModel
{
    float Value(std::int32_t id) const
    {
        const auto it = mValues.find(id);
        if (it != mValues.end())
            return it->second;
        // An id nobody has written reads 0 if it has an entry in mItems and 0.5, the middle of the
        // range, if not. Using find and count instead of operator[] keeps a read from creating an
        // entry.
        return mItems.count(id) != 0 ? 0.0f : 0.5f;
    }
    int Items(std::int32_t id) const
    {
        const auto it = mItems.find(id);
        return it == mItems.end() ? 0 : it->second;
    }

    std::map<std::int32_t, float> mValues;
    std::map<std::int32_t, int> mItems;
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
    std::vector<std::string> mJournal;
};

class ModelController : public DeclarativeUI::GestureRecordingController
{
public:
    ModelController(ModulationModel& model, std::int32_t id)
        : GestureRecordingController(id, 0, model.mJournal), mModel(model)
    {
    }
    float GetNormalizedValue() const override { return mModel.Value(mId); }
    void SetValue(float value, bool) override
    {
        // The value is stored as given, with no clamping, while the journal keeps four significant
        // digits: 0.123456 on id 7 logs "set 7 0.1235", and 0.5 logs "set 7 0.5". Writing an equal
        // value is journaled again, and no other view is notified here.
        mModel.mValues[mId] = value;
        char text[64];
        std::snprintf(text, sizeof text, "set %d %.4g", static_cast<int>(mId), static_cast<double>(value));
        mModel.mJournal.push_back(text);
    }
    int GetItemCount() const override { return mModel.Items(mId); }
    bool IsDiscrete() const override { return GetItemCount() > 0; }
    int GetItemIndex() const override
    {
        return DeclarativeUI::NormalizedToStepIndex(GetNormalizedValue(), GetItemCount());
    }
    std::vector<std::string> GetItemNames() const override
    {
        const auto it = mModel.mItemNames.find(mId);
        return it != mModel.mItemNames.end() ? it->second : RecordingController::GetItemNames();
    }

private:
    ModulationModel& mModel;
};

class ModulationTestBuilder : public WidgetTestBuilder
{
public:
    ModulationTestBuilder(DeclarativeUI::SmartComponent* root, ModulationModel& model)
        : WidgetTestBuilder(nullptr, nullptr, root, 0), mModel(model)
    {
    }
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(std::int32_t id,
                                                                                    DeclarativeUI::SmartComponent*,
                                                                                    DeclarativeUI::IViewControlled*) override
    {
        return std::make_unique<ModelController>(mModel, id);
    }
    void RebindParameterController(DeclarativeUI::IParameterController& controller, std::int32_t id,
                                   DeclarativeUI::IViewControlled*) override
    {
        // The unchecked cast relies on CreateParameterController making nothing but
        // ModelController. Changing the id is enough, because the controller keeps no value of its
        // own and looks it up by id each time.
        static_cast<ModelController&>(controller).mId = id;
    }

private:
    ModulationModel& mModel;
};

/// A parameter of an element under its role.
inline std::string Param(const std::string& role, std::int32_t id)
{
    return "<multiple_params title=\"" + role + "\" param=\"" + std::to_string(id) + "\"/>";
}

/// Records emissions of void, int and (int, int) signals as "Name", "Name(a)", "Name(a,b)".
struct EmissionLog
{
    // The entry's type picks the pointer type for any_cast. Whatever is neither void nor int is
    // taken as (int, int), and any_cast throws if the stored pointer is of another type. The slots
    // capture this, so the log must stay at one address while connected.
    void Listen(DeclarativeUI::Signals& source, const std::string& name)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(source.GetSignal(name, entry)) << name;
        if (entry.type == DeclarativeUI::e_void_void)
            mConnections.emplace_back(boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect(
                [this, name] { mEvents.push_back(name); }));
        else if (entry.type == DeclarativeUI::e_void_int)
            mConnections.emplace_back(boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect(
                [this, name](int a) { mEvents.push_back(name + "(" + std::to_string(a) + ")"); }));
        else
            mConnections.emplace_back(boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.value)->connect(
                [this, name](int a, int b)
                { mEvents.push_back(name + "(" + std::to_string(a) + "," + std::to_string(b) + ")"); }));
    }
    std::vector<std::string> Take() { return std::exchange(mEvents, {}); }

    std::vector<std::string> mEvents;
    // Declared after mEvents so that it is destroyed first: the slots disconnect before the vector
    // they append to goes away.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

/// An owner the test moves the pointer onto and off.
class FakeOwner : public IModulationEditor::OwnerComp
{
public:
    FakeOwner(int index, juce::Rectangle<int> bounds) : mIndex(index), mBounds(bounds), mComponent("owner")
    {
        mComponent.setBounds(bounds);
    }
    bool IsMouseOver() const override { return mMouseOver; }
    int GetIndex() const override { return mIndex; }
    juce::Rectangle<int> GetBoundsInEditorParent() const override { return mBounds; }
    DeclarativeUI::SmartComponent& GetComponent() override { return mComponent; }

    int mIndex;
    // Starts equal to the component's bounds but is kept apart from them, so moving mComponent
    // later does not change what GetBoundsInEditorParent reports.
    juce::Rectangle<int> mBounds;
    bool mMouseOver = true;
    DeclarativeUI::SmartComponent mComponent;
};

class ModulationTestGui : public ::testing::Test
{
protected:
    ModulationTestGui() { Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/"); }
    ~ModulationTestGui() override { Reset(); }

    void Reset()
    {
        // The widgets go before the builder that made them. Member destruction alone would do the
        // reverse, since mBuilder is declared after mRoot, which is why the destructor calls
        // Reset.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds `components` in a root of 800 x 600; the builder's whole last error, empty when built.
    std::string Build(const std::string& components, int width = 800, int height = 600)
    {
        Reset();
        mRoot.setSize(width, height);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before BuildUI reads it.
        std::ofstream(mTree.Path("gui.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"" << width
            << "\" h=\"" << height << "\">" << components << "</components></rootnode>";
        mBuilder = std::make_unique<ModulationTestBuilder>(&mRoot, mModel);
        const bool built = mBuilder->BuildUI(mTree.Path("gui.xml"), "", "", false, nullptr);
        // Drops what the widgets journaled while being built, so the first Take sees only what the
        // test did afterwards.
        mModel.mJournal.clear();
        return built ? std::string() : mBuilder->GetLastError();
    }

    template <class T> T& Widget(const std::string& name)
    {
        // Needs an earlier Build, as mBuilder is null until then. An unknown name and a widget of
        // another class both give null here and end in the same exception.
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }

    /// The writes and gestures since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        // Keeps lines by prefix, in their order; lines of other kinds are lost too, because the
        // whole journal is cleared below.
        for (std::string& line : mModel.mJournal)
            if (line.rfind("set ", 0) == 0 || line.rfind("begin ", 0) == 0 || line.rfind("end ", 0) == 0)
                lines.push_back(std::move(line));
        mModel.mJournal.clear();
        return lines;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    ModulationModel mModel;
    ManualActionClock mClock;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<ModulationTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test

#pragma once

// Actions built straight from XML over a shared build state, with the test builder's
// in-memory parameters ("Gain" 100 continuous, "Mode" 101 with four items, "Label" 102 data):
// actions are registered under their title, like the builder's actions section does.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// A table controller whose "Gain" maps 0..1 onto 0..200, so mapped and normalised values differ;
/// a data parameter may hold a file path.
class RangedParameterController : public FakeParameterController
{
public:
    RangedParameterController(FakeParameterTable& table, std::int32_t id, IViewControlled* view, bool filePath = false,
                              const bool* managerBusy = nullptr)
        : FakeParameterController(table, id, view), mFilePath(filePath), mManagerBusy(managerBusy)
    {
        mRange.SetRange(0.0f, 200.0f);
    }
    const MappingTools::PotardMapper& GetMapping() const override { return mRange; }
    bool IsFilePath() const override { return mFilePath && IsData(); }
    bool IsManagerBusy() const override { return mManagerBusy != nullptr && *mManagerBusy; }
    bool TakesPartInStates() const override { return mInStates; }

    /// False for a parameter left out of the saved states.
    bool mInStates = true;

private:
    MappingTools::PotardMapper mRange;
    bool mFilePath;
    const bool* mManagerBusy;
};

class TableGenerator : public IParameterControllerGenerator
{
public:
    explicit TableGenerator(FakeParameterTable& table) : mTable(table) {}
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent*,
                                                                    IViewControlled* view) override
    {
        auto controller =
            std::make_unique<RangedParameterController>(mTable, id, view, mFilePaths.contains(id), &mManagerBusy);
        controller->mInStates = !mOutOfStates.contains(id);
        return controller;
    }
    void RebindParameterController(IParameterController& controller, std::int32_t id,
                                   IViewControlled* view) override
    {
        static_cast<FakeParameterController&>(controller).Rebind(id, view);
    }

    IPresetManager* GetPresetManager() const override { return mPresets; }

    /// The data parameters that hold file paths.
    std::set<std::int32_t> mFilePaths;
    /// The parameters whose controllers say they take no part in the saved states.
    std::set<std::int32_t> mOutOfStates;
    /// The preset manager (and so the undo system) the controllers report; none by default.
    IPresetManager* mPresets = nullptr;
    /// What the controllers answer as the parameter manager's busy state (loading or restoring).
    bool mManagerBusy = false;

private:
    FakeParameterTable& mTable;
};

/// The shared state of one GUI build with its parameters, documents and actions.
class ActionsFixture
{
public:
    ActionsFixture()
    {
        mShared.mParsedConstantReferences = true;
        mShared.mParameterControllerGenerator = &mGenerator;
        mShared.mParamIdResolver = [this](const std::string&, const std::string& text, bool&) -> std::int32_t
        {
            for (const auto& [id, row] : mTable.mRows)
                if (row.mName == text)
                    return id;
            return -1;
        };
    }
    ~ActionsFixture()
    {
        // Actions go first: their controllers unbind from the table.
        mShared.mActions.clear();
        mOwned.clear();
    }

    /// Creates the action of `xml` with `create` and registers it under its "title".
    template <class Action>
    Action& Add(const std::string& xml,
                const std::function<Action*(const XmlNode*, const std::string&, SShared&)>& create)
    {
        mDocuments.push_back(std::make_unique<XmlFixture>(xml));
        const XmlNode* element = mDocuments.back()->Root();
        const std::string title(AttributeText(element->first_attribute("title")));
        Action* action = create(element, title, mShared);
        mOwned.emplace_back(action);
        mShared.mActions[title] = action;
        return *action;
    }

    /// The builder's last step: every action hears that the GUI is loaded, in creation order.
    void LoadAll()
    {
        for (const auto& action : mOwned)
            action->onAllGUILoaded();
    }

    void SetData(std::int32_t id, const std::string& text)
    {
        std::vector<std::uint8_t> bytes(mTable.Find(id)->mData.size(), 0);
        std::copy(text.begin(), text.end(), bytes.begin());
        mTable.SetData(id, bytes);
    }

    FakeParameterTable mTable;
    TableGenerator mGenerator{mTable};
    SShared mShared;
    std::vector<std::unique_ptr<XmlFixture>> mDocuments;
    std::vector<std::unique_ptr<ISmartComponentListener>> mOwned;
};

/// Records what named signals emit, whatever their signature: int and double values as
/// decimal texts ("3", "1.500000"), texts as they are.
struct EmissionRecorder
{
    void Connect(Signals& source, const std::string& name)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(source.GetSignal(name, entry)) << name;
        switch (entry.type)
        {
        case e_void_int:
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                ->connect([this](int v) { values.push_back(std::to_string(v)); });
            break;
        case e_void_double:
            boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)
                ->connect([this](double v) { values.push_back(std::to_string(v)); });
            break;
        case e_void_string:
            boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
                ->connect([this, name](const std::string& v) { values.push_back(v); });
            break;
        default:
            FAIL() << name << " has an unexpected signature";
        }
    }
    std::vector<std::string> values;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

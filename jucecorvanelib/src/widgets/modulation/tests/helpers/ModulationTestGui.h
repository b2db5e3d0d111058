/*
 * Keeps parameter values in one plain model and builds a real widget tree over it, so a test can
 * drive widgets and read back the writes they made. The builder gives a bound parameter a
 * controller that reads and writes the model by id and appends to its journal. ModulationFixture
 * supplies the XML and the item counts, ModulationTestGui builds the tree and offers lookup and
 * journal reading, and EmissionLog and FakeOwner play listeners and owners. Item counts belong in
 * the model before the build, and widget references end with the next Build or Reset.
 */
#pragma once

// The modulation editors' tests: fixture GUIs built by the real builder over one shared
// parameter model (every view of an id reads and writes the same value), whose writes and
// gestures land in a journal ("begin <id>", "set <id> <value>", "end <id>"), and the pieces a
// test needs to play owners and drags without a display.

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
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
        // A stored value wins over the resting value, even when a test stored it directly in
        // mValues without a controller.
        const auto it = mValues.find(id);
        if (it != mValues.end())
            return it->second;
        // An id with an item count is a choice and rests at 0, its first item. Other ids are taken
        // for amounts and rest at the middle, so an amount of 0.5 means no modulation.
        return mItems.count(id) != 0 ? 0.0f : 0.5f;
    }
    int Items(std::int32_t id) const
    {
        // An id without an entry counts 0 items, which makes its controller report a continuous
        // parameter.
        const auto it = mItems.find(id);
        return it == mItems.end() ? 0 : it->second;
    }

    std::map<std::int32_t, float> mValues;
    std::map<std::int32_t, int> mItems;
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
    // Shared by the controllers in call order, so the order of writes to different ids can be
    // checked too.
    std::vector<std::string> mJournal;
};

// Holds no value of its own: two controllers with the same id see each other's writes at once
// through the model.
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
        // The value is stored before the journal line is added, and no view is notified from here.
        // With %.4g the line drops trailing zeros: 0.625 gives "set 110 0.625" and 1 gives "set
        // 1088 1", which is the form the tests compare with.
        mModel.mValues[mId] = value;
        char text[64];
        std::snprintf(text, sizeof text, "set %d %.4g", static_cast<int>(mId), static_cast<double>(value));
        mModel.mJournal.push_back(text);
    }
    int GetItemCount() const override { return mModel.Items(mId); }
    bool IsDiscrete() const override { return GetItemCount() > 0; }
    int GetItemIndex() const override
    {
        // The fixture's choices have 5 items, so their steps lie 0.25 apart: 0 is none and 0.5 is
        // item 2, which stands for source 1.
        return DeclarativeUI::NormalizedToStepIndex(GetNormalizedValue(), GetItemCount());
    }
    std::vector<std::string> GetItemNames() const override
    {
        // Names are optional in the model; an id without them falls back to the names of the
        // recording base class.
        const auto it = mModel.mItemNames.find(mId);
        return it != mModel.mItemNames.end() ? it->second : RecordingController::GetItemNames();
    }

private:
    // A reference, so the model has to outlive the widgets that own controllers. ModulationTestGui
    // declares its model before the root and the builder for that order.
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
        // The cast relies on CreateParameterController above making nothing but ModelController.
        // Changing the id is enough to rebind, because the next read or write looks the model up
        // under the new id.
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
    void Listen(DeclarativeUI::Signals& source, const std::string& name)
    {
        // On an unknown signal name ASSERT_TRUE fails the test and returns from Listen, so nothing
        // is connected under that name.
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(source.GetSignal(name, entry)) << name;
        // The entry carries a pointer to the signal as a boost::any, and the cast must name its
        // exact type. Whatever is neither void() nor void(int) is taken for (int, int); another
        // type would make any_cast throw.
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
    // Reading also empties the log, so the next call returns just what was emitted in between.
    std::vector<std::string> Take() { return std::exchange(mEvents, {}); }

    std::vector<std::string> mEvents;
    // The slots capture this, so a log must stay where it was created while it listens. Declared
    // after mEvents, the connections are cut before the event list is destroyed.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

/// An owner the test moves the pointer onto and off.
class FakeOwner : public IModulationEditor::OwnerComp
{
public:
    // The bounds go both to the component and to the stored rectangle that GetBoundsInEditorParent
    // returns. Moving one later does not move the other.
    FakeOwner(int index, juce::Rectangle<int> bounds) : mIndex(index), mBounds(bounds), mComponent("owner")
    {
        mComponent.setBounds(bounds);
    }
    bool IsMouseOver() const override { return mMouseOver; }
    int GetIndex() const override { return mIndex; }
    juce::Rectangle<int> GetBoundsInEditorParent() const override { return mBounds; }
    DeclarativeUI::SmartComponent& GetComponent() override { return mComponent; }

    int mIndex;
    juce::Rectangle<int> mBounds;
    // The pointer starts over the owner; a test clears this to play the pointer leaving.
    bool mMouseOver = true;
    DeclarativeUI::SmartComponent mComponent;
};

/// The drag fixture of the tests.
namespace ModulationFixture
{

// Slots (destinations 0..2, three slots): amount 100 + 10 d + s, source choice 200 + 10 d + s.
// Matrix: amount 1000, sidechain choice 1040, sidechain amount 1060, its switch 1080; cell
// (s, d) at first + s + 4 d.
constexpr std::int32_t kAmount = 100, kChoice = 200, kMatrixAmount = 1000, kSidechain = 1040,
                       kSidechainAmount = 1060, kSidechainSwitch = 1080;
// Indexed by source: 0 red, 1 green, 2 blue, 3 yellow. The GUI has drag sources for 0 to 2; source
// 3 can be assigned through the model.
constexpr const char* kColours = "0xffff0000,0xff00ff00,0xff0000ff,0xffffff00";

inline std::string Knobs(const std::string& prefix, std::int32_t param)
{
    // One knob per slot, titled with the prefix and 1 to 3. They start on the same parameter, and
    // their place of 0, 0 is left to the editor's layout.
    std::string xml;
    for (int j = 1; j <= 3; ++j)
        xml += "<softknob title=\"" + prefix + std::to_string(j) + "\" param=\"" + std::to_string(param) +
               "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>";
    return xml;
}

inline std::string Source(int index, const std::string& extra = "")
{
    // Sources stand 60 px apart, at x 10, 70 and 130 for 0 to 2. The extra text goes inside the
    // source element after its display, so a test can add a second child there.
    const std::string name = "Src" + std::to_string(index);
    return "<modulation_drag_source title=\"" + name + "\" source-index=\"" + std::to_string(index) +
           "\" destination-editor-name=\"DE\" show-display-comp-on-hover=\"1\" alpha-hit-test=\"0\" x=\"" + std::to_string(10 + 60 * index) +
           "\" y=\"10\" w=\"40\" h=\"40\"><modulation_drag_source_display title=\"" + name +
           " Display\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>" + extra + "</modulation_drag_source>";
}

inline std::string Destination(const std::string& name, int index, const std::string& editor, int x, std::int32_t param)
{
    // The knob fills the target and uses two ids: its own parameter and, one above it, the
    // modulation amount. Param 500 therefore gives 501 for "mod-amount", so callers leave a gap
    // between destinations.
    return "<modulation_drag_dest title=\"" + name + "\" dest-index=\"" + std::to_string(index) +
           "\" source-editor-name=\"" + editor + "\" x=\"" + std::to_string(x) +
           "\" y=\"200\" w=\"60\" h=\"60\"><softknob title=\"" + name + " Knob\" param=\"" + std::to_string(param) +
           "\" type=\"modulation\" x=\"0\" y=\"0\" w=\"60\" h=\"60\">" + Param("mod-amount", param + 1) +
           "</softknob></modulation_drag_dest>";
}

/// The fixture: three sources with displays, two destinations with modulation displays, the
/// slots editors ("SE", "DE"), the matrix source editor ("SM"), two drag targets.
inline std::string Gui(const std::string& sourceExtra = "")
{
    // Names the first id of each destination's run of slots: destination 1 gets amounts from 110
    // and choices from 210. The slots source editor and the destination editor receive the same
    // text and so work on the same parameters.
    std::string slots;
    for (int d = 0; d < 3; ++d)
        slots += Param("dest" + std::to_string(d) + "-amount-first", kAmount + 10 * d) +
                 Param("dest" + std::to_string(d) + "-src-first", kChoice + 10 * d);
    // Four sources, three destinations and three slots per destination, given alike to the three
    // editors so that their indexes agree.
    const std::string dims = " nb-src=\"4\" nb-dest=\"3\" src-limit=\"3\" src-colors=\"" + std::string(kColours) + "\" ";
    std::string rows;
    // Rows for two shown destinations, 20 px high and stacked at y 0 and 20; the titles count from
    // 1.
    for (int i = 1; i <= 2; ++i)
    {
        const std::string prefix = "DE Dest " + std::to_string(i) + " ";
        rows += "<smartcomponent title=\"" + prefix + "Container\" x=\"0\" y=\"" + std::to_string(20 * (i - 1)) +
                "\" w=\"120\" h=\"20\"><smartcomponent title=\"" + prefix + "Text\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
                "<softbar title=\"" + prefix + "Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"80\" h=\"20\"/></smartcomponent>";
    }
    // The title number is not the destination index: "Dest0" has dest-index 1 and "Dest1" has 2. A
    // source dropped on "Dest0" thus writes ids from 110 and 210, and the matrix cells of "Dest1"
    // start at offset 8. Sources and destinations also come before the editors they name.
    return "<draggable_modulation_container title=\"Mods\" x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + Source(0, sourceExtra) +
           Source(1) + Source(2) + Destination("Dest0", 1, "SE", 100, 500) + Destination("Dest1", 2, "SM", 300, 510) +
           "<source-editor-with-slots title=\"SE\" hide=\"1\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" knob-size=\"40\" "
           "sidechain-knob-size=\"20\" margin=\"5\"" + dims + ">" + slots + Knobs("SE Amount ", 900) +
           Knobs("SE Sidechain ", 901) + "</source-editor-with-slots>"
           "<source-editor-with-matrix title=\"SM\" hide=\"1\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" knob-size=\"40\" "
           "sidechain-knob-size=\"20\" margin=\"5\" sidechain-zone-bg-color=\"0xff123456\"" + dims + ">" + Param("first-amount", kMatrixAmount) +
           Param("first-sidechain", kSidechain) + Param("first-sidechain-amount", kSidechainAmount) +
           Param("first-sidechain-activated", kSidechainSwitch) + Knobs("SM Amount ", 903) +
           Knobs("SM Sidechain ", 904) + "</source-editor-with-matrix>"
           "<destination-editor-with-slots title=\"DE\" hide=\"1\" x=\"0\" y=\"0\" w=\"120\" h=\"40\" dest-names=\"A,B,C\" "
           "source-editor-name=\"SE\"" + dims + ">" + slots + rows + "</destination-editor-with-slots>"
           "<modulation-drag-target title=\"T0\" timer-delay=\"0\" x=\"600\" y=\"10\" w=\"40\" h=\"40\"/>"
           "<modulation-drag-target title=\"T300\" view=\"smartcomponent\" x=\"660\" y=\"10\" w=\"40\" h=\"40\"/>"
           "</draggable_modulation_container>";
}

/// The item counts of the fixture's choice parameters.
inline void PrepareModel(ModulationModel& model)
{
    // Five items are none plus four sources. The amounts get no count on purpose, so they stay
    // continuous and rest at 0.5.
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < 3; ++s)
            model.mItems[kChoice + 10 * d + s] = 5;
    // Twelve cells are 4 sources by 3 destinations.
    for (int cell = 0; cell < 12; ++cell)
        model.mItems[kSidechain + cell] = 5;
}

} // namespace ModulationFixture

class ModulationTestGui : public ::testing::Test
{
protected:
    ModulationTestGui() { Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/"); }
    // The members would go in reverse order, the builder before the root's widgets. Reset reverses
    // that while JUCE, the model and the clock are still alive.
    ~ModulationTestGui() override { Reset(); }

    void Reset()
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds `components` in a root of 800 x 600; `head` goes before them (constants, predefined
    /// styles). The builder's whole last error, empty when built.
    std::string Build(const std::string& components, int width = 800, int height = 600, const std::string& head = "")
    {
        // The previous tree goes first, so a test may build several times; references from an
        // earlier build dangle after this call.
        Reset();
        mRoot.setSize(width, height);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // BuildUI reads the file.
        std::ofstream(mTree.Path("gui.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\">" << head << "<components x=\"0\" y=\"0\" w=\"" << width
            << "\" h=\"" << height << "\">" << components << "</components></rootnode>";
        mBuilder = std::make_unique<ModulationTestBuilder>(&mRoot, mModel);
        AddWidgetCreators(*mBuilder);
        const bool built = mBuilder->BuildUI(mTree.Path("gui.xml"), "", "", false, nullptr);
        // Drops whatever was journaled during the build, so the first Take holds just what the
        // test caused.
        mModel.mJournal.clear();
        return built ? std::string() : mBuilder->GetLastError();
    }

    /// The fixture's own tags, added to the builder before each build.
    virtual void AddWidgetCreators(ModulationTestBuilder&) {}

    template <class T> T& Widget(const std::string& name)
    {
        // An unknown name and a widget of another type both end as null here and throw, which
        // fails the test with the name in the message.
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }

    /// The writes and gestures since the last call.
    std::vector<std::string> Take()
    {
        // Lines of other kinds are dropped with the rest of the journal rather than kept for a
        // later call.
        std::vector<std::string> lines;
        for (std::string& line : mModel.mJournal)
            if (line.rfind("set ", 0) == 0 || line.rfind("begin ", 0) == 0 || line.rfind("end ", 0) == 0)
                lines.push_back(std::move(line));
        mModel.mJournal.clear();
        return lines;
    }

    // First member, so JUCE is initialised before the other members exist and shut down after they
    // are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    ModulationModel mModel;
    ManualActionClock mClock;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<ModulationTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test

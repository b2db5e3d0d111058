// The controlled-view mix-in against a recording generator: the entry list and its lookups,
// selection and notify rules, rebinding, the slots and signals, the shared attributes, tooltip
// registration and the MIDI-learn links.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/ElementTestTools.h"
#include "helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Ids = std::vector<std::int32_t>;

// Fixture for widgets bound to recording controllers. The shared generator journals what happens
// to its controllers (create, rebind, destroy, set, select), and each widget records the ids it
// was asked to refresh. Tests drive a widget through its slots or methods and then compare these
// records, whose order is part of what is checked.
class ControlledView : public ::testing::Test
{
protected:
    /// A widget bound to `ids`; the journal starts empty.
    RecordingWidget& Make(const Ids& ids)
    {
        // Constructing the widget already creates controllers, so the journal is cleared
        // afterwards. Making a second widget in the same test also wipes what the first one had
        // journalled.
        mWidgets.push_back(std::make_unique<RecordingWidget>(&mGenerator, ids));
        mGenerator.mJournal.clear();
        return *mWidgets.back();
    }
    // Flattens the notify flags in entry order, so one comparison shows both which entries are set
    // and which are not.
    static std::vector<bool> Notified(const IViewControlled& view)
    {
        std::vector<bool> flags;
        for (const ParamControllerEntry& entry : view.GetEntries())
            flags.push_back(entry.mNotify);
        return flags;
    }

    // Members are destroyed in reverse order: the widgets go first, then the generator they point
    // to, and JUCE shuts down last. Reordering these declarations would leave widgets with a dead
    // generator.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
    std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

TEST(StepIndex, NormalizedSteps)
{
    // The result is index / (count - 1), so the last step reaches exactly 1: 2 / 4 = 0.5 and 3 / 3
    // = 1.
    EXPECT_EQ(StepIndexToNormalized(2, 5), 0.5f);
    EXPECT_EQ(StepIndexToNormalized(3, 4), 1.0f);
    // A count of 1 would divide by zero, and smaller counts have no steps, so all of them give 0
    // whatever the index.
    for (const int count : {1, 0, -3})
        EXPECT_EQ(StepIndexToNormalized(4, count), 0.0f) << count;
}

TEST_F(ControlledView, EntriesLookupsAndTheirTexts)
{
    LogCapture log({"gui"});
    // An id of -1 still takes a place in the list, but without a controller. Indices therefore
    // count empty entries too, and id 7 is at index 2.
    RecordingWidget& w = Make({5, -1, 7});
    // At construction only the first entry is notified.
    EXPECT_EQ(Notified(w), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(w.HasControllers());
    EXPECT_EQ(w.GetOwner(), &w);
    EXPECT_EQ(w.GetParameterView(), &w);

    EXPECT_EQ(w.GetParameterController(-1).GetParamId(), 5) << "no current parameter: -1 is the first entry";
    EXPECT_EQ(w.GetParameterController(7).GetParamId(), 7);
    ExpectLocatedText(ErrorOf([&] { w.GetParameterController(9); }),
                      "An IViewControlled does not have its IParameterController param_id 9",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    // Index 1 exists but has no controller, while index 3 lies past the end of the list. Each case
    // has its own text.
    ExpectLocatedText(ErrorOf([&] { w.GetParameterControllerAt(1); }),
                      "IViewControlled: does not have a IParameterController at index 1",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    ExpectLocatedText(ErrorOf([&] { w.GetParameterControllerAt(3); }),
                      "IViewControlled: out of range ParameterController index 3",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");

    // Unlike the controller getters, the index and id conversions do not throw on a miss: they
    // return -1 and write a log line. The signed and unsigned overloads behave alike.
    EXPECT_EQ(w.GetParamIdFromIdx(2), 7);
    EXPECT_EQ(w.GetParamIdFromIdx(5), -1);
    EXPECT_EQ(w.GetParamIdFromIdx(5u), -1);
    EXPECT_EQ(w.GetParamIdxFromId(9), -1);
    EXPECT_TRUE(log.Contains("[GetParamIdFromIdx] Cannot find index 5 on the parameter controller list (size:3)"));
    EXPECT_TRUE(log.Contains("[GetParamIdxFromId] Cannot find param id 9 on the parameter controller list (size:3)"));

    EXPECT_EQ(w.GetParamName(7), "P7");
    EXPECT_EQ(w.GetParamAltName(7), "Alt7");
    EXPECT_EQ(w.GetTooltipName(7), "Alt7");
    EXPECT_EQ(w.GetParamIntProperty(7), 70);
    EXPECT_EQ(w.GetParamIntProperty2(7), 700);
    EXPECT_EQ(w.GetParamValueString(5), "0.000000");
    // Addresses are compared because callers must get the link stored inside the entry, not a
    // copy. For the unknown id 9 the first entry's link is returned instead of an error.
    EXPECT_EQ(&w.GetMidiAssignable(7), &w.GetEntries()[2].mMidiAssignable);
    EXPECT_EQ(&w.GetMidiAssignable(9), &w.GetEntries()[0].mMidiAssignable);
}

TEST_F(ControlledView, ConstructionAndInitialisationFailures)
{
    // A null generator is accepted as long as there is nothing to bind; the error comes when ids
    // are given later.
    RecordingWidget unbound(nullptr, {});
    EXPECT_TRUE(unbound.GetEntries().empty());
    EXPECT_FALSE(unbound.HasControllers());
    ExpectLocatedText(ErrorOf([&] { unbound.InitParameterControllers({1}); }),
                      "Init failed, ParameterController Generator is null for component W",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    // The fallback to the first entry's link needs an entry, so an empty list throws.
    ExpectLocatedText(ErrorOf([&] { unbound.GetMidiAssignable(1); }),
                      "Calling GetMidiAssignable on IViewControlled \"W\" with no parameters.",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");

    // Here the generator is valid, so the empty id list itself is what gets refused.
    RecordingWidget& w = Make({});
    ExpectLocatedText(ErrorOf([&] { w.InitParameterControllers({}); }),
                      "Init failed, no param id defined for componentW",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
}

TEST_F(ControlledView, SwitchParamSelectsTheCurrentParameter)
{
    LogCapture log({"gui"});
    RecordingWidget& w = Make({1, 2, 3});

    // The argument is an index, not an id: index 1 selects parameter 2. The selected entry becomes
    // the only notified one, and the view is refreshed with its id.
    CallSlot<void(int)>(w, "SwitchParam", 1);
    EXPECT_EQ(Notified(w), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(w.mRefreshed, (Ids{2}));
    EXPECT_EQ(w.GetParamName(3), "P2") << "the current parameter answers for any id";

    w.mRefreshed.clear();
    CallSlot<void(int)>(w, "SwitchParam", 0);
    EXPECT_EQ(w.mRefreshed, (Ids{1, 1})) << "a widget with a current parameter refreshes twice";

    w.mRefreshed.clear();
    // Index -1 ends the selection: no entry stays notified. GetCurrentIndex still answers 0, and
    // the single refresh uses the first parameter.
    CallSlot<void(int)>(w, "SwitchParam", -1);
    EXPECT_EQ(Notified(w), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(w.GetCurrentIndex(), 0);
    EXPECT_EQ(w.mRefreshed, (Ids{1}));

    // An index past the list changes nothing.
    CallSlot<void(int)>(w, "SwitchParam", 1);
    w.mRefreshed.clear();
    log.Clear();
    // Index 3 is the first one past a list of three. Flags and current index keep their values
    // from the previous switch, nothing is refreshed, and one log line is the only trace.
    CallSlot<void(int)>(w, "SwitchParam", 3);
    EXPECT_EQ(Notified(w), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(w.GetCurrentIndex(), 1);
    EXPECT_TRUE(w.mRefreshed.empty());
    EXPECT_EQ(log.LineCount(), 1u);
    EXPECT_TRUE(log.Contains("Ignored parameter index 3 of component W (size:3)"));
}

TEST_F(ControlledView, NotifySlotsDecideWhichControllersChange)
{
    RecordingWidget& w = Make({1, 2, 3});
    // A fresh widget notifies its first entry alone, so the value reaches parameter 1 and not 2 or
    // 3. The journal line gives the id, the value, and "notify" when the host is to be told.
    CallSlot<void(double)>(w, "SetParamValue", 0.25);
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"set 1 0.250000 notify"}));

    mGenerator.mJournal.clear();
    CallSlot<void()>(w, "Parameter_NotifyAll");
    CallSlot<void(double)>(w, "SetParamValue", 1.0);
    EXPECT_EQ(mGenerator.mJournal.size(), 3u);
    EXPECT_EQ(w.GetNotifiedParamNames(), (std::vector<std::string>{"P1", "P2", "P3"}));

    CallSlot<void()>(w, "Parameter_NotifyFirst");
    EXPECT_EQ(Notified(w), (std::vector<bool>{true, false, false}));
    // The arguments are an entry index and an on/off value. Turning index 2 on adds it to the
    // first entry already set, which gives V1 and V3.
    CallSlot<void(int, int)>(w, "Parameter_NotifyIdx", 2, 1);
    EXPECT_EQ(w.GetNotifiedParamValueTexts(), (std::vector<std::string>{"V1", "V3"}));
    EXPECT_TRUE(w.mRefreshed.empty()) << "no current parameter: notify changes refresh nothing";

    CallSlot<void(int)>(w, "SwitchParam", 2);
    w.mRefreshed.clear();
    // With a current parameter the same slot also refreshes. Entries 0 and 2 are now both
    // notified, and the current index moves from 2 to 0.
    CallSlot<void(int, int)>(w, "Parameter_NotifyIdx", 0, 1);
    EXPECT_EQ(w.GetCurrentIndex(), 0);
    EXPECT_EQ(w.mRefreshed, (Ids{1}));

    mGenerator.mJournal.clear();
    // Just this controller's default changes; the others keep 0.5, which is what tells the two
    // kinds of reset below apart.
    w.Controller(0).mDefault = 0.75f;
    CallSlot<void(const std::string&)>(w, "ResetParam", std::string("ignored"));
    // The slot writes one value to the notified entries: parameter 3 receives 0.75, the default of
    // parameter 1, and not its own 0.5. Parameter 2 is not notified and is left alone.
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"set 1 0.750000 notify", "set 3 0.750000 notify"}));

    mGenerator.mJournal.clear();
    w.ResetParam(false);
    // The direct call ignores the notify flags: each of the three controllers goes back to its own
    // default, and no "notify" is journalled.
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"set 1 0.750000", "set 2 0.500000", "set 3 0.500000"}));
}

TEST_F(ControlledView, MidiAssignmentSlotsReachEveryController)
{
    // Parameter 6 is not notified and is still picked, so these slots do not look at the notify
    // flags. The empty entry is skipped.
    RecordingWidget& w = Make({4, -1, 6});
    CallSlot<void()>(w, "SelectControllerForAssignment");
    CallSlot<void()>(w, "UnselectControllerForAssignment");
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"select 4 pick learn", "select 6 pick learn",
                                                             "select 4 withdraw learn", "select 6 withdraw learn"}));
}

TEST_F(ControlledView, SetParamIdForIndexRebindsAndRefreshes)
{
    RecordingWidget& w = Make({4, -1});
    // The entry at index 1 has no controller, so one is created for id 9. Index 0 already has one,
    // which is kept and rebound from 4 to 8.
    CallSlot<void(int, int)>(w, "SetParamIdForIndex", 1, 9);
    CallSlot<void(int, int)>(w, "SetParamIdForIndex", 0, 8);
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"create 9", "rebind 4 to 8"}));
    EXPECT_EQ(w.mIdsSet, (std::vector<std::pair<int, std::int32_t>>{{1, 9}, {0, 8}}));
    // Each change refreshes the view at once with the new id, in call order.
    EXPECT_EQ(w.mRefreshed, (Ids{9, 8}));
    EXPECT_EQ(w.GetParamName(9), "P9");
    // After a rebind the controller must still point to the link inside its own entry.
    EXPECT_EQ(w.Controller(0).mMidiLink, &w.GetEntries()[0].mMidiAssignable);

    mGenerator.mJournal.clear();
    // An id of -1 destroys the controller but keeps the entry, so index 1 is still valid for the
    // next call.
    CallSlot<void(int, int)>(w, "SetParamIdForIndex", 0, -1);
    CallSlot<void(int, int)>(w, "SetParamIdForIndex", 1, -1);
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"destroy 8", "destroy 9"}));
    EXPECT_FALSE(w.HasControllers());
}

TEST_F(ControlledView, SetParameterIdsKeepsTheCurrentParameter)
{
    RecordingWidget& w = Make({1, 2, 3});
    w.SetParameterIds({4, 1, 6});
    // The old controllers are first all detached by a rebind to -1, then all destroyed, and only
    // then are new ones created. Even id 1, present in both lists, gets a new controller, so a
    // controller pointer kept across this call would dangle.
    EXPECT_EQ(mGenerator.mJournal,
              (std::vector<std::string>{"rebind 1 to -1", "rebind 2 to -1", "rebind 3 to -1", "destroy -1",
                                        "destroy -1", "destroy -1", "create 4", "create 1", "create 6"}));
    // The selection follows the id and not the index: parameter 1 was at index 0 and is at index 1
    // in the new list, so the notify flag moves there and the single refresh uses id 1.
    EXPECT_EQ(w.GetCurrentIndex(), 1);
    EXPECT_EQ(Notified(w), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(w.mRefreshed, (Ids{1}));
}

TEST_F(ControlledView, StepsAndDiscreteCounts)
{
    // Maps a parameter id to its number of items. Id 4 is left out on purpose and stands for a
    // continuous parameter.
    mGenerator.mItemCounts = {{1, 5}, {2, 1}, {3, 4}};
    RecordingWidget& w = Make({1, 2, 3, 4});
    // Step 2 of 5 items is 2 / 4 = 0.5. Parameter 2 has one item and parameter 4 none, so their
    // steps both become 0 and are still written.
    w.SetParamStep(1, 2, false);
    w.SetParamStep(2, 3, true);
    w.SetParamStep(4, 2, false);
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"set 1 0.500000", "set 2 0.000000 notify",
                                                             "set 4 0.000000"}))
        << "one item or none (a continuous parameter) writes 0";

    EXPECT_EQ(w.GetDiscreteStepCount(3), 4);
    // The check passes silently when the parameter's 4 items match the component's count, and
    // throws when the component has 3.
    EXPECT_NO_THROW(w.CheckDiscreteStepCount(3, 4));
    ExpectLocatedText(
        ErrorOf([&] { w.CheckDiscreteStepCount(3, 3); }),
        "IViewControlled - The parameter P3(attached to W) have 4 discrete values but this not match to "
        "the component nb values (3)",
        "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    // A parameter without items throws here instead of returning 0, so callers cannot go on with a
    // step count of zero.
    ExpectLocatedText(
        ErrorOf([&] { w.GetDiscreteStepCount(4); }),
        "IViewControlled - The parameter P4(attached to W) should be discrete but isn't, maybe you forgot "
        "to assign an item list for this parameter.",
        "jucecorvanelib/src/DeclarativeUI/IViewControlled");
}

TEST_F(ControlledView, DataAndTextSetters)
{
    RecordingWidget& w = Make({1});
    // The text setter writes exactly this many bytes: "abcdef" is cut to "abcd", and the shorter
    // "xy" is filled up with zeros, so the old "cd" does not survive behind it.
    w.Controller(0).mDataSize = 4;
    w.SetParamValueFromText(1, "abcdef", true);
    EXPECT_EQ(w.Controller(0).GetDataText(), "abcd");
    w.SetParamValueFromText(1, "xy", true);
    EXPECT_EQ(w.Controller(0).mData, (std::vector<std::uint8_t>{'x', 'y', 0, 0}));
    const std::uint8_t bytes[] = {1, 2, 3};
    // Raw bytes are stored with their own length: the three given here are not filled up to
    // mDataSize.
    w.SendToNotifiedControllers(bytes, false);
    EXPECT_EQ(w.Controller(0).mData.size(), 3u);
}

TEST_F(ControlledView, UpdateFromAllParamsInAscendingIdOrder)
{
    // Holds the cases that matter: unsorted ids, an empty entry and a duplicate.
    RecordingWidget& w = Make({7, 3, -1, 3});
    w.UpdateViewFromAllParams();
    // Ids are reported in entry order, skipping the empty entry at index 2. Refreshes come
    // afterwards in ascending id order, and the duplicate id 3 is refreshed once per entry: 3, 3,
    // 7.
    EXPECT_EQ(w.mIdsSet, (std::vector<std::pair<int, std::int32_t>>{{0, 7}, {1, 3}, {3, 3}}));
    EXPECT_EQ(w.mRefreshed, (Ids{3, 3, 7}));
}

TEST_F(ControlledView, SignalsAndUnknownNames)
{
    RecordingWidget& w = Make({1});
    SignalSlotEntry entry;
    ASSERT_TRUE(w.GetSignal("ParameterValueChanged", entry));
    // The type tag tells the caller which signature to cast to; it has to agree with the signal
    // type held in the boost::any.
    EXPECT_EQ(entry.type, e_void_double);
    double received = 0.0;
    // The any holds a pointer, so this connects to the widget's own signal. The cast must name the
    // exact signal type, or boost throws bad_any_cast. The handler captures a local, so the signal
    // must not fire after the test ends.
    boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect([&](double v) { received = v; });
    w.EmitParameterValueChanged(0.5);
    EXPECT_EQ(received, 0.5);
    ASSERT_TRUE(w.GetSignal("ParameterValueChangedWithParamId", entry));
    EXPECT_EQ(entry.type, e_void_int_float);
    ASSERT_TRUE(w.GetSignal("DiscreteParameterValueChanged", entry));
    EXPECT_EQ(entry.type, e_void_int);
    EXPECT_FALSE(w.GetSignal("Nope", entry));
    EXPECT_TRUE(w.GetSignal("MouseClick", entry)) << "the element's own signals still come first";

    // Calling through the mix-in's reference asks it directly, and it reports an unknown slot name
    // by returning false.
    IViewControlled& view = w;
    Slots otherSlots;
    EXPECT_FALSE(view.CreateSlot(otherSlots, "Nope"));

    // A view with no owner component. It has nothing to attach signals or slots to, so creating
    // them returns false even for names that work on a widget.
    struct Ownerless : IViewControlled
    {
        Ownerless() : IViewControlled(nullptr, Ids{}, nullptr) {}
        void UpdateViewFromModel(std::int32_t) override {}
    } ownerless;
    Signals signals;
    EXPECT_FALSE(ownerless.CreateSignal(signals, "ParameterValueChanged"));
    EXPECT_FALSE(ownerless.CreateSlot(otherSlots, "SwitchParam"));
}

TEST_F(ControlledView, SharedAttributesAndInfoRows)
{
    SShared shared;
    shared.mParamIdResolver = [](const std::string&, const std::string& text, bool&) { return text == "Gain" ? 5 : -1; };
    RecordingWidget& w = Make({1});
    XmlFixture xml("<knob macro-param-id='Gain' param-tooltip-name='Cutoff' param-tooltip-color='FF102030'/>");
    ParametersAttributes attributes;
    attributes.mParamIds = {2, 3};
    // The list from the attributes replaces the widget's earlier binding to parameter 1, and the
    // macro parameter gets a separate controller, created after the listed ones.
    w.SetIViewControlledAttributes(xml.Root(), "K", shared, attributes, &w, true);
    EXPECT_EQ(mGenerator.mJournal,
              (std::vector<std::string>{"rebind 1 to -1", "destroy -1", "create 2", "create 3", "create 5"}));
    ASSERT_NE(w.GetMacroController(), nullptr);
    EXPECT_EQ(w.GetMacroController()->GetParamId(), 5);
    // The name given in the markup wins over the controller's own alternative name.
    EXPECT_EQ(w.GetTooltipName(-1), "Cutoff");
    EXPECT_EQ(w.GetParamColour(), juce::Colour(0xFF102030u));

    // Starts with three rows to show that the fill replaces what was there instead of appending to
    // it.
    std::vector<ParamInfoRow> rows(3);
    w.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    // Just the notified entry gets a row; parameter 3 is bound too but does not appear.
    EXPECT_EQ(rows[0].mParamId, 2);
    EXPECT_EQ(rows[0].mTooltipName, "Cutoff");
    EXPECT_EQ(rows[0].mValueText, "V2");
    EXPECT_EQ(rows[0].mColour, juce::Colour(0xFF102030u));
    EXPECT_EQ(rows[0].mValueString, "0.000000");
    EXPECT_EQ(rows[0].mParamName, "P2") << "the detail text is the parameter's name";
    // The main row describes the widget itself, not a parameter: the id is -1, the value text
    // comes from the widget's text property, the name is empty and the colour is the transparent
    // default.
    w.FillMainParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mParamId, -1);
    EXPECT_EQ(rows[0].mValueText, "text property");
    EXPECT_EQ(rows[0].mColour, juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(rows[0].mParamName, "");

    XmlFixture plain("<knob macro-param-id='Unknown'/>");
    mGenerator.mJournal.clear();
    w.SetIViewControlledAttributes(plain.Root(), "K", shared, attributes, &w, false);
    // An unresolved macro name still creates a controller, with id -1. The new one is created
    // before the old one is destroyed. The listed parameters are not rebound by this call, whose
    // last argument is false.
    EXPECT_EQ(mGenerator.mJournal, (std::vector<std::string>{"create -1", "destroy 5"}));
    // Reading markup without a colour resets it to the transparent default; the earlier colour
    // does not carry over.
    EXPECT_EQ(w.GetParamColour(), juce::Colour(0x00FFFFFFu));
}

TEST_F(ControlledView, TooltipRegistration)
{
    // This manager is a local and would be gone before the fixture's widgets, so the test destroys
    // them itself at the end, while the manager can still be notified.
    ParamTooltipManager manager;
    RecordingWidget& w = Make({1});
    ParametersAttributes attributes;

    attributes.mTooltip = false;
    ParamTooltipManager::AddComponent(&w, w, &manager, attributes);
    EXPECT_TRUE(manager.GetComponents().empty());

    attributes.mTooltip = true;
    attributes.mTooltipPopup = 1;
    attributes.mTooltipDescription = false;
    // A null manager ends the call before the view is touched, so its popup flag stays off
    // although the attributes ask for it.
    ParamTooltipManager::AddComponent(&w, w, nullptr, attributes);
    EXPECT_FALSE(w.IsTooltipPopup()) << "no manager: nothing";
    ParamTooltipManager::AddComponent(&w, w, &manager, attributes);
    EXPECT_TRUE(w.IsTooltipPopup());
    EXPECT_FALSE(w.IsTooltipDescription());
    EXPECT_EQ(manager.FindView(&w), &w);

    attributes.mTooltipPopup = 2;
    attributes.mTooltipDescription = true;
    ParamTooltipManager::AddComponent(&w, w, &manager, attributes);
    EXPECT_TRUE(w.IsTooltipPopup()) << "popup 2 leaves the flag";
    EXPECT_TRUE(w.IsTooltipDescription());
    // The same component has been added twice, and the map still has one entry for it: a repeated
    // call updates the options without registering again.
    EXPECT_EQ(manager.GetComponents().size(), 1u);

    // A component that goes leaves the map.
    mWidgets.clear();
    EXPECT_TRUE(manager.GetComponents().empty());
}

// Stands in for the MIDI configuration: parameter 5 is assigned to controller 7 on channel 2, and
// the pair of -1 means unassigned.
struct FixedLookup : IMidiAssignmentLookup
{
    std::pair<int, int> FindParamMidiAssignment(int paramId) const override
    {
        return paramId == 5 ? std::pair<int, int>{7, 2} : std::pair<int, int>{-1, -1};
    }
};

TEST_F(ControlledView, MidiLinksNeedAParentOnlyWithControllers)
{
    RecordingWidget& unbound = Make({-1});
    // With no controller there is nothing to link, so a null parent is not even looked at.
    EXPECT_NO_THROW(MidiAssignable::Init(unbound, nullptr, nullptr));

    RecordingWidget& w = Make({5, 6});
    ExpectLocatedText(ErrorOf([&] { MidiAssignable::Init(w, nullptr, nullptr); }),
                      "Cannot have a parent null", "Corvane::JuceCorvaneLib::MidiAssignable::Init");

    FixedLookup lookup;
    SmartComponent parent("Panel");
    MidiAssignable::Init(w, &lookup, &parent);
    const MidiAssignable& first = w.GetEntries()[0].mMidiAssignable;
    EXPECT_EQ(first.GetParent(), &parent);
    EXPECT_EQ(first.GetController(), &w.Controller(0));
    // The link and the controller point at each other. As the link lives inside the entry, moving
    // entries in memory requires setting the controller's pointer again.
    EXPECT_EQ(w.Controller(0).mMidiLink, &first);
    EXPECT_EQ(first.GetAssignedController(), 7);
    EXPECT_EQ(first.GetAssignedChannel(), 2);
    // Parameter 6 is unknown to the lookup and reads as -1, which later means "not assigned".
    EXPECT_EQ(w.GetEntries()[1].mMidiAssignable.GetAssignedController(), -1);

    w.SetParamIdAt(1, -1);
    // Unbinding destroys the controller, so the link must drop its pointer or it would dangle.
    EXPECT_EQ(w.GetEntries()[1].mMidiAssignable.GetController(), nullptr);
}

TEST_F(ControlledView, TheAssignmentHighlightFollowsTheModesInRuleOrder)
{
    RecordingWidget& w = Make({5});
    FixedLookup lookup;
    SmartComponent parent("Panel");
    // The same size as the images below, so the edge pixels checked later are where the frame is
    // drawn.
    parent.setSize(20, 20);
    MidiAssignable::Init(w, &lookup, &parent);
    MidiAssignable& link = w.GetEntries()[0].mMidiAssignable;
    // Red marks something assigned or targeted, violet something that could be. Both have alpha
    // 0x80 and so are half transparent; kClear has alpha 0 and shows nothing.
    constexpr juce::uint32 kRed = 0x80FF0000u;
    constexpr juce::uint32 kViolet = 0x808A2BE2u;
    constexpr juce::uint32 kClear = 0x00FFFFFFu;
    struct Case
    {
        const char* what;
        // Filled in the order MIDI assignable, mappable, map assignable, transfer target.
        MidiAssignable::Kinds kinds;
        MidiAssignable::Marks marks;
        int cc;
        juce::uint32 colour;
    };
    const auto learn = [](bool on) {
        MidiAssignable::Marks marks;
        marks.mLearnMode = on;
        return marks;
    };
    // Has learn and map mode on together, so the parameter's kinds decide which rule applies.
    MidiAssignable::Marks mapAndLearn = learn(true);
    mapAndLearn.mRawMapMode = true;
    mapAndLearn.mMacroAssigned = true;
    MidiAssignable::Marks transfer;
    transfer.mTransferMode = true;
    MidiAssignable::Marks transferTarget = transfer;
    transferTarget.mTransferSource = true;
    MidiAssignable::Marks mapTarget;
    mapTarget.mMapMode = true;
    mapTarget.mAssignTarget = true;
    MidiAssignable::Marks learnAndTransfer = learn(true);
    learnAndTransfer.mTransferMode = true;
    // A mode counts only if the parameter has the matching kind, and the first matching rule wins.
    // With mapAndLearn, a MIDI-assignable parameter follows learn and is violet, while one without
    // that kind falls through to map mode and is red. Transfer comes before learn: controller 7
    // would make it red under learn, but as it is not the transfer target it is violet.
    const Case cases[] = {
        {"modes off", {true, true, true, true}, learn(false), 7, kClear},
        {"learn, assigned", {true, false, false, false}, learn(true), 7, kRed},
        {"learn, unassigned", {true, false, false, false}, learn(true), -1, kViolet},
        {"learn, not assignable", {false, false, false, false}, learn(true), 7, kClear},
        {"learn overrides a mapped parameter", {true, false, true, false}, mapAndLearn, -1, kViolet},
        {"mapped in map mode", {false, false, true, false}, mapAndLearn, -1, kRed},
        {"transfer, the target", {true, false, false, true}, transferTarget, -1, kRed},
        {"the map target in map mode", {false, false, true, false}, mapTarget, -1, kRed},
        {"transfer, not the target", {true, false, false, true}, transfer, 7, kViolet},
        {"transfer overrides learn, assigned", {true, false, false, true}, learnAndTransfer, 7, kViolet},
    };
    for (const Case& c : cases)
    {
        // Kinds and marks are replaced whole through references, so nothing of the previous case
        // remains in the shared link.
        link.GetKinds() = c.kinds;
        link.GetMarks() = c.marks;
        link.SetAssignment(c.cc, c.cc == -1 ? -1 : 0);
        EXPECT_EQ(link.GetColour().getARGB(), c.colour) << c.what;
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(image);
        // Paint returns true as soon as a mode is on, even if the colour is clear, as for "learn,
        // not assignable". The result tells about the modes, not about visible pixels.
        EXPECT_EQ(link.Paint(g), c.marks.mLearnMode || c.marks.mMapMode || c.marks.mRawMapMode || c.marks.mTransferMode)
            << c.what;
    }
    parent.setEnabled(false);
    // The link still has the marks of the last case, learn and transfer, so the clear colour comes
    // from the disabled parent alone.
    EXPECT_EQ(link.GetColour().getARGB(), kClear) << "a disabled widget";
    parent.SetReactWhenDisabled(true);
    EXPECT_EQ(link.GetColour().getARGB(), kViolet) << "unless it reacts while disabled";
    parent.setEnabled(true);

    // The map target is framed in black like the learn target.
    link.GetKinds() = {false, false, true, false};
    link.GetMarks() = mapTarget;
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    {
        // The inner scope destroys the graphics context before the pixels are read, since a
        // context may hold back drawing until then.
        juce::Graphics g(image);
        ASSERT_TRUE(link.Paint(g));
    }
    // Pixel (1, 10) is on the left border and (10, 10) in the centre. The image starts fully
    // transparent, so an alpha of 0 in the centre means nothing was painted there.
    EXPECT_EQ(image.getPixelAt(1, 10).getARGB(), 0xFF000000u) << "the frame";
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0) << "inside the frame the widget draws its own shape";

    // A new reading of the parameter forgets both targets.
    link.GetMarks().mSelectedForMidiCC = true;
    // Update drops the two target marks, so a target chosen for the previous parameter cannot pass
    // to the one now bound.
    link.Update(w.Controller(0));
    EXPECT_FALSE(link.GetMarks().mAssignTarget);
    EXPECT_FALSE(link.GetMarks().mSelectedForMidiCC);
}

// Nothing is drawn without a MIDI configuration, nor on a disabled widget that does not react
// while disabled, even for the learn target that would get the black frame.
TEST_F(ControlledView, PaintDrawsNothingWithoutAConfigurationOrOnAnInertWidget)
{
    FixedLookup lookup;
    struct Case
    {
        const char* what;
        IMidiAssignmentLookup* configuration;
        bool enabled;
        bool reacts;
        bool paints;
    };
    // The first row is the reference in which the frame appears. The second removes the
    // configuration, the third disables the parent, and the fourth shows that reacting while
    // disabled brings the painting back.
    const Case cases[] = {
        {"configuration, enabled", &lookup, true, false, true},
        {"no configuration", nullptr, true, false, false},
        {"disabled", &lookup, false, false, false},
        {"disabled, reacting while disabled", &lookup, false, true, true},
    };
    for (const Case& c : cases)
    {
        RecordingWidget& w = Make({5});
        SmartComponent parent("Panel");
        parent.setSize(20, 20);
        MidiAssignable::Init(w, c.configuration, &parent);
        MidiAssignable& link = w.GetEntries()[0].mMidiAssignable;
        link.GetKinds() = {true, false, false, false};
        link.GetMarks().mLearnMode = true;
        // Makes this the learn target, so a frame would appear if anything were painted at all.
        link.GetMarks().mSelectedForMidiCC = true;
        parent.setEnabled(c.enabled);
        parent.SetReactWhenDisabled(c.reacts);
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g(image);
            EXPECT_EQ(link.Paint(g), c.paints) << c.what;
        }
        // An unpainted pixel is 0, as the image was created cleared, so this also catches drawing
        // done by a call that returned false.
        EXPECT_EQ(image.getPixelAt(1, 10).getARGB(), c.paints ? 0xFF000000u : 0u) << c.what << ": the frame";
    }
}

// Binding a parameter reads the four things it can take part in from its controller.
TEST_F(ControlledView, TheLinkReadsWhatTheParameterCanTakePartIn)
{
    FixedLookup lookup;
    SmartComponent parent("Panel");
    using K = MidiAssignable::Kinds;
    // Each flag is set once on its own, so two flags swapped in the copy would show up; the rows
    // with none and with all set rule out a fixed value.
    const K cases[] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {false, false, true, false},  {false, false, false, true}, {true, true, true, true},
    };
    for (const K& c : cases)
    {
        RecordingWidget& w = Make({5});
        RecordingController& controller = w.Controller(0);
        // Set before Init, which is the moment the link reads them from its controller.
        controller.mMidiAssignable = c.mMidiAssignable;
        controller.mMappable = c.mMappable;
        controller.mMapAssignable = c.mMapAssignable;
        controller.mTransferTarget = c.mTransferTarget;
        MidiAssignable::Init(w, &lookup, &parent);
        const K& read = w.GetEntries()[0].mMidiAssignable.GetKinds();
        // Gives the four flags as digits, so "0100" in a failure message means only mMappable was
        // set.
        const std::string what = std::to_string(c.mMidiAssignable) + std::to_string(c.mMappable) +
                                 std::to_string(c.mMapAssignable) + std::to_string(c.mTransferTarget);
        EXPECT_EQ(read.mMidiAssignable, c.mMidiAssignable) << what;
        EXPECT_EQ(read.mMappable, c.mMappable) << what;
        EXPECT_EQ(read.mMapAssignable, c.mMapAssignable) << what;
        EXPECT_EQ(read.mTransferTarget, c.mTransferTarget) << what;
    }
}

// Sliders and knobs leave the value alone while a mode the parameter takes part in is on.
TEST(MidiAssignableMouse, AModeClaimsTheMouseOnlyForTheKindItAppliesTo)
{
    struct Case
    {
        const char* what;
        MidiAssignable::Kinds kinds; // midi assignable, mappable, map assignable, transfer target
        // A pointer to member lets each row name the one mode it switches on, so a single loop
        // covers the four modes.
        bool MidiAssignable::Marks::*mode;
        bool claims;
    };
    using M = MidiAssignable::Marks;
    // Rows that expect false have other kinds set, so having some kind is not enough: it must be
    // the one the mode applies to. Being mappable (the second flag) claims the mouse in neither
    // map mode.
    const Case cases[] = {
        {"learn, MIDI assignable", {true, false, false, false}, &M::mLearnMode, true},
        {"learn, not MIDI assignable", {false, true, true, true}, &M::mLearnMode, false},
        {"map, map assignable", {false, false, true, false}, &M::mMapMode, true},
        {"map destinations, map assignable", {false, false, true, false}, &M::mRawMapMode, true},
        {"map, only map selectable", {false, true, false, false}, &M::mMapMode, false},
        {"map destinations, only map selectable", {false, true, false, false}, &M::mRawMapMode, false},
        {"transfer, transfer assignable", {false, false, false, true}, &M::mTransferMode, true},
        {"transfer, not transfer assignable", {true, true, true, false}, &M::mTransferMode, false},
    };
    for (const Case& c : cases)
    {
        // Made without a widget, controller or parent, as the answer depends on kinds and marks
        // alone.
        MidiAssignable link;
        link.GetKinds() = c.kinds;
        // Checked before a mode is switched on, so the kinds by themselves never claim the mouse.
        EXPECT_FALSE(link.ClaimsMouse()) << c.what << ": every mode off";
        link.GetMarks().*c.mode = true;
        EXPECT_EQ(link.ClaimsMouse(), c.claims) << c.what;
    }
}

} // namespace

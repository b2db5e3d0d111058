// Actions over discrete selectors: the customable preset parameter, the discrete parameter
// swapper, and the value text shown on controller-keyboard displays.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/Midi/Controllers/IMidiControllerParamListener.h"

#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace Corvane::WrapperLib::PresetActionsTesting;

namespace
{
/// A preset parameter of 4 items (the last one custom) over the parameters A and B.
class CustomablePresetTest : public ::testing::Test
{
protected:
    // Preset has four items, but the last one is the custom item and needs no values of its own,
    // so three preset nodes are enough. The second argument of AddFloat is false for host
    // parameters and true for internal ones such as Lock.
    CustomablePresetTest()
        : kPreset(mController.AddFloat("Preset", false, 0.0f, {"Soft", "Mid", "Hard", "Custom"})),
          kA(mController.AddFloat("A", false)),
          kB(mController.AddFloat("B", false)),
          kLock(mController.AddFloat("Lock", true))
    {
    }

    // Builds an action with both spellings of a preset: a values list, with or without a space
    // after the comma, and separate value children. Values go to the affected parameters in the
    // order of the param nodes, so the first is for A and the second for B.
    std::unique_ptr<CustomablePresetParam> Create(const std::string& attributes = "",
                                                  const std::string& extraChildren = "")
    {
        XmlElement element("<customablepresetparam " + attributes +
                           R"(><preset_param name="Preset"/><param name="A"/><param name="B"/>)" + extraChildren +
                           R"(<preset values="0.1,0.2"/><preset values="0.3, 0.4"/>
                              <preset><value value="0.5"/><value value="0.6"/></preset>
                              </customablepresetparam>)");
        return CustomablePresetParam::Create(element.Node(), mController.Resolver(), mController, mShared);
    }

    void ExpectValues(float a, float b)
    {
        EXPECT_FLOAT_EQ(mController.Float(kA), a);
        EXPECT_FLOAT_EQ(mController.Float(kB), b);
    }

    // The controller must stay declared above the ids: members are initialised in declaration
    // order, and the ids come from calls on it.
    TestController mController;
    SShared mShared;
    const ParamId kPreset;
    const ParamId kA;
    const ParamId kB;
    const ParamId kLock;
};
} // namespace

TEST_F(CustomablePresetTest, ItemsWriteTheirValuesAndHandEditsSelectCustom)
{
    // The action is not called directly in this test, but it has to be kept: it reacts to edits
    // through the controller as long as it lives.
    auto action = Create();
    struct Case
    {
        float selector;
        float a;
        float b;
    };
    // Positions 0.3, 0.0 and 0.6 choose items 1, 0 and 2. Item 0 comes second because the selector
    // already starts at 0.0.
    for (const Case& c : {Case{0.3f, 0.3f, 0.4f}, Case{0.0f, 0.1f, 0.2f}, Case{0.6f, 0.5f, 0.6f}})
    {
        mController.Edit(kPreset, c.selector);
        ExpectValues(c.a, c.b);
        // The position is not snapped to the exact one of its item: 0.3 stays and does not become
        // 1 / 3.
        EXPECT_FLOAT_EQ(mController.Float(kPreset), c.selector); // an item selection stays as chosen
    }

    // Custom before any hand edit: the recalled values are still 0.
    mController.Edit(kPreset, 1.0f);
    // Values written by an item are not recorded for recall. The 0.5 and 0.6 of item 2 are
    // therefore replaced by zeros here.
    ExpectValues(0.0f, 0.0f);

    // A hand edit under item 1 records A and B and moves the selector to the custom item.
    mController.Edit(kPreset, 0.3f);
    mController.Edit(kA, 0.9f);
    EXPECT_FLOAT_EQ(mController.Float(kPreset), 1.0f);
    // Item 1 had set 0.3 and 0.4. The edit of A changes just the first, but both current values
    // are recorded, so B comes back as 0.4 later and not as 0.
    ExpectValues(0.9f, 0.4f);
    mController.Edit(kPreset, 0.0f);
    ExpectValues(0.1f, 0.2f);
    mController.Edit(kPreset, 1.0f);
    ExpectValues(0.9f, 0.4f); // the hand-edited values come back

    // Every write carries the origin of the change that caused it.
    mController.mWrites.clear();
    // Origin 7 stands for some outside caller. It must pass through unchanged, so that listeners
    // can tell who started the change.
    mController.Edit(kPreset, 0.3f, 7);
    for (const Write& write : mController.WritesTo(kA))
        EXPECT_EQ(write.mOrigin, 7);
}

TEST_F(CustomablePresetTest, LockNoRecallLoadingAndUndo)
{
    {
        // The block ends the life of this action before the next one is created on the same
        // parameters. Otherwise both would answer the edits below.
        auto locked = Create("", R"(<lock_param name="Lock"/>)");
        // The lock switches at the middle of the range: 0.5 locks and 0.49 unlocks.
        mController.Edit(kLock, 0.5f);
        EXPECT_TRUE(locked->IsLocked());
        mController.Edit(kPreset, 0.3f);
        ExpectValues(0.0f, 0.0f); // locked: items write nothing
        mController.Edit(kPreset, 0.0f);
        mController.Edit(kB, 0.7f);
        EXPECT_FLOAT_EQ(mController.Float(kPreset), 1.0f); // a hand edit still selects custom
        mController.Edit(kLock, 0.49f);
        EXPECT_FALSE(locked->IsLocked());
    }
    // No action is alive at this point, so these edits only set a known start: both values at 0
    // and item 0 selected.
    mController.Edit(kA, 0.0f);
    mController.Edit(kB, 0.0f);
    mController.Edit(kPreset, 0.0f);

    auto noRecall = Create(R"(no-recall="true")");
    mController.Edit(kA, 0.8f);
    // Turning recall off does not affect the detection of hand edits: the selector still moves to
    // the custom item, but the edited 0.8 is not recorded.
    EXPECT_FLOAT_EQ(mController.Float(kPreset), 1.0f);
    EXPECT_EQ(noRecall->GetRecalledValues(), std::vector<float>({0.0f, 0.0f}));
    mController.Edit(kPreset, 0.0f);
    mController.mWrites.clear();
    mController.Edit(kPreset, 1.0f);
    // Item 0 had just written 0.1 and 0.2. Choosing custom leaves them in place, since there is
    // nothing to bring back.
    EXPECT_TRUE(mController.WritesTo(kA).empty()); // custom writes nothing without recall
}

TEST_F(CustomablePresetTest, PresetLoadsRefreshTheRecallAndUndoDoesNothing)
{
    auto action = Create();
    mController.mPresetLoading = true;
    // While a preset loads, changes of A and B come from the preset and not from the player. They
    // update the recalled values, so that the custom item later returns what was loaded.
    mController.Edit(kA, 0.25f);
    mController.Edit(kB, 0.75f);
    mController.mPresetLoading = false;
    EXPECT_FLOAT_EQ(mController.Float(kPreset), 0.0f); // loads never move the selector
    EXPECT_EQ(action->GetRecalledValues(), std::vector<float>({0.25f, 0.75f}));

    mController.Edit(kA, 0.5f, OriginCode(EditOrigin::kLockedValues)); // restored locked values: refresh only
    // Just A changed, so B keeps the 0.75 recorded during the load.
    EXPECT_EQ(action->GetRecalledValues(), std::vector<float>({0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(mController.Float(kPreset), 0.0f);

    mController.mUndoing = true;
    mController.Edit(kPreset, 0.3f);
    mController.mUndoing = false;
    // Item 1 would have written 0.3 and 0.4. During an undo the selector moves without its values
    // following, so A and B keep what they hold.
    ExpectValues(0.5f, 0.75f);

    // With this attribute a load resets the recalled values instead of recording the loaded ones:
    // the 0.1 written to A does not show up. The state restore used here counts as a load too.
    auto clearing = Create(R"(clear-recall-values-on-preset-loading="1")");
    mController.mRestoringState = true;
    mController.Edit(kA, 0.1f);
    mController.mRestoringState = false;
    EXPECT_EQ(clearing->GetRecalledValues(), std::vector<float>({0.0f, 0.0f}));
}

TEST_F(CustomablePresetTest, ControllerOwnChangesOnlyRefreshTheRecall)
{
    auto action = Create();
    mController.Edit(kA, 0.4f, OriginCode(EditOrigin::kControllerOwn));
    // The change is recorded as it is during a preset load, while the selector stays on item 0.
    EXPECT_EQ(action->GetRecalledValues(), std::vector<float>({0.4f, 0.0f}));
    EXPECT_FLOAT_EQ(mController.Float(kPreset), 0.0f); // not taken for a hand edit

    mController.mWrites.clear();
    mController.Edit(kPreset, 0.3f, OriginCode(EditOrigin::kControllerOwn));
    // Item 1 is now selected, yet its 0.3 and 0.4 are not written: the origin, not the new
    // position, decides whether the action responds.
    EXPECT_TRUE(mController.mWrites.empty()); // nor for an item choice
}

TEST_F(CustomablePresetTest, AnAffectedDataParameterIsReportedAndCountsAsZero)
{
    // A data parameter holds bytes and no number. Creation accepts it among the affected
    // parameters, and the trouble shows up when its value is read as a float.
    mController.AddData("D");
    XmlElement element(R"(<customablepresetparam>
        <preset_param name="Preset"/><param name="A"/><param name="D"/>
        <preset values="0.1,0.2"/><preset values="0.3,0.4"/><preset values="0.5,0.6"/>
        </customablepresetparam>)");
    auto action = CustomablePresetParam::Create(element.Node(), mController.Resolver(), mController, mShared);
    LogCapture log({"internal"});
    mController.Edit(kA, 0.9f);
    // The hand edit of A reads both parameters. Reading D logs an error and yields 0, and the edit
    // is recorded all the same.
    EXPECT_EQ(action->GetRecalledValues(), std::vector<float>({0.9f, 0.0f}));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."));
}

namespace
{
/// Throws on writes to one parameter, as a failing controller call would.
class RefusingController : public TestController
{
public:
    // Throws before the base class sees the write, so a refused parameter keeps its old value.
    // Other parameters are written as usual.
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        if (id == mRefused)
            throw std::runtime_error("write refused");
        return TestController::SetParam(origin, id, value);
    }
    // The invalid id means that nothing is refused, so the action can be created normally before a
    // test chooses a parameter.
    ParamId mRefused = kInvalidParamId;
};
} // namespace

TEST(CustomablePresetWrites, AWriteThatThrowsLeavesLaterHandEditsWorking)
{
    RefusingController controller;
    const ParamId preset = controller.AddFloat("Preset", false, 0.0f, {"Soft", "Mid", "Custom"});
    const ParamId a = controller.AddFloat("A", false);
    const ParamId b = controller.AddFloat("B", false);
    SShared shared;
    XmlElement element(R"(<customablepresetparam>
        <preset_param name="Preset"/><param name="A"/><param name="B"/>
        <preset values="0.1,0.2"/><preset values="0.3,0.4"/></customablepresetparam>)");
    auto action = CustomablePresetParam::Create(element.Node(), controller.Resolver(), controller, shared);

    controller.mRefused = a;
    controller.Edit(preset, 0.5f); // item 1's first write throws; the notifier reports it
    controller.mRefused = kInvalidParamId;
    // Values are written in the order of the param nodes. A throws first, so the 0.4 meant for B
    // is never written.
    EXPECT_FLOAT_EQ(controller.Float(b), 0.0f);

    controller.Edit(b, 0.7f);
    // The action must tell its own writes from hand edits. If an exception left it believing that
    // it was still writing, this edit of B would be ignored and the selector would stay at 0.5.
    EXPECT_FLOAT_EQ(controller.Float(preset), 1.0f); // still heard as a hand edit
    // A is recorded as 0.0 because its write was refused.
    EXPECT_EQ(action->GetRecalledValues(), std::vector<float>({0.0f, 0.7f}));
}

TEST_F(CustomablePresetTest, CreationErrors)
{
    // These constants can be used in the value expressions below. FLT_MAX has to be supplied here,
    // as it is just a name to the parser.
    mShared.mDoubleConstants["x"] = 0.1;
    mShared.mDoubleConstants["FLT_MAX"] = std::numeric_limits<float>::max();
    // An empty piece between two commas is skipped, so "0.5,,x*2" gives two values, 0.5 and 2 *
    // 0.1 = 0.2, which matches the two parameters.
    XmlElement constants(R"(<customablepresetparam><preset_param name="Preset"/><param name="A"/><param name="B"/>
        <preset values="0.5,,x*2"/><preset values="0,0"/><preset values="0,0"/></customablepresetparam>)");
    auto action = CustomablePresetParam::Create(constants.Node(), mController.Resolver(), mController, mShared);
    // The selector already stands on item 0, so the test goes to item 1, which writes zeros, and
    // back. The values checked below can then come from the first preset alone.
    mController.Edit(kPreset, 0.3f);
    mController.Edit(kPreset, 0.0f);
    ExpectValues(0.5f, 0.2f);

    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The expected texts of the action's own errors end with a source path and a number, which are
    // compared too and must be kept in step with the code. An unknown preset_param gives the same
    // error as a missing one. Doubling FLT_MAX becomes infinite as a float, and 0/0 is not a
    // number; they fail with different messages.
    const Case cases[] = {
        {R"(<c><param name="A"/></c>)", "[CustomablePresetParam] should declare one preset_param node" "(wrapperlib/src/actions/CustomablePresetParam:128)"},
        {R"(<c><preset_param name="Nope"/></c>)", "[CustomablePresetParam] should declare one preset_param node" "(wrapperlib/src/actions/CustomablePresetParam:128)"},
        {R"(<c><preset_param name="Preset"/><param name="A"/><param name="B"/><preset values="1,2,3"/></c>)",
         "[CustomablePresetParam] not enough or too many values given in preset node according to the number of "
         "affected parameter given" "(wrapperlib/src/actions/CustomablePresetParam:155)"},
        {R"(<c><preset_param name="Preset"/><param name="A"/><preset values="1"/><preset values="1"/></c>)",
         "[CustomablePresetParam] not enough preset nodes were given" "(wrapperlib/src/actions/CustomablePresetParam:38)"},
        {R"(<c><preset_param name="A"/><param name="B"/></c>)", "[CustomablePresetParam] preset param must be discrete" "(wrapperlib/src/actions/CustomablePresetParam:34)"},
        {R"(<c no-recall="maybe"><preset_param name="Preset"/></c>)", "Invalid argument for attribute no-recall"},
        {R"(<c><preset_param name="Preset"/><param name="A"/><preset><value value="FLT_MAX*2"/></preset></c>)",
         ": attribute value too big: inf (max 340282346638528859811704183484516925440.000000)"},
        {R"(<c><preset_param name="Preset"/><param name="A"/><preset><value value="0/0"/></preset></c>)",
         ": attribute value out of range: "},
    };
    for (const Case& c : cases)
    {
        XmlElement element(c.xml);
        const std::string error =
            ErrorOf([&] { CustomablePresetParam::Create(element.Node(), mController.Resolver(), mController, mShared); });
        // A prefix comparison lets the entries leave out the rest of a message, such as the value
        // printed after "out of range".
        EXPECT_TRUE(StartsWith(error, c.error)) << c.xml << "\n" << error;
    }
}

// ---- Discrete parameter swapper --------------------------------------------------------------

namespace
{
// A selector of three items, a host target and three internal proxies, one for each item. The
// swapper keeps the target and the proxy of the selected item equal.
class SwapperTest : public ::testing::Test
{
protected:
    SwapperTest()
        : kSelector(mController.AddFloat("Selector", false, 0.0f, {"One", "Two", "Three"})),
          kTarget(mController.AddFloat("Target", false)),
          kProxy0(mController.AddFloat("Proxy0", true)),
          kProxy1(mController.AddFloat("Proxy1", true)),
          kProxy2(mController.AddFloat("Proxy2", true))
    {
    }

    // The name "swapper" passed here turns up in the error text for a host proxy. The root tag
    // does not matter for these errors, so the cases shorten it to d.
    std::string CreateError(const std::string& xml)
    {
        XmlElement element(xml);
        return ErrorOf([&] {
            DiscreteParamSwapper::Create(element.Node(), "swapper", mController.Resolver(), mController, mShared);
        });
    }

    std::unique_ptr<DiscreteParamSwapper> Create()
    {
        XmlElement element(R"(<discrete_param_swapper selector_param="Selector" target_param="Target">
            <proxy_param title="Proxy0"/><proxy_param title="Proxy1"/><proxy_param title="Proxy2"/>
            </discrete_param_swapper>)");
        return DiscreteParamSwapper::Create(element.Node(), "swapper", mController.Resolver(), mController, mShared);
    }

    // Declared before the ids, which are initialised from it.
    TestController mController;
    SShared mShared;
    const ParamId kSelector;
    const ParamId kTarget;
    const ParamId kProxy0;
    const ParamId kProxy1;
    const ParamId kProxy2;
};
} // namespace

TEST_F(SwapperTest, SelectedProxyAndTargetFollowEachOther)
{
    auto swapper = Create();
    struct Case
    {
        float selector;
        int index;
    };
    // The last step goes back to item 1, so proxy 1 is the selected one for the edits that follow.
    for (const Case& c : {Case{0.0f, 0}, Case{0.34f, 1}, Case{1.0f, 2}, Case{0.34f, 1}})
    {
        mController.Edit(kSelector, c.selector);
        EXPECT_EQ(swapper->GetCurrentIndex(), c.index) << c.selector;
    }

    mController.mWrites.clear();
    mController.Edit(kTarget, 0.6f);
    EXPECT_FLOAT_EQ(mController.Float(kProxy1), 0.6f);
    EXPECT_FLOAT_EQ(mController.Float(kProxy0), 0.0f);
    EXPECT_FLOAT_EQ(mController.Float(kProxy2), 0.0f);
    // The write to proxy 1 is itself announced to the swapper, which listens to the proxies.
    // Answering it would write the target again and could go round without end.
    EXPECT_EQ(mController.mWrites.size(), 1u); // one write: its echo is not answered

    mController.Edit(kProxy1, 0.25f);
    EXPECT_FLOAT_EQ(mController.Float(kTarget), 0.25f);
    mController.Edit(kProxy0, 0.9f); // not selected
    // Proxy 0 keeps its 0.9, but a proxy that is not selected does not reach the target.
    EXPECT_FLOAT_EQ(mController.Float(kTarget), 0.25f);

    // On a change of selection the value goes from the target to the new proxy. The other
    // direction would make the target jump to whatever the proxy last held.
    mController.Edit(kSelector, 1.0f); // proxy 2 takes the target's value; the target stays
    EXPECT_FLOAT_EQ(mController.Float(kProxy2), 0.25f);
    EXPECT_FLOAT_EQ(mController.Float(kTarget), 0.25f);
    for (const Write& write : mController.WritesTo(kProxy2))
        EXPECT_EQ(write.mOrigin, swapper->GetOriginId());
}

TEST_F(SwapperTest, ADataSelectorValueIsReportedAndSelectsTheFirstProxy)
{
    auto swapper = Create();
    mController.Edit(kSelector, 1.0f);
    // Starting from the last proxy makes the fall to index 0 visible.
    ASSERT_EQ(swapper->GetCurrentIndex(), 2);
    LogCapture log({"internal"});
    const uint8_t bytes[2] = {1, 2};
    // The selector now holds two bytes. Reading them as a float logs an error and gives 0, which
    // is the position of the first item, so the edit goes through without an exception.
    mController.Edit(kSelector, ParamValue(bytes, 2));
    EXPECT_EQ(swapper->GetCurrentIndex(), 0);
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."));
}

TEST_F(SwapperTest, CreationErrors)
{
    // Needed for the case where a second host parameter, next to the target, appears among the
    // proxies.
    mController.AddFloat("HostProxy", false);
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // Some entries break more than one rule, and the expected text shows which check comes first.
    // With the proxy "Gone" the unknown name is reported and not the count of 1 against 3. An
    // unknown target or selector is likewise reported although no proxies are given.
    const Case cases[] = {
        {R"(<d selector_param="Selector" target_param="Target"><proxy_param title="Proxy0"/>
            <proxy_param title="Proxy1"/></d>)",
         "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (2) as items number in selector_param (3)"
         "(Corvane::WrapperLib::DiscreteParamSwapper::Create:90)"},
        {R"(<d selector_param="Selector" target_param="Nope"/>)", "[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: Nope"
                                                                  "(Corvane::WrapperLib::DiscreteParamSwapper::Create:70)"},
        {R"(<d selector_param="Nope" target_param="Target"/>)", "[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: Nope"
                                                                  "(Corvane::WrapperLib::DiscreteParamSwapper::Create:64)"},
        {R"(<d selector_param="Selector" target_param="Target"><proxy_param title="Gone"/></d>)",
         "[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined"
         "(Corvane::WrapperLib::DiscreteParamSwapper::Create:79)"},
        {R"(<d selector_param="Selector" target_param="Target"><proxy_param title="Proxy0"/>
            <proxy_param title="HostProxy"/><proxy_param title="Proxy2"/></d>)",
         "ParamForcer (swapper) : Only one param should be vst (usualy the param used by engine), others should be "
         "internal(wrapperlib/src/actions/DiscreteParamSwapper:31)"},
        {R"(<d target_param="Target"/>)", "Attribute (selector_param) required not defined"},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreateError(c.xml);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.xml << "\n" << error;
    }
    // The half-built swapper that a host proxy refused leaves no registration behind.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(kProxy0), 0u);
    // Listeners left behind would be called for a swapper that no longer exists, so a creation
    // that fails midway has to undo its registrations.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(kSelector), 0u);
}

// ---- Value text for controller displays ------------------------------------------------------

namespace
{
// A concrete listener made to reach GetValueText. The test calls that method directly, so the
// notification has nothing to do.
class DisplayElement : public IMidiControllerParamListener
{
public:
    using IMidiControllerParamListener::IMidiControllerParamListener;
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}
};
} // namespace

TEST(MidiControllerValueText, ItemsAndMappedValuesWithUnits)
{
    TestController controller;
    const ParamId onOff = controller.AddFloat("Switch", false, 0.0f, {"Off", "On"});
    // Maps the normalised range to 0 to 100 with one decimal, so 0.25 reads as 25.0. Level and
    // Plain share it and differ just in the unit.
    MappingTools::PotardMapper percent;
    percent.SetRange(0.0f, 100.0f);
    percent.SetPrecision(1);
    const ParamId level = controller.AddFloat("Level", false, 0.0f, {}, percent, "%");
    const ParamId unitless = controller.AddFloat("Plain", false, 0.0f, {}, percent);
    DisplayElement display(controller);

    struct Case
    {
        ParamId id;
        float value;
        bool unit;
        const char* text;
    };
    // The flag asks for a unit, but one appears only if the parameter has it: Level gives "25.0
    // %", while Plain gives "25.0". Item names stay without a unit. With two items, 0.5 already
    // belongs to the second and 0.49 to the first.
    for (const Case& c : {Case{onOff, 0.5f, true, "On"}, Case{onOff, 1.0f, false, "On"}, Case{onOff, 0.49f, true, "Off"},
                          Case{level, 0.25f, true, "25.0 %"}, Case{level, 0.25f, false, "25.0"},
                          Case{unitless, 0.25f, true, "25.0"}})
        EXPECT_EQ(display.GetValueText(c.id, ParamValue(c.value), c.unit), c.text) << c.id << " " << c.value;

    const uint8_t bytes[2] = {1, 2};
    LogCapture log({"internal"});
    // The 0 then runs through the mapping like a normal value, which gives the lower end of the
    // range with its one decimal.
    EXPECT_EQ(display.GetValueText(level, ParamValue(bytes, 2), false), "0.0"); // data counts as 0
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "GetFloat called on a ParamValue containing data."));
}

// The shared build state: required components, connector sources and destinations, the
// item_list form, styles and list attributes.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
/// A controller whose items are given; only the item names are asked for.
class ItemController : public IParameterController
{
public:
    // The list given here drives the whole fake: its size is the item count, and an empty list
    // makes the parameter continuous.
    explicit ItemController(std::vector<std::string> items) : mItems(std::move(items)) {}
    std::int32_t GetParamId() const override { return 0; }
    float GetNormalizedValue() const override { return 0.0f; }
    float GetDefaultValue() const override { return 0.0f; }
    void SetValue(float, bool) override {}
    int GetItemCount() const override { return static_cast<int>(mItems.size()); }
    std::vector<std::string> GetItemNames() const override { return mItems; }
    // Discreteness follows from the items alone. With a, b, c this returns true; with an empty
    // list it returns false, which is what makes item_list refuse the parameter.
    bool IsDiscrete() const override { return !mItems.empty(); }
    int GetItemIndex() const override { return 0; }
    std::string GetName() const override { return {}; }
    std::string GetAltName() const override { return {}; }
    std::string GetValueText() const override { return {}; }
    // The interface returns a reference here, so the empty text has to be a member that lives as
    // long as the controller; a local would dangle. The mapper below is a member for the same
    // reason.
    const std::string& GetTextProperty() const override { return mText; }
    int GetIntProperty() const override { return 0; }
    int GetIntProperty2() const override { return 0; }
    const MappingTools::PotardMapper& GetMapping() const override { return mMapper; }
    bool IsData() const override { return false; }
    int GetDataSize() const override { return 0; }
    std::span<const std::uint8_t> GetDataView() const override { return {}; }
    std::string GetDataText() const override { return {}; }
    void SetData(std::span<const std::uint8_t>, bool) override {}
    bool SelectForMidiAssignment(bool, bool) override { return false; }
    void SetMidiAssignable(MidiAssignable*) override {}

private:
    std::vector<std::string> mItems;
    std::string mText;
    MappingTools::PotardMapper mMapper;
};

/// Parameter ids 1 ("Mode", items a, b, c) and 2 ("Gain", continuous); counts its controllers.
class FakeGenerator : public IParameterControllerGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t paramId, SmartComponent*,
                                                                    IViewControlled*) override
    {
        // Counted on every call, whatever the id, so a test can tell text that reached the
        // generator from text that was handed back before it.
        ++mCreated;
        // Every id other than 1 gets an empty list and is therefore not discrete.
        return std::make_unique<ItemController>(paramId == 1 ? std::vector<std::string>{"a", "b", "c"}
                                                             : std::vector<std::string>{});
    }
    void RebindParameterController(IParameterController&, std::int32_t, IViewControlled*) override {}
    int mCreated = 0;
};

/// An action that only receives.
class SlotsOnlyAction : public ISmartComponentListener, public Slots
{
public:
    SlotsOnlyAction() : ISmartComponentListener("receiver") {}
};

/// An action that only sends.
class SignalsOnlyAction : public ISmartComponentListener, public Signals
{
public:
    SignalsOnlyAction() : ISmartComponentListener("sender") {}
};

/// An action that sends and receives.
class FullAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    FullAction() : ISmartComponentListener("full") {}
};

// A separate type lets the typed lookup succeed for one component and fail for a plain
// SmartComponent.
class Knob : public SmartComponent
{
public:
    Knob() : SmartComponent("knob") {}
};

// GoogleTest builds a new fixture for each test, so the maps filled in one test are empty again in
// the next.
class SharedState : public ::testing::Test
{
protected:
    // Declared before the shared state so that JUCE is initialised first and shut down last;
    // members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SShared mShared;
};
} // namespace

TEST_F(SharedState, RequiredComponentsAndTheirTexts)
{
    SmartComponent plain("tuto_TextBox");
    Knob knob;
    // The maps take plain addresses of locals, so lookups are valid only while those locals are in
    // scope. The entry "gone" has a key but a null pointer and has to be reported just like a
    // missing key.
    mShared.mComponents = {{"tuto_TextBox", &plain}, {"knob", &knob}, {"gone", nullptr}};

    EXPECT_EQ(mShared.GetRequiredComponent("tuto_TextBox", "", ""), &plain);
    EXPECT_EQ(mShared.GetRequiredComponentAs<Knob>("knob", "", ""), &knob);
    struct Case
    {
        // Each call is stored rather than made, so that it throws inside ErrorOf and not while the
        // table is being built.
        std::function<void()> mCall;
        const char* mError;
        // The default serves the rows that fail in the untyped lookup. Only the wrong-type row
        // overrides it, because that error is raised by the typed lookup.
        const char* mSource = "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent";
    };
    // The rows show how the text is put together: a non-empty second argument becomes a bracketed
    // prefix, and a non-empty third one is appended after a space. Empty arguments leave no
    // brackets or trailing blank.
    const Case cases[] = {
        {[&] { mShared.GetRequiredComponent("missing", "", ""); }, "Mandatory component missing not found."},
        {[&] { mShared.GetRequiredComponent("gone", "gui-tuto.xml", ""); },
         "[gui-tuto.xml] Mandatory component gone not found."},
        {[&] { mShared.GetRequiredComponent("missing", "", "Check the file."); },
         "Mandatory component missing not found. Check the file."},
        {[&] { mShared.GetRequiredComponentAs<Knob>("tuto_TextBox", "calibrator", "Needs a knob."); },
         "[calibrator] Mandatory component tuto_TextBox has wrong type. Needs a knob.",
         "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponentAs"},
    };
    for (const Case& c : cases)
        ExpectLocatedText(ErrorOf(c.mCall), c.mError, c.mSource);

    // Here the complete what() text is compared, including the location that follows the message
    // without a space. The literal has to match to the last character, number included.
    try
    {
        mShared.GetRequiredComponent("missing", "", "");
        // Reached only if the lookup returns. It records a failure without throwing, so the rest
        // of the test still runs.
        ADD_FAILURE() << "no error";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "Mandatory component missing not found."
                                   "(Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent:194)");
    }
    try
    {
        mShared.GetRequiredComponentAs<Knob>("tuto_TextBox", "", "");
        ADD_FAILURE() << "no error";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "Mandatory component tuto_TextBox has wrong type."
                                   "(Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponentAs:167)");
    }
}

TEST_F(SharedState, SignalSourcesAndSlotDestinations)
{
    SmartComponent button("button");
    SlotsOnlyAction receiver;
    FullAction full;
    Signals memory;
    mShared.mComponents = {{"button", &button}};
    // The name "button" is also a component, and it points to a different object here, so the
    // result shows which map was asked first. The action "full" is reachable under two names.
    mShared.mActions = {{"receiver", &receiver}, {"full", &full}, {"button", &full}};
    mShared.mSampleMemories = {{"samples", &memory}};

    // A component wins over an action of the same name.
    EXPECT_EQ(mShared.GetSignalsByName("button"), static_cast<Signals*>(&button));
    // Signals and Slots are separate bases of one object, so the expected pointer is the matching
    // base part of the button.
    EXPECT_EQ(mShared.GetSlotsByName("button"), static_cast<Slots*>(&button));
    EXPECT_EQ(mShared.GetSignalsByName("full"), static_cast<Signals*>(&full));
    EXPECT_EQ(mShared.GetSlotsByName("receiver"), static_cast<Slots*>(&receiver));
    // The name is found, but the action has no Signals base. That gives its own error, distinct
    // from the one for an unknown name.
    ExpectLocatedText(ErrorOf([&] { mShared.GetSignalsByName("receiver"); }),
                      "Action 'receiver' can't send signals.", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    // A sample memory sends but never receives.
    EXPECT_EQ(mShared.GetSignalsByName("samples"), &memory);
    ExpectLocatedText(ErrorOf([&] { mShared.GetSlotsByName("samples"); }),
                      "'samples' not found in components and actions.",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    ExpectLocatedText(ErrorOf([&] { mShared.GetSignalsByName("nobody"); }),
                      "'nobody' not found in components and actions.",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");

    SignalsOnlyAction sender;
    mShared.mActions["sender"] = &sender;
    EXPECT_EQ(mShared.GetSignalsByName("sender"), static_cast<Signals*>(&sender));
    ExpectLocatedText(ErrorOf([&] { mShared.GetSlotsByName("sender"); }),
                      "Action 'sender' can't receive signals.", "jucecorvanelib/src/DeclarativeUI/UIBuilder");

    // A null entry counts as absent: the next map answers, or nothing does.
    mShared.mComponents["late"] = nullptr;
    // The component entry of this name is null, so both lookups must go on to the actions and find
    // this one.
    mShared.mActions["late"] = &full;
    // No component or sample memory shares this name, so the search ends with the not-found error.
    mShared.mActions["void"] = nullptr;
    EXPECT_EQ(mShared.GetSignalsByName("late"), static_cast<Signals*>(&full));
    EXPECT_EQ(mShared.GetSlotsByName("late"), static_cast<Slots*>(&full));
    ExpectLocatedText(ErrorOf([&] { mShared.GetSignalsByName("void"); }),
                      "'void' not found in components and actions.", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    ExpectLocatedText(ErrorOf([&] { mShared.GetSlotsByName("void"); }),
                      "'void' not found in components and actions.", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}

TEST_F(SharedState, ItemListNeedsAGeneratorAndADiscreteParameter)
{
    std::map<std::string, int32_t> ids{{"Mode", 1}, {"Gain", 2}};
    // Stands in for the lookup from parameter name to id: "Mode" gives 1, "Gain" gives 2 and any
    // other name -1. It captures the id map by reference, so that map must outlive every
    // substitution.
    mShared.mParamIdResolver = [&](const std::string& component, const std::string& name, bool&)
    {
        // Checked on each call: item_list has to ask for its parameter under this component name.
        EXPECT_EQ(component, "with");
        return ids.count(name) != 0 ? ids.at(name) : -1;
    };
    mShared.mParsedConstantReferences = true;
    mShared.mStringConstants = {{"P", "Mode"}};

    // Without a generator the text stays as substituted.
    EXPECT_EQ(mShared.SubstituteConstants("item_list(${P})"), "item_list(Mode)");

    FakeGenerator generator;
    mShared.mParameterControllerGenerator = &generator;
    // The constant is replaced first, so ${P} becomes Mode, which resolves to id 1. The three item
    // names are then joined with commas and no blanks.
    EXPECT_EQ(mShared.SubstituteConstants("item_list(${P})"), "a,b,c");
    // Without a closing bracket the form is not evaluated: the text comes back unchanged, with or
    // without a name in it.
    EXPECT_EQ(mShared.SubstituteConstants("item_list("), "item_list(");
    EXPECT_EQ(mShared.SubstituteConstants("item_list(Mode"), "item_list(Mode");
    // Gain resolves to id 2, whose controller has no items. The error can only be raised once that
    // controller exists, so this call counts as a creation too.
    ExpectLocatedText(ErrorOf([&] { mShared.SubstituteConstants("item_list(Gain)"); }),
                      "item_list(param) needs a discrete parameter. Gain is not discrete.",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    // One controller for Mode and one for Gain. The call made before the generator was set and the
    // two unclosed forms add none.
    EXPECT_EQ(generator.mCreated, 2);
}

TEST_F(SharedState, StylesAndListAttributes)
{
    XmlFixture xml(R"(<root>
        <e predefined-style="${S}" list="a,,b," mixed="${L},c" colours="#FF0000;red" bad="#FF0000;nocolour"/>
        <plain/>
        <unknown predefined-style="missing"/>
        <raw predefined-style="${S}"/>
        <style list="from style"/>
    </root>)");
    // The style map stores this node's address, so the XML fixture has to stay alive while styles
    // are looked up.
    const XmlNode* style = xml.Child("style");
    mShared.mParsedConstantReferences = true;
    mShared.mStringConstants = {{"S", "panel"}, {"L", "a;b"}};
    mShared.mPredefinedStyles = {{"panel", style}};

    // A null node and a node without the style attribute both mean "no style" and give null; only
    // a name that is not in the map is an error.
    EXPECT_EQ(mShared.GetStyleNode(nullptr), nullptr);
    EXPECT_EQ(mShared.GetStyleNode(xml.Child("plain")), nullptr);
    // The attribute holds ${S}, which becomes "panel" before the map is searched.
    EXPECT_EQ(mShared.GetStyleNode(xml.Child("e")), style);
    ExpectLocatedText(ErrorOf([&] { mShared.GetStyleNode(xml.Child("unknown")); }),
                      "Style missing not existing", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    // The free lookup takes the raw value.
    const XmlAttribute* raw = xml.Child("raw")->first_attribute("predefined-style");
    EXPECT_EQ(GetPredefinedStyleNode(nullptr, mShared.mPredefinedStyles), nullptr);
    // No constants are replaced on this path, so the literal ${S} is the key that is searched and
    // the name shown in the error.
    ExpectLocatedText(ErrorOf([&] { GetPredefinedStyleNode(raw, mShared.mPredefinedStyles); }),
                      "Style ${S} not existing", "jucecorvanelib/src/DeclarativeUI/UIBuilder");

    // Empty pieces are dropped: "a,,b," gives a and b, with nothing for the doubled or the
    // trailing comma. The node's own list also wins over the one in the style.
    EXPECT_EQ(mShared.GetStringListAttribute("list", xml.Child("e"), style, ","),
              (std::vector<std::string>{"a", "b"}));
    // The node has no such attribute, so the style supplies it. The value contains no comma and
    // stays one entry, inner blank included.
    EXPECT_EQ(mShared.GetStringListAttribute("list", xml.Child("plain"), style, ","),
              (std::vector<std::string>{"from style"}));
    // Missing from both the node and the style, the attribute gives an empty list and not an
    // error.
    EXPECT_TRUE(mShared.GetStringListAttribute("none", xml.Child("e"), style, ",").empty());
    // Constants first, then a cut at each character of the separator set.
    EXPECT_EQ(mShared.GetStringListAttribute("mixed", xml.Child("e"), nullptr, ";,"),
              (std::vector<std::string>{"a", "b", "c"}));
    // Hex and named colours may be mixed. Six hex digits give an opaque colour, so #FF0000 and red
    // both end as 0xFFFF0000. The style may be null.
    EXPECT_EQ(mShared.GetColourListAttribute("colours", xml.Child("e"), nullptr, ";"),
              (std::vector<juce::Colour>{juce::Colour(0xFFFF0000), juce::Colour(0xFFFF0000)}));
    // One unreadable entry fails the whole call, although the first entry is valid. Only the fact
    // that an error occurs is checked, not its text.
    EXPECT_NE(ErrorOf([&] { mShared.GetColourListAttribute("bad", xml.Child("e"), nullptr, ";"); }),
              "no error");
}

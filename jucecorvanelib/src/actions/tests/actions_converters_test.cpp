// The discrete converters built by the real builder: what an index emits for each value type,
// the child table's slots, the constant converter's single emission, the parameter converter
// over the test parameters, and the refused documents.

#include "jucecorvanelib/src/actions/DiscreteParamConverter.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/RecorderAction.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::RecorderAction;
using Calls = std::vector<std::string>;

namespace
{

// The documents below spell this id as the literal 110 and its successor as 111, so a change here
// must be made in those strings too.
constexpr std::int32_t kSwitchId = 110; ///< two items in the test table

/// Recorder "r", then `actions`, with the string constants `constants`; the table gains a two-item
/// parameter and a one-item one after it.
bool BuildConverters(PagesGui& gui, const std::string& actions,
                     const std::map<std::string, std::string>& constants = {})
{
    // The component part stays empty, because these tests look only at actions. The lambda
    // supplies what the document text refers to by name or number: the recorder tag, the two
    // parameter rows and the constants.
    return gui.Build("", R"(<recorder title="r"/>)" + actions,
                     [&](WidgetTestBuilder& builder)
                     {
                         builder.AddActionCreators({{"recorder", &RecorderAction::Create}});
                         // The row starts at 1.0, the second of its two items. The parameter
                         // converter tests count on that: what they see emitted after loading is
                         // item 1, not item 0.
                         builder.mTable.mRows[kSwitchId] = {FakeParameter::Kind::Discrete, "Switch", 2, 1.0f, 0.0f, {}};
                         // The start value 0.7 is deliberately not zero, so a later check for 0.0
                         // proves that the slot wrote the parameter.
                         builder.mTable.mRows[kSwitchId + 1] = {FakeParameter::Kind::Discrete, "Single", 1, 0.7f, 0.0f, {}};
                         // A name that is already in the shared table is overwritten. With the
                         // default empty map nothing is touched.
                         for (const auto& [name, value] : constants)
                             builder.GetShared().mStringConstants[name] = value;
                     });
}

// The title is always "k", which is how the tests look the converter up and what the expected
// error texts contain. A test that needs a second converter writes its tag out with another title.
// Attributes and children are pasted in unescaped, so the caller supplies valid markup.
std::string Converter(const std::string& attributes, const std::string& children,
                      const std::string& tag = "discrete_signal_converter")
{
    return "<" + tag + R"( title="k" )" + attributes + ">" + children + "</" + tag + ">";
}

// Ints({10, 20}) gives two child elements, int="10" then int="20". Their order is the index order
// that Convert uses.
std::string Ints(std::initializer_list<int> values)
{
    std::string children;
    for (const int v : values)
        children += R"(<child int=")" + std::to_string(v) + R"("/>)";
    return children;
}

TEST(DiscreteConverters, AnIndexEmitsItsChildsValue)
{
    PagesGui gui;
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" dest="r" slot="Int")", Ints({10, 20, 30}))))
        << gui.Error();
    auto& converter = gui.Action<DiscreteSignalConverter>("k");
    auto& r = gui.Action<RecorderAction>("r");
    // With three children the valid indices are 0 to 2. Index 1 emits 20, while 3, the first one
    // past the end, and -1 are dropped without an emission.
    for (const int index : {1, 3, -1})
        PagesGui::CallSlot<void(int)>(converter, "Convert", index);
    EXPECT_EQ(r.Take(), Calls{"Int(20)"});
    // ConvertVoid goes through the children in document order. The list compared next holds only
    // this run, because Take also empties the recorder; the earlier Int(20) is gone.
    PagesGui::CallSlot<void()>(converter, "ConvertVoid");
    EXPECT_EQ(r.Take(), (Calls{"Int(10)", "Int(20)", "Int(30)"}));

    PagesGui::CallSlot<void(int)>(converter, "SetDisabled", 1);
    PagesGui::CallSlot<void()>(converter, "ConvertVoid");
    EXPECT_TRUE(r.Take().empty());
    // The converter is still disabled here, so the single Int(10) below shows both that -5 enabled
    // it again and that the disabled ConvertVoid left nothing queued.
    PagesGui::CallSlot<void(int)>(converter, "SetDisabled", -5);
    PagesGui::CallSlot<void(int)>(converter, "Convert", 0);
    EXPECT_EQ(r.Take(), Calls{"Int(10)"}) << "a negative argument enables";
}

TEST(DiscreteConverters, EachValueTypeEmitsOnItsOwnSignal)
{
    // One row per value type: the type attribute, the recorder slot that matches its signature,
    // the child's attributes and the call the recorder should note. A null expected text selects
    // the separate gradient comparison in the loop.
    struct Case
    {
        const char* type;
        const char* slot;
        std::string child;
        const char* expected;
    };
    // Colours leave as text with eight hex digits, alpha first: the six-digit #FF0000 gains an
    // opaque alpha and arrives as FFFF0000. Types with several values need one attribute for each,
    // and these become the arguments in the same order.
    const Case cases[] = {
        {"string", "Text", R"(string="Hello")", "Text(Hello)"},
        {"color", "Text", R"(color="#FF0000")", "Text(FFFF0000)"},
        {"double", "Double", R"(double="1.5")", "Double(1.5)"},
        {"string_int", "TextInt", R"(string="s" int="3")", "TextInt(s,3)"},
        {"int_int", "IntInt", R"(int1="3" int2="4")", "IntInt(3,4)"},
        {"int_int_int", "IntIntInt", R"(int1="3" int2="4" int3="5")", "IntIntInt(3,4,5)"},
        {"double_double", "DoubleDouble", R"(double1="0.5" double2="2")", "DoubleDouble(0.5,2)"},
        {"gradient", "Text", R"(gradient="0,#FF0000;1,#0000FF")", nullptr},
    };
    for (const Case& c : cases)
    {
        // Each case builds its own GUI, since every converter made by the helper carries the same
        // title.
        PagesGui gui;
        ASSERT_TRUE(BuildConverters(gui, Converter(R"(type=")" + std::string(c.type) + R"(" dest="r" slot=")" +
                                                       c.slot + R"(")",
                                                   "<child " + c.child + "/>")))
            << c.type << ": " << gui.Error();
        PagesGui::CallSlot<void(int)>(gui.Action<DiscreteSignalConverter>("k"), "Convert", 0);
        const Calls calls = gui.Action<RecorderAction>("r").Take();
        // This has to be an ASSERT: front() on an empty vector is undefined, so the test must stop
        // here when nothing was emitted.
        ASSERT_EQ(calls.size(), 1u) << c.type;
        // The gradient does not come back as written. "0,#FF0000;1,#0000FF" returns with six
        // decimals for each position and eight hex digits for each colour.
        if (c.expected != nullptr)
            EXPECT_EQ(calls.front(), c.expected) << c.type;
        else
            EXPECT_EQ(calls.front(), "Text(0.000000,FFFF0000;1.000000,FF0000FF)") << "the canonical gradient text";
    }
}

// Without children there is no table to look into, so the index is turned into text with no range
// check, and even -1 is emitted. The disabled flag set first does not hold back this path, unlike
// the one with children.
TEST(DiscreteConverters, AStringConverterWithoutChildrenEmitsTheIndexItself)
{
    PagesGui gui;
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="string" dest="r" slot="Text")", ""))) << gui.Error();
    auto& converter = gui.Action<DiscreteSignalConverter>("k");
    PagesGui::CallSlot<void(int)>(converter, "SetDisabled", 1);
    PagesGui::CallSlot<void(int)>(converter, "Convert", 7);
    PagesGui::CallSlot<void(int)>(converter, "Convert", -1);
    EXPECT_EQ(gui.Action<RecorderAction>("r").Take(), (Calls{"Text(7)", "Text(-1)"}));
}

TEST(DiscreteConverters, IgnoredChildrenAndChangedValues)
{
    // The capture is created before the GUI so that it is in place for everything the converter
    // logs to "gui".
    LogCapture log({"gui"});
    PagesGui gui;
    // Both converters send to the same recorder, but each emits only when its own slot is called,
    // so the calls can be told apart by order. The middle child of "k" is ignored: it carries no
    // value and ConvertVoid passes over it.
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="string" dest="r" slot="Text")",
                                               R"(<child string="a"/><child ignore="1"/><child string="c"/>)") +
                                         R"(<discrete_signal_converter title="col" type="color" dest="r" slot="Text">)"
                                         R"(<child color="#00FF00"/></discrete_signal_converter>)"))
        << gui.Error();
    auto& converter = gui.Action<DiscreteSignalConverter>("k");
    auto& r = gui.Action<RecorderAction>("r");
    PagesGui::CallSlot<void()>(converter, "ConvertVoid");
    EXPECT_EQ(r.Take(), (Calls{"Text(a)", "Text(c)"}));

    PagesGui::CallSlot<void(const std::string&, int)>(converter, "ChangeChildValue", std::string("new"), 0);
    // The table has three children, so 3 is the first index past the end. The call logs an error
    // and leaves the table alone, which the ConvertVoid below confirms: only child 0 has changed.
    PagesGui::CallSlot<void(const std::string&, int)>(converter, "ChangeChildValue", std::string("far"), 3);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Discrete converter k: no child at index 3"));
    PagesGui::CallSlot<void()>(converter, "ConvertVoid");
    EXPECT_EQ(r.Take(), (Calls{"Text(new)", "Text(c)"}));

    auto& colour = gui.Action<DiscreteSignalConverter>("col");
    // A colour in the document is parsed and written out again, but a value given through this
    // slot replaces the stored text directly, so even text that is no colour is emitted.
    PagesGui::CallSlot<void(const std::string&, int)>(colour, "ChangeChildValue", std::string("not a colour"), 0);
    PagesGui::CallSlot<void(int)>(colour, "Convert", 0);
    EXPECT_EQ(r.Take(), Calls{"Text(not a colour)"}) << "kept as given, unparsed";
}

TEST(DiscreteConverters, AnInputWithoutArgumentsConvertsEveryChild)
{
    PagesGui gui;
    // The recorder is both source and destination here. The signature of the source signal decides
    // what happens: VoidOut has no argument and runs through all the children of "k", while IntOut
    // passes its argument as the index for "k2".
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" src="r" signal="VoidOut" dest="r" slot="Int")",
                                               Ints({1, 2})) +
                                         R"(<discrete_signal_converter title="k2" type="int" src="r" signal="IntOut")"
                                         R"( dest="r" slot="Int">)" +
                                         Ints({5, 6}) + "</discrete_signal_converter>"))
        << gui.Error();
    auto& r = gui.Action<RecorderAction>("r");
    r.mVoidOut();
    EXPECT_EQ(r.Take(), (Calls{"Int(1)", "Int(2)"}));
    // Only "k2" listens to IntOut, so index 1 picks its second child, 6, and "k" stays silent.
    r.mIntOut(1);
    EXPECT_EQ(r.Take(), Calls{"Int(6)"});
}

TEST(DiscreteConverters, AConstantConverterEmitsOnceWhenItsOutputIsConnected)
{
    const std::string four = Ints({10, 20, 30, 40});
    PagesGui gui;
    // No slot is called in this test. The value at index 2, counted from zero, is already in the
    // recorder when the build returns.
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" constant="2" dest="r" slot="Int")", four,
                                               "discrete_constant_converter")))
        << gui.Error();
    EXPECT_EQ(gui.Action<RecorderAction>("r").Take(), Calls{"Int(30)"});

    // A constant equal to the number of children is accepted but emits nothing: with four
    // children, 4 builds and stays silent. The refused documents below show the next step, where 2
    // with a single child stops the build.
    PagesGui last;
    ASSERT_TRUE(BuildConverters(last, Converter(R"(type="int" constant="4" dest="r" slot="Int")", four,
                                                "discrete_constant_converter")))
        << last.Error();
    EXPECT_TRUE(last.Action<RecorderAction>("r").Take().empty());
}

TEST(DiscreteConverters, AColourConverterRepaintsAPanelsBackground)
{
    PagesGui gui;
    // This calls Build directly because the destination is a component and no recorder is needed.
    // The eight-digit bg-color has its alpha first, so #FF0000FF is opaque blue, a colour that
    // neither child has.
    ASSERT_TRUE(gui.Build(R"(<smartcomponent title="panel" x="0" y="0" w="20" h="20" bg-color="#FF0000FF"/>)",
                          Converter(R"(type="color" dest="panel" slot="SetBackgroundColor")",
                                    R"(<child color="#FF0000"/><child color="#00FF00"/>)")))
        << gui.Error();
    SmartComponent& panel = gui.Component("panel");
    // Each call paints the whole panel into a new, cleared image, so no pixel from an earlier call
    // can survive. The sampled point (10, 10) lies inside the 20 by 20 panel; a smaller panel
    // would need another point.
    const auto centre = [&panel]
    {
        juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
        return image.getPixelAt(10, 10);
    };
    // Still the blue from the document: connecting the converter does not emit, and the background
    // changes only when Convert is called.
    EXPECT_EQ(centre(), juce::Colour(0xFF0000FFu));
    PagesGui::CallSlot<void(int)>(gui.Action<DiscreteSignalConverter>("k"), "Convert", 1);
    EXPECT_EQ(centre(), juce::Colour(0xFF00FF00u));
}

// Any converter makes the output signal of any type on request, and of no other name; the
// integer table takes new values by index as the text and colour tables do.
TEST(DiscreteConverters, SignalsOfEveryTypeAndTheChildValueSlotsByType)
{
    PagesGui gui;
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" dest="r" slot="Int")", Ints({1, 2})))) << gui.Error();
    auto& converter = gui.Action<DiscreteSignalConverter>("k");
    // The loop relies on the enum values being contiguous, with string first and gradient last. A
    // type added outside that range would not be tested.
    for (int type = e_converter_string; type <= e_converter_gradient; ++type)
        EXPECT_TRUE(converter.CreateSignal(DiscreteSignalConverter::GetSignalName(static_cast<ConverterValueType>(type))))
            << type;
    // "Convert" is the name of a slot, not of an output signal, so asking for it as a signal is
    // refused.
    EXPECT_FALSE(converter.CreateSignal("Convert"));

    // The new value comes first and the index second: child 1 goes from 2 to 9.
    PagesGui::CallSlot<void(int, int)>(converter, "ChangeChildValue", 9, 1);
    PagesGui::CallSlot<void(int)>(converter, "Convert", 1);
    EXPECT_EQ(gui.Action<RecorderAction>("r").Take(), Calls{"Int(9)"});

    struct Case
    {
        const char* type;
        const char* child;
        bool hasSlot;
    };
    // ChangeChildValue is offered for text, colour and integer tables only. For the double and
    // int_int types GetSlot returns false, so a document cannot connect to it there.
    for (const Case& c : {Case{"string", R"(string="a")", true}, Case{"color", R"(color="#FF0000")", true},
                          Case{"int", R"(int="1")", true}, Case{"double", R"(double="1")", false},
                          Case{"int_int", R"(int1="1" int2="2")", false}})
    {
        PagesGui typed;
        ASSERT_TRUE(BuildConverters(typed, Converter(std::string(R"(type=")") + c.type + "\"", std::string("<child ") + c.child + "/>")))
            << c.type << ": " << typed.Error();
        SignalSlotEntry entry;
        EXPECT_EQ(typed.Action<DiscreteSignalConverter>("k").GetSlot("ChangeChildValue", entry), c.hasSlot) << c.type;
    }
}

TEST(DiscreteConverters, RefusedDocumentsStopTheBuildWithTheirText)
{
    // The error is a part of the message to look for, not the whole of it.
    struct Case
    {
        const char* what;
        std::string actions;
        std::string error;
    };
    // Some cases turn on a detail. Type names are case-sensitive: "Int" is refused where "int"
    // works. An ignored child may carry no value of its converter's type. 3000000000 is above
    // 2147483647, the largest 32-bit signed integer. Parameter 110 has two items, so three
    // children do not match it, whereas no children at all is allowed, as the parameter converter
    // tests show.
    const Case cases[] = {
        {"no type", Converter("", ""), "Attribute (type) required not defined"},
        {"an unknown type", Converter(R"(type="float")", ""), "[discrete_signal_converter] Unknown type float"},
        {"an unknown type of a parameter converter", Converter(R"(type="Int" param="110")", "", "discrete_param_converter"),
         "[discrete_param_converter] Unknown type Int"},
        {"an ignored child with a value", Converter(R"(type="int")", R"(<child ignore="1" int="3"/>)"),
         "[discrete_signal_converter] ignored child can't have a value.k"},
        {"an ignored child with a text", Converter(R"(type="string")", R"(<child ignore="1" string="a"/>)"),
         "[discrete_signal_converter] ignored child can't have a value.k"},
        {"an ignored child with a colour", Converter(R"(type="color")", R"(<child ignore="1" color="#FF0000"/>)"),
         "[discrete_signal_converter] ignored child can't have a value.k"},
        {"a constant converter without its constant", Converter(R"(type="int")", Ints({1}), "discrete_constant_converter"),
         "Attribute (constant) required not defined"},
        {"a child without its value", Converter(R"(type="int_int")", R"(<child int1="3"/>)"),
         "Attribute (int2) required not defined"},
        {"an integer too big", Converter(R"(type="int")", R"(<child int="3000000000"/>)"), "too big"},
        {"a negative constant", Converter(R"(type="int" constant="-1")", Ints({1}), "discrete_constant_converter"),
         "k: attribute constant must be positive."},
        {"a constant past the children", Converter(R"(type="int" constant="2")", Ints({1}), "discrete_constant_converter"),
         "too big"},
        {"an unknown source signal", Converter(R"(type="int" src="r" signal="Nope")", ""),
         "this signal is not registered: Nope"},
        {"a source of another signature", Converter(R"(type="int" src="r" signal="PairOut")", ""),
         "Cannot connect signal PairOut from component (r) to discrete converter (k)"},
        {"a destination without the slot", Converter(R"(type="int" dest="r" slot="Missing")", ""),
         "Cannot connect discrete converter (k) to slot Missing for component (r)"},
        {"a parameter without items", Converter(R"(type="int" param="100")", "", "discrete_param_converter"),
         "IViewControlled - The parameter Gain(attached to None) should be discrete but isn't, maybe you forgot to "
         "assign an item list for this parameter."},
        {"a child count other than the items",
         Converter(R"(type="int" param="110")", Ints({1, 2, 3}), "discrete_param_converter"),
         "IViewControlled - The parameter Switch(attached to None) have 2 discrete values but this not match to the "
         "component nb values (3)"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(BuildConverters(gui, c.actions)) << c.what;
        // The case's name and the full message are printed on failure, so a changed text can be
        // read directly from the output.
        EXPECT_NE(gui.Error().find(c.error), std::string::npos) << c.what << ": " << gui.Error();
    }
}

// This checks a selection of the refusals again, now together with the place that the error
// reports. Moving a throw to another source file, or renaming the function named below, changes
// the expected location even when the message stays the same.
TEST(DiscreteConverters, RefusalsCarryTheLocationOfTheirThrower)
{
    struct Case
    {
        const char* what;
        std::string actions;
        std::string error;
        std::string location;
    };
    const std::string unit = "actions/DiscreteParamConverter";
    const std::string builder = "DeclarativeUI/UIBuilder";
    // Most locations are part of a source path. The unknown type is the exception: it is expected
    // under the qualified name of the function that rejects it. Failed connections are reported
    // from the builder, not from the converter.
    const Case cases[] = {
        {"no type", Converter("", ""), "Attribute (type) required not defined", unit},
        {"no type on a parameter converter", Converter(R"(param="110")", "", "discrete_param_converter"),
         "Attribute (type) required not defined", unit},
        {"an unknown type", Converter(R"(type="float")", ""), "[discrete_signal_converter] Unknown type float",
         "Corvane::JuceCorvaneLib::DiscreteSignalConverter::GetTypeAndChildrenInfo"},
        {"a constant converter without its constant", Converter(R"(type="int")", Ints({1}), "discrete_constant_converter"),
         "Attribute (constant) required not defined", unit},
        {"a negative constant", Converter(R"(type="int" constant="-1")", Ints({1}), "discrete_constant_converter"),
         "k: attribute constant must be positive.", unit},
        {"an unknown source signal", Converter(R"(type="int" src="r" signal="Nope")", ""),
         "this signal is not registered: Nope", "DeclarativeUI/Signals"},
        {"a source of another signature", Converter(R"(type="int" src="r" signal="PairOut")", ""),
         "Cannot connect signal PairOut from component (r) to discrete converter (k)", builder},
        {"a destination without the slot", Converter(R"(type="int" dest="r" slot="Missing")", ""),
         "Cannot connect discrete converter (k) to slot Missing for component (r)", builder},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(BuildConverters(gui, c.actions)) << c.what;
        // The check below takes no message of its own, so the trace is what names the failing
        // case.
        SCOPED_TRACE(c.what);
        ExpectLocatedText(gui.Error(), c.error, c.location);
    }
}

TEST(DiscreteParamConverters, TheParametersItemIsConvertedOnEveryChangeAndAfterLoading)
{
    PagesGui gui;
    // There are no children, so the parameter's own item names serve as the text: value 1.0 gives
    // item1 and value 0.0 gives item0.
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="string" param="110" dest="r" slot="Text")", "",
                                               "discrete_param_converter")))
        << gui.Error();
    auto& converter = gui.Action<DiscreteParamConverter>("k");
    auto& r = gui.Action<RecorderAction>("r");
    EXPECT_EQ(r.Take(), Calls{"Text(item1)"}) << "the item names without children; once the GUI is loaded";
    // The parameter is changed in the table, not through the converter, so the emission that
    // follows comes from the converter watching its parameter.
    gui.Builder().mTable.SetValue(kSwitchId, 0.0f);
    EXPECT_EQ(r.Take(), Calls{"Text(item0)"});

    // This slot carries the item in its name and takes no argument, so a signal without arguments
    // can select an item. The stored value is normalised: for two items, item 1 is 1.0 and item 0
    // is 0.0.
    PagesGui::CallSlot<void()>(converter, "SetParamValue_1");
    EXPECT_EQ(gui.Builder().mTable.Find(kSwitchId)->mValue, 1.0f);
    PagesGui::CallSlot<void(int)>(converter, "SetParamValue", 0);
    EXPECT_EQ(gui.Builder().mTable.Find(kSwitchId)->mValue, 0.0f);
    // The two writes above may have emitted too. Their calls are thrown away so that the empty
    // check at the end speaks only for the rejected index.
    r.Take();
    PagesGui::CallSlot<void(int)>(converter, "SetParamValue", 2);
    EXPECT_EQ(gui.Builder().mTable.Find(kSwitchId)->mValue, 0.0f) << "no third item";
    EXPECT_TRUE(r.Take().empty());
}

// An integer converter without children emits the item index; a one-item parameter is set to 0.
TEST(DiscreteParamConverters, AnIntegerConverterWithoutChildrenEmitsTheItem)
{
    PagesGui gui;
    // The second converter has no destination, so the recorder hears only the one on parameter
    // 110.
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" param="110" dest="r" slot="Int")", "", "discrete_param_converter") +
                                         R"(<discrete_param_converter title="one" type="int" param="111"/>)"))
        << gui.Error();
    EXPECT_EQ(gui.Action<RecorderAction>("r").Take(), Calls{"Int(1)"});
    gui.Builder().mTable.SetValue(kSwitchId, 0.0f);
    EXPECT_EQ(gui.Action<RecorderAction>("r").Take(), Calls{"Int(0)"});

    // With one item, dividing the index by the item count less one would be zero by zero, so this
    // case needs its own result. The value goes from its start of 0.7 to exactly 0.0.
    PagesGui::CallSlot<void(int)>(gui.Action<DiscreteParamConverter>("one"), "SetParamValue", 0);
    EXPECT_EQ(gui.Builder().mTable.Find(111)->mValue, 0.0f);
}

TEST(DiscreteParamConverters, WithoutSignalOnChangeOnlyTheSlotEmits)
{
    PagesGui gui;
    ASSERT_TRUE(BuildConverters(gui, Converter(R"(type="int" param="110" signal_on_param_changed="0" dest="r" slot="Int")",
                                               "", "discrete_param_converter")))
        << gui.Error();
    auto& r = gui.Action<RecorderAction>("r");
    // The recorder is not emptied between the build and this change, so the one empty check covers
    // both the emission after loading and the one on change.
    gui.Builder().mTable.SetValue(kSwitchId, 0.0f);
    EXPECT_TRUE(r.Take().empty()) << "not even after loading";
    // The slot converts the parameter's value at the time of the call: 0, as just set, and not the
    // 1 it had when the GUI was loaded.
    PagesGui::CallSlot<void()>(gui.Action<DiscreteParamConverter>("k"), "ConvertAndSignalParam");
    EXPECT_EQ(r.Take(), Calls{"Int(0)"});
}

// "type" and "signal_on_param_changed" may be given through string constants (this document uses the
// older substitution, where a constant's name stands for its value).
TEST(DiscreteParamConverters, TheTypeAndTheSignalFlagMayBeConstants)
{
    PagesGui gui;
    // TYPE_NAME becomes "int" and SIGNAL_FLAG becomes "false", so the flag accepts the word as
    // well as the "0" used in the test above. If the type were not substituted, the build would
    // fail on an unknown type.
    ASSERT_TRUE(BuildConverters(gui,
                                Converter(R"(type="TYPE_NAME" param="110" signal_on_param_changed="SIGNAL_FLAG" dest="r" slot="Int")",
                                          "", "discrete_param_converter"),
                                {{"TYPE_NAME", "int"}, {"SIGNAL_FLAG", "false"}}))
        << gui.Error();
    auto& r = gui.Action<RecorderAction>("r");
    // Without this change the parameter would stay at item 1. Moving it gives the converter a
    // reason to emit, so the silence checked next means something.
    gui.Builder().mTable.SetValue(kSwitchId, 0.0f);
    EXPECT_TRUE(r.Take().empty()) << "the constant turned the signal off";
    PagesGui::CallSlot<void()>(gui.Action<DiscreteParamConverter>("k"), "ConvertAndSignalParam");
    EXPECT_EQ(r.Take(), Calls{"Int(0)"}) << "an int converter";
}

} // namespace

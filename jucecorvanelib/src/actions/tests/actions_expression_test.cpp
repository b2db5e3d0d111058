// Expressions built from their XML elements over fake parameters: reading, types and
// truncation, variables and change detection, parameter kinds, argument sources, references
// between expressions, faults, and a widget coloured by a result.

#include "jucecorvanelib/src/actions/Expression.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Gives a test its own fakes and the shortcuts for the usual path: build an expression from XML,
// connect a recorder to its "Result" signal, load, then change parameters or call slots and
// compare the recorded results as text. Creation and loading are separate steps, and many tests
// depend on which of the two raises a fault or emits a value.
class ExpressionTest : public ::testing::Test
{
protected:
    // Creation only reads the XML. Parameter values, references and the first evaluation wait for
    // loading, so a test that expects a result must load afterwards.
    Expression& Add(const std::string& xml) { return mFixture.Add<Expression>(xml, &Expression::Create); }
    /// The message of the fault that creating (and, when asked, loading) `xml` raises.
    std::string Fault(const std::string& xml, bool load = false)
    {
        return ErrorOf(
            [&]
            {
                Add(xml);
                if (load)
                    mFixture.LoadAll();
            });
    }
    /// An expression whose results are recorded from the start.
    Expression& Recorded(const std::string& xml, EmissionRecorder& recorder)
    {
        // The recorder is connected between creation and loading because loading already emits the
        // first result; connecting later would lose it.
        Expression& expression = Add(xml);
        recorder.Connect(expression, "Result");
        return expression;
    }
    // Signature has to be spelled out by the caller, since it selects the slot's exact function
    // type, while Args are deduced. The helper returns void because ASSERT_TRUE needs that, and a
    // failed assertion leaves only this helper: the calling test runs on.
    template <class Signature, class... Args>
    void Call(Expression& expression, const std::string& slot, Args... args)
    {
        ASSERT_TRUE(CallSlot<Signature>(expression, slot, args...)) << slot;
    }

    // Must stay above mFixture: members are destroyed in reverse order, so JUCE is still
    // initialised while the fixture and its contents are torn down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ActionsFixture mFixture;
};

// Checks what each type makes of the same kind of arithmetic result. Division is real, so 7/2
// gives 3.5; an int drops the fraction toward zero, so 0-3.5 gives -3 and not -4.
TEST_F(ExpressionTest, ResultsFollowTheTypeWithTruncationTowardZero)
{
    struct Case
    {
        const char* type;
        const char* formula;
        const char* result;
    };
    // A bool is 1 for any of the positive results, even 0.5 that would truncate to 0, and 0 for
    // zero or a negative one. An int result that does not fit, here 4294967294, and the NaN of 0/0
    // both come out as the lowest int.
    const Case cases[] = {
        {"int", "3.5", "3"},
        {"int", "0-3.5", "-3"},
        {"bool", "0.5", "1"},
        {"bool", "0", "0"},
        {"bool", "0-2", "0"},
        {"double", "7/2", "3.500000"},
        {"int", "2147483647*2", "-2147483648"},
        {"int", "0/0", "-2147483648"},
        {"string", "a${x}b", "a1.000000b"},
    };
    for (const Case& c : cases)
    {
        // Each row reuses the title 'e', so it gets its own fixture instead of sharing mFixture.
        // The child x is used by the string row alone, where the double 1 is written with six
        // decimals.
        ActionsFixture fixture;
        Expression& expression =
            fixture.Add<Expression>(std::string("<expression title='e' type='") + c.type + "' evaluate='" +
                                        c.formula + "'><x type='double' default='1'/></expression>",
                                    &Expression::Create);
        EmissionRecorder recorder;
        recorder.Connect(expression, "Result");
        fixture.LoadAll();
        // Comparing the whole vector also proves that loading evaluates exactly once.
        EXPECT_EQ(recorder.values, std::vector<std::string>{c.result}) << c.type << " " << c.formula;
    }
}

// Every fault here is raised by creation alone, since nothing is loaded. A bad formula is not
// among them: it shows up only on evaluation, as EvaluationFaultsAreLoggedEachTimeAndEmitNothing
// checks.
TEST_F(ExpressionTest, ReadingFaults)
{
    struct Case
    {
        const char* xml;
        const char* fault;
        const char* source;
        int line = 0; ///< 0: the thrower's line is not fixed
    };
    const char* const kUnit = "jucecorvanelib/src/actions/Expression";
    const char* const kReader = "jucecorvanelib\\src\\Utils/XMLUtils"; // the required-attribute reader
    const char* const kCreate = "Corvane::JuceCorvaneLib::Expression::Create";
    const char* const kConstructor = "Corvane::JuceCorvaneLib::Expression::Expression";
    // Type names are case-sensitive, for the expression (Double) and for a child argument (Int).
    // Attributes such as g and x become arguments, so their names must be unique among the
    // attributes and the children. An unknown dest fails at once, unlike an unknown src of an
    // argument, which is left pending until loading.
    const Case cases[] = {
        {"<expression title='e' type='Double' evaluate='1'/>", "[Expression] Invalid type Double", kCreate},
        {"<expression title='e' type='int'/>", "Attribute (evaluate) required not defined", kReader, 96},
        {"<expression title='e' evaluate='1'/>", "Attribute (type) required not defined", kReader, 96},
        {"<expression title='e' type='int' evaluate='1' g='normVal(Nope)'/>",
         "[Expression] Unknown parameter in attributenormVal(Nope)", kCreate},
        {"<expression title='e' type='string' evaluate='1' g='dataVal(Gain)'/>",
         "[Expression] Parameter g has been defined as a data but is not actually a data.", kConstructor},
        {"<expression title='e' type='int' evaluate='1' g='mappedVal(Label)'/>",
         "[Expression] Parameter g has been not defined as a data but is actually a data.", kConstructor},
        {"<expression title='e' type='int' evaluate='x' x='1'><x/></expression>",
         "Argument x is already defined. Remove it from the standard value attributes", kUnit},
        {"<expression title='e' type='int' evaluate='x'><x/><x/></expression>",
         "Argument x is already defined. Remove it from the standard value attributes", kUnit},
        {"<expression title='e' type='int' evaluate='x'><x type='Int'/></expression>",
         "[Expression] Invalid type Int", kCreate},
        {"<expression title='e' type='int' evaluate='x' x='1' x='2'/>",
         "attribute x is defined several times", kUnit},
        {"<expression title='e' type='int' evaluate='1' dest='nobody' slot='Evaluate'/>",
         "'nobody' not found in components and actions.", "jucecorvanelib/src/DeclarativeUI/UIBuilder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        ExpectLocatedText(Fault(c.xml), c.fault, c.source, c.line);
    }
}

// Covers how an argument's value is recognised as a normalised value, a mapped value, data or a
// plain one, and how the same form reads in a numeric and in a string expression.
TEST_F(ExpressionTest, ValuesAreClassifiedByTheirForms)
{
    // The parameters are set before loading, which is when the expressions pick up their values.
    mFixture.mTable.SetValue(kFakeContinuousId, 0.25f);
    mFixture.mTable.SetValue(kFakeDiscreteId, 0.6f); // item 2 of 4
    mFixture.SetData(kFakeDataId, "label");
    EmissionRecorder numeric;
    EmissionRecorder text;
    // Forms anywhere in the value; normVal wins over mappedVal; plain numbers from the raw text.
    Recorded("<expression title='n' type='double' evaluate='nv + gv*1000 + iv*100000 + pv*10000000'"
             " nv='x normVal(Gain) mappedVal(Mode)' gv='mappedVal(Gain)' iv='mappedVal(Mode)' pv='3-1'/>",
             numeric);
    Recorded("<expression title='s' type='string' evaluate='${d}|${m}|${n}|${c}'"
             " d='dataVal(Label)' m='mappedVal(Mode)' n='normVal(Gain)' c='plain'/>",
             text);
    // The weights keep the four arguments apart in one number: pv = 2 gives 20000000, iv = 2 gives
    // 200000, gv = 50 gives 50000 and nv adds 0.25, together 20250000.25. In the string expression
    // mappedVal(Mode) yields the item's text, item2, and not its index.
    mFixture.LoadAll();
    EXPECT_EQ(numeric.values, std::vector<std::string>{"20250000.250000"});
    EXPECT_EQ(text.values, std::vector<std::string>{"label|item2|0.250000|plain"});

    // Without its ")" a form is a plain value, and "dataVal(" is one in numeric expressions:
    // both fail as formulas while reading.
    ExpectLocatedText(Fault("<expression title='a' type='int' evaluate='1' g='normVal(Gain'/>"),
                      "Unknown constant: normVal in expression:\nnormVal(Gain\n^\n", "ArithmeticExpression.h");
    ExpectLocatedText(Fault("<expression title='b' type='int' evaluate='1' g='dataVal(Label)'/>"),
                      "Unknown constant: dataVal in expression:\ndataVal(Label)\n^\n", "ArithmeticExpression.h");
    // A creation that throws must not leave a half-built expression registered under its title.
    EXPECT_EQ(mFixture.mShared.mActions.count("a") + mFixture.mShared.mActions.count("b"), 0u);
}

// Contrasts an expression that follows its parameter with one that has evaluate-on-change='false'.
TEST_F(ExpressionTest, ParameterChangesReevaluate)
{
    EmissionRecorder recorder;
    EmissionRecorder quiet;
    Recorded("<expression title='e' type='int' evaluate='m' m='mappedVal(Mode)'/>", recorder);
    Expression& manual = Recorded(
        "<expression title='q' type='int' evaluate='m' m='mappedVal(Mode)' evaluate-on-change='false'/>",
        quiet);
    mFixture.LoadAll();
    // Both 0.8 and 0.9 map to item 3, so the second change leaves the variable as it was and still
    // has to produce a second "3".
    mFixture.mTable.SetValue(kFakeDiscreteId, 0.8f);
    // A parameter change evaluates even when the variable keeps its value.
    mFixture.mTable.SetValue(kFakeDiscreteId, 0.9f);
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"0", "3", "3"}));
    // With evaluate-on-change='false' even loading emits nothing. The variable is kept up to date
    // all the same, which is why the explicit Evaluate below gives 3 and not 0.
    EXPECT_TRUE(quiet.values.empty());
    Call<void()>(manual, "Evaluate");
    EXPECT_EQ(quiet.values, std::vector<std::string>{"3"});
}

// Argument slots behave differently from parameters: setting the value already held does not
// evaluate. Each argument gets slots named after it, such as SetInt_x and SetDouble_x, which write
// the same variable.
TEST_F(ExpressionTest, ArgumentSlotsEvaluateOnlyOnChange)
{
    EmissionRecorder recorder;
    Expression& expression = Recorded("<expression title='e' type='int' evaluate='x*2' x='1'/>", recorder);
    mFixture.LoadAll();
    Call<void(double)>(expression, "SetDouble_x", 1.0);
    Call<void(int)>(expression, "SetInt_x", 1);
    // Only the result from loading, 1*2, is there: 1.0 and 1 both equal the stored value.
    EXPECT_EQ(recorder.values, std::vector<std::string>{"2"});
    Call<void(int)>(expression, "SetInt_x", 4);
    // Evaluate runs without any change, which accounts for the second 8.
    Call<void()>(expression, "Evaluate");
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"2", "8", "8"}));
    // Numeric expressions have no text slots.
    EXPECT_FALSE(CallSlot<void(const std::string&)>(expression, "SetString_x", std::string("1")));

    EmissionRecorder quiet;
    Expression& manual =
        Recorded("<expression title='q' type='int' evaluate='x' x='1' evaluate-on-change='false'/>", quiet);
    // Loaded by itself, since the first expression has already been loaded and would add to its
    // results if loaded again.
    manual.onAllGUILoaded();
    Call<void(int)>(manual, "SetInt_x", 5);
    EXPECT_TRUE(quiet.values.empty());
    Call<void()>(manual, "Evaluate");
    EXPECT_EQ(quiet.values, std::vector<std::string>{"5"});
}

// In a string expression change detection compares text. A double is stored with six decimals and
// an int with none, so 0.5 becomes "0.500000" and -12 becomes "-12".
TEST_F(ExpressionTest, StringVariablesHoldNumbersAsText)
{
    EmissionRecorder recorder;
    Expression& expression = Recorded("<expression title='e' type='string' evaluate='${g}' g=''/>", recorder);
    mFixture.LoadAll();
    Call<void(double)>(expression, "SetDouble_g", 0.5);
    Call<void(int)>(expression, "SetInt_g", 3);
    Call<void(int)>(expression, "SetInt_g", -12);
    Call<void(const std::string&)>(expression, "SetString_g", std::string("-12"));
    // Five evaluations were possible but four are recorded: SetString_g with "-12" matches the
    // text that SetInt_g had stored. The empty first entry shows that an empty text is still
    // emitted on loading.
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"", "0.500000", "3", "-12"}));
}

TEST_F(ExpressionTest, VariablesStartFromTheDocumentConstants)
{
    // The constants have to be in place before the expressions are created, because argument
    // values such as K+1 are evaluated while reading.
    mFixture.mShared.mDoubleConstants["K"] = 4.0;
    mFixture.mShared.mStringConstants["NAME"] = "lead";
    EmissionRecorder numeric;
    EmissionRecorder text;
    Recorded("<expression title='n' type='int' evaluate='K*x + g' x='K+1' g='normVal(Gain)'><y "
             "default='K'/></expression>",
             numeric);
    Expression& strings =
        Recorded("<expression title='s' type='string' evaluate='${NAME}:${g}' g='dataVal(Label)'/>", text);
    // Before loading a parameter argument holds 0, as text in a string expression.
    EXPECT_EQ(strings.GetVariables().texts.at("g"), "0.000000");
    mFixture.LoadAll();
    // x is 4+1 = 5, so K*x is 20; g adds the normalised Gain, whose fraction the int type drops.
    // The argument y takes no part in the formula and only shows that a child's default may use a
    // constant too.
    EXPECT_EQ(numeric.values, std::vector<std::string>{"20"});
    EXPECT_EQ(text.values, std::vector<std::string>{"lead:"});
}

// A formula that cannot be evaluated does not stop creation or loading. The fault is caught by the
// evaluation, logged and followed by no result.
TEST_F(ExpressionTest, EvaluationFaultsAreLoggedEachTimeAndEmitNothing)
{
    // Has to exist before loading, which already logs the first failure.
    LogCapture log({"gui"});
    EmissionRecorder recorder;
    Expression& expression = Recorded("<expression title='e' type='int' evaluate='zz + 1' x='1'/>", recorder);
    // A child text in a numeric expression is not a number the formula can read.
    EmissionRecorder text;
    Recorded("<expression title='t' type='int' evaluate='s'><s type='string' default='hi'/></expression>",
             text);
    mFixture.LoadAll();
    Call<void()>(expression, "Evaluate");
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_TRUE(text.values.empty());
    // Two failures are expected for 'e': one from loading and one from the explicit Evaluate. The
    // title stands directly before "Failed" in the text, hence "eFailed" and, for the other
    // expression, "tFailed".
    std::size_t failures = 0;
    for (const std::string& line : log.Lines())
        if (line.find("[Expression]eFailed to evaluate expression zz + 1. Error returned: ") !=
            std::string::npos)
            ++failures;
    EXPECT_EQ(failures, 2u);
    EXPECT_TRUE(log.Contains("[Expression]tFailed to evaluate expression s. Error returned: "));
}

// A NaN is stopped at three places: a default, a slot argument and a result passed on to a
// dependent expression. In each case the variable keeps the number it had.
TEST_F(ExpressionTest, NotANumberIsNeverStored)
{
    EmissionRecorder recorder;
    EmissionRecorder dependent;
    // A gives NaN when w is 0; B follows A.
    Expression& source = Add("<expression title='A' type='double' evaluate='v/w' v='0' w='1'/>");
    Expression& target =
        Recorded("<expression title='B' type='int' evaluate='x+1' x='exprVal(A)'><n default='0/0'/></expression>",
                 dependent);
    Expression& direct = Recorded("<expression title='C' type='int' evaluate='x*2' x='1'/>", recorder);
    mFixture.LoadAll();
    EXPECT_EQ(target.GetVariables().numbers.at("n"), 0.0) << "a NaN default leaves the variable at 0";
    // Counted after loading, so the check below does not depend on how often B evaluates while
    // loading.
    const std::size_t evaluations = dependent.values.size();

    // NaN is unequal to everything, itself included, so a bare "differs from the stored value"
    // test would take it for a change.
    Call<void(double)>(direct, "SetDouble_x", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(recorder.values, std::vector<std::string>{"2"}) << "a NaN argument changes nothing";
    EXPECT_EQ(direct.GetVariables().numbers.at("x"), 1.0);

    // v is still 0, so A computes 0/0. B keeps x = 0 from the earlier 0/1.
    Call<void(int)>(source, "SetInt_w", 0);
    EXPECT_EQ(dependent.values.size(), evaluations) << "a NaN result is not pushed";
    EXPECT_EQ(target.GetVariables().numbers.at("x"), 0.0);
    // The variable still takes the next number.
    Call<void(int)>(source, "SetInt_v", 3);
    // The step before left w at 0 and its result is not checked. Now A gives 3/1 = 3 and B 3+1 =
    // 4, so only the last value matters.
    Call<void(int)>(source, "SetInt_w", 1);
    ASSERT_FALSE(dependent.values.empty());
    EXPECT_EQ(dependent.values.back(), "4");
}

// Fixes the order inside an evaluation: the "Result" signal is emitted first and the dependents
// are updated after it. A receiver that throws therefore keeps the new value from B and C.
TEST_F(ExpressionTest, AFaultWhileEmittingEndsTheEvaluationBeforeTheDependents)
{
    LogCapture log({"gui"});
    EmissionRecorder first;
    EmissionRecorder second;
    Expression& source = Add("<expression title='A' type='int' evaluate='v' v='1'/>");
    Expression& b = Recorded("<expression title='B' type='int' evaluate='x' x='exprVal(A)'/>", first);
    Expression& c = Recorded("<expression title='C' type='int' evaluate='y' y='exprVal(A)'/>", second);
    SignalSlotEntry result;
    ASSERT_TRUE(source.GetSignal("Result", result));
    // The entry holds a pointer to the signal, and the cast has to name its exact type, void(int)
    // for an int expression; another signature makes any_cast throw. The receiver refuses only 5,
    // so loading with 1 and the later 6 go through.
    boost::any_cast<boost::signals2::signal<void(int)>*>(result.value)->connect([](int value) {
        if (value == 5)
            throw CException("receiver refused", "receiver", 1);
    });
    mFixture.LoadAll();
    ASSERT_EQ(first.values.back(), "1");
    ASSERT_EQ(second.values.back(), "1");
    // Sizes are compared instead of whole vectors, because only the results added by the refused
    // value matter here.
    const std::size_t firstCount = first.values.size();
    const std::size_t secondCount = second.values.size();

    // The call returns normally: the receiver's exception is caught inside the evaluation and does
    // not reach whoever changed the argument.
    Call<void(int)>(source, "SetInt_v", 5);
    EXPECT_EQ(first.values.size(), firstCount) << "no dependent is updated";
    EXPECT_EQ(second.values.size(), secondCount);
    // Checking the variables as well shows that the 5 was not stored quietly for a later
    // evaluation.
    EXPECT_EQ(b.GetVariables().numbers.at("x"), 1.0);
    EXPECT_EQ(c.GetVariables().numbers.at("y"), 1.0);
    // The logged text carries the exception's message together with the source and line it was
    // thrown with, "receiver" and 1.
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "Evaluate",
                                      "[Expression]AFailed to evaluate expression v. Error returned: "
                                      "receiver refused(receiver:1)"));

    // The next evaluation reaches them again.
    Call<void(int)>(source, "SetInt_v", 6);
    EXPECT_EQ(first.values.back(), "6");
    EXPECT_EQ(second.values.back(), "6");
}

// The destination is looked up during creation, so the widget must be registered before Add. For
// the same reason the unknown slot below is reported without loading.
TEST_F(ExpressionTest, ResultGoesToItsDestinationSlot)
{
    FixtureWidget widget("w", &mFixture.mGenerator);
    mFixture.mShared.mComponents["w"] = &widget;
    Add("<expression title='e' type='int' evaluate='x+1' x='6' dest='w' slot='SetFixtureValue'/>");
    mFixture.LoadAll();
    EXPECT_EQ(widget.GetValue(), 7);
    ExpectLocatedText(Fault("<expression title='f' type='int' evaluate='1' dest='w' slot='Nope'/>"),
                      "Cannot connect expression (f) to slot Nope for component (w)",
                      "jucecorvanelib/src/actions/Expression");
}

// An argument's source is connected at creation if it is already registered; otherwise it is kept
// under the argument's name and connected on loading.
TEST_F(ExpressionTest, ArgumentSourcesConnectNowOrWhenLoaded)
{
    FixtureWidget early("early", &mFixture.mGenerator);
    FixtureWidget late("late", &mFixture.mGenerator);
    mFixture.mShared.mComponents["early"] = &early;
    EmissionRecorder recorder;
    // A bool argument takes its source through its integer slot.
    Expression& expression = Recorded("<expression title='e' type='int' evaluate='a*100 + b*10 + c'>"
                                      "<a src='early' signal='FixtureValueChanged'/>"
                                      "<b src='late' signal='FixtureValueChanged'/>"
                                      "<c type='bool' src='early' signal='FixtureValueChanged'/>"
                                      "</expression>",
                                      recorder);
    // Only b waits, because "late" is not registered yet; a and c found "early" at once.
    EXPECT_EQ(expression.GetPendingConnections().count("b"), 1u);
    EXPECT_EQ(expression.GetPendingConnections().size(), 1u);
    mFixture.mShared.mComponents["late"] = &late;
    mFixture.LoadAll();
    // Arguments without a default start at 0, and connecting the sources does not evaluate by
    // itself.
    EXPECT_EQ(recorder.values, std::vector<std::string>{"0"});
    early.SetFixtureValue(2); // a and c change: two evaluations
    EXPECT_EQ(recorder.values.size(), 3u);
    // The bool argument c keeps the integer it received: 2*100 + 0*10 + 2 = 202, where a value
    // reduced to 1 would give 201.
    EXPECT_EQ(recorder.values.back(), "202");
    late.SetFixtureValue(3);
    EXPECT_EQ(recorder.values.back(), "232");
    EXPECT_EQ(recorder.values.size(), 4u);
}

// Separates faults found at creation from those that need loading. A registered source is checked
// immediately, while an unknown source name and any exprVal reference are resolved only on
// loading.
TEST_F(ExpressionTest, SourceFaults)
{
    FixtureWidget widget("w", &mFixture.mGenerator);
    mFixture.mShared.mComponents["w"] = &widget;
    // A registered action that is neither a signal sender nor an Expression, so it serves both the
    // "does not send signals" and the "is not an expression" cases.
    struct Silent : ISmartComponentListener
    {
        Silent() : ISmartComponentListener("mute") {}
    };
    mFixture.mShared.mActions["mute"] = new Silent;
    // The mActions map holds plain pointers and does not delete them, so the new object is also
    // handed to mOwned.
    mFixture.mOwned.emplace_back(mFixture.mShared.mActions["mute"]);
    struct Case
    {
        const char* xml;
        bool load;
        const char* fault;
        const char* source;
    };
    const char* const kConnect = "Corvane::JuceCorvaneLib::Expression::CreateSignalConnection";
    const char* const kLoaded = "Corvane::JuceCorvaneLib::Expression::onAllGUILoaded";
    // In e4 the source and the signal both exist, but a string argument cannot take
    // FixtureValueChanged, which numeric arguments accept in the test above. The message is the
    // same as for an unknown signal.
    const Case cases[] = {
        {"<expression title='e1' type='int' evaluate='a'><a src='nobody' signal='S'/></expression>", true,
         "[Expression] no component nor action found under the name nobody", kConnect},
        {"<expression title='e2' type='int' evaluate='a'><a src='mute' signal='S'/></expression>", false,
         "[Expression] Action  mute does not send signals", kConnect},
        {"<expression title='e3' type='int' evaluate='a'><a src='w' signal='Nope'/></expression>", false,
         "[Expression] Cannot connect signal Nope from source w", kConnect},
        {"<expression title='e4' type='int' evaluate='1'><s type='string' src='w' "
         "signal='FixtureValueChanged'/>"
         "</expression>",
         false, "[Expression] Cannot connect signal FixtureValueChanged from source w", kConnect},
        {"<expression title='e5' type='int' evaluate='a' a='exprVal(nothing)'/>", true,
         "[Expression] Expression nothing not found", kLoaded},
        {"<expression title='e6' type='int' evaluate='a' a='exprVal(mute)'/>", true,
         "[Expression] ISmartComponentListener mute is not an expression", kLoaded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const std::string fault = ErrorOf(
            [&]
            {
                Expression& expression = Add(c.xml);
                // Loads this expression alone. Earlier rows such as e1 stay in the fixture with
                // sources that cannot be resolved, and loading everything would run into their
                // faults first.
                if (c.load)
                    expression.onAllGUILoaded();
            });
        ExpectLocatedText(fault, c.fault, c.source);
    }
}

// Runs a source of each type into a dependent expression and checks the form in which its result
// arrives.
TEST_F(ExpressionTest, ReferencedResultsArriveByType)
{
    struct Case
    {
        const char* sourceType;
        const char* targetType;
        const char* targetFormula;
        const char* expected;
    };
    // The source's type is applied before the value is passed on: an int source turns 1.5 into 1,
    // so x*2 is 2.000000 and not 3.000000. In a string target a double arrives with six decimals,
    // an int without any and a string unchanged.
    const Case cases[] = {
        {"double", "double", "x*2", "3.000000"}, {"int", "double", "x*2", "2.000000"},
        {"bool", "int", "x+10", "10"},           {"double", "string", "[${x}]", "[1.500000]"},
        {"int", "string", "[${x}]", "[1]"},      {"string", "string", "[${x}]", "[1.5]"},
    };
    for (const Case& c : cases)
    {
        ActionsFixture fixture;
        // "v" holds 1.5 (a number, or the text "1.5" in a string expression); a bool of it
        // emits 1 but passes on the truncated 1 (0 for 0.5).
        const std::string value = std::string(c.sourceType) == "bool" ? "0.5" : "1.5";
        // A string formula reaches its argument through ${v}, a numeric one by the bare name.
        Expression& source = fixture.Add<Expression>(
            std::string("<expression title='A' type='") + c.sourceType + "' evaluate='" +
                (std::string(c.sourceType) == "string" ? "${v}" : "v") + "' v='" + value + "'/>",
            &Expression::Create);
        Expression& target =
            fixture.Add<Expression>(std::string("<expression title='B' type='") + c.targetType +
                                        "' evaluate='" + c.targetFormula + "' x='exprVal(A)'/>",
                                    &Expression::Create);
        EmissionRecorder recorder;
        recorder.Connect(target, "Result");
        fixture.LoadAll();
        ASSERT_FALSE(recorder.values.empty()) << c.sourceType << " > " << c.targetType;
        // Only the last result is compared, so B may evaluate more than once while loading.
        EXPECT_EQ(recorder.values.back(), c.expected) << c.sourceType << " > " << c.targetType;

        // A later change of A reaches B at once.
        recorder.values.clear();
        if (std::string(c.sourceType) == "string")
            ASSERT_TRUE(CallSlot<void(const std::string&)>(source, "SetString_v", std::string("9")));
        else
            ASSERT_TRUE(CallSlot<void(int)>(source, "SetInt_v", 9));
        // Exactly one result shows that a single change of A's argument evaluates B once, with no
        // second loading.
        EXPECT_EQ(recorder.values.size(), 1u) << c.sourceType << " > " << c.targetType;
    }
}

// Each expression refers to the other, so each result would trigger the next without end. The
// evaluation has to notice that it is re-entered, log it and return.
TEST_F(ExpressionTest, ACycleOfReferencesStopsWithOneLogLine)
{
    LogCapture log({"gui"});
    EmissionRecorder first;
    EmissionRecorder second;
    // The children give the referenced variables a first value: a reference alone has none
    // until its expression pushes one.
    Recorded("<expression title='A' type='int' evaluate='b+1' b='exprVal(B)'><b/></expression>", first);
    Recorded("<expression title='B' type='int' evaluate='a+1' a='exprVal(A)'><a/></expression>", second);
    mFixture.LoadAll();
    std::size_t cycles = 0;
    for (const std::string& line : log.Lines())
        if (line.find("Failed to evaluate expression ") != std::string::npos &&
            line.find(". Error returned: reference cycle") != std::string::npos)
            ++cycles;
    // One line for the whole loading, not one for each expression or each round.
    EXPECT_EQ(cycles, 1u);
    ASSERT_FALSE(first.values.empty());
    ASSERT_FALSE(second.values.empty());
    // Both finished their evaluations: the results stay one apart.
    EXPECT_EQ(std::stoi(second.values.back()), std::stoi(first.values.back()) + 1);
}

// The expressions are created by hand and held in unique_ptrs so that the test decides which one
// is destroyed first.
TEST_F(ExpressionTest, DestroyedExpressionsLeaveTheirPartnersWorking)
{
    // Either side of a reference may go first (the sanitizer build checks no pointer is left).
    for (const bool sourceFirst : {false, true})
    {
        ActionsFixture fixture;
        XmlFixture sourceXml("<expression title='A' type='int' evaluate='v' v='1'/>");
        XmlFixture targetXml("<expression title='B' type='int' evaluate='x' x='exprVal(A)'/>");
        std::unique_ptr<Expression> source(Expression::Create(sourceXml.Root(), "A", fixture.mShared));
        // A is registered because exprVal(A) is looked up by name when B loads. Nothing refers to
        // B, so it needs no entry.
        fixture.mShared.mActions["A"] = source.get();
        std::unique_ptr<Expression> target(Expression::Create(targetXml.Root(), "B", fixture.mShared));
        source->onAllGUILoaded();
        target->onAllGUILoaded();
        EmissionRecorder recorder;
        // Connected to the survivor, and only after loading, so it records nothing but the one
        // evaluation made after the partner is gone.
        recorder.Connect(sourceFirst ? *target : *source, "Result");
        // The map still holds A's raw pointer, which must be gone before either object is
        // destroyed.
        fixture.mShared.mActions.clear();
        if (sourceFirst)
        {
            source.reset();
            ASSERT_TRUE(CallSlot<void()>(*target, "Evaluate"));
        }
        else
        {
            target.reset();
            ASSERT_TRUE(CallSlot<void(int)>(*source, "SetInt_v", 2));
        }
        // Without A, B evaluates with the 1 it last received; without B, A emits its new value 2.
        EXPECT_EQ(recorder.values, std::vector<std::string>{sourceFirst ? "1" : "2"});
    }
}

// Follows a result all the way to pixels: the data text FF0000 becomes "#FFFF0000", an opaque red,
// which the slot SetFixtureColour receives as text.
TEST_F(ExpressionTest, ResultPaintsAWidgetInItsColour)
{
    FixtureWidget widget("w", &mFixture.mGenerator);
    widget.setBounds(0, 0, 8, 8);
    widget.setVisible(true);
    mFixture.mShared.mComponents["w"] = &widget;
    mFixture.SetData(kFakeDataId, "FF0000");
    Add("<expression title='e' type='string' evaluate='#FF${c}' c='dataVal(Label)' dest='w' "
        "slot='SetFixtureColour'/>");
    mFixture.LoadAll();

    // Paints into a software image, so no window is needed. The image starts out cleared, which
    // means a widget that painted nothing would leave a transparent pixel and fail the comparison.
    const auto paintedCentre = [&]
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        widget.paintEntireComponent(g, true);
        return image.getPixelAt(4, 4);
    };
    EXPECT_EQ(paintedCentre(), juce::Colour(0xFFFF0000u));
    // Changing the data is enough to evaluate again and recolour the widget, without another
    // loading.
    mFixture.SetData(kFakeDataId, "0000FF");
    EXPECT_EQ(paintedCentre(), juce::Colour(0xFF0000FFu));
}

} // namespace

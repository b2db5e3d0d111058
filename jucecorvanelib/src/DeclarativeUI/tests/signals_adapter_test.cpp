/*
 * Checks how a slot's argument list, made of placeholders such as $1 and constants, is matched
 * against the arguments of a signal. The test elements offer one signal and one slot per
 * signature, named s or t plus the signature's number, and the destination records each call as
 * text such as "t2(i2,i1)". Connections are made by name through the fixture, a signal is emitted,
 * and the recorded calls are compared with expectations built from the tables and helpers here.
 * Refused connections are checked by their log message and must leave no connection behind.
 */
#include "helpers/SignalsTestElement.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace Corvane::JuceCorvaneLib::DeclarativeUI::test
{
namespace
{

/// Argument types of each signature, written out independently of the code: i int, f float,
/// d double, s text.
const char* const kArguments[kSignatureCount] = {"", "i", "ii", "iii", "if", "s", "ss", "si", "sii", "d", "dd", "di", "sd"};

/// The value EmitKnownValues passes at a 0-based position, in the recorder's notation.
std::string KnownValue(char kind, std::size_t position)
{
    // The values depend on the position, so a swapped argument is noticed. For the signature "sii"
    // they are a0, 11 and 12. The float is fixed, as it occurs at one position only.
    std::ostringstream out;
    switch (kind)
    {
    case 'i': Describe(out, static_cast<int>(10 + position)); break;
    case 'f': Describe(out, 0.5f); break;
    case 'd': Describe(out, 1.25 + static_cast<double>(position)); break;
    default: Describe(out, "a" + std::to_string(position)); break;
    }
    return out.str();
}

/// A constant token of each kind and how the slot receives it.
std::string ConstantToken(char kind)
{
    // The text constant contains a comma and a space, so splitting the list must respect the
    // quotes. The numbers differ from those the signals carry, so a constant cannot be mistaken
    // for a passed argument.
    switch (kind)
    {
    case 'i': return "7";
    case 'f': return "2.5";
    case 'd': return "4.75";
    default: return "'k, k'";
    }
}
// Gives the recorded form of the matching token, with the quotes gone from the text. The two
// switches have to be changed together.
std::string ConstantValue(char kind)
{
    std::ostringstream out;
    switch (kind)
    {
    case 'i': Describe(out, 7); break;
    case 'f': Describe(out, 2.5f); break;
    case 'd': Describe(out, 4.75); break;
    default: Describe(out, std::string("k, k")); break;
    }
    return out.str();
}

// Turns a signature number known only at run time into a template argument. The fold goes through
// all indices and emits only for the equal one; a number outside the range emits nothing.
template <std::size_t... I> void EmitSignal(TestElement& element, int type, std::index_sequence<I...>)
{
    ((type == static_cast<int>(I) ? EmitKnownValues<static_cast<SignalType>(I)>(element) : void()), ...);
}
void EmitSignal(TestElement& element, int type)
{
    EmitSignal(element, type, std::make_index_sequence<kSignatureCount>{});
}

// Holds a fresh source, destination and log capture for each test.
struct AdapterFixture : ::testing::Test
{
    LogCapture log{ConfPath(), {kDescriptionCategory, "internal"}};
    TestElement source;
    TestElement destination;

    // Builds the names from the numbers: signal 2, slot 2 and "$2, $1" become "s2" and "t2($2,
    // $1)". The result is false when the connection is refused.
    bool Connect(int signal, int slot, const std::string& arguments)
    {
        return SignalConnector(&source, &destination)
            .Connect("s" + std::to_string(signal), "t" + std::to_string(slot) + "(" + arguments + ")");
    }
};

// Every pair of signatures: each slot argument is fed by the first placeholder that fits it
// (a signal argument of the same type), else by a constant; every other placeholder is refused
// with the arity or the type message.
TEST_F(AdapterFixture, AllPairsOfSignatures)
{
    for (int signal = 0; signal < kSignatureCount; ++signal)
        for (int slot = 0; slot < kSignatureCount; ++slot)
        {
            SCOPED_TRACE("signal " + std::to_string(signal) + " slot " + std::to_string(slot));
            const std::string signalArgs = kArguments[signal];
            const std::string slotArgs = kArguments[slot];

            std::vector<std::string> tokens, expected;
            for (std::size_t i = 0; i < slotArgs.size(); ++i)
            {
                // The position found counts from 0 and the placeholder from 1. For signal "sii"
                // and slot "i" the first fit is position 1, so the token is "$2" and the expected
                // value 11. A slot with two ints gets "$2" twice, as the search always starts at
                // the front.
                const std::size_t fits = signalArgs.find(slotArgs[i]);
                tokens.push_back(fits == std::string::npos ? ConstantToken(slotArgs[i]) : "$" + std::to_string(fits + 1));
                expected.push_back(fits == std::string::npos ? ConstantValue(slotArgs[i]) : KnownValue(slotArgs[i], fits));
            }
            std::string list;
            for (const std::string& token : tokens)
                list += (list.empty() ? "" : ", ") + token;

            destination.calls.clear();
            ASSERT_TRUE(Connect(signal, slot, list)) << list;
            EmitSignal(source, signal);
            std::string call = "t" + std::to_string(slot) + "(";
            for (std::size_t i = 0; i < expected.size(); ++i)
                call += (i ? "," : "") + expected[i];
            EXPECT_EQ(destination.calls, std::vector<std::string>{call + ")"}) << list;
            // Removes the pair's connection so that later emissions of the same signal reach only
            // the slot under test, and so that the final check can expect an empty list.
            ASSERT_TRUE(SignalConnector(&source, &destination)
                            .Disconnect("s" + std::to_string(signal), "t" + std::to_string(slot)));

            // Refused placeholders, argument by argument.
            for (std::size_t i = 0; i < slotArgs.size(); ++i)
                for (std::size_t k = 1; k <= 3; ++k)
                {
                    // This placeholder exists and has the right type, so it would be accepted.
                    // Numbers up to 3 cover the longest signature and also go past the end of
                    // shorter ones.
                    if (k <= signalArgs.size() && signalArgs[k - 1] == slotArgs[i])
                        continue;
                    // Only one token is replaced and the others stay valid, so the message must
                    // name exactly this argument.
                    std::vector<std::string> refused = tokens;
                    refused[i] = "$" + std::to_string(k);
                    std::string refusedList;
                    for (const std::string& token : refused)
                        refusedList += (refusedList.empty() ? "" : ", ") + token;
                    log.Clear();
                    EXPECT_FALSE(Connect(signal, slot, refusedList)) << refusedList;
                    const std::string head = "Can't connect argument $" + std::to_string(k) + " of signal s" +
                                             std::to_string(signal) + " to argument " + std::to_string(i + 1) +
                                             " of slot t" + std::to_string(slot);
                    // A number past the signal's last argument is reported as a count problem, and
                    // the type is compared only for arguments that exist. With signal "i", $2
                    // gives "signal has 1 arguments".
                    const std::string tail = k > signalArgs.size()
                                                 ? ": signal has " + std::to_string(signalArgs.size()) + " arguments."
                                                 : ": not the same type";
                    EXPECT_TRUE(log.HasMessage(kDescriptionCategory, CLog::kError, head + tail)) << refusedList;
                }
            EXPECT_TRUE(source.mConnections.empty());
        }
}

TEST_F(AdapterFixture, ReorderRepeatAndMixConstants)
{
    ASSERT_TRUE(Connect(e_void_int_int, e_void_int_int, "$2, $1"));
    source.Signal<e_void_int_int>()(1, 2);
    EXPECT_EQ(destination.calls.back(), "t2(i2,i1)");
    ASSERT_TRUE(Connect(e_void_int, e_void_int_int, "$1, $1"));
    source.Signal<e_void_int>()(5);
    EXPECT_EQ(destination.calls.back(), "t2(i5,i5)");
    // The connection from the step before is still there, so emitting this signal calls t2 and
    // then t3. That is why only the last recorded call is compared.
    ASSERT_TRUE(Connect(e_void_int, e_void_int_int_int, "$1, 0, 5"));
    source.Signal<e_void_int>()(9);
    EXPECT_EQ(destination.calls.back(), "t3(i9,i0,i5)");
    // Arguments that no placeholder names are dropped: here the text and the first int, and in the
    // next step everything.
    ASSERT_TRUE(Connect(e_void_string_int_int, e_void_int, "$3"));
    source.Signal<e_void_string_int_int>()("x", 1, 2);
    EXPECT_EQ(destination.calls.back(), "t1(i2)");
    ASSERT_TRUE(Connect(e_void_string_double, e_void_void, ""));
    source.Signal<e_void_string_double>()("x", 1.0);
    EXPECT_EQ(destination.calls.back(), "t0()");
}

TEST_F(AdapterFixture, ConstantsAndTheirRefusals)
{
    struct Case
    {
        SignalType slot;
        std::string token;
        // An accepted empty text is recorded as "t5(s:)", so an empty string here can stand for
        // refusal without ambiguity.
        std::string received; ///< Empty when refused.
        std::string message;  ///< The refusal.
    };
    const std::string quotes = ": Strings need to be between single quotes ' or back quotes `.";
    // Numbers are read as std::stoi and std::stod do it, taking the longest valid beginning:
    // "12abc" gives 12, "3.9" gives 3 and "0x1F" stops at the x and gives 0. $0 and $4 are not
    // placeholders, so they are tried as constants and fail as such. Text needs the same kind of
    // quote at both ends, and a quoted $1 stays plain text.
    const std::vector<Case> cases = {
        {e_void_int, "12abc", "t1(i12)", ""},
        {e_void_int, "3.9", "t1(i3)", ""},
        {e_void_int, "0x1F", "t1(i0)", ""},
        {e_void_int, "+5", "t1(i5)", ""},
        {e_void_int, "-7", "t1(i-7)", ""},
        {e_void_int, "'5'", "", "Bad value ''5'' for argument 1 of slot t1. Expected a int.\n(exception: invalid stoi argument)"},
        {e_void_int, "3000000000", "",
         "Bad value '3000000000' for argument 1 of slot t1. Expected a int.\n(exception: stoi argument out of range)"},
        {e_void_int, "$0", "", "Bad value '$0' for argument 1 of slot t1. Expected a int.\n(exception: invalid stoi argument)"},
        {e_void_double, "$4", "", "Bad value '$4' for argument 1 of slot t9. Expected a double.\n(exception: invalid stod argument)"},
        {e_void_double, "1e40", "t9(d1e+40)", ""},
        {e_void_double, "2.5", "t9(d2.5)", ""},
        {e_void_string, "''", "t5(s:)", ""},
        {e_void_string, "`it's`", "t5(s:it's)", ""},
        {e_void_string, "'$1'", "t5(s:$1)", ""},
        {e_void_string, "abc", "", "Bad value abc for argument 1 of slot t5" + quotes},
        {e_void_string, "$4", "", "Bad value $4 for argument 1 of slot t5" + quotes},
        {e_void_string, "x'", "", "Bad value x' for argument 1 of slot t5" + quotes},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.token);
        log.Clear();
        destination.calls.clear();
        // The signal carries no arguments, so whatever the slot receives can only come from the
        // constant.
        const bool connected = Connect(e_void_void, test.slot, test.token);
        EXPECT_EQ(connected, !test.received.empty());
        if (connected)
        {
            // A constant, text or number, arrives unchanged at every emission.
            source.Signal<e_void_void>()();
            source.Signal<e_void_void>()();
            EXPECT_EQ(destination.calls, (std::vector<std::string>{test.received, test.received}));
            ASSERT_TRUE(SignalConnector(&source, &destination).Disconnect("s0", "t" + std::to_string(test.slot)));
        }
        else
        {
            EXPECT_TRUE(log.HasMessage(kDescriptionCategory, CLog::kError, test.message));
        }
    }

    // Float slot arguments occur only in void(int, float).
    log.Clear();
    // 1e40 is accepted as a double above but exceeds the largest float, about 3.4e38, so the same
    // text is refused here.
    EXPECT_FALSE(Connect(e_void_void, e_void_int_float, "1, 1e40"));
    EXPECT_TRUE(log.HasMessage(kDescriptionCategory, CLog::kError,
                               "Bad value '1e40' for argument 2 of slot t4. Expected a float.\n(exception: stof argument out of range)"));
    ASSERT_TRUE(Connect(e_void_void, e_void_int_float, "1, -0.25"));
    source.Signal<e_void_void>()();
    EXPECT_EQ(destination.calls.back(), "t4(i1,f-0.25)");
}

TEST_F(AdapterFixture, ArgumentCountAndFirstFailureOnly)
{
    struct Case
    {
        SignalType slot;
        std::string list;
        std::string message;
    };
    const Case cases[] = {
        {e_void_void, "1", "Bad number of arguments for slot t0. Expected 0, got 1."},
        {e_void_int, "", "Bad number of arguments for slot t1. Expected 1, got 0."},
        {e_void_int_int_int, "1, 2", "Bad number of arguments for slot t3. Expected 3, got 2."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.list);
        log.Clear();
        EXPECT_FALSE(Connect(e_void_int, test.slot, test.list));
        EXPECT_TRUE(log.HasMessage(kDescriptionCategory, CLog::kError,
                                   "Signals:448 [ParseAdapterArgs] " + test.message));
        // A single log line shows that checking stops at the wrong count and does not go on to the
        // individual arguments.
        EXPECT_EQ(log.LineCount(), 1u);
    }
    log.Clear();
    // Both x and y are invalid for an int, but only the first of them, argument 2, may be
    // reported.
    EXPECT_FALSE(Connect(e_void_int, e_void_int_int_int, "1, x, y"));
    EXPECT_EQ(log.LineCount(), 1u);
    EXPECT_TRUE(log.Contains("argument 2 of slot t3"));
    EXPECT_TRUE(source.mConnections.empty());
}

TEST_F(AdapterFixture, NumbersIgnoreACommaDecimalLocale)
{
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    const char* found = nullptr;
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) != nullptr)
        {
            found = name;
            break;
        }
    if (found == nullptr)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    std::locale::global(std::locale(found));
    // In these locales the decimal separator is a comma, so a locale-dependent parser would stop
    // at the point and read 2 instead of 2.5.
    ASSERT_TRUE(Connect(e_void_void, e_void_double, "2.5"));
    ASSERT_TRUE(Connect(e_void_void, e_void_int_float, "1, 0.75"));
    // The classic locale returns before the emission, because the recorder writes numbers through
    // streams that would otherwise print a comma. The constants were parsed at connection time, so
    // this does not hide a parsing error.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    source.Signal<e_void_void>()();
    EXPECT_EQ(destination.calls, (std::vector<std::string>{"t9(d2.5)", "t4(i1,f0.75)"}));
}
} // namespace
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::test

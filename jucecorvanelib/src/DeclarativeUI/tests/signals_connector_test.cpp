/*
 * Checks how SignalConnector joins a signal of one element to a slot of another by name, and what
 * it logs when it refuses. A bare slot name needs equal signatures, while a slot text with
 * parentheses goes through an adapter whose arguments are literals or $n, the n-th signal
 * argument. Connections are kept in the source's mConnections, so the tests read its size and
 * handles after each step. The usual path is connect, emit on the source, then compare
 * destination.calls and the captured log. The closing tests feed the argument tokenizer directly
 * and emit one connection from two threads.
 */
#include "helpers/SignalsTestElement.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace Corvane::JuceCorvaneLib::DeclarativeUI::test
{
namespace
{

// Members are built in this order and destroyed in reverse, so log is already capturing while the
// two elements are built and still exists when they go.
struct ConnectorFixture : ::testing::Test
{
    LogCapture log{ConfPath(), {kDescriptionCategory, kInternalCategory}};
    TestElement source;
    TestElement destination;

    bool Connect(const std::string& signal, const std::string& slot)
    {
        // The connector is a temporary that dies with this statement. The tests emit afterwards,
        // so a connection must not depend on the connector that made it.
        return SignalConnector(&source, &destination).Connect(signal, slot);
    }
    bool Disconnect(const std::string& signal, const std::string& slot)
    {
        return SignalConnector(&source, &destination).Disconnect(signal, slot);
    }
};

TEST_F(ConnectorFixture, PlainConnectionNeedsTheSameSignature)
{
    ASSERT_TRUE(Connect("s1", "t1"));
    source.Signal<e_void_int>()(7);
    // A recorded call is the slot name with its arguments, each prefixed by a type letter:
    // emitting the int 7 gives "t1(i7)".
    EXPECT_EQ(destination.calls, std::vector<std::string>{"t1(i7)"});
    EXPECT_EQ(source.mConnections.size(), 1u);

    // A plain connection does no int to double conversion; the two signature types must be the
    // same.
    EXPECT_FALSE(Connect("s1", "t9"));
    EXPECT_TRUE(log.HasLocatedMessage(kDescriptionCategory, CLog::kError, "CheckConnection",
                                      "The signal type e_void_int is not compatible with the slot type e_void_double"));
    // The one entry is still s1 to t1, so the refused attempt added nothing.
    EXPECT_EQ(source.mConnections.size(), 1u);
}

TEST_F(ConnectorFixture, SlotTextFailures)
{
    struct Case
    {
        const char* signal;
        const char* slot;
        const char* function; ///< Empty for a message without location.
        const char* category;
        const char* message;
    };
    // The last character picks the route. Text ending in ")" is split into name and arguments and
    // a failed look-up is reported by ConnectWithAdapter; other text is one whole name, reported
    // by CheckConnection.
    const Case cases[] = {
        {"nope", "t1", "CheckConnection", kDescriptionCategory, "The signal nope does not exist in this component"},
        {"s1", "nope", "CheckConnection", kDescriptionCategory, "The slot nope does not exist in this component"},
        {"nope", "t1(1)", "ConnectWithAdapter", kDescriptionCategory, "The signal nope does not exist in this component"},
        {"s1", "t1)", "", kDescriptionCategory, " Bad slot name 't1)' : Missing parenthesis."},
        // Not ending in ")": looked up whole.
        {"s1", "t1(", "CheckConnection", kDescriptionCategory, "The slot t1( does not exist in this component"},
        // Nothing is trimmed: the blank joins the name.
        {"s1", "t1 ($1)", "ConnectWithAdapter", kDescriptionCategory, "The slot t1  does not exist in this component"},
        // Two groups: the name ends at the first "(", the argument text runs to the last ")".
        {"s5", "t5((a)(b))", "", kDescriptionCategory,
         "Bad value (a)(b) for argument 1 of slot t5: Strings need to be between single quotes ' or back quotes `."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.signal) + " -> " + test.slot);
        // Rows share message texts, so without this a line left by an earlier row could satisfy a
        // later one.
        log.Clear();
        EXPECT_FALSE(Connect(test.signal, test.slot));
        // An empty function string means the message carries no location, so only category, level
        // and text are compared.
        if (*test.function)
            EXPECT_TRUE(log.HasLocatedMessage(test.category, CLog::kError, test.function, test.message));
        else
            EXPECT_TRUE(log.HasMessage(test.category, CLog::kError, test.message));
        EXPECT_TRUE(source.mConnections.empty());
    }
}

TEST_F(ConnectorFixture, OneConnectionPerKeyUntilDisconnected)
{
    ASSERT_TRUE(Connect("s1", "t1"));
    // The entry is found by signal and slot name, so the second attempt is refused even though its
    // signatures match.
    EXPECT_FALSE(Connect("s1", "t1"));
    EXPECT_TRUE(log.HasMessage(kInternalCategory, CLog::kError, "[SignalConnector::Connect] connection already exists s1"));
    EXPECT_FALSE(Connect("s1", "t1($1)")); // whatever its argument list
    EXPECT_FALSE(Connect("s1", "t1(5)"));
    // Exactly one "t1(i3)" shows that the refused texts neither added a call nor replaced the
    // first connection; "t1(5)" would have recorded i5.
    source.Signal<e_void_int>()(3);
    EXPECT_EQ(destination.calls, std::vector<std::string>{"t1(i3)"});

    // Disconnect uses only the name before the parenthesis, so the argument list need not match
    // the one used to connect, nor make sense.
    EXPECT_TRUE(Disconnect("s1", "t1(anything, at all)"));
    EXPECT_TRUE(source.mConnections.empty());
    log.Clear();
    // Both names still exist, so the look-ups pass and it is the missing entry that gets reported,
    // in the internal category.
    EXPECT_FALSE(Disconnect("s1", "t1"));
    EXPECT_TRUE(log.HasMessage(kInternalCategory, CLog::kError, "[SignalConnector::Disconnect] connection does not exist s1"));

    // The key is free again after the disconnect. The literal replaces the signal's argument, so
    // emitting 3 delivers 5.
    ASSERT_TRUE(Connect("s1", "t1(5)"));
    EXPECT_EQ(source.mConnections.size(), 1u);
    source.Signal<e_void_int>()(3);
    EXPECT_EQ(destination.calls.back(), "t1(i5)");
}

/// A destination that registers its slot "late" only when it is first asked for it.
class LateSlotElement : public TestElement
{
public:
    // Returning true claims that the slot is now registered, so RegisterSlot has to run first; a
    // claim without a registration is logged as an error by the look-up.
    bool CreateSlot(const std::string& name) override
    {
        if (name != "late")
            return false;
        RegisterSlot<void()>("late", [] {});
        return true;
    }
};

TEST_F(ConnectorFixture, HasSlotLooksTheNameUpInTheDestination)
{
    LateSlotElement late;
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"t1", true},
        {"t12", true},
        {"late", true},
        {"s1", false}, // a signal of both elements, not a slot
        {"nope", false},
        {"t1(1)", false}, // a name, not a slot text
    };
    // "late" is found only because the look-up gives the element a chance to create it. The name
    // is passed on unparsed, which is why "t1(1)" is not found.
    for (const auto& c : cases)
        EXPECT_EQ(SignalConnector(&source, &late).HasSlot(c.name), c.found) << c.name;
    EXPECT_TRUE(source.mConnections.empty());
    EXPECT_FALSE(log.Contains("does not exist in this component")) << "a question, not a failed connection";
}

TEST_F(ConnectorFixture, DisconnectLooksBothNamesUpFirst)
{
    // A live connection is needed here: a look-up that wrongly matched t1 would show as a drop in
    // mConnections.
    ASSERT_TRUE(Connect("s1", "t1"));
    struct Case
    {
        const char* signal;
        const char* slot;
        const char* message;
    };
    const Case cases[] = {
        {"nope", "t1", "The signal nope does not exist in this component"},
        {"s1", "nope", "The slot nope does not exist in this component"},
        {"s1", "nope(1)", "The slot nope does not exist in this component"},
        // Not ending in ")": looked up whole; ending in ")" without "(": whole too, and no message of its own.
        {"s1", "t1(", "The slot t1( does not exist in this component"},
        {"s1", "t1)", "The slot t1) does not exist in this component"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.signal) + " -x- " + test.slot);
        log.Clear();
        EXPECT_FALSE(Disconnect(test.signal, test.slot));
        EXPECT_TRUE(log.HasLocatedMessage(kDescriptionCategory, CLog::kError, "Disconnect", test.message));
        EXPECT_FALSE(log.Contains("connection does not exist")) << "stopped at the look-up";
        // Connect reports "t1)" as a missing parenthesis, but Disconnect takes the same text as a
        // plain name and reports an unknown slot.
        EXPECT_FALSE(log.Contains("Missing parenthesis"));
        EXPECT_EQ(source.mConnections.size(), 1u);
    }
    // The entry count alone would not show a dropped handle, so an emission proves that the slot
    // is still attached.
    source.Signal<e_void_int>()(4);
    EXPECT_EQ(destination.calls, std::vector<std::string>{"t1(i4)"}) << "the connection is left in force";
}

TEST_F(ConnectorFixture, AnEntryWhoseConnectionEndedElsewhereIsReusedWithoutAMessage)
{
    // The connection ends through its handle, not through Disconnect: its entry stays.
    for (const char* slot : {"t1", "t1(5)"})
    {
        SCOPED_TRACE(slot);
        // Each pass starts with an empty table, so the first Connect cannot meet the entry left by
        // the other slot text.
        source.mConnections.clear();
        destination.calls.clear();
        ASSERT_TRUE(Connect("s1", slot));
        source.mConnections.begin()->second.disconnect();
        ASSERT_EQ(source.mConnections.size(), 1u);
        log.Clear();
        // An entry blocks a new connection only while its handle is connected. Here the dead entry
        // is replaced in place, so the size stays at 1.
        EXPECT_TRUE(Connect("s1", slot));
        EXPECT_EQ(log.LineCount(), 0u);
        EXPECT_EQ(source.mConnections.size(), 1u);
        source.Signal<e_void_int>()(3);
        // Only the count is compared because the value differs by pass: the plain slot records i3,
        // the adapted one i5. Two calls would mean that the ended connection still fires.
        EXPECT_EQ(destination.calls.size(), 1u);
        // Ends this pass's connection before the table is cleared, so its slot cannot answer the
        // emission of the next pass.
        source.mConnections.begin()->second.disconnect();
    }
}

TEST_F(ConnectorFixture, SlotsAreCalledInConnectionOrder)
{
    std::vector<std::string> order;
    Slots first, second;
    first.RegisterSlot<void()>("Run", [&] { order.push_back("first"); });
    second.RegisterSlot<void()>("Run", [&] { order.push_back("second"); });
    ASSERT_TRUE(SignalConnector(&source, &second).Connect("s0", "Run"));
    // Signal and slot name repeat the previous line, yet this succeeds because the destination
    // differs, so the destination is part of the key. One plain and one adapted connection also
    // show that both kinds share a single call order.
    ASSERT_TRUE(SignalConnector(&source, &first).Connect("s0", "Run()"));
    source.Signal<e_void_void>()();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ConnectorFixture, EmptyCallableAndNullSignalLeaveNoEntry)
{
    // The signature is registered although there is nothing to call, so the name and type checks
    // pass and the refusal comes only when the callable is taken out.
    destination.RegisterSlot<void(int)>("empty", std::function<void(int)>());
    // The pointer's static type still supplies the signature, so a null signal gets past the
    // look-up as an int signal and fails later.
    boost::signals2::signal<void(int)>* none = nullptr;
    source.RegisterSignal("null", none);

    EXPECT_FALSE(Connect("s1", "empty"));
    EXPECT_TRUE(
        log.HasMessage(kInternalCategory, CLog::kError, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed "));
    // The adapted route must log the same text again, so the first occurrence has to go.
    log.Clear();
    EXPECT_FALSE(Connect("s1", "empty($1)"));
    EXPECT_TRUE(
        log.HasMessage(kInternalCategory, CLog::kError, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed "));
    log.Clear();
    EXPECT_FALSE(Connect("null", "t1"));
    EXPECT_TRUE(log.HasMessage(kInternalCategory, CLog::kError,
                               "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed "));
    EXPECT_FALSE(Connect("null", "t1($1)"));
    EXPECT_TRUE(source.mConnections.empty());
}

TEST_F(ConnectorFixture, EveryDispatchRefusesTypesWithoutCode)
{
    // Accepts whatever tag the dispatch passes and returns true, so a type that was wrongly
    // dispatched would turn the result true.
    const auto never = [](auto) { return true; };
    // e_void_bytes is a named enumerator that the dispatch does not serve, and -1 is the value
    // kSignalTypeOf yields for an unsupported signature.
    for (const SignalType type : {e_void_bytes, static_cast<SignalType>(14), static_cast<SignalType>(-1)})
    {
        log.Clear();
        EXPECT_FALSE(SignalConnector::CallWithSignature(type, never));
        EXPECT_TRUE(log.HasLocatedMessage(kDescriptionCategory, CLog::kError, "CallWithSignature", "This signal type does not exist"));
    }
    // The inner dispatch (slot side) refuses the same way inside a valid outer one.
    log.Clear();
    // The outer type is valid, so the lambda runs and the false comes from the inner call, passed
    // through unchanged.
    EXPECT_FALSE(SignalConnector::CallWithSignature(e_void_int, [&](auto) {
        return SignalConnector::CallWithSignature(e_void_bytes, never);
    }));
    EXPECT_TRUE(log.HasLocatedMessage(kDescriptionCategory, CLog::kError, "CallWithSignature", "This signal type does not exist"));
}

TEST_F(ConnectorFixture, DestroyedDestinationIsNeverCalled)
{
    // Held by pointer so that the destination can end in the middle of the test while the source
    // lives on.
    auto doomed = std::make_unique<TestElement>();
    ASSERT_TRUE(SignalConnector(&source, doomed.get()).Connect("s1", "t1"));
    // The adapted connection wraps the slot in another callable, so it needs its own proof that it
    // ends with the destination.
    ASSERT_TRUE(SignalConnector(&source, doomed.get()).Connect("s2", "t1($2)"));
    doomed.reset(); // nobody disconnected
    source.Signal<e_void_int>()(1);
    source.Signal<e_void_int_int>()(1, 2);
    EXPECT_EQ(source.Signal<e_void_int>().num_slots(), 0u);
    // The entry stays in the table with a disconnected handle; nothing removes it when the
    // destination goes.
    EXPECT_FALSE(source.mConnections.begin()->second.connected());
}

TEST(SignalsTokenizer, Cases)
{
    LogCapture log(ConfPath(), {kDescriptionCategory});
    struct Case
    {
        std::string arguments;
        bool ok;
        std::vector<std::string> tokens;
        std::string problem; ///< The message after the list, for a refusal.
    };
    // Commas split only outside quotes, and the quotes stay in the token: "'a, b' , `c 'd'`" gives
    // two tokens. A quote opens a string only at the start of a token, so "x'y" is ordinary text,
    // and a tab is not trimmed or treated as a separator.
    const std::vector<Case> cases = {
        {"1, 2", true, {"1", "2"}, ""},
        {"1 ,   2   ", true, {"1", "2"}, ""},
        {"'a, b' , `c 'd'`", true, {"'a, b'", "`c 'd'`"}, ""},
        {"", true, {}, ""},
        {"    ", true, {}, ""},
        {"a\tb, c", true, {"a\tb", "c"}, ""},
        {"x'y, z", true, {"x'y", "z"}, ""},
        {"1, 2,", false, {}, ": missing argument after last comma"},
        {"1, 2,   ", false, {}, ": missing argument after last comma"},
        {", 1", false, {}, ": missing argument before comma."},
        {"1,, 2", false, {}, ": missing argument before comma."},
        {"1 2", false, {}, ": missing comma after 1"},
        {"'abc, 2", false, {}, ": mismatched ' quote."},
        {"1, `x", false, {}, ": mismatched ` quote."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE("(" + test.arguments + ")");
        log.Clear();
        // The tokens are views into test.arguments, so that string has to outlive them.
        std::string_view arguments = test.arguments;
        std::vector<std::string_view> tokens;
        EXPECT_EQ(SignalConnector::TokenizeAdapterArgs(arguments, tokens, "Slot"), test.ok);
        if (test.ok)
        {
            EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), test.tokens);
            EXPECT_EQ(log.LineCount(), 0u);
        }
        else
        {
            // The message shows the list without its trailing blanks: for "1, 2,   " the last
            // non-blank is at index 4, so five characters remain and the text reads "Slot(1, 2,)".
            const std::string trimmed = test.arguments.substr(0, test.arguments.find_last_not_of(' ') + 1);
            EXPECT_TRUE(log.HasLocatedMessage(kDescriptionCategory, CLog::kError, "TokenizeAdapterArgs",
                                              "Bad argument list: Slot(" + trimmed + ")" + test.problem));
        }
    }
}

TEST(SignalsConcurrency, AdaptedConnectionEmittedFromAWorker)
{
    TestElement source;
    // The slot runs on whichever thread emits, so both threads add to this at the same time and a
    // plain int would be a data race.
    std::atomic<int> sum{0};
    Slots destination;
    destination.RegisterSlot<void(int, int)>("Add", [&sum](int a, int b) { sum += a * b; });
    ASSERT_TRUE(SignalConnector(&source, &destination).Connect("s1", "Add($1, 3)"));
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i)
            source.Signal<e_void_int>()(i);
    });
    for (int i = 1; i <= 100; ++i)
        source.Signal<e_void_int>()(i);
    // The join makes sure that all the worker's additions are done before sum is read.
    worker.join();
    // The numbers 1 to 100 add up to 5050, the adapter multiplies each by the literal 3, and two
    // threads emit them: 30300.
    EXPECT_EQ(sum.load(), 2 * 3 * 5050);
}
} // namespace
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::test

/*
 * Checks the name tables that Signals and Slots keep and the entries they hand out. GetSignal and
 * GetSlot look a name up, ask the element's CreateSignal or CreateSlot when it is absent, and fill
 * the caller's entry only on success. An entry carries the name, a signature type and a
 * type-erased value, which the tests unpack with any_cast or GetSlotFunction. Repeated
 * registrations and failed look-ups are observed through the captured internal log.
 */
#include "helpers/SignalsTestElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace Corvane::JuceCorvaneLib::DeclarativeUI::test
{
namespace
{

/// Creates "Dynamic" on demand; "Liar" is claimed but never registered.
class OnDemandElement : public Signals, public Slots
{
public:
    bool CreateSignal(const std::string& name) override
    {
        // Counted before the name is examined, so refused names count too and a look-up answered
        // from the table does not.
        ++createSignalCalls;
        if (name == "Dynamic")
        {
            RegisterSignal("Dynamic", &dynamic);
            return true;
        }
        // Returns true for "Liar" without registering it, which drives the look-up into its
        // second, more severe failure.
        return name == "Liar";
    }

    bool CreateSlot(const std::string& name) override
    {
        ++createSlotCalls;
        if (name == "Dynamic")
        {
            RegisterSlot<void(int)>("Dynamic", [](int) {});
            return true;
        }
        return name == "Liar";
    }

    // The registry stores this member's address, so entries for "Dynamic" refer into the element
    // and are usable only while it lives.
    boost::signals2::signal<void(int)> dynamic;
    int createSignalCalls = 0;
    int createSlotCalls = 0;
};

TEST(SignalsRegistry, FirstRegistrationWinsWhateverTheSignature)
{
    LogCapture log(ConfPath(), {kInternalCategory});
    Signals signals;
    boost::signals2::signal<void(int)> asInt;
    // The two signals differ in signature so that the type of the surviving entry tells which
    // registration was kept.
    boost::signals2::signal<void(double)> asDouble;
    signals.RegisterSignal("HeightChanged", &asInt);
    signals.RegisterSignal("HeightChanged", &asDouble);

    SignalSlotEntry entry;
    ASSERT_TRUE(signals.GetSignal("HeightChanged", entry));
    EXPECT_EQ(entry.type, e_void_int);
    EXPECT_EQ(boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value), &asInt);
    // Exactly one warning: the first registration is silent and only the repeated one reports.
    EXPECT_EQ(log.CountMessage(kInternalCategory, CLog::kWarning,
                               "[RegisterSignal] signal is registered for the second time : HeightChanged"),
              1u);

    Slots slots;
    int called = 0;
    slots.RegisterSlot<void()>("StartCalib", [&] { called = 1; });
    slots.RegisterSlot<void()>("StartCalib", [&] { called = 2; });
    ASSERT_TRUE(slots.GetSlot("StartCalib", entry));
    // Both callables have the same signature, so only calling the stored one shows which was kept.
    SignalConnector::GetSlotFunction<void()>(entry)();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(
        log.HasMessage(kInternalCategory, CLog::kWarning, "[RegisterSlot] slot is registered for the second time : StartCalib"));
}

TEST(SignalsRegistry, NamesAreExactBytesAndTheEmptyNameIsAKey)
{
    Signals signals;
    boost::signals2::signal<void()> upper, lower, empty;
    signals.RegisterSignal("Value", &upper);
    signals.RegisterSignal("value", &lower);
    // The empty string is stored and found like any other name, so a caller cannot use it to mean
    // "no signal".
    signals.RegisterSignal("", &empty);
    SignalSlotEntry entry;
    ASSERT_TRUE(signals.GetSignal("value", entry));
    EXPECT_EQ(boost::any_cast<boost::signals2::signal<void()>*>(entry.value), &lower);
    ASSERT_TRUE(signals.GetSignal("", entry));
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(boost::any_cast<boost::signals2::signal<void()>*>(entry.value), &empty);
}

// The registries hash names with 64-bit FNV-1a.
TEST(SignalsRegistry, NamesHashWithFnv1a64)
{
    // Ties the table to this hasher at compile time, so the values below are those the look-ups
    // really use.
    static_assert(std::is_same_v<SignalSlotTable::hasher, Fnv1aTextHash>);
    const SignalSlotTable table;
    EXPECT_EQ(table.hash_function()("foobar"), static_cast<std::size_t>(0x85944171f73967e8ull));
    // FNV-1a over no bytes returns its 64-bit offset basis unchanged.
    EXPECT_EQ(table.hash_function()(""), static_cast<std::size_t>(0xcbf29ce484222325ull));
}

TEST(SignalsRegistry, CreateOnDemandRunsOnce)
{
    OnDemandElement element;
    SignalSlotEntry entry;
    EXPECT_TRUE(element.GetSignal("Dynamic", entry));
    // The first look-up registered the signal, so this one finds it in the table and the counter
    // stays at 1.
    EXPECT_TRUE(element.GetSignal("Dynamic", entry));
    EXPECT_EQ(element.createSignalCalls, 1);
    EXPECT_EQ(entry.type, e_void_int);
    EXPECT_TRUE(element.GetSlot("Dynamic", entry));
    EXPECT_TRUE(element.GetSlot("Dynamic", entry));
    EXPECT_EQ(element.createSlotCalls, 1);
}

TEST(SignalsRegistry, LookupFailuresAreLoggedAndLeaveTheOutput)
{
    LogCapture log(ConfPath(), {kInternalCategory});
    struct Case
    {
        std::string name;
        int level;
        std::string signalMessage;
        std::string slotMessage;
    };
    // The level tells the two failures apart: a refused creation is a warning, while a creation
    // that claims success but leaves no entry is an error.
    const Case cases[] = {
        {"Unknown", CLog::kWarning, "this signal has not been created: Unknown", "this slot has not been created: Unknown"},
        {"Liar", CLog::kError, "SHOULD NEVER HAPPEN - this signal is not registered: Liar",
         "SHOULD NEVER HAPPEN - this slot is not registered: Liar"},
    };
    OnDemandElement element;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        log.Clear();
        // Filled with a recognisable name, so a failed look-up that wrote to its output would be
        // noticed.
        SignalSlotEntry entry{"kept", e_void_double, {}};
        EXPECT_FALSE(element.GetSignal(test.name, entry));
        EXPECT_FALSE(element.GetSlot(test.name, entry));
        EXPECT_EQ(entry.name, "kept");
        EXPECT_TRUE(log.HasLocatedMessage(kInternalCategory, test.level, "GetSignal", test.signalMessage));
        EXPECT_TRUE(log.HasLocatedMessage(kInternalCategory, test.level, "GetSlot", test.slotMessage));
    }

    // The base registries create nothing: every unknown name is reported each time.
    Signals plain;
    SignalSlotEntry entry;
    log.Clear();
    EXPECT_FALSE(plain.GetSignal("A", entry));
    EXPECT_FALSE(plain.GetSignal("A", entry));
    // A failure is not remembered, so two look-ups of the same name give two lines.
    EXPECT_EQ(log.LineCount(), 2u);
}

TEST(SignalsRegistry, ErrorThresholdSilencesTheWarnings)
{
    LogCapture log(ConfPath(), {kInternalCategory});
    // The level belongs to the category in the CLog singleton, not to one registry, so it has to
    // be set before the calls whose warnings it should suppress.
    CLog::GetInstance().SetCategoryLevel(kInternalCategory, CLog::kError);
    Signals signals;
    boost::signals2::signal<void()> signal;
    signals.RegisterSignal("Twice", &signal);
    signals.RegisterSignal("Twice", &signal);
    SignalSlotEntry entry;
    EXPECT_FALSE(signals.GetSignal("Missing", entry));
    // Two warnings would be due here, one for the repeated "Twice" and one for "Missing".
    EXPECT_EQ(log.LineCount(), 0u);
}

TEST(SignalsRegistry, SlotCopyOutlivesItsRegistry)
{
    int received = 0;
    // Declared outside the block so that the entry survives the registry it was filled from.
    SignalSlotEntry entry;
    {
        Slots slots;
        slots.RegisterSlot<void(int)>("Set", [&received](int value) { received = value; });
        ASSERT_TRUE(slots.GetSlot("Set", entry));
    }
    // The entry holds its own copy of the callable. What the callable captured by reference, here
    // received, must still be alive at this point.
    SignalConnector::GetSlotFunction<void(int)>(entry)(42);
    EXPECT_EQ(received, 42);
}

TEST(SignalsRegistry, EnumeratorNames)
{
    EXPECT_STREQ(SignalTypeName(e_void_void), "e_void_void");
    EXPECT_STREQ(SignalTypeName(e_void_int_float), "e_void_int_float");
    EXPECT_STREQ(SignalTypeName(e_void_string_double), "e_void_string_double");
    EXPECT_STREQ(SignalTypeName(e_void_bytes), "e_void_bytes");
    static_assert(kSignalTypeOf<void(const std::string&, int, int)> == e_void_string_int_int);
    // A signature without an enumerator yields -1 instead of failing to compile, although float
    // does occur in a supported pair, e_void_int_float.
    static_assert(kSignalTypeOf<void(float)> == -1);
}
} // namespace
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::test

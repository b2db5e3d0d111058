/*
 * Drives a dispatcher from one table: the slot name picks a Rule, which fixes the output
 * signature, the checks and the function that registers the slots. Create reads the children into
 * mTargets, then BuildKind checks them, gives each target that has slots a boost signal connected
 * to its slot, and registers the kind's own slots last. At run time a call enters one of those
 * slots and leaves through Emit, which drops it while the dispatcher is disabled. The signals are
 * stored without their type, so the Rule's output type and the signature given to Emit have to
 * agree.
 */
#include "jucecorvanelib/src/actions/SignalDispatcher.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"

#include <boost/signals2.hpp>

#include <algorithm>
#include <charconv>
#include <span>
#include <tuple>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SignalConnector;
using DeclarativeUI::SignalType;
using DeclarativeUI::SignatureTag;

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::SignalDispatcher::Create";

// Placeholders count too, since the size of mTargets is compared: two bare "target" elements
// already break AtMostOne.
enum class TargetCount
{
    Any,
    AtMostOne,
    AtLeastOne,
    ExactlyOne
};

// Absent refuses the attribute, Required wants a table whose entries are digits or "_", and
// Ignored accepts the attribute without looking at it.
enum class Use
{
    Absent,
    Required,
    Ignored
};

// A negative count is refused for every kind before these are looked at; Ignored then accepts zero
// or more without using the number.
enum class Count
{
    Ignored,
    Generated,       ///< n slots, 0 gives none
    RequiredNonZero, ///< AND and OR inputs
    AbsentOrZero
};

template <class Signature> using Signal = boost::signals2::signal<Signature>;

/// The decimal value of a table entry: digits only, fitting an int; false otherwise.
bool ParseDigits(const std::string& text, int& value)
{
    // The digit test comes first because from_chars would accept a leading minus: "-3" is refused
    // here, and so is an empty entry.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A number too large for an int passes the digit test but comes back as an error, so it is
    // refused and `value` keeps what it held.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}
} // namespace

/// One kind of dispatcher: what its element may hold, what it emits, and how its slots are made.
struct SignalDispatcher::Rule
{
    // The rows of kRules fill these fields by position, so a change of their order has to be
    // repeated in the rows.
    const char* mKind;
    SignalType mOutput;
    TargetCount mTargets;
    Use mArguments;
    Count mCount;
    bool mInputs; ///< AND and OR: the target count is checked after the connections
    void (*mRegister)(SignalDispatcher&);
};

/// The slots of each family of kinds, typed by the kind's arguments.
struct SignalDispatcher::Kinds
{
    /// (payload..., int index) → payload to the target at index.
    template <class... Payload> static void Transfert(SignalDispatcher& d)
    {
        // This slot, like the others below, holds the dispatcher by reference, so the dispatcher
        // must stay at its address once built.
        d.RegisterSlot<void(Payload..., int)>(d.mSlotName,
                                              [&d](Payload... payload, int index)
                                              {
                                                  // The index counts placeholders: with targets A,
                                                  // placeholder, B, index 2 reaches B, while index 1
                                                  // passes this test and is dropped in Emit, which
                                                  // finds no signal.
                                                  if (!d.InTargets(index))
                                                  {
                                                      CLog::GetInstance().Log("gui", CLog::kError, "The SignalDispatcher ",
                                                           d.GetListenerName(), " doesnt have children index ",
                                                           index);
                                                      return;
                                                  }
                                                  d.Emit<void(Payload...)>(d.mTargets[static_cast<size_t>(index)],
                                                                           payload...);
                                              });
    }

    /// Slot i of n: (payload...) → (payload..., i) to the first target.
    template <class... Payload> static void AddIdx(SignalDispatcher& d)
    {
        // With "Void_AddIdx" and three slots the names run from "Void_AddIdx_0" to
        // "Void_AddIdx_2", and a call on the last emits 2. i is captured by value because the loop
        // variable is gone when the slot is called.
        for (int i = 0; i < d.mGeneratedSlots; ++i)
            d.RegisterSlot<void(Payload...)>(d.mSlotName + "_" + std::to_string(i),
                                             [&d, i](Payload... payload)
                                             { d.EmitFirst<void(Payload..., int)>(payload..., i); });
    }

    /// The values to every target, remembered for "Reemit".
    template <class... Payload> static void SignalAll(SignalDispatcher& d)
    {
        // Without a payload there is nothing to remember, so this variant registers no "Reemit"
        // slot.
        if constexpr (sizeof...(Payload) == 0)
            d.RegisterSlot<void()>(d.mSlotName, [&d]() { d.EmitAll<void()>(); });
        else
        {
            // The tuple type is decayed so that a string payload is copied: the slot receives a
            // reference that may not outlive the call. The shared pointer lets the slot and
            // mReemit work on the same tuple.
            auto last = std::make_shared<std::tuple<std::decay_t<Payload>...>>();
            d.RegisterSlot<void(Payload...)>(d.mSlotName,
                                             [&d, last](Payload... payload)
                                             {
                                                 *last = std::make_tuple(payload...);
                                                 // The value is stored before Emit tests whether the
                                                 // dispatcher is enabled, so one received while
                                                 // disabled is kept, and a "Reemit" after enabling
                                                 // sends it.
                                                 d.mHasLastValue = true;
                                                 d.EmitAll<void(Payload...)>(payload...);
                                             });
            d.mReemit = [&d, last]()
            { std::apply([&d](const auto&... values) { d.EmitAll<void(Payload...)>(values...); }, *last); };
            d.RegisterSlot<void()>("Reemit",
                                   [&d]()
                                   {
                                       // Before the first call the tuple holds only default
                                       // values, such as 0 or an empty string, which must not be
                                       // sent as if they had been received.
                                       if (d.mHasLastValue)
                                           d.mReemit();
                                   });
        }
    }

        /// Inputs i and "Not_" i of n; the AND (or OR) of them when it changes.
    template <bool IsAnd, bool SignalsInt> static void Combine(SignalDispatcher& d)
    {
        // The void variants take the input names of the int ones.
        const std::string base = IsAnd ? "And" : "Or";
        // Copied into each input slot, which works because it holds only a reference to the
        // dispatcher; the state is in mInputs. With an "And" of two inputs, a 1 on input 0 gives
        // false, emitted as 0 because nothing was signalled before; a 1 on input 1 then emits 1,
        // and repeating it emits nothing.
        const auto evaluate = [&d]()
        {
            // The entry behind the n inputs holds the last output and must stay out of the test: a
            // last output of 1 would keep an Or true for good.
            const auto inputs = std::span(d.mInputs).first(static_cast<size_t>(d.mGeneratedSlots));
            const bool result = IsAnd ? std::all_of(inputs.begin(), inputs.end(), [](int v) { return v > 0; })
                                      : std::any_of(inputs.begin(), inputs.end(), [](int v) { return v > 0; });
            std::int32_t& last = d.mInputs.back();
            // The marker is negative and so reads as false in the first comparison; without the
            // second one, a first result of false would go unsignalled.
            if (result == (last > 0) && last != kNeverSignalled && !d.mAlwaysEvaluate)
                return;
            // Stored before emitting, so a target that calls back into an input slot is compared
            // with the new output. The void variants record a false without signalling it, which
            // lets the next true be signalled again.
            last = result ? 1 : 0;
            if constexpr (SignalsInt)
                d.EmitAll<void(int)>(last);
            else if (result)
                d.EmitAll<void()>();
        };
        for (int i = 0; i < d.mGeneratedSlots; ++i)
        {
            d.RegisterSlot<void(int)>(base + "_" + std::to_string(i),
                                      [&d, i, evaluate](int v)
                                      {
                                          d.SetInput(i, v);
                                          evaluate();
                                      });
            // Writes the same entry as the plain slot of that number, so the later call of the two
            // decides. Only 0 turns into true: a negative value gives false here, as it does on
            // the plain slot.
            d.RegisterSlot<void(int)>(base + "Not_" + std::to_string(i),
                                      [&d, i, evaluate](int v)
                                      {
                                          d.SetInput(i, v == 0 ? 1 : 0);
                                          evaluate();
                                      });
        }
        // One entry per input plus the last output. The inputs start at 0, so one that has not
        // been called yet counts as false, even if only its "Not_" slot is connected.
        d.mInputs.assign(static_cast<size_t>(d.mGeneratedSlots) + 1, 0);
        d.mInputs.back() = kNeverSignalled;
    }

    // Replaces the index by the table entry at that position: with a table of 3, _ and 5, index 0
    // emits 3, index 1 emits nothing and index 2 emits 5.
    static void ReindexVoid(SignalDispatcher& d)
    {
        d.RegisterSlot<void(int)>(d.mSlotName,
                                  [&d](int k)
                                  {
                                      if (int value = 0; d.ReindexValue(k, value))
                                          d.EmitFirst<void(int)>(value);
                                  });
    }
    // Translates the first argument and passes the second on unchanged: with a table of 3, _ and
    // 5, a call with (2, 9) emits (5, 9).
    static void ReindexInt1(SignalDispatcher& d)
    {
        d.RegisterSlot<void(int, int)>(d.mSlotName,
                                       [&d](int k, int v)
                                       {
                                           if (int value = 0; d.ReindexValue(k, value))
                                               d.EmitFirst<void(int, int)>(value, v);
                                       });
    }
    // The index is the second argument here: with a table of 3, _ and 5, a call with (9, 2) emits
    // (9, 5).
    static void ReindexInt2(SignalDispatcher& d)
    {
        d.RegisterSlot<void(int, int)>(d.mSlotName,
                                       [&d](int v, int k)
                                       {
                                           if (int value = 0; d.ReindexValue(k, value))
                                               d.EmitFirst<void(int, int)>(v, value);
                                       });
    }
    static void ReindexString(SignalDispatcher& d)
    {
        d.RegisterSlot<void(const std::string&, int)>(d.mSlotName,
                                                      [&d](const std::string& s, int k)
                                                      {
                                                          if (int value = 0; d.ReindexValue(k, value))
                                                              d.EmitFirst<void(const std::string&, int)>(s, value);
                                                      });
    }

    /// The arguments dropped: a call without arguments to the target.
    template <class... Dropped> static void Drop(SignalDispatcher& d)
    {
        // EmitAll reaches a single target, since the rules of the Drop kinds demand exactly one.
        d.RegisterSlot<void(Dropped...)>(d.mSlotName, [&d](Dropped...) { d.EmitAll<void()>(); });
    }
};

// The table is static, so the pointer kept in mRule stays valid for the dispatcher's whole life.
// Names have to match exactly, case included; null makes BuildKind refuse the slot.
const SignalDispatcher::Rule* SignalDispatcher::FindRule(const std::string& slotName)
{
    using K = Kinds;
    using S = const std::string&;
    using namespace DeclarativeUI;
    // The output type of a row has to match what its function emits, not what the slot receives:
    // "Void_AddIdx" takes no argument but emits its index, hence e_void_int. The compiler doesn't
    // check this, and Emit casts on the strength of it.
    static const Rule kRules[] = {
        {"TransfertVoidToChildren", e_void_void, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::Transfert<>},
        {"TransfertIntToChildren", e_void_int, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::Transfert<int>},
        {"TransfertStringToChildren", e_void_string, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::Transfert<S>},
        {"Void_AddIdx", e_void_int, TargetCount::AtMostOne, Use::Absent, Count::Generated, false, &K::AddIdx<>},
        {"String_AddIdx", e_void_string_int, TargetCount::AtMostOne, Use::Absent, Count::Generated, false,
         &K::AddIdx<S>},
        {"Double_AddIdx", e_void_double_int, TargetCount::AtMostOne, Use::Absent, Count::Generated, false,
         &K::AddIdx<double>},
        {"SignalAllVoid", e_void_void, TargetCount::Any, Use::Absent, Count::Ignored, false, &K::SignalAll<>},
        {"SignalAllInt", e_void_int, TargetCount::Any, Use::Absent, Count::Ignored, false, &K::SignalAll<int>},
        {"SignalAllString", e_void_string, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::SignalAll<S>},
        {"SignalAllStringInt", e_void_string_int, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::SignalAll<S, int>},
        {"SignalAllDoubleDouble", e_void_double_double, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::SignalAll<double, double>},
        {"SignalAllDouble", e_void_double, TargetCount::Any, Use::Absent, Count::Ignored, false,
         &K::SignalAll<double>},
        {"And", e_void_int, TargetCount::AtLeastOne, Use::Absent, Count::RequiredNonZero, true,
         &K::Combine<true, true>},
        {"AndVoid", e_void_void, TargetCount::AtLeastOne, Use::Absent, Count::RequiredNonZero, true,
         &K::Combine<true, false>},
        {"Or", e_void_int, TargetCount::AtLeastOne, Use::Absent, Count::RequiredNonZero, true,
         &K::Combine<false, true>},
        {"OrVoid", e_void_void, TargetCount::AtLeastOne, Use::Absent, Count::RequiredNonZero, true,
         &K::Combine<false, false>},
        {"ReindexVoid", e_void_int, TargetCount::AtMostOne, Use::Required, Count::Ignored, false, &K::ReindexVoid},
        {"ReindexInt1", e_void_int_int, TargetCount::AtMostOne, Use::Required, Count::Ignored, false,
         &K::ReindexInt1},
        {"ReindexInt2", e_void_int_int, TargetCount::AtMostOne, Use::Required, Count::Ignored, false,
         &K::ReindexInt2},
        {"ReindexString", e_void_string_int, TargetCount::AtMostOne, Use::Required, Count::Ignored, false,
         &K::ReindexString},
        {"DropInt", e_void_void, TargetCount::ExactlyOne, Use::Absent, Count::AbsentOrZero, false, &K::Drop<int>},
        {"DropIntInt", e_void_void, TargetCount::ExactlyOne, Use::Absent, Count::AbsentOrZero, false,
         &K::Drop<int, int>},
        {"DropString", e_void_void, TargetCount::ExactlyOne, Use::Absent, Count::AbsentOrZero, false,
         &K::Drop<S>},
        {"DropStringInt", e_void_void, TargetCount::ExactlyOne, Use::Ignored, Count::AbsentOrZero, false,
         &K::Drop<S, int>},
    };
    for (const Rule& rule : kRules)
        if (slotName == rule.mKind)
            return &rule;
    return nullptr;
}

SignalDispatcher::SignalDispatcher(const std::string& name, const std::string& slotName,
                                   std::int32_t generatedSlots, std::vector<std::string> arguments)
    : ISmartComponentListener(name), mSlotName(slotName), mGeneratedSlots(generatedSlots),
      mArguments(std::move(arguments))
{
    // Gates the output only: while disabled, the slots still record inputs and last values. Zero
    // and negative values disable.
    RegisterSlot<void(int)>("Enable", [this](int v) { mEnabled = v > 0; });
}

SignalDispatcher::~SignalDispatcher()
{
    // The targets' signals go before the registries that point at them.
    mTargets.clear();
}

// The dispatcher stays in a unique_ptr until the end, so a throw while reading or building frees
// it; the caller receives ownership of the returned pointer.
SignalDispatcher* SignalDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const ActionAttributes attributes(node, shared);
    const std::string transfered = attributes.Required("slot_transfered", "SignalDispatcher", __LINE__);
    std::string slotName = transfered;
    // A signature may follow the name: "SignalAllInt(int)" gives the kind "SignalAllInt", while
    // the full text is still what the source gets connected to below.
    if (!transfered.empty() && transfered.back() == ')')
        slotName = transfered.substr(0, transfered.find('('));

    const std::int32_t count = attributes.Int("nb-generated-slots", 0);
    const bool hasArguments = attributes.Has("arguments");
    std::vector<std::string> arguments;
    if (hasArguments)
    {
        const std::string text = attributes.RawText("arguments");
        // An empty attribute becomes a table of one empty entry, so a Reindex kind refuses it as a
        // bad argument and not as a missing attribute.
        arguments = text.empty() ? std::vector<std::string>{std::string()} : SplitString(text, ",", true);
    }
    auto dispatcher = std::make_unique<SignalDispatcher>(name, slotName, count, std::move(arguments));
    dispatcher->mHasArguments = hasArguments;
    dispatcher->mAlwaysEvaluate = attributes.FlagOrConstant("always-evaluate-and-signal", false);
    shared.ForEachChild(node, [&](const XmlNode* child) { dispatcher->ReadTarget(child, shared); });
    dispatcher->BuildKind();

    std::string signal;
    std::string source;
    // Comes after BuildKind because the kind's slots are only registered there. A null source
    // leaves the dispatcher without this connection.
    if (Signals* signals = shared.ReadConnectorSource(node, signal, source))
        SignalConnector(signals, dispatcher.get()).Connect(signal, transfered);
    return dispatcher.release();
}

// Names Create as the location whichever method found the fault, so the line and the message are
// what tell failures apart.
void SignalDispatcher::Fail(const std::string& message, int line) const
{
    throw CException(message, kCreateLocation, line);
}

void SignalDispatcher::ReadTarget(const XmlNode* child, SShared& shared)
{
    if (XmlName(child) != "target")
        Fail("[SIGNAL DISPATCHER] Unknown node " + std::string(XmlName(child)), __LINE__);
    Target target;
    // A bare "target" holds a position in the list, so the targets after it keep the index their
    // place in the element gives them.
    if (child->first_attribute() == nullptr)
    {
        mTargets.push_back(std::move(target));
        return;
    }
    if (FindAttribute("title", child, nullptr) == nullptr)
        Fail("SignalDispatcher : a child with no title can't have any attributes", __LINE__);
    target.mTitle = shared.SubstituteConstants(AttributeText(FindAttribute("title", child, nullptr)));
    // Components are searched before actions, so a title present in both reaches the component; a
    // null component entry falls through to the actions.
    if (const auto component = shared.mComponents.find(target.mTitle);
        component != shared.mComponents.end() && component->second != nullptr)
        target.mSlots = component->second;
    else if (const auto action = shared.mActions.find(target.mTitle); action != shared.mActions.end())
    {
        target.mSlots = dynamic_cast<Slots*>(action->second);
        if (target.mSlots == nullptr)
            Fail("The SignalDispatcher target component \"" + target.mTitle + "\" has no slots.", __LINE__);
    }
    else
        Fail("The SignalDispatcher target component \"" + target.mTitle + "\" has not been found.", __LINE__);
    target.mSlot = ActionAttributes(child, shared).Required("slot", "SignalDispatcher", __LINE__);
    mTargets.push_back(std::move(target));
}

// `slots` is kept as a plain pointer and must still exist when Build connects it. Targets have to
// be added before Build: one added later has no signal, and Emit skips it.
void SignalDispatcher::AddTarget(Slots& slots, const std::string& title, const std::string& slot)
{
    Target target;
    target.mSlots = &slots;
    target.mTitle = title;
    target.mSlot = slot;
    mTargets.push_back(std::move(target));
}

// Looks up the rule, checks, connects, and registers the slots last. Since each failure throws,
// the kind's slots come into being only once all the checks have passed.
void SignalDispatcher::BuildKind()
{
    mRule = FindRule(mSlotName);
    const std::string& name = GetListenerName();
    if (mRule == nullptr)
        Fail("The SignalDispatcher " + name + " cannot handle slot " + mSlotName, __LINE__);
    if (mGeneratedSlots < 0)
        Fail("SignalDispatcher " + name + ": 'nb-generated-slots' must not be negative", __LINE__);

    const auto checkTargets = [&]()
    {
        const size_t n = mTargets.size();
        switch (mRule->mTargets)
        {
        case TargetCount::Any: break;
        case TargetCount::AtMostOne:
            if (n > 1)
                Fail("The SignalDispatcher " + name + " cannot have more than one child for slot " + mSlotName,
                     __LINE__);
            break;
        case TargetCount::AtLeastOne:
            if (n < 1)
                Fail("The SignalDispatcher " + name + " must have at least one child for slot " + mSlotName,
                     __LINE__);
            break;
        case TargetCount::ExactlyOne:
            if (n != 1)
                Fail("The SignalDispatcher " + name + " must have exactly one child for slot " + mSlotName,
                     __LINE__);
            break;
        }
    };

    // Looks at the presence of the attribute, not its content, so even an empty one is refused.
    if (mRule->mArguments == Use::Absent && mHasArguments)
        Fail("SignalDispatcher " + name + ": \"arguments\" are useless for slot " + mSlotName, __LINE__);
    if (!mRule->mInputs)
        checkTargets();
    if (mRule->mArguments == Use::Required)
    {
        if (mArguments.empty())
            Fail("SignalDispatcher " + name + ": must have an \"arguments\" attribute for slot " + mSlotName,
                 __LINE__);
        // Refusing bad entries here means that ReindexValue, which parses an entry at each call,
        // meets only "_" or a valid number.
        for (const std::string& argument : mArguments)
            if (int value = 0; argument != "_" && !ParseDigits(argument, value))
                Fail("SignalDispatcher " + name + ": bad argument \"" + argument + "\"  for " + mSlotName +
                         ". Expected integer or \"_\".",
                     __LINE__);
    }
    ConnectTargets();
    if (mRule->mCount == Count::RequiredNonZero && mGeneratedSlots == 0)
        Fail("SignalDispatcher " + name + ": slot " + mSlotName + " requires a 'nb-generated-slots' attribute",
             __LINE__);
    if (mRule->mCount == Count::AbsentOrZero && mGeneratedSlots != 0)
        Fail("SignalDispatcher " + name + ": slot " + mSlotName + " doesn't use 'nb-generated-slots' attribute.",
             __LINE__);
    // For the AND and OR kinds, a failed connection or a missing input count is thus reported
    // before an empty target list.
    if (mRule->mInputs)
        checkTargets();
    mRule->mRegister(*this);
}

// Each connected target gets a signal of its own, so that one can be called without the others.
// Placeholders use up no number: targets A, placeholder, B give "__1" and "__2".
void SignalDispatcher::ConnectTargets()
{
    bool failed = false;
    int number = 0;
    for (Target& target : mTargets)
    {
        if (target.mSlots == nullptr)
            continue;
        const std::string signalName = "__" + std::to_string(++number);
        // The generic lambda receives the output type as a tag, so the signal is made with its
        // real signature. Held as shared_ptr<void> it is still destroyed properly, because
        // make_shared fixes the deleter.
        SignalConnector::CallWithSignature(mRule->mOutput,
                                           [&](auto tag)
                                           {
                                               using Signature = typename decltype(tag)::Type;
                                               auto signal = std::make_shared<Signal<Signature>>();
                                               // The registry gets a plain pointer while mSignal
                                               // owns the signal. Registration precedes Connect,
                                               // which refers to the signal by name.
                                               RegisterSignal(signalName, signal.get());
                                               target.mSignal = std::move(signal);
                                               return true;
                                           });
        if (!SignalConnector(this, target.mSlots).Connect(signalName, target.mSlot))
        {
            target.mSignal.reset();
            failed = true;
            CLog::GetInstance().Log("gui", CLog::kError, "SignalDispatcher ", GetListenerName(), ": Can't connect ", mSlotName,
                 " to slot ", target.mSlot, " of component ", target.mTitle);
        }
    }
    // The throw waits for the end of the loop, so that each target that can't be connected is
    // logged, not just the first.
    if (failed)
        Fail("SignalDispatcher " + GetListenerName() + ": failed to connect to children slots.", __LINE__);
}

// A null signal means a placeholder or a target added after building. The cast restores the type
// dropped in ConnectTargets, so Signature must be exactly the rule's output signature; a mismatch
// is undefined behaviour.
template <class Signature, class... Args> void SignalDispatcher::Emit(Target& target, Args&&... arguments)
{
    if (target.mSignal == nullptr || !mEnabled)
        return;
    (*static_cast<Signal<Signature>*>(target.mSignal.get()))(std::forward<Args>(arguments)...);
}

// Passes the arguments on as lvalues and doesn't forward them: a forwarded string could be moved
// into the first target, leaving nothing for the next ones.
template <class Signature, class... Args> void SignalDispatcher::EmitAll(Args&&... arguments)
{
    for (Target& target : mTargets)
        Emit<Signature>(target, arguments...);
}

template <class Signature, class... Args> void SignalDispatcher::EmitFirst(Args&&... arguments)
{
    // The kinds that allow at most one target also allow none, and the call then ends here.
    if (!mTargets.empty())
        Emit<Signature>(mTargets.front(), std::forward<Args>(arguments)...);
}

bool SignalDispatcher::InTargets(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mTargets.size();
}

bool SignalDispatcher::ReindexValue(int k, int& value) const
{
    const bool inTable = k >= 0 && static_cast<size_t>(k) < mArguments.size();
    // "_" marks an index to be skipped on purpose, so it returns before the error is logged.
    if (inTable && mArguments[static_cast<size_t>(k)] == "_")
        return false;
    if (!inTable || mTargets.empty())
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Index ", k, " out of range for SignalDispatcher ", GetListenerName(),
             mSlotName == "ReindexInt1" ? " in Reindex_IdxFirst mode." : " in Reindex mode.");
        return false;
    }
    return ParseDigits(mArguments[static_cast<size_t>(k)], value);
}

// Does no range check: it relies on Combine, whose slots pass an i below the input count while
// mInputs has one entry more.
void SignalDispatcher::SetInput(int index, int value)
{
    mInputs[static_cast<size_t>(index)] = value;
}

} // namespace Corvane::JuceCorvaneLib

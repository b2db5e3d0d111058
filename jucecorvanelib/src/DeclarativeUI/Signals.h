#pragma once

// Named signals and slots of GUI elements, and the connector that joins them by name.
//
// Every element (component or non-visual action) derives from `Signals` and `Slots` and
// registers its named signals and slots, each of one of thirteen signatures. The GUI XML
// connects a signal of one element to a slot of another by their names; a slot written with
// an argument list in parentheses is reached through an adapter that picks signal arguments
// ("$1".."$3") or constants for each slot argument. Everything here runs on the message
// thread; emission runs on whatever thread emits, inside the signal library's own mutex.

#include "basictools/common/Fnv1a.h"
#include "basictools/log/CLog.h"

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The signatures a signal or slot may have; the numbers are what the registries store.
enum SignalType : std::int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_int_int = 3,
    e_void_int_float = 4,
    e_void_string = 5,
    e_void_string_string = 6,
    e_void_string_int = 7,
    e_void_string_int_int = 8,
    e_void_double = 9,
    e_void_double_double = 10,
    e_void_double_int = 11,
    e_void_string_double = 12,
    e_void_bytes = 13, ///< Never registered; every dispatch refuses it.
};

/// Number of signatures that have code (0 to 12).
inline constexpr int kSignatureCount = 13;

/// Enumerator name of a signal type, for messages ("?" outside the table).
const char* SignalTypeName(SignalType type) noexcept;

/// The function types of the thirteen signatures, in `SignalType` order.
using AllSignatures = std::tuple<void(), void(int), void(int, int), void(int, int, int), void(int, float),
                                 void(const std::string&), void(const std::string&, const std::string&),
                                 void(const std::string&, int), void(const std::string&, int, int), void(double),
                                 void(double, double), void(double, int), void(const std::string&, double)>;

template <SignalType Type> using SignatureOf = std::tuple_element_t<Type, AllSignatures>;

namespace detail
{
template <class Signature, std::size_t... I> constexpr int IndexOfSignature(std::index_sequence<I...>)
{
    int index = -1;
    ((std::is_same_v<Signature, std::tuple_element_t<I, AllSignatures>> ? (index = static_cast<int>(I)) : 0), ...);
    return index;
}
} // namespace detail

/// The `SignalType` of a function type; -1 for a type that is not one of the thirteen.
template <class Signature>
inline constexpr int kSignalTypeOf = detail::IndexOfSignature<Signature>(std::make_index_sequence<kSignatureCount>{});

/// Empty value naming one signature, handed to the functors of `SignalConnector::CallWithSignature`.
template <class Signature> struct SignatureTag
{
    using Type = Signature;
    static constexpr SignalType kType = static_cast<SignalType>(kSignalTypeOf<Signature>);
};

/// One registered name: for a signal, a non-owning pointer to a `boost::signals2::signal`;
/// for a slot, a `std::function` held by value.
struct SignalSlotEntry
{
    std::string name;
    SignalType type = e_void_void;
    boost::any value;
};

/// A registry's entries by name; names hash with 64-bit FNV-1a.
using SignalSlotTable = std::unordered_map<std::string, SignalSlotEntry, Fnv1aTextHash, std::equal_to<>>;

class Signals;
class Slots;

/// Identifies one connection: at most one handle exists per key.
struct ConnectionKey
{
    const Signals* source = nullptr;
    std::string signalName;
    const Slots* destination = nullptr;
    std::string slotName; ///< Without any argument list.

    bool operator<(const ConnectionKey& other) const noexcept;
};

/// The named signals of an element. The element owns its signal objects; this table keeps
/// their addresses, and the handles of the connections made from them.
class Signals
{
public:
    Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;
    virtual ~Signals() = default;

    /// Asked for a name that is not registered yet: an element that knows the name creates
    /// the signal, registers it under exactly that name and answers true.
    virtual bool CreateSignal(const std::string& name);

    /// Registers a signal under `name`; the first registration of a name wins.
    template <class Signature> void RegisterSignal(std::string_view name, boost::signals2::signal<Signature>* signal)
    {
        static_assert(kSignalTypeOf<Signature> >= 0, "not one of the signal signatures");
        InsertSignal(name, static_cast<SignalType>(kSignalTypeOf<Signature>), boost::any(signal));
    }

    /// Registers the signal `holder` owns under `name`, creating it first when it has none: a
    /// signal asked for again stays the object its connections hold. Always true.
    template <class Signature>
    bool RegisterOwnedSignal(std::string_view name, std::unique_ptr<boost::signals2::signal<Signature>>& holder)
    {
        if (!holder)
            holder = std::make_unique<boost::signals2::signal<Signature>>();
        RegisterSignal(name, holder.get());
        return true;
    }

    /// Copies the entry of `name` into `entry`, creating it on demand once; false when absent.
    bool GetSignal(const std::string& name, SignalSlotEntry& entry);

    /// Connections made from this element's signals, written by the connector. An owner may
    /// walk it to disconnect what leads into elements it is about to destroy.
    std::map<ConnectionKey, boost::signals2::connection> mConnections;

private:
    void InsertSignal(std::string_view name, SignalType type, boost::any value);

    SignalSlotTable mSignals;
};

/// The named slots of an element. The table owns copies of the callables.
///
/// Every connection into this registry is tied to its lifetime: once the registry is gone, an
/// emission no longer calls into the element, even if nobody disconnected.
class Slots
{
public:
    Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    virtual ~Slots() = default;

    /// Asked for a name that is not registered yet; as `Signals::CreateSignal`.
    virtual bool CreateSlot(const std::string& name);

    /// Registers a copy of `function` under `name`; the first registration of a name wins.
    template <class Signature> void RegisterSlot(std::string_view name, std::function<Signature> function)
    {
        static_assert(kSignalTypeOf<Signature> >= 0, "not one of the slot signatures");
        InsertSlot(name, static_cast<SignalType>(kSignalTypeOf<Signature>), boost::any(std::move(function)));
    }

    /// Copies the entry of `name` (callable included) into `entry`, creating it on demand once.
    bool GetSlot(const std::string& name, SignalSlotEntry& entry);

    /// The token that connections into this registry track.
    std::weak_ptr<void> GetLifetimeToken() const noexcept { return mLifetime; }

private:
    void InsertSlot(std::string_view name, SignalType type, boost::any value);

    std::shared_ptr<int> mLifetime;
    SignalSlotTable mSlots;
};

/// An object beside an element that creates some of the element's named signals and slots on
/// their first request; the element hands it the names it does not know itself.
class IRegisterSignalSlotListener
{
public:
    virtual ~IRegisterSignalSlotListener() = default;

    /// Creates the signal `name` and registers it on `signals`; false for a name it does not know.
    virtual bool CreateSignal(Signals& signals, const std::string& name) = 0;
    /// Registers the slot `name` on `slots`; false for a name it does not know.
    virtual bool CreateSlot(Slots& slots, const std::string& name) = 0;
};

/// Joins a named signal of `source` to a named slot of `destination`. Built on the spot for
/// one call; the connections it makes are recorded in the source's connection table.
class SignalConnector
{
public:
    SignalConnector(Signals* source, Slots* destination) noexcept : mSource(source), mDestination(destination) {}
    virtual ~SignalConnector() = default;

    /// Connects as `slotText` asks: a bare slot name (same signature), or a name followed by an
    /// argument list in parentheses (through an adapter).
    bool Connect(const std::string& signalName, const std::string& slotText);
    /// Ends the connection made for the same signal name and slot name (any argument list).
    bool Disconnect(const std::string& signalName, const std::string& slotText);
    /// True when the destination has a slot of that name, registered or created on demand.
    bool HasSlot(const std::string& slotName);
    /// Looks both names up and accepts the pair when their signatures are equal.
    bool CheckConnection(const std::string& signalName, const std::string& slotName, SignalSlotEntry& signal,
                         SignalSlotEntry& slot);
    /// Looks both names up and connects through the adapter of that pair of signatures.
    bool ConnectWithAdapter(const std::string& signalName, const std::string& slotName, std::string_view arguments);

    /// Splits an argument list into tokens (quoted tokens keep their quotes). Only the space is
    /// blank. Shortens `arguments` to its last non-space character.
    static bool TokenizeAdapterArgs(std::string_view& arguments, std::vector<std::string_view>& tokens,
                                    std::string_view slotName);

    /// Removes the connection recorded under the two entries' key.
    static bool DisconnectEntries(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                                  const SignalSlotEntry& slot);

    /// Runs `functor(SignatureTag<Signature>{})` for the signature of `type`; refuses any value
    /// outside 0 to 12.
    template <class Functor> static bool CallWithSignature(SignalType type, Functor&& functor);

    /// The slot's callable (possibly empty); throws `boost::bad_any_cast` for another type.
    template <class Signature> static std::function<Signature> GetSlotFunction(const SignalSlotEntry& slot)
    {
        return boost::any_cast<std::function<Signature>>(slot.value);
    }

    /// Connects the slot's own callable to a signal of the same signature.
    template <class Signature>
    static bool ConnectPlain(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                             const SignalSlotEntry& slot);

    /// Connects `callable` to the signal behind `signal` and records the handle; refused while a
    /// connection under the same key is in force.
    template <class Signature>
    static bool ConnectTyped(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                             const SignalSlotEntry& slot, std::function<Signature> callable);

private:
    static void LogEmptySlotFunction();
    static void LogNullSignal();
    static void LogConnectionExists(const std::string& signalName);

    Signals* mSource;
    Slots* mDestination;
};

// ---- Adapters --------------------------------------------------------------------------------

/// What a slot argument is: the four argument types of the signatures.
enum class ArgumentKind
{
    Int,
    Float,
    Double,
    Text,
};

namespace detail
{
template <class T> constexpr ArgumentKind KindOf()
{
    using Plain = std::decay_t<T>;
    if constexpr (std::is_same_v<Plain, int>)
        return ArgumentKind::Int;
    else if constexpr (std::is_same_v<Plain, float>)
        return ArgumentKind::Float;
    else if constexpr (std::is_same_v<Plain, double>)
        return ArgumentKind::Double;
    else
    {
        static_assert(std::is_same_v<Plain, std::string>, "unsupported argument type");
        return ArgumentKind::Text;
    }
}

template <class Signature> struct SignatureTraits;
template <class... Args> struct SignatureTraits<void(Args...)>
{
    static constexpr int kArity = static_cast<int>(sizeof...(Args));
    static constexpr std::array<ArgumentKind, sizeof...(Args)> kKinds{KindOf<Args>()...};
    /// Owned storage of each argument (texts as owned strings).
    using Constants = std::tuple<std::decay_t<Args>...>;
};

/// Checks one token against a slot argument of `kind`, for a signal whose argument kinds are
/// `signalKinds`: a placeholder sets `source`; anything else is converted into `constant`.
bool ParseAdapterArgument(std::string_view token, ArgumentKind kind, const ArgumentKind* signalKinds,
                          int signalArity, void* constant, std::int32_t& source, int position,
                          const SignalSlotEntry& signal, const SignalSlotEntry& slot);
} // namespace detail

/// Settles one slot argument of type `T` from one token, for signals of `SignalSignature`.
template <class SignalSignature, class T>
bool ParseAdapterArg(std::string_view token, T& constant, std::int32_t& source, int position,
                     const SignalSlotEntry& signal, const SignalSlotEntry& slot)
{
    using Traits = detail::SignatureTraits<SignalSignature>;
    return detail::ParseAdapterArgument(token, detail::KindOf<T>(), Traits::kKinds.data(), Traits::kArity,
                                        &constant, source, position, signal, slot);
}

/// A callable of the signal's signature that calls the slot with, per slot argument, the
/// stored constant or the signal argument its placeholder names. Emission converts nothing.
template <class SignalSignature, class SlotSignature> class AdaptedSlot;

template <class... SignalArgs, class... SlotArgs> class AdaptedSlot<void(SignalArgs...), void(SlotArgs...)>
{
public:
    using Constants = std::tuple<std::decay_t<SlotArgs>...>;
    using Indices = std::array<std::int32_t, sizeof...(SlotArgs)>;

    AdaptedSlot(std::function<void(SlotArgs...)> slotFunction, Constants constants, Indices indices)
        : mSlotFunction(std::move(slotFunction)), mConstants(std::move(constants)), mSignalArgIndices(indices)
    {
    }

    void operator()(SignalArgs... arguments) const
    {
        const auto signalArguments = std::forward_as_tuple(arguments...);
        Call(signalArguments, std::index_sequence_for<SlotArgs...>{});
    }

private:
    template <class Tuple, std::size_t... I> void Call(const Tuple& signalArguments, std::index_sequence<I...>) const
    {
        mSlotFunction(Pick<I>(signalArguments)...);
    }

    /// The value of slot argument I: its constant, or signal argument k (1-based).
    template <std::size_t I, class Tuple> const std::tuple_element_t<I, Constants>& Pick(const Tuple& signalArguments) const
    {
        switch (mSignalArgIndices[I])
        {
        case 1: return SignalArgument<0, I>(signalArguments);
        case 2: return SignalArgument<1, I>(signalArguments);
        case 3: return SignalArgument<2, I>(signalArguments);
        default: return std::get<I>(mConstants);
        }
    }

    /// Signal argument K when it has the type of slot argument I. Parsing guarantees that it
    /// does, so the fallback to the constant is never taken.
    template <std::size_t K, std::size_t I, class Tuple>
    const std::tuple_element_t<I, Constants>& SignalArgument(const Tuple& signalArguments) const
    {
        if constexpr (K < sizeof...(SignalArgs))
        {
            if constexpr (std::is_same_v<std::decay_t<std::tuple_element_t<K, Tuple>>,
                                         std::tuple_element_t<I, Constants>>)
                return std::get<K>(signalArguments);
        }
        return std::get<I>(mConstants);
    }

    std::function<void(SlotArgs...)> mSlotFunction;
    Constants mConstants;
    Indices mSignalArgIndices;
};

/// The adapters of one slot signature: parse an argument list against a signal signature,
/// build the `AdaptedSlot` and connect it.
template <class SlotSignature> struct SignalAdapter
{
    using Traits = detail::SignatureTraits<SlotSignature>;
    using Constants = typename Traits::Constants;
    using Indices = std::array<std::int32_t, static_cast<std::size_t>(Traits::kArity)>;

    /// Fills one constant and one signal-argument number per slot argument from `tokens`.
    template <class SignalSignature>
    static bool ParseAdapterArgs(const std::vector<std::string_view>& tokens, const SignalSlotEntry& signal,
                                 const SignalSlotEntry& slot, Constants& constants, Indices& indices)
    {
        if (tokens.size() != static_cast<std::size_t>(Traits::kArity))
        {
            CLOG_AT("description", CLog::kError, "Signals", 448, "ParseAdapterArgs",
                    "Bad number of arguments for slot ", slot.name, ". Expected ", Traits::kArity, ", got ",
                    tokens.size(), ".");
            return false;
        }
        return ParseEach<SignalSignature>(tokens, signal, slot, constants, indices,
                                          std::make_index_sequence<static_cast<std::size_t>(Traits::kArity)>{});
    }

    /// Tokenizes `arguments`, parses them and connects the adapted slot to the signal.
    template <class SignalSignature>
    static bool AdaptAndConnect(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                                const SignalSlotEntry& slot, std::string_view arguments)
    {
        std::vector<std::string_view> tokens;
        if (!SignalConnector::TokenizeAdapterArgs(arguments, tokens, slot.name))
            return false;
        std::function<SlotSignature> slotFunction = SignalConnector::GetSlotFunction<SlotSignature>(slot);
        if (!slotFunction)
        {
            // An empty callable would throw from inside the signal's emission.
            CLog::GetInstance().Log("internal", CLog::kError,
                                    "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
            return false;
        }
        Constants constants{};
        Indices indices{};
        if (!ParseAdapterArgs<SignalSignature>(tokens, signal, slot, constants, indices))
            return false;
        AdaptedSlot<SignalSignature, SlotSignature> adapted(std::move(slotFunction), std::move(constants), indices);
        return SignalConnector::ConnectTyped<SignalSignature>(source, destination, signal, slot,
                                                              std::function<SignalSignature>(std::move(adapted)));
    }

private:
    template <class SignalSignature, std::size_t... I>
    static bool ParseEach(const std::vector<std::string_view>& tokens, const SignalSlotEntry& signal,
                          const SignalSlotEntry& slot, Constants& constants, Indices& indices,
                          std::index_sequence<I...>)
    {
        // Stops at the first refused token: later tokens are not examined.
        return (ParseAdapterArg<SignalSignature>(tokens[I], std::get<I>(constants), indices[I],
                                                 static_cast<int>(I) + 1, signal, slot) &&
                ...);
    }
};

// ---- Connector templates -----------------------------------------------------------------------

template <class Functor> bool SignalConnector::CallWithSignature(SignalType type, Functor&& functor)
{
    switch (type)
    {
    case e_void_void: return functor(SignatureTag<SignatureOf<e_void_void>>{});
    case e_void_int: return functor(SignatureTag<SignatureOf<e_void_int>>{});
    case e_void_int_int: return functor(SignatureTag<SignatureOf<e_void_int_int>>{});
    case e_void_int_int_int: return functor(SignatureTag<SignatureOf<e_void_int_int_int>>{});
    case e_void_int_float: return functor(SignatureTag<SignatureOf<e_void_int_float>>{});
    case e_void_string: return functor(SignatureTag<SignatureOf<e_void_string>>{});
    case e_void_string_string: return functor(SignatureTag<SignatureOf<e_void_string_string>>{});
    case e_void_string_int: return functor(SignatureTag<SignatureOf<e_void_string_int>>{});
    case e_void_string_int_int: return functor(SignatureTag<SignatureOf<e_void_string_int_int>>{});
    case e_void_double: return functor(SignatureTag<SignatureOf<e_void_double>>{});
    case e_void_double_double: return functor(SignatureTag<SignatureOf<e_void_double_double>>{});
    case e_void_double_int: return functor(SignatureTag<SignatureOf<e_void_double_int>>{});
    case e_void_string_double: return functor(SignatureTag<SignatureOf<e_void_string_double>>{});
    default: CLOG("description", CLog::kError, "This signal type does not exist"); return false;
    }
}

template <class Signature>
bool SignalConnector::ConnectPlain(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                                   const SignalSlotEntry& slot)
{
    std::function<Signature> callable = GetSlotFunction<Signature>(slot);
    if (!callable)
    {
        LogEmptySlotFunction();
        return false;
    }
    return ConnectTyped<Signature>(source, destination, signal, slot, std::move(callable));
}

template <class Signature>
bool SignalConnector::ConnectTyped(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                                   const SignalSlotEntry& slot, std::function<Signature> callable)
{
    using Signal = boost::signals2::signal<Signature>;
    Signal* target = boost::any_cast<Signal*>(signal.value);
    if (target == nullptr)
    {
        LogNullSignal();
        return false;
    }
    boost::signals2::connection& handle =
        source.mConnections[ConnectionKey{&source, signal.name, &destination, slot.name}];
    if (handle.connected())
    {
        LogConnectionExists(signal.name);
        return false;
    }
    typename Signal::slot_type tracked(std::move(callable));
    tracked.track_foreign(destination.GetLifetimeToken());
    handle = target->connect(tracked, boost::signals2::at_back);
    return true;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

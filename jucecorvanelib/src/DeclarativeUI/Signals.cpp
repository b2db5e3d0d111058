/*
 * Keeps by-name registries of signals and slots and connects or disconnects pairs of them from
 * text such as "Set($1, 5)". A lookup that misses gives the owning object one chance to create the
 * entry, then fails with a log message. A slot text without an argument list needs equal signal
 * and slot types; one with a list goes through an adapter that fills each slot argument from a
 * signal argument or a constant. Live connections are kept in the source's map under both objects
 * and both names, and disconnecting finds them there. Failures are logged and returned as false.
 */
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include "basictools/common/NumberConversion.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <locale.h>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
namespace
{
// Indexed by the numeric value of SignalType, so the order must follow the enum, with e_void_bytes
// last. A new type needs its name at the same position and a new upper bound in SignalTypeName.
constexpr const char* kSignalTypeNames[] = {
    "e_void_void",          "e_void_int",         "e_void_int_int",        "e_void_int_int_int",
    "e_void_int_float",     "e_void_string",      "e_void_string_string",  "e_void_string_int",
    "e_void_string_int_int", "e_void_double",     "e_void_double_double",  "e_void_double_int",
    "e_void_string_double", "e_void_bytes",
};

// "description" takes messages about the names, types and arguments a connection text asks for;
// "internal" takes those about the state of the registries and connections. A name that can't be
// found therefore gives an internal warning from the lookup and a description error from the
// connector.
constexpr const char* kCategoryDescription = "description";
constexpr const char* kCategoryInternal = "internal";

/// A slot text that ends in ")" carries an argument list.
bool EndsWithArgumentList(const std::string& slotText)
{
    return !slotText.empty() && slotText.back() == ')';
}

// Macros, so that the located line names the operation that failed.
#define LOG_MISSING_SIGNAL(name)                                                                             \
    CLOG(kCategoryDescription, CLog::kError, "The signal ", name, " does not exist in this component")
#define LOG_MISSING_SLOT(name)                                                                               \
    CLOG(kCategoryDescription, CLog::kError, "The slot ", name, " does not exist in this component")

const char* KindName(ArgumentKind kind)
{
    switch (kind)
    {
    case ArgumentKind::Int: return "int";
    case ArgumentKind::Float: return "float";
    case ArgumentKind::Double: return "double";
    case ArgumentKind::Text: return "string";
    }
    return "?";
}

/// The digit of "$1", "$2" or "$3"; 0 for any other token.
int PlaceholderNumber(std::string_view token)
{
    // The length test makes this an exact match: "$1" gives 1, while "$4", "$12" and the quoted
    // "'$1'" give 0 and are then treated as constants.
    if (token.size() == 2 && token[0] == '$' && token[1] >= '1' && token[1] <= '3')
        return token[1] - '0';
    return 0;
}
} // namespace

const char* SignalTypeName(SignalType type) noexcept
{
    const auto index = static_cast<std::int32_t>(type);
    // The range is checked before indexing, so a value outside the enum prints as "?" in a log
    // message.
    if (index < 0 || index > e_void_bytes)
        return "?";
    return kSignalTypeNames[index];
}

// Orders by source, signal name, destination and slot name. All four take part, because two
// connections that differ in just one of them must stay separate map entries. Adapter arguments
// are no part of the key, so one signal and slot pair has a single key whatever its argument list.
bool ConnectionKey::operator<(const ConnectionKey& other) const noexcept
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    const std::less<const void*> before;
    if (source != other.source)
        return before(source, other.source);
    if (signalName != other.signalName)
        return signalName < other.signalName;
    if (destination != other.destination)
        return before(destination, other.destination);
    return slotName < other.slotName;
}

// ---- Registries --------------------------------------------------------------------------------

namespace
{
using EntryTable = SignalSlotTable;

/// What the two registries' messages call their entries.
struct EntryWords
{
    const char* registerFunction; ///< "RegisterSignal"
    const char* lookupFunction;   ///< "GetSignal"
    const char* kind;             ///< "signal"
};
constexpr EntryWords kSignalWords{"RegisterSignal", "GetSignal", "signal"};
constexpr EntryWords kSlotWords{"RegisterSlot", "GetSlot", "slot"};

// The first registration of a name wins; a later one is logged and its value dropped. The type
// must describe what the value holds, because connecting selects the signature from the type
// alone.
void InsertEntry(EntryTable& table, const EntryWords& words, std::string_view name, SignalType type,
                 boost::any value)
{
    std::string key(name);
    if (table.count(key) != 0)
    {
        CLog::GetInstance().Log(kCategoryInternal, CLog::kWarning, "[", words.registerFunction, "] ", words.kind,
                                " is registered for the second time : ", key);
        return;
    }
    // The entry copies the key before the next line moves it, so the name stored in the entry
    // equals its map key. DisconnectEntries builds its ConnectionKey from that stored name.
    SignalSlotEntry entry{key, type, std::move(value)};
    table.emplace(std::move(key), std::move(entry));
}

/// Finds `name`, giving `create` one chance to register it. The messages are located at the
/// registry's public lookup.
template <class Create>
bool LookUpEntry(const EntryTable& table, const EntryWords& words, const std::string& name, Create&& create,
                 SignalSlotEntry& entry)
{
    CLog& log = CLog::GetInstance();
    auto found = table.find(name);
    if (found == table.end())
    {
        // The create callback belongs to the registry that owns this table and adds to it through
        // InsertSignal or InsertSlot, so the table can change here despite the const reference.
        if (!create(name))
        {
            if (log.IsEnabled(kCategoryInternal, CLog::kWarning))
                log.Log(kCategoryInternal, CLog::kWarning, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__,
                        " [", words.lookupFunction, "] this ",
                        words.kind, " has not been created: ", name);
            return false;
        }
        // Searched again because the earlier iterator is still the end position. A callback that
        // returns true without inserting this exact name ends in the error below.
        found = table.find(name);
        if (found == table.end())
        {
            log.Log(kCategoryInternal, CLog::kError, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [",
                    words.lookupFunction,
                    "] SHOULD NEVER HAPPEN - this ", words.kind, " is not registered: ", name);
            return false;
        }
    }
    // The caller gets a copy of the entry; on either failure path its entry is left untouched.
    entry = found->second;
    return true;
}
} // namespace

// This implementation creates nothing, so with it only names already passed to InsertSignal can be
// found.
bool Signals::CreateSignal(const std::string&)
{
    return false;
}

void Signals::InsertSignal(std::string_view name, SignalType type, boost::any value)
{
    InsertEntry(mSignals, kSignalWords, name, type, std::move(value));
}

bool Signals::GetSignal(const std::string& name, SignalSlotEntry& entry)
{
    return LookUpEntry(mSignals, kSignalWords, name, [this](const std::string& n) { return CreateSignal(n); }, entry);
}

Slots::Slots() : mLifetime(std::make_shared<int>(0)) {}

// As with CreateSignal, nothing is created here and only inserted slots are found.
bool Slots::CreateSlot(const std::string&)
{
    return false;
}

void Slots::InsertSlot(std::string_view name, SignalType type, boost::any value)
{
    InsertEntry(mSlots, kSlotWords, name, type, std::move(value));
}

bool Slots::GetSlot(const std::string& name, SignalSlotEntry& entry)
{
    return LookUpEntry(mSlots, kSlotWords, name, [this](const std::string& n) { return CreateSlot(n); }, entry);
}

// ---- Connector ---------------------------------------------------------------------------------

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotText)
{
    // The closing parenthesis alone selects the adapter path, so "Close()" takes it too, with no
    // arguments, and is not held to equal types as "Close" would be.
    if (EndsWithArgumentList(slotText))
    {
        // The first parenthesis ends the slot name, so later ones may appear inside quoted
        // arguments.
        const std::size_t open = slotText.find('(');
        if (open == std::string::npos)
        {
            CLog::GetInstance().Log(kCategoryDescription, CLog::kError, " Bad slot name '", slotText,
                                    "' : Missing parenthesis.");
            return false;
        }
        const std::string slotName = slotText.substr(0, open);
        // Drops both parentheses: for "Set($1, 5)" open is 3 and the size 10, so 5 characters from
        // index 4 give "$1, 5". The view points into slotText and is valid only as long as that
        // string.
        const std::string_view arguments = std::string_view(slotText).substr(open + 1, slotText.size() - open - 2);
        return ConnectWithAdapter(signalName, slotName, arguments);
    }

    SignalSlotEntry signal;
    SignalSlotEntry slot;
    if (!CheckConnection(signalName, slotText, signal, slot))
        return false;
    // Turns the runtime type into a compile-time signature: the lambda is instantiated per
    // signature and the tag carries the chosen one. CheckConnection has already made sure that the
    // slot has the same type.
    return CallWithSignature(signal.type, [&](auto tag) {
        using Signature = typename decltype(tag)::Type;
        return ConnectPlain<Signature>(*mSource, *mDestination, signal, slot);
    });
}

// Any argument list is cut off and ignored, so "Set($1, 5)" and "Set" remove the same connection.
// Types are not compared, since the key holds only objects and names.
bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotText)
{
    std::string slotName = slotText;
    if (EndsWithArgumentList(slotText))
        slotName = slotText.substr(0, slotText.find('('));

    SignalSlotEntry signal;
    if (!mSource->GetSignal(signalName, signal))
    {
        LOG_MISSING_SIGNAL(signalName);
        return false;
    }
    SignalSlotEntry slot;
    if (!mDestination->GetSlot(slotName, slot))
    {
        LOG_MISSING_SLOT(slotName);
        return false;
    }
    return DisconnectEntries(*mSource, *mDestination, signal, slot);
}

// This is a full lookup, not a passive test: a slot not registered yet may be created by it, and a
// missing one logs a warning.
bool SignalConnector::HasSlot(const std::string& slotName)
{
    SignalSlotEntry slot;
    return mDestination->GetSlot(slotName, slot);
}

// Fills both entries and requires equal types. The entries are only meaningful together when this
// returns true, as the signal may already be filled when the slot lookup fails.
bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SignalSlotEntry& signal, SignalSlotEntry& slot)
{
    if (!mSource->GetSignal(signalName, signal))
    {
        LOG_MISSING_SIGNAL(signalName);
        return false;
    }
    if (!mDestination->GetSlot(slotName, slot))
    {
        LOG_MISSING_SLOT(slotName);
        return false;
    }
    if (signal.type != slot.type)
    {
        CLOG(kCategoryDescription, CLog::kError, "The signal type ", SignalTypeName(signal.type),
             " is not compatible with the slot type ", SignalTypeName(slot.type));
        return false;
    }
    return true;
}

// Unlike CheckConnection, it does not compare the two types, because the adapter matches arguments
// one by one.
bool SignalConnector::ConnectWithAdapter(const std::string& signalName, const std::string& slotName,
                                         std::string_view arguments)
{
    SignalSlotEntry signal;
    if (!mSource->GetSignal(signalName, signal))
    {
        LOG_MISSING_SIGNAL(signalName);
        return false;
    }
    SignalSlotEntry slot;
    if (!mDestination->GetSlot(slotName, slot))
    {
        LOG_MISSING_SLOT(slotName);
        return false;
    }
    return CallWithSignature(signal.type, [&](auto signalTag) {
        using SignalSignature = typename decltype(signalTag)::Type;
        // The nested dispatch resolves the slot's signature inside the signal's, so the adapter is
        // instantiated for every pairing of the two.
        return CallWithSignature(slot.type, [&](auto slotTag) {
            using SlotSignature = typename decltype(slotTag)::Type;
            return SignalAdapter<SlotSignature>::template AdaptAndConnect<SignalSignature>(
                *mSource, *mDestination, signal, slot, arguments);
        });
    });
}

// Splits at commas outside quotes: "$1, 'a,b'" gives the tokens "$1" and "'a,b'", quotes kept so
// that ParseAdapterArgument can recognise text. Tokens are views into the caller's text and must
// not outlive it. On false, tokens may hold the pieces read before the error.
bool SignalConnector::TokenizeAdapterArgs(std::string_view& arguments, std::vector<std::string_view>& tokens,
                                          std::string_view slotName)
{
    const std::size_t last = arguments.find_last_not_of(' ');
    // An empty or all-blank list is valid and yields no tokens.
    if (last == std::string_view::npos)
        return true;
    arguments = arguments.substr(0, last + 1);

    std::string problem;
    std::size_t position = 0;
    const std::size_t size = arguments.size();
    const auto skipSpaces = [&] {
        while (position < size && arguments[position] == ' ')
            ++position;
    };
    // Tested before the scan, which would otherwise reach the end after the comma and accept "$1,"
    // as a single argument.
    if (arguments.back() == ',')
        problem = ": missing argument after last comma";
    while (problem.empty())
    {
        skipSpaces();
        if (position >= size)
            return true;
        const char first = arguments[position];
        std::size_t end = 0;
        if (first == '\'' || first == '`')
        {
            // The closing quote must be the same character as the opening one, so a text can
            // contain the other kind. There is no escape for the quote itself.
            const std::size_t closing = arguments.find(first, position + 1);
            if (closing == std::string_view::npos)
            {
                problem = std::string(": mismatched ") + first + " quote.";
                break;
            }
            end = closing + 1;
        }
        else if (first == ',')
        {
            problem = ": missing argument before comma.";
            break;
        }
        else
        {
            // An unquoted token runs to the next space or comma; min turns "none found" into the
            // end of the text.
            end = std::min(arguments.find_first_of(" ,", position), size);
        }
        const std::string_view token = arguments.substr(position, end - position);
        tokens.push_back(token);
        position = end;
        skipSpaces();
        if (position >= size)
            return true;
        // Only a comma may follow a token, so "$1 $2" is refused with "missing comma after $1".
        // Setting the problem text also ends the loop.
        if (arguments[position] != ',')
            problem = ": missing comma after " + std::string(token);
        ++position;
    }
    CLOG(kCategoryDescription, CLog::kError, "Bad argument list: ", slotName, "(", arguments, ")", problem);
    return false;
}

bool SignalConnector::DisconnectEntries(Signals& source, Slots& destination, const SignalSlotEntry& signal,
                                        const SignalSlotEntry& slot)
{
    const auto found = source.mConnections.find(ConnectionKey{&source, signal.name, &destination, slot.name});
    if (found == source.mConnections.end())
    {
        CLog::GetInstance().Log(kCategoryInternal, CLog::kError,
                                "[SignalConnector::Disconnect] connection does not exist ", signal.name);
        return false;
    }
    // The connection is cut while its map entry still exists, as the erase invalidates the
    // iterator.
    found->second.disconnect();
    source.mConnections.erase(found);
    return true;
}

void SignalConnector::LogEmptySlotFunction()
{
    CLog::GetInstance().Log(kCategoryInternal, CLog::kError,
                            "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
}

void SignalConnector::LogNullSignal()
{
    CLog::GetInstance().Log(kCategoryInternal, CLog::kError,
                            "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
}

void SignalConnector::LogConnectionExists(const std::string& signalName)
{
    CLog::GetInstance().Log(kCategoryInternal, CLog::kError, "[SignalConnector::Connect] connection already exists ",
                            signalName);
}

// ---- Adapter arguments -------------------------------------------------------------------------

namespace detail
{
// Resolves one slot argument. On success source is k for "$k", or 0 when the value was written to
// constant. The constant must point to an object of the type that kind names (int, float, double
// or std::string), because the casts below rely on it.
bool ParseAdapterArgument(std::string_view token, ArgumentKind kind, const ArgumentKind* signalKinds,
                          int signalArity, void* constant, std::int32_t& source, int position,
                          const SignalSlotEntry& signal, const SignalSlotEntry& slot)
{
    CLog& log = CLog::GetInstance();
    source = 0;
    if (const int k = PlaceholderNumber(token); k != 0)
    {
        // Checked before signalKinds is indexed: "$3" on a signal with two arguments is refused
        // here.
        if (k > signalArity)
        {
            log.Log(kCategoryDescription, CLog::kError, "Can't connect argument ", token, " of signal ", signal.name,
                    " to argument ", position, " of slot ", slot.name, ": signal has ", signalArity, " arguments.");
            return false;
        }
        // Kinds must be identical; an int signal argument is not converted for a float or double
        // slot argument.
        if (signalKinds[k - 1] != kind)
        {
            log.Log(kCategoryDescription, CLog::kError, "Can't connect argument ", token, " of signal ", signal.name,
                    " to argument ", position, " of slot ", slot.name, ": not the same type");
            return false;
        }
        source = k;
        return true;
    }

    if (kind == ArgumentKind::Text)
    {
        // The size test keeps a lone quote from matching itself as both ends. Two quotes with
        // nothing between them are a valid empty string.
        const bool quoted = token.size() >= 2 && (token.front() == '\'' || token.front() == '`') &&
                            token.back() == token.front();
        if (!quoted)
        {
            log.Log(kCategoryDescription, CLog::kError, "Bad value ", token, " for argument ", position, " of slot ",
                    slot.name, ": Strings need to be between single quotes ' or back quotes `.");
            return false;
        }
        *static_cast<std::string*>(constant) = std::string(token.substr(1, token.size() - 2));
        return true;
    }

    const std::string text(token);
    // The number parsers report failure by returning a message and success by returning null.
    const char* failure = nullptr;
    switch (kind)
    {
    case ArgumentKind::Int: failure = TryStringToInt32(text, *static_cast<int*>(constant)); break;
    case ArgumentKind::Float: failure = TryStringToFloat(text, *static_cast<float*>(constant)); break;
    case ArgumentKind::Double: failure = TryStringToDouble(text, *static_cast<double*>(constant)); break;
    // Text has already returned above; the case only keeps the switch complete.
    case ArgumentKind::Text: break;
    }
    if (failure != nullptr)
    {
        log.Log(kCategoryDescription, CLog::kError, "Bad value '", token, "' for argument ", position, " of slot ",
                slot.name, ". Expected a ", KindName(kind), ".\n(exception: ", failure, ")");
        return false;
    }
    return true;
}

} // namespace detail

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

#pragma once

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI::test
{

/// The log categories the signal code writes to.
inline constexpr const char* kDescriptionCategory = "description";
inline constexpr const char* kInternalCategory = "internal";

inline std::string ConfPath()
{
    return (std::filesystem::temp_directory_path() / "signals_log.conf").string();
}

/// Writes one argument with a type mark, so a test sees both value and type: i7, f0.5, d2.25, s:abc.
inline void Describe(std::ostream& out, int value) { out << 'i' << value; }
inline void Describe(std::ostream& out, float value) { out << 'f' << value; }
inline void Describe(std::ostream& out, double value) { out << 'd' << value; }
inline void Describe(std::ostream& out, const std::string& value) { out << "s:" << value; }

template <class... Args> std::string DescribeCall(const std::string& slot, const Args&... values)
{
    std::ostringstream out;
    out << slot << '(';
    int index = 0;
    ((out << (index++ ? "," : ""), Describe(out, values)), ...);
    out << ')';
    return out.str();
}

template <class Signature> struct SlotRecorder;
template <class... Args> struct SlotRecorder<void(Args...)>
{
    static std::function<void(Args...)> Make(std::vector<std::string>& calls, std::string name)
    {
        return [&calls, name](Args... values) { calls.push_back(DescribeCall(name, values...)); };
    }
};

/// An element with one signal "s<N>" and one slot "t<N>" of every signature N (0 to 12); each
/// slot call is recorded as text in `calls`.
class TestElement : public Signals, public Slots
{
public:
    TestElement() { RegisterAll(std::make_index_sequence<kSignatureCount>{}); }

    template <SignalType Type> boost::signals2::signal<SignatureOf<Type>>& Signal()
    {
        return std::get<Type>(mSignals);
    }

    std::vector<std::string> calls;

private:
    template <class Signature> using SignalOf = boost::signals2::signal<Signature>;
    template <class> struct SignalTuple;
    template <class... Signatures> struct SignalTuple<std::tuple<Signatures...>>
    {
        using Type = std::tuple<SignalOf<Signatures>...>;
    };

    template <std::size_t... I> void RegisterAll(std::index_sequence<I...>)
    {
        (RegisterSignal("s" + std::to_string(I), &std::get<I>(mSignals)), ...);
        (RegisterSlot<std::tuple_element_t<I, AllSignatures>>(
             "t" + std::to_string(I),
             SlotRecorder<std::tuple_element_t<I, AllSignatures>>::Make(calls, "t" + std::to_string(I))),
         ...);
    }

    typename SignalTuple<AllSignatures>::Type mSignals;
};

template <class... Args, std::size_t... I>
void EmitWith(boost::signals2::signal<void(Args...)>& signal, std::index_sequence<I...>)
{
    [[maybe_unused]] const auto value = [](auto tag, std::size_t position) {
        using T = std::decay_t<typename decltype(tag)::type>;
        if constexpr (std::is_same_v<T, int>)
            return static_cast<int>(10 + position);
        else if constexpr (std::is_same_v<T, float>)
            return 0.5f;
        else if constexpr (std::is_same_v<T, double>)
            return 1.25 + static_cast<double>(position);
        else
            return std::string("a") + std::to_string(position);
    };
    signal(value(std::type_identity<Args>{}, I)...);
}

/// Emits signal N of `element` with fixed values: int arguments 10 + position (0-based), the
/// float 0.5, doubles 1.25 + position, texts "a<position>".
template <SignalType Type> void EmitKnownValues(TestElement& element)
{
    auto& signal = element.Signal<Type>();
    EmitWith(signal,
             std::make_index_sequence<static_cast<std::size_t>(detail::SignatureTraits<SignatureOf<Type>>::kArity)>{});
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::test

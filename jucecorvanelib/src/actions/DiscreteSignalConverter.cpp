/*
 * Turns an index into a typed value and emits it on the signal that belongs to the converter's
 * type. The table kTypes drives everything: GetTypeAndChildrenInfo uses a row to read the children
 * of an element, CreateSignal to make an output, and Convert to emit a child on it. Convert
 * reaches listeners only after the output of the converter's own type has been created, so outputs
 * are connected before values are sent. The constant converter relies on that order and converts
 * its index as the last step of ConnectOutput.
 */
#include "jucecorvanelib/src/actions/DiscreteSignalConverter.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/Gradient.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <boost/signals2.hpp>

#include <array>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SignalConnector;
using DeclarativeUI::SignalSlotEntry;

namespace
{
constexpr const char* kDiscreteSignalConverterSignalsSource = "DeclarativeUI/Signals";
constexpr const char* kUnit = "DiscreteParamConverter";
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

template <class Signature> using Signal = boost::signals2::signal<Signature>;
using S = const std::string&;

/// One value type: its "type" text, its output signal and how a child is read and emitted.
struct TypeRow
{
    // The strings are part of the document format: mText is compared with the "type" attribute,
    // and mSignal is the name under which outputs are requested and stored.
    const char* mText;
    const char* mSignal;
    // Fills only the fields its type uses; the others keep their defaults, and mEmit of the same
    // row reads the same fields back.
    void (*mRead)(const XmlNode*, SShared&, ConverterChild&);
    /// Creates the output signal and registers it under its name.
    std::shared_ptr<void> (*mCreate)(Signals&, const std::string&);
    // The pointer must come from mCreate of the same row, because the signature is recovered by an
    // unchecked cast.
    void (*mEmit)(void* signal, const ConverterChild&);
};

// The registry is given a raw pointer, so the returned shared_ptr has to be kept for as long as
// the signal may be used; mOutputs does that. Although it is typed as void, the shared_ptr still
// destroys the signal as its real type.
template <class Signature> std::shared_ptr<void> CreateOutput(Signals& signals, const std::string& name)
{
    auto signal = std::make_shared<Signal<Signature>>();
    signals.RegisterSignal(name, signal.get());
    return signal;
}

// Undoes the type erasure of CreateOutput. Signature must be exactly the one the signal was
// created with, since nothing checks it at run time.
template <class Signature> Signal<Signature>& As(void* signal)
{
    return *static_cast<Signal<Signature>*>(signal);
}

void Require(const XmlNode* child, SShared& shared, std::string_view name)
{
    ActionAttributes(child, shared).Required(name);
}

std::int32_t ReadInt(const XmlNode* child, SShared& shared, std::string_view name)
{
    // The read below is given a fallback of 0, so presence is demanded first; otherwise a
    // forgotten attribute could pass for a real 0.
    Require(child, shared, name);
    return XMLUtils::GetAttributeInt(name, child, nullptr, 0, shared.mDoubleConstants, kIntMax);
}

double ReadDouble(const XmlNode* child, SShared& shared, std::string_view name)
{
    Require(child, shared, name);
    return GetDoubleAttribute(name, child, nullptr, 0.0, shared.mDoubleConstants, kDoubleMax);
}

std::string ReadText(const XmlNode* child, SShared& shared, std::string_view name)
{
    return XMLUtils::GetRequiredAttribute(shared, name, child, nullptr, "");
}

// The row position is the ConverterValueType value: Convert and GetSignalName index the array with
// the enum, and GetTypeAndChildrenInfo casts a position back to it. A new type therefore needs its
// row and its enumerator at the same number. The string, color and gradient rows share one
// signature but differ in signal name and in the field they emit.
const std::array<TypeRow, 9> kTypes{{
    {"string", "StringChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v) { v.text = ReadText(c, s, "string"); },
     &CreateOutput<void(S)>, [](void* signal, const ConverterChild& v) { As<void(S)>(signal)(v.text); }},
    {"color", "ColorChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         Require(c, s, "color");
         // The colour is resolved once, at load time, and kept as text with alpha first, so opaque
         // red goes out as FFFF0000 however the attribute spelled it.
         v.colourText = GetColourFromAttribute(FindAttribute("color", c, nullptr), s).toDisplayString(true).toStdString();
     },
     &CreateOutput<void(S)>, [](void* signal, const ConverterChild& v) { As<void(S)>(signal)(v.colourText); }},
    {"int", "IntChanged", [](const XmlNode* c, SShared& s, ConverterChild& v) { v.int1 = ReadInt(c, s, "int"); },
     &CreateOutput<void(int)>, [](void* signal, const ConverterChild& v) { As<void(int)>(signal)(v.int1); }},
    {"double", "DoubleChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v) { v.double1 = ReadDouble(c, s, "double"); },
     &CreateOutput<void(double)>,
     [](void* signal, const ConverterChild& v) { As<void(double)>(signal)(v.double1); }},
    {"string_int", "StringIntChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         v.text = ReadText(c, s, "string");
         v.int1 = ReadInt(c, s, "int");
     },
     &CreateOutput<void(S, int)>,
     [](void* signal, const ConverterChild& v) { As<void(S, int)>(signal)(v.text, v.int1); }},
    {"int_int", "IntIntChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         v.int1 = ReadInt(c, s, "int1");
         v.int2 = ReadInt(c, s, "int2");
     },
     &CreateOutput<void(int, int)>,
     [](void* signal, const ConverterChild& v) { As<void(int, int)>(signal)(v.int1, v.int2); }},
    {"int_int_int", "IntIntIntChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         v.int1 = ReadInt(c, s, "int1");
         v.int2 = ReadInt(c, s, "int2");
         v.int3 = ReadInt(c, s, "int3");
     },
     &CreateOutput<void(int, int, int)>,
     [](void* signal, const ConverterChild& v) { As<void(int, int, int)>(signal)(v.int1, v.int2, v.int3); }},
    {"double_double", "DoubleDoubleChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         v.double1 = ReadDouble(c, s, "double1");
         v.double2 = ReadDouble(c, s, "double2");
     },
     &CreateOutput<void(double, double)>,
     [](void* signal, const ConverterChild& v) { As<void(double, double)>(signal)(v.double1, v.double2); }},
    {"gradient", "GradientChanged",
     [](const XmlNode* c, SShared& s, ConverterChild& v)
     {
         Gradient gradient;
         // The text is parsed and written out again, so listeners get the canonical form and not
         // the spelling used in the document.
         gradient.mStops = Gradient::ParseGradientColor(ReadText(c, s, "gradient"), &s);
         v.colourText = gradient.GetGradientColorString();
     },
     &CreateOutput<void(S)>, [](void* signal, const ConverterChild& v) { As<void(S)>(signal)(v.colourText); }},
}};

// Searches by signal name, not by type text: "IntChanged" finds the row of "int", while "int"
// itself gives null.
const TypeRow* FindSignal(const std::string& name)
{
    for (const TypeRow& row : kTypes)
        if (name == row.mSignal)
            return &row;
    return nullptr;
}
} // namespace

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& title, ConverterValueType type,
                                                 std::vector<ConverterChild> children)
    : ISmartComponentListener(title), mChildren(std::move(children)), mType(type)
{
    RegisterSlot<void(int)>("Convert", [this](int index) { Convert(index); });
    RegisterSlot<void()>("ConvertVoid",
                         [this]()
                         {
                             // A signal without an argument carries no index, so the whole table
                             // is sent in order: three children give Convert(0), Convert(1),
                             // Convert(2). Ignored children are skipped inside Convert, and an
                             // empty table sends nothing.
                             for (int i = 0; i < static_cast<int>(mChildren.size()); ++i)
                                 Convert(i);
                         });
    // Shared bounds check of the ChangeChildValue slots. The slots capture it by value because it
    // is a local of the constructor; the pointer it returns is for immediate use, as it points
    // into mChildren.
    const auto childAt = [this](int index) -> ConverterChild*
    {
        if (index >= 0 && static_cast<size_t>(index) < mChildren.size())
            return &mChildren[static_cast<size_t>(index)];
        CLog::GetInstance().Log("gui", CLog::kError, "Discrete converter ", GetListenerName(), ": no child at index ", index);
        return nullptr;
    };
    // The slot's first argument follows the value type, and types other than string, color and int
    // get no such slot. A change only updates the stored child; listeners see it at the next
    // Convert of that index. A new colour text is stored as given, without the parsing done when a
    // child is read.
    if (mType == e_converter_string || mType == e_converter_color)
        RegisterSlot<void(S, int)>("ChangeChildValue",
                                   [this, childAt](S value, int index)
                                   {
                                       if (ConverterChild* child = childAt(index))
                                           (mType == e_converter_string ? child->text : child->colourText) = value;
                                   });
    else if (mType == e_converter_int)
        RegisterSlot<void(int, int)>("ChangeChildValue",
                                     [childAt](int value, int index)
                                     {
                                         if (ConverterChild* child = childAt(index))
                                             child->int1 = value;
                                     });
    // Zero or a negative number enables, a positive one disables. Children converted while
    // disabled are dropped, not queued, so enabling again sends nothing by itself.
    RegisterSlot<void(int)>("SetDisabled", [this](int v) { mEnabled = v <= 0; });
}

DiscreteSignalConverter::~DiscreteSignalConverter() = default;

const char* DiscreteSignalConverter::GetSignalName(ConverterValueType type) noexcept
{
    // Unchecked index: type must be one of the enumerators.
    return kTypes[static_cast<size_t>(type)].mSignal;
}

// Accepts the signal name of any row, not just the converter's own type, and returns true for one
// that already exists. Convert still fires only the output of mType, so the other outputs stay
// silent.
bool DiscreteSignalConverter::CreateSignal(const std::string& name)
{
    const TypeRow* row = FindSignal(name);
    if (row == nullptr)
        return false;
    // The registry keeps the first registration of a name: a new object answers under it only
    // when none was registered before, so an existing one stays.
    if (mOutputs.count(name) == 0)
        mOutputs[name] = row->mCreate(*this, name);
    return true;
}

bool DiscreteSignalConverter::ConnectInput(Signals& source, const std::string& signalName)
{
    // The entry tells whether the signal has an argument, which decides the slot: a void signal
    // goes to ConvertVoid, others to Convert with their index.
    SignalSlotEntry entry;
    if (!source.GetSignal(signalName, entry))
        throw CException("this signal is not registered: " + signalName,
                         kDiscreteSignalConverterSignalsSource, __LINE__);
    return SignalConnector(&source, this).Connect(signalName, entry.type == DeclarativeUI::e_void_void ? "ConvertVoid"
                                                                                                      : "Convert");
}

bool DiscreteSignalConverter::ConnectOutput(Slots& destination, const std::string& slotText)
{
    return SignalConnector(this, &destination).Connect(GetSignalName(mType), slotText);
}

void DiscreteSignalConverter::Convert(int index)
{
    const auto emit = [this](const ConverterChild& child)
    {
        const TypeRow& row = kTypes[static_cast<size_t>(mType)];
        // An output nobody has requested is absent from the map, and the value is then dropped
        // without an error.
        if (const auto it = mOutputs.find(row.mSignal); it != mOutputs.end())
            row.mEmit(it->second.get(), child);
    };
    if (mChildren.empty() && mType == e_converter_string)
    {
        ConverterChild number;
        number.text = std::to_string(index);
        emit(number);
        return;
    }
    // An index without a child is normal input here and is ignored silently, whereas the
    // ChangeChildValue slots log it.
    if (index < 0 || static_cast<size_t>(index) >= mChildren.size())
        return;
    const ConverterChild& child = mChildren[static_cast<size_t>(index)];
    if (child.ignored || !mEnabled)
        return;
    emit(child);
}

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const XmlNode* element, const std::string& title,
                                                     SShared& shared, const std::string& tag,
                                                     ConverterValueType& type, std::vector<ConverterChild>& children)
{
    // The output list is emptied first, so entries from an earlier call cannot shift the indexes.
    // If a later step throws, type and children may already have been changed.
    children.clear();
    const std::string text = ActionAttributes(element, shared).Required("type", kUnit, __LINE__);
    const TypeRow* row = nullptr;
    for (size_t i = 0; i < kTypes.size() && row == nullptr; ++i)
        if (text == kTypes[i].mText)
        {
            // The position becomes the type: "int_int" is found at 5, which is
            // e_converter_int_int.
            row = &kTypes[i];
            type = static_cast<ConverterValueType>(i);
        }
    if (row == nullptr)
        throw CException("[" + tag + "] Unknown type " + std::string(text),
                         "Corvane::JuceCorvaneLib::DiscreteSignalConverter::GetTypeAndChildrenInfo", __LINE__);
    shared.ForEachChild(element,
                        [&](const XmlNode* child)
                        {
                            // Elements with another tag take no index; only "child" elements are
                            // counted.
                            if (XmlName(child) != "child")
                                return;
                            ConverterChild value;
                            value.ignored = GetOptionalBoolAttributeOrConstant("ignore", child, nullptr, false,
                                                                               shared.mDoubleConstants);
                            if (value.ignored)
                            {
                                // An ignored child that carries a string, int or color is refused,
                                // so the document cannot hold such a value that would never be
                                // sent.
                                for (const char* name : {"string", "int", "color"})
                                    if (FindAttribute(name, child, nullptr) != nullptr)
                                        throw CException("[" + tag + "] ignored child can't have a value." +
                                                             title,
                                                         "Corvane::JuceCorvaneLib::DiscreteSignalConverter::"
                                                         "GetTypeAndChildrenInfo",
                                                         __LINE__);
                            }
                            else
                                row->mRead(child, shared, value);
                            // Ignored children are stored too, as they hold their place: with the
                            // second of three ignored, the third still answers to index 2.
                            children.push_back(std::move(value));
                        });
}

DiscreteConstantConverter::DiscreteConstantConverter(const std::string& title, ConverterValueType type,
                                                     std::vector<ConverterChild> children, std::int32_t constant)
    : DiscreteSignalConverter(title, type, std::move(children)), mConstant(constant)
{
}

bool DiscreteConstantConverter::ConnectOutput(Slots& destination, const std::string& slotText)
{
    const bool connected = DiscreteSignalConverter::ConnectOutput(destination, slotText);
    // A signal reaches only slots already connected, so converting before the connection would
    // lose the value. Each further ConnectOutput call emits again, also to the destinations
    // connected earlier.
    Convert(mConstant);
    return connected;
}

DiscreteConstantConverter* DiscreteConstantConverter::Create(const XmlNode* element, const std::string& title,
                                                             SShared& shared)
{
    ConverterValueType type = e_converter_string;
    std::vector<ConverterChild> children;
    GetTypeAndChildrenInfo(element, title, shared, "discrete_signal_converter", type, children);
    ActionAttributes(element, shared).Required("constant", kUnit, __LINE__);
    // The children are read before this because their count is passed to the read. The fallback of
    // -1 lies outside the valid indexes and is caught by the check below, while 0 passes and
    // selects the first child.
    const std::int32_t constant = XMLUtils::GetAttributeInt("constant", element, nullptr, -1, shared.mDoubleConstants,
                                                            static_cast<std::int32_t>(children.size()));
    if (constant < 0)
        ThrowActionError(title + ": attribute constant must be positive.", kUnit, __LINE__);
    return new DiscreteConstantConverter(title, type, std::move(children), constant);
}

} // namespace Corvane::JuceCorvaneLib

#pragma once

// The discrete converters of GUI documents: an index becomes the typed value of one "child"
// element (a text, a colour, integers, doubles, a gradient) and goes out on the signal of the
// converter's type. The signal converter converts the index of an input signal, the constant
// converter one fixed index once its output is connected. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::Signals;
using DeclarativeUI::Slots;
using DeclarativeUI::SShared;

/// The "type" of a converter; the number fixes the child attributes and the output signal.
enum ConverterValueType : std::int32_t
{
    e_converter_string = 0,
    e_converter_color = 1,
    e_converter_int = 2,
    e_converter_double = 3,
    e_converter_string_int = 4,
    e_converter_int_int = 5,
    e_converter_int_int_int = 6,
    e_converter_double_double = 7,
    e_converter_gradient = 8,
};

/// The value of one index.
struct ConverterChild
{
    std::string text;
    std::string colourText; ///< "AARRGGBB", or a gradient's canonical text
    std::int32_t int1 = 0, int2 = 0, int3 = 0;
    double double1 = 0.0, double2 = 0.0;
    bool ignored = false;
};

class DiscreteSignalConverter : public Signals, public Slots, public ISmartComponentListener
{
public:
    DiscreteSignalConverter(const std::string& title, ConverterValueType type, std::vector<ConverterChild> children);
    ~DiscreteSignalConverter() override;

    /// The nine output signals, made on request.
    bool CreateSignal(const std::string& name) override;
    /// The source's signal to "ConvertVoid" (no argument) or "Convert"; an unknown signal throws.
    virtual bool ConnectInput(Signals& source, const std::string& signalName);
    /// The output signal of the type to the destination's slot text.
    virtual bool ConnectOutput(Slots& destination, const std::string& slotText);

    /// The type and child table of a converter element; `tag` names it in messages.
    static void GetTypeAndChildrenInfo(const XmlNode* element, const std::string& title, SShared& shared,
                                       const std::string& tag, ConverterValueType& type,
                                       std::vector<ConverterChild>& children);
    /// The output signal name of a type.
    static const char* GetSignalName(ConverterValueType type) noexcept;

    /// Emits the value of child `index`.
    void Convert(int index);
    ConverterValueType GetType() const noexcept { return mType; }
    const std::vector<ConverterChild>& GetChildren() const noexcept { return mChildren; }

protected:
    std::vector<ConverterChild> mChildren;

private:
    ConverterValueType mType;
    bool mEnabled = true;
    std::map<std::string, std::shared_ptr<void>> mOutputs; ///< by signal name
};

class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& title, ConverterValueType type,
                              std::vector<ConverterChild> children, std::int32_t constant);

    /// Connects, then converts the constant index.
    bool ConnectOutput(Slots& destination, const std::string& slotText) override;

    /// The converter of a "discrete_constant_converter" element: its children and "constant".
    static DiscreteConstantConverter* Create(const XmlNode* element, const std::string& title, SShared& shared);

private:
    std::int32_t mConstant = -1;
};

} // namespace Corvane::JuceCorvaneLib

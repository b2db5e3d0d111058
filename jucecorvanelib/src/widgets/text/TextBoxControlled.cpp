/*
 * Binds a text box to one parameter, either raw data or a discrete step, and keeps the two in step
 * in both directions. Create picks the plain or the bound box from the element and fills a bound
 * one at once. UpdateViewFromModel turns the parameter into text and puts it on screen without
 * going through NotifyTextChanged, so a refresh is not written back. NotifyTextChanged carries
 * text the other way, opening one press around a typed entry, which NotifyValidated or the
 * destructor closes through EndGesture.
 */
#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/Utf8Text.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;

namespace
{
constexpr const char* kTextBoxSource = TextBox::kErrorSource;

bool IsNumberType(int dataType)
{
    return dataType == TextBox::kDec || dataType == TextBox::kHex;
}
} // namespace

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttribute& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : TextBox(name, attributes), IViewControlled(generator, paramId, this)
{
}

// A box destroyed in the middle of an entry still ends its press, so each BeginPress gets its
// EndPress.
TextBoxControlled::~TextBoxControlled()
{
    EndGesture();
    mTextUpdated.reset();
}

// The caller owns the returned raw pointer. Without a "param" attribute on the element or its
// style, the box is a plain TextBox with no parameter behind it.
TextBox* TextBoxControlled::Create(const XmlNode* element, const std::string& componentName,
                                   DeclarativeUI::SShared& shared)
{
    const TextBoxAttribute attributes = GetTextBoxAttribute(element, shared);
    if (FindAttribute("param", element, shared.GetStyleNode(element)) == nullptr)
        return new TextBox(componentName, attributes);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    // The checks below need the controller, which is reached through the finished box; the
    // unique_ptr deletes that box if one of them throws.
    auto box = std::make_unique<TextBoxControlled>(componentName, attributes, shared.mParameterControllerGenerator,
                                                   parameters.mParamId);
    IParameterController& controller = box->GetParameterController(box->GetMainParamId());
    if (!controller.IsData() && !controller.IsDiscrete())
        throw CException(componentName + ": TextBox parameter must be data or discrete.", kTextBoxSource,
                         __LINE__);
    // WriteDiscrete parses the text as a number, so a discrete parameter cannot work with the
    // free-text types.
    if (!controller.IsData() && !IsNumberType(attributes.mDataType))
        throw CException(
            componentName + ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".",
            kTextBoxSource, __LINE__);
    box->UpdateViewFromModel(parameters.mParamId);
    return box.release();
}

// Text types give their bytes unchanged. Number types give four bytes, lowest first: 258 becomes
// 02 01 00 00. Text with no readable number gives an empty vector, which NotifyTextChanged then
// pads to zeros.
std::vector<std::uint8_t> TextBoxControlled::EncodeText(const std::string& text, int dataType)
{
    if (!IsNumberType(dataType))
        return {text.begin(), text.end()};
    const std::optional<std::uint32_t> value = ReadTextBoxNumber(text, dataType == kHex);
    if (!value)
        return {};
    std::vector<std::uint8_t> bytes(4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(*value >> (8 * i));
    return bytes;
}

std::int32_t TextBoxControlled::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

bool TextBoxControlled::CreateSignal(const std::string& name)
{
    if (name == "TextUpdated")
        return RegisterOwnedSignal(name, mTextUpdated);
    return TextBox::CreateSignal(name);
}

// ---- parameter to text --------------------------------------------------------------------

std::string TextBoxControlled::TextFromParameter()
{
    IParameterController& controller = GetParameterController(GetMainParamId());
    const bool hex = GetDataType() == kHex;
    if (controller.IsData())
    {
        if (!IsNumberType(GetDataType()))
            return controller.GetDataText();
        const std::span<const std::uint8_t> data = controller.GetDataView();
        std::uint32_t value = 0;
        // The reverse of EncodeText. Data shorter than four bytes reads as if its high bytes were
        // zero, and bytes past the fourth are ignored.
        for (std::size_t i = 0; i < std::min<std::size_t>(4, data.size()); ++i)
            value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
        return FormatTextBoxNumber(value, hex);
    }
    const int index =
        DeclarativeUI::NormalizedToStepIndex(controller.GetNormalizedValue(), controller.GetItemCount());
    // The offset shifts only what is shown: with an offset of 1, step 0 reads "1". The sum is made
    // in long long so that it cannot overflow int.
    const long long shown = static_cast<long long>(index) + GetDiscreteOffset();
    if (!hex)
        return std::to_string(shown);
    return FormatTextBoxNumber(static_cast<std::uint32_t>(shown), true);
}

void TextBoxControlled::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    // Data from a preset or a host state may end in a cut character.
    std::string text = RepairUtf8(TextFromParameter());
    // The empty text is not forced in during editing, so the user can clear the box while typing.
    if (text.empty() && IsForcingEmptyText() && !IsEditing())
        text = GetEmptyText();
    if (text != GetText())
    {
        Text().SetText(text);
        if (Text().GetEllipsize())
            mLastFullText = text;
        // The false suppresses the editor's change message; the listener would otherwise treat
        // this refresh as typing.
        GetEditor().setText(Utf8ToJuce(GetText()), false);
        if (IsHidingEditorWhenNotFocused() && !IsEditing())
            ShowEditorForText();
        repaint();
    }
    // Emitted even when the text did not change, so listeners hear of each refresh that gets this
    // far.
    Emit(mTextUpdated, GetText());
}

// ---- text to parameter --------------------------------------------------------------------

void TextBoxControlled::NotifyTextChanged()
{
    // The base call runs listeners, and one of them may delete this box; no member may be touched
    // until the pointer has been checked.
    const juce::Component::SafePointer<TextBoxControlled> self(this);
    TextBox::NotifyTextChanged();
    if (self == nullptr || !HasControllers())
        return;
    // The writes of an entry the user is typing share one gesture from its first change to its
    // end; a text set from outside is a gesture of its own.
    if (!mGestureOpen && mGestureAllowed && (IsEditing() || EditorHasFocus()))
    {
        GetPressEditScope().BeginPress();
        mGestureOpen = true;
    }
    const std::int32_t id = GetMainParamId();
    IParameterController& controller = GetParameterController(id);
    if (controller.IsData())
    {
        const auto size = static_cast<std::size_t>(std::max(0, controller.GetDataSize()));
        // A text longer than the data loses whole characters, never part of one.
        const std::string text = IsNumberType(GetDataType()) ? GetText() : CutUtf8(GetText(), size);
        std::vector<std::uint8_t> bytes = EncodeText(text, GetDataType());
        // The data keeps its size: shorter text is filled with zeros, which also wipes the tail of
        // a longer earlier text.
        bytes.resize(size, 0);
        GetPressEditScope().Edit(id, [&] { controller.SetData(bytes, true); });
    }
    else if (controller.IsDiscrete())
        WriteDiscrete(controller);
}

void TextBoxControlled::WriteDiscrete(IParameterController& controller)
{
    const std::string text = GetText();
    // Empty or overlong text leaves the parameter alone and brings back the text of its current
    // value. Nine decimal digits still fit a 32-bit long.
    if (text.empty() || text.size() > 9)
    {
        UpdateViewFromModel(GetMainParamId());
        return;
    }
    // Undoes the offset added for display. With an offset of 1 and 8 items, "12" gives 11 and is
    // clamped to step 7, while "0" gives -1 and is clamped to step 0.
    long k = std::strtol(text.c_str(), nullptr, GetDataType() == kHex ? 16 : 10) - GetDiscreteOffset();
    const int count = controller.GetItemCount();
    bool clamped = false;
    if (k >= count)
    {
        k = count - 1;
        clamped = true;
    }
    // Tested after the upper bound, so that an item count of 0, which has just made k -1, still
    // ends at 0.
    if (k < 0)
    {
        k = 0;
        clamped = true;
    }
    const float value = DeclarativeUI::StepIndexToNormalized(static_cast<int>(k), count);
    GetPressEditScope().SetValueToNotifiedControllers(value, clamped);
}

// The base report goes first, so whatever its listeners write still falls inside the open press.
// Success and failure both end the entry.
void TextBoxControlled::NotifyValidated(bool success)
{
    const juce::Component::SafePointer<TextBoxControlled> self(this);
    TextBox::NotifyValidated(success);
    if (self != nullptr)
        EndGesture();
}

void TextBoxControlled::EndGesture()
{
    if (!mGestureOpen)
        return;
    // Cleared before EndPress, so a call that comes back here during it returns at once and the
    // press is not ended twice.
    mGestureOpen = false;
    GetPressEditScope().EndPress();
}

} // namespace Corvane::JuceCorvaneLib

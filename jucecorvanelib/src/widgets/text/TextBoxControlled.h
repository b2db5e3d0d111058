#pragma once

// A text box bound to one parameter: a discrete parameter is shown and entered as a decimal or
// hexadecimal step number (plus the box's discrete offset), a data parameter as its text or as
// a 32-bit number held in its first four bytes. The typing of one entry is one host gesture: it
// opens at the first change and closes when the entry is validated or abandoned, when edit mode
// ends, when the editor loses the focus, and when the box goes away. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    TextBoxControlled(const std::string& name, const TextBoxAttribute& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    ~TextBoxControlled() override;

    /// "textbox" and "data_message_textbox": bound to the "param" of the element (or its
    /// style) when it names one, else a plain TextBox. Throws CException for a parameter that
    /// is neither data nor discrete, and for a discrete one with a data type other than dec or hex.
    static TextBox* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    /// The bytes a data parameter stores for the text: the text itself for the text types, the
    /// number's four bytes (least significant first) for dec and hex; empty for a number
    /// without digits.
    static std::vector<std::uint8_t> EncodeText(const std::string& text, int dataType);

    void NotifyValidated(bool success) override;
    void NotifyTextChanged() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    bool CreateSignal(const std::string& name) override;

    bool IsGestureOpen() const noexcept { return mGestureOpen; }

protected:
    void EditingEnded() override { EndGesture(); }

private:
    /// The number the parameter shows: its step plus the offset, or its first four bytes.
    std::string TextFromParameter();
    void WriteDiscrete(DeclarativeUI::IParameterController& controller);
    void EndGesture();

    bool mGestureOpen = false;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mTextUpdated;
};

} // namespace Corvane::JuceCorvaneLib

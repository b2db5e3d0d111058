#pragma once

// A text box that colours markup-like code for the developer tools' element editor: quoted
// strings, the separators '<', '>', '/', '=' and the words between them. Message thread only.

#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CodeBox : public TextBox
{
public:
    static constexpr std::uint32_t kWordColour = 0xFFADD8E6u;      ///< light blue
    static constexpr std::uint32_t kStringColour = 0xFFFF8C00u;    ///< dark orange
    static constexpr std::uint32_t kSeparatorColour = 0xFF808080u; ///< grey

    /// One run of the code in one colour.
    struct Segment
    {
        std::string mText;
        juce::Colour mColour;
        bool operator==(const Segment& other) const { return mText == other.mText && mColour == other.mColour; }
    };

    CodeBox(const std::string& name, const TextBoxAttribute& attributes) : TextBox(name, attributes) {}

    /// "codebox".
    static CodeBox* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    /// The runs of `text`: a quoted string (up to its closing quote, or to the end when none
    /// closes it), each separator on its own, and the words between them.
    std::vector<Segment> SplitCode(const std::string& text) const;
    /// Shows the code in the editor, each run in its colour; the box's text becomes the code and
    /// what is typed next is light blue.
    void SetCodeText(const std::string& text);

private:
    const std::set<char> mSeparators{'<', '>', '/', '='};
};

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/widgets/text/CodeBox.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace Corvane::JuceCorvaneLib
{

CodeBox* CodeBox::Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared)
{
    return new CodeBox(componentName, GetTextBoxAttribute(element, shared));
}

std::vector<CodeBox::Segment> CodeBox::SplitCode(const std::string& text) const
{
    std::vector<Segment> segments;
    const auto add = [&](std::size_t from, std::size_t to, std::uint32_t colour) {
        if (to > from)
            segments.push_back({text.substr(from, to - from), juce::Colour(colour)});
    };
    std::size_t pending = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '"')
        {
            add(pending, i, kWordColour);
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
            {
                add(i, text.size(), kStringColour);
                return segments;
            }
            add(i, close + 1, kStringColour);
            i = close;
            pending = close + 1;
        }
        else if (mSeparators.count(text[i]) != 0)
        {
            add(pending, i, kWordColour);
            add(i, i + 1, kSeparatorColour);
            pending = i + 1;
        }
    }
    add(pending, text.size(), kWordColour);
    return segments;
}

void CodeBox::SetCodeText(const std::string& text)
{
    juce::TextEditor& editor = GetEditor();
    editor.clear();
    for (const Segment& segment : SplitCode(text))
    {
        editor.setColour(juce::TextEditor::textColourId, segment.mColour);
        editor.insertTextAtCaret(Utf8ToJuce(segment.mText));
    }
    Text().SetText(text);
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(kWordColour));
    repaint();
}

} // namespace Corvane::JuceCorvaneLib

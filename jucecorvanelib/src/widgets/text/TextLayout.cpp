#include "jucecorvanelib/src/widgets/text/TextLayout.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kLocation = "src/widgets/TextLayout";

bool IsText(const XmlNode* node)
{
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

/// Collects the runs and the shown parameters of one element's content.
class ContentReader
{
public:
    ContentReader(const std::string& name, DeclarativeUI::SShared& shared) : mName(name), mShared(shared) {}

    void Visit(const XmlNode* parent, const TextLayoutRun& style)
    {
        for (const XmlNode* child = parent->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (IsText(child))
            {
                TextLayoutRun run = style;
                run.mText = mShared.SubstituteConstants(NormaliseLayoutText(std::string(child->value(), child->value_size())));
                mRuns.push_back(std::move(run));
                continue;
            }
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string tag(XmlName(child));
            if (tag == "font")
                VisitFont(child, style);
            else if (tag == "br" || tag == "param")
            {
                RefuseChildren(child, tag);
                TextLayoutRun run = style;
                if (tag == "br")
                    run.mText.assign(1, '\n');
                else
                {
                    const std::string text = mShared.GetRequiredAttribute("param", child, nullptr, mName);
                    run.mParamOrdinal = static_cast<int>(mParamIds.size());
                    mParamIds.push_back(DeclarativeUI::ResolveParamId("TextLayout", mShared, text, false));
                }
                mRuns.push_back(std::move(run));
            }
            else
                throw CException("[TextLayout] found unknown node <" + tag + "> !", kLocation, __LINE__);
        }
    }

    std::vector<TextLayoutRun> mRuns;
    std::vector<std::int32_t> mParamIds;

private:
    void VisitFont(const XmlNode* element, const TextLayoutRun& outer)
    {
        const XmlAttribute* styleName = FindAttribute("style", element, nullptr);
        const XmlNode* style = styleName != nullptr ? mShared.GetStyleNodeFromAttribute(styleName)
                                                    : mShared.GetStyleNode(element);
        TextLayoutRun inner = outer;
        if (const XmlAttribute* colour = FindAttribute("text-color", element, style))
            inner.mColour = GetColourFromAttribute(colour, mShared);
        if (const XmlAttribute* font = FindAttribute("font", element, style))
            inner.mFont = AFont::GetInstance().GetFont(mShared.SubstituteConstants(AttributeText(font)));
        if (const std::optional<double> size = XMLUtils::EvaluateAttribute("fontsize", element, style, mShared.mDoubleConstants))
            inner.mSize = static_cast<float>(*size);
        Visit(element, inner);
    }

    static void RefuseChildren(const XmlNode* element, const std::string& tag)
    {
        const XmlNode* child = element->first_node();
        if (child == nullptr)
            return;
        const std::string found = IsText(child) ? std::string(child->value(), child->value_size()) : std::string(XmlName(child));
        throw CException("[TextLayout] node <" + tag + "> can't have child nodes ! (Found " + found + ")",
                         kLocation, __LINE__);
    }

    const std::string& mName;
    DeclarativeUI::SShared& mShared;
};

} // namespace

std::string NormaliseLayoutText(const std::string& text)
{
    if (text.find('\n') == std::string::npos)
        return text;
    const std::size_t first = text.find_first_not_of(' ');
    std::string result = text.substr(0, first == std::string::npos ? text.size() : first);
    std::size_t start = result.size();
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t content = text.find_first_not_of(" \t\r", start);
        if (content != std::string::npos && content < end)
            result += text.substr(content, end - content);
        start = end + 1;
    }
    return result;
}

TextLayout::TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<TextLayoutRun> runs, const std::vector<std::int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mRuns(std::move(runs)), mParamIds(paramIds)
{
}

TextLayout* TextLayout::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    ContentReader reader(name, shared);
    // The runs sit in "content" elements, which loops, conditions and templates may generate.
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "content", [&reader](const XmlNode* content) { reader.Visit(content, TextLayoutRun{}); }, 0);
    return new TextLayout(name, shared.mParameterControllerGenerator, std::move(reader.mRuns), reader.mParamIds);
}

void TextLayout::UpdateAfterChildrenLoading()
{
    // The layout draws the text: a "text" attribute on the node must not be drawn by the base too.
    SetTextDisplay(false);
    BuildLayout();
}

void TextLayout::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    BuildLayout();
}

void TextLayout::UpdateViewFromModel(std::int32_t)
{
    BuildLayout();
    repaint();
}

void TextLayout::BuildLayout()
{
    const TextDrawable& text = Text();
    const juce::Colour defaultColour = text.GetTextColour();
    const juce::Font baseFont = text.GetFont();
    const float baseSize = baseFont.getHeightInPoints();
    const float s = GetScale();
    mAttributed = juce::AttributedString();
    for (const TextLayoutRun& run : mRuns)
    {
        const float size = run.mSize ? s * *run.mSize : baseSize;
        const juce::Font font = (run.mFont ? *run.mFont : baseFont).withPointHeight(size);
        std::string shown = run.mText;
        if (run.mParamOrdinal >= 0)
        {
            const std::int32_t id = mParamIds[static_cast<std::size_t>(run.mParamOrdinal)];
            shown.clear();
            if (id != -1 && HasControllers())
            {
                DeclarativeUI::IParameterController& controller = GetParameterController(id);
                shown = controller.IsData() ? controller.GetDataText() : GetParamValueText(id);
            }
        }
        mAttributed.append(Utf8ToJuce(shown), font, run.mColour ? *run.mColour : defaultColour);
    }
    mAttributed.setJustification(juce::Justification(text.GetJustification()));
    const juce::Rectangle<float> bounds = text.GetBounds();
    mLayout.createLayout(mAttributed, bounds.getWidth(), bounds.getHeight());
}

void TextLayout::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    mLayout.draw(g, Text().GetBounds());
}

} // namespace Corvane::JuceCorvaneLib

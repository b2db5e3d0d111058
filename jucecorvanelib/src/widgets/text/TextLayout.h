#pragma once

// A short rich text written inside its GUI XML element ("text-layout"): plain pieces, line
// breaks (<br/>), pieces in another font, size or colour (<font>, nestable) and pieces that show
// a parameter's value text (<param param="..."/>). It is laid out with the toolkit's attributed
// text inside the bounds of the component's text drawable, and laid out again on every resize
// and every change of a shown parameter. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One piece of the text, which is also the style a <font> element hands to its children.
struct TextLayoutRun
{
    std::string mText;
    int mParamOrdinal = -1; ///< the position of the shown parameter in the list; -1: a text run
    std::optional<juce::Colour> mColour;
    std::optional<juce::Font> mFont;
    std::optional<float> mSize; ///< points, before the UI scale
};

/// A text piece with the line feeds of the XML source folded away: without a line feed it is
/// unchanged; otherwise the spaces before its first other character, then every line with its
/// leading white space removed, joined with nothing between them.
std::string NormaliseLayoutText(const std::string& text);

class TextLayout : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<TextLayoutRun> runs, const std::vector<std::int32_t>& paramIds);

    /// Reads the runs of the element's "content" children (after the template walk); an unknown
    /// element or a <br>/<param> with a child throws CException.
    static TextLayout* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;

    const std::vector<TextLayoutRun>& GetRuns() const noexcept { return mRuns; }
    const juce::TextLayout& GetLayout() const noexcept { return mLayout; }
    /// The attributed text of the last layout.
    const juce::AttributedString& GetAttributedText() const noexcept { return mAttributed; }

private:
    void BuildLayout();

    std::vector<TextLayoutRun> mRuns;
    std::vector<std::int32_t> mParamIds;
    juce::AttributedString mAttributed;
    juce::TextLayout mLayout;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// What the rows of both generations of sample browser list share in their look: the icon font,
// the border rule, the faint separator alpha and the colours read from a list's element.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace Corvane::JuceCorvaneLib::SampleRowLook
{

/// The separators' and the unselected remove glyph's alpha (25.5 rounded half to even).
inline constexpr juce::uint8 kFaintAlpha = 26;
/// The selected row's remove glyph alpha (178.5 rounded half to even).
inline constexpr juce::uint8 kSelectedGlyphAlpha = 178;

inline bool IsUnset(juce::Colour colour) noexcept
{
    return colour.getARGB() == 0x00ffffffu;
}

/// A positive border below 0.1 counts as 0.1.
inline float ClampedBorder(float thickness) noexcept
{
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}

inline juce::Colour ReadColour(const char* name, const XmlNode* element, const XmlNode* style,
                               DeclarativeUI::SShared& shared, juce::Colour fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute ? GetColourFromAttribute(attribute, shared) : fallback;
}

inline juce::Font IconFont()
{
    return AFont::GetInstance().GetFont(Glyphs::kIconFontName);
}

} // namespace Corvane::JuceCorvaneLib::SampleRowLook

namespace Corvane::JuceCorvaneLib
{
class MessagePopup;
class ZoomableComponent;
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib::SampleRowLook
{

/// The GUI's "MessagePopup"; throws "Mandatory component MessagePopup not found" without one.
MessagePopup& RequireMessagePopup(const DeclarativeUI::SShared* shared);
/// The nearest enclosing element of `list`, which must be a zoomable component; throws
/// "Parent of SampleBrowserList "<name>" should be a zoomablecomponent" otherwise.
ZoomableComponent& RequireZoomableParent(juce::Component& list);
/// Auto-scrolls to the middle of `row` with an active border of half its height.
void RevealRow(ZoomableComponent* zoomable, const juce::Component& row, int listHeight);
/// The Delete popup with `question`, "Ok" running `remove`, and "Cancel".
void AskToRemove(MessagePopup* popup, const std::string& question, std::function<void()> remove);
/// Sets a row's text justification, repainting it when that changes.
void ApplyJustification(DeclarativeUI::SmartComponent& row, int justification);
/// Gives a row a border of `borderThickness` and four rounded corners of `cornerSize` (in
/// unscaled pixels), each only when positive.
void ApplyBorderAndCorners(DeclarativeUI::SmartComponent& row, float borderThickness, float cornerSize);

} // namespace Corvane::JuceCorvaneLib::SampleRowLook

namespace Corvane::JuceCorvaneLib::SampleRowLook
{

/// Adds `row` to `list`'s children (visible) and to `rows` at `at` (the end when past it); the
/// list listens to it.
template <class Row>
Row& AddRow(DeclarativeUI::SmartComponent& list, DeclarativeUI::ISmartComponentListener& listener,
            std::vector<std::unique_ptr<Row>>& rows, std::unique_ptr<Row> row, std::size_t at)
{
    Row& added = *row;
    list.addAndMakeVisible(row.get());
    added.AddListener(&listener);
    if (at >= rows.size())
        rows.push_back(std::move(row));
    else
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return added;
}

} // namespace Corvane::JuceCorvaneLib::SampleRowLook

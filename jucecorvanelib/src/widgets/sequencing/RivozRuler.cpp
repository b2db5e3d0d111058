#include "jucecorvanelib/src/widgets/sequencing/RivozRuler.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Truncation toward zero, held to +-2^30 so that far-off rows (extreme notes) stay defined
/// and leave room for the label arithmetic; such rows are off the ruler either way.
int Trunc(float value)
{
    constexpr float kLimit = 1073741824.0f;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}
/// A note's name by the same rule as NoteNameAnyOctave, for notes beyond the int range too.
std::string NoteName(std::int64_t note)
{
    if (note >= INT_MIN && note <= INT_MAX)
        return NoteNameAnyOctave(static_cast<int>(note));
    const std::int64_t octave = note >= 0 ? note / 12 : (note - 11) / 12;
    std::string pitchClass = NoteNameAnyOctave(static_cast<int>(note - octave * 12)); // "<class>-2"
    pitchClass.resize(pitchClass.size() - 2);
    return pitchClass + std::to_string(octave - 2);
}
/// The laid-out size of a text in a font, rounded (0 x 0 for an empty text).
juce::Point<int> TextSize(const juce::Font& font, const std::string& text)
{
    if (text.empty())
        return {};
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    const juce::Rectangle<float> bounds = glyphs.getBoundingBox(0, -1, true);
    return {juce::roundToInt(bounds.getWidth()), juce::roundToInt(bounds.getHeight())};
}
} // namespace

RivozRuler::RivozRuler(const std::string& name) : SmartComponent(name)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

DeclarativeUI::SmartComponent* RivozRuler::Create(const XmlNode*, const std::string& name, DeclarativeUI::SShared&)
{
    return new RivozRuler(name);
}

void RivozRuler::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    mShared = &shared;
    const ConstantsTable& constants = shared.mDoubleConstants;
    if (const XmlAttribute* zoomable = FindAttribute("zoomable-comp", element, style))
        mZoomableName = shared.ExpandConstants(AttributeText(zoomable));
    mLowestNote = XMLUtils::GetAttributeInt("minimum-midi-note", element, style, mLowestNote, constants, INT_MAX);
    mNoteCount = XMLUtils::GetAttributeInt("nb-notes", element, style, mNoteCount, constants, INT_MAX);
    // MIDI has no more notes: more rows would only make every paint loop longer.
    if (mNoteCount > kMidiNoteCount)
    {
        CLOG("gui", CLog::kError, "Ruler ", getName().toStdString(), ": nb-notes ", mNoteCount,
             " is more than ", kMidiNoteCount, ", ", kMidiNoteCount, " notes are shown");
        mNoteCount = kMidiNoteCount;
    }
    mMaxZoom = XMLUtils::GetFloatAttributeWithMax("max-zoom", element, style, mMaxZoom, constants, FLT_MAX);
    mBlackKeys = GetOptionalColourAttribute("black-keys-color", element, style, juce::Colour(0xFF000000u), shared);
    mWhiteKeys = GetOptionalColourAttribute("white-keys-color", element, style, juce::Colour(0xFFFFFFFFu), shared);
}

void RivozRuler::InitAfterAllGUILoaded()
{
    if (mShared != nullptr)
        mZoomable = mShared->GetRequiredComponentAs<ZoomableComponent>(mZoomableName, "", "");
}

bool RivozRuler::CreateSlot(const std::string& name)
{
    if (name == "SetHoveredNote")
    {
        RegisterSlot<void(int)>(name, [this](int note) { SetHoveredNote(note); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void RivozRuler::SetHoveredNote(int note)
{
    mHoveredNote = note;
    repaint();
}

void RivozRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    repaint();
}

void RivozRuler::mouseDown(const juce::MouseEvent& event)
{
    mLastPointer = event.getScreenPosition();
}

void RivozRuler::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> pointer = event.getScreenPosition();
    const int dx = mLastPointer.x - pointer.x;
    const int dy = pointer.y - mLastPointer.y;
    mLastPointer = pointer;
    if (mZoomable == nullptr)
        return;
    if (std::abs(dx) <= std::abs(dy))
    {
        mZoomable->ScrollAttachedBy(ZoomableComponent::kVertical, dy);
        return;
    }
    SmartComponent* content = mZoomable->GetAttachedComponent();
    if (content == nullptr || content->getHeight() <= 0)
        return;
    const float most = GetScale() * static_cast<float>(content->GetXmlBounds().getHeight()) * mMaxZoom /
                       static_cast<float>(content->getHeight());
    const float factor = std::min(most, 1.0f - 0.01f * static_cast<float>(dx));
    mZoomable->ZoomAttachedComponent(ZoomableComponent::kVertical, factor,
                                     {juce::roundToInt(event.position.x),
                                      juce::roundToInt(event.position.y) + content->getY()});
}

void RivozRuler::DrawComponent(juce::Graphics& g)
{
    if (mNoteCount <= 0)
        return;
    const float rowH = static_cast<float>(getHeight()) / static_cast<float>(mNoteCount);
    const float w = static_cast<float>(getWidth());
    const TextDrawable& text = Text();
    const juce::Font font = text.GetFont();
    const juce::Colour border = Border().GetColour();

    for (int i = 0; i < mNoteCount; ++i)
    {
        g.setColour(IsBlackKey(static_cast<int>(NoteOfRow(i) % 12)) ? mBlackKeys : mWhiteKeys);
        g.fillRect(juce::Rectangle<float>(w * 0.5f, static_cast<float>(i) * rowH, w, rowH));
    }

    // The hovered note's label sits on the lower edge of its row and replaces a C label it meets.
    juce::Rectangle<int> hoveredBox(-1, -1, 0, 0);
    g.setFont(font);
    if (mHoveredNote >= 0)
    {
        const std::int64_t below = std::int64_t{mLowestNote} + mNoteCount - mHoveredNote;
        const int yh = Trunc(static_cast<float>(below) * rowH + 0.5f);
        const std::string name = NoteNameAnyOctave(mHoveredNote);
        const juce::Point<int> size = TextSize(font, name);
        g.setColour(text.GetTextColour().withAlpha(static_cast<std::uint8_t>(204)));
        g.drawText(name, juce::Rectangle<int>(0, yh - (size.y + 1), Trunc(w * 0.5f), size.y + 1),
                   juce::Justification::centredBottom, true);
        g.setColour(border);
        if (w > 0.0f)
            g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(yh), w, 1.0f));
        hoveredBox = {0, yh - (size.y + 1), size.x, size.y};
    }

    const juce::Rectangle<float> halfLine(w * 0.5f, 0.0f, w - w * 0.5f, 1.0f);
    for (int i = 0; i <= mNoteCount; ++i)
    {
        const std::int64_t n = std::int64_t{mLowestNote} + mNoteCount - i;
        const int y = Trunc(static_cast<float>(i) * rowH + 0.5f);
        const int pitchClass = static_cast<int>(((n % 12) + 12) % 12);
        if (pitchClass == 5)
        {
            g.setColour(border);
            g.fillRect(halfLine.withY(static_cast<float>(y)));
        }
        else if (pitchClass == 0)
        {
            const std::string name = NoteName(n);
            const juce::Point<int> size = TextSize(font, name);
            const juce::Rectangle<int> box(0, y - (size.y + 1), size.x, size.y);
            if (!box.isEmpty() && !hoveredBox.isEmpty() && box.intersects(hoveredBox))
            {
                g.setColour(border);
                g.fillRect(halfLine.withY(static_cast<float>(y)));
                continue;
            }
            g.setColour(text.GetTextColour());
            g.drawText(name, juce::Rectangle<int>(0, y - (size.y + 1), Trunc(w * 0.5f), size.y + 1),
                       juce::Justification::centredBottom, true);
            g.setColour(border);
            g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(y), w, 1.0f));
        }
    }
}

} // namespace Corvane::JuceCorvaneLib

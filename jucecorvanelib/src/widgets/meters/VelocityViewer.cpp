#include "jucecorvanelib/src/widgets/meters/VelocityViewer.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
bool IsVelocity(int v)
{
    return v >= 1 && v <= 127;
}

/// The position of a velocity on the scale: 1 at 0, 127 at 126/127.
float ScalePosition(int v)
{
    return static_cast<float>(v - 1) * (1.0f / 127.0f);
}

float TextHeight(const juce::Font& font, const std::string& text)
{
    if (text.empty())
        return 0.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, Utf8ToJuce(text), 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}
} // namespace

std::pair<int, int> VelocityLabelTops(float height, float th, int first, int second)
{
    const int labelHeight = static_cast<int>(th);
    const float room = height - th;
    int ya = static_cast<int>(room - room * ScalePosition(first));
    int yb = static_cast<int>(room - room * ScalePosition(second));
    const int distance = ya - yb;
    if (distance < labelHeight)
    {
        const int k = (labelHeight - distance) / 2;
        yb -= k;
        ya += k;
    }
    if (yb < 0)
    {
        ya -= yb;
        yb = 0;
    }
    const int lowest = static_cast<int>(room);
    if (ya > lowest)
    {
        yb -= ya - lowest;
        ya = lowest;
    }
    return {ya, yb};
}

void VelocityViewer::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    mNotesHeight = XMLUtils::GetFloatAttributeWithMax("notes-height", element, style, 20.0f, shared.mDoubleConstants,
                                                      std::numeric_limits<float>::max());
}

bool VelocityViewer::CreateSlot(const std::string& name)
{
    if (name != "SetSelectedVelocityRange")
        return SmartComponent::CreateSlot(name);
    RegisterSlot<void(int, int)>(name, [this](int first, int second) { SetSelectedVelocityRange(first, second); });
    return true;
}

void VelocityViewer::SetSelectedVelocityRange(int first, int second)
{
    mFirst = first;
    mSecond = second;
    repaint();
}

void VelocityViewer::DrawComponent(juce::Graphics& g)
{
    if (!IsVelocity(mFirst) || !IsVelocity(mSecond))
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float band = GetScale() * mNotesHeight;
    const juce::Font font = Text().GetFont();
    const juce::Colour lineColour = Border().GetColour();
    const juce::Colour textColour = Text().GetTextColour();
    const int boxX = static_cast<int>(0.25f * w);
    const int boxW = static_cast<int>(0.7f * w);
    constexpr int kCentredBottom = 20;

    const auto line = [&](int v) {
        if (!(w > 0.8f * w))
            return;
        const int y = static_cast<int>(h - band / 2.0f - (h - band) * ScalePosition(v));
        g.setColour(lineColour);
        g.fillRect(juce::Rectangle<float>(0.8f * w, static_cast<float>(y), w - 0.8f * w, 1.0f));
    };
    const auto label = [&](int v, int y, int height) {
        g.setColour(textColour);
        g.setFont(font);
        g.drawText(juce::String(v), juce::Rectangle<int>(boxX, y, boxW, height), juce::Justification(kCentredBottom),
                   true);
    };

    if (mFirst == mSecond)
    {
        const int th = static_cast<int>(std::nearbyint(TextHeight(font, std::to_string(mFirst)))) + 1;
        const float room = h - static_cast<float>(th);
        line(mFirst);
        label(mFirst, static_cast<int>(room - room * ScalePosition(mFirst)), th);
        return;
    }
    const float th = TextHeight(font, std::to_string(mFirst)) + 1.0f;
    line(mFirst);
    line(mSecond);
    const auto [ya, yb] = VelocityLabelTops(h, th, mFirst, mSecond);
    const int labelHeight = static_cast<int>(th);
    label(mFirst, ya, labelHeight);
    label(mSecond, yb, labelHeight);
}

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The fill colour of a point: the main colour for the placeholder, alpha by hover unless solid.
juce::Colour FillColourOf(const PointStyle& style, bool hovered)
{
    juce::Colour fill = style.mFillColour.getARGB() == PointStyle::kUseMainColour ? style.mMainColour : style.mFillColour;
    if (!style.mSolidFill)
        fill = fill.withAlpha(static_cast<juce::uint8>(hovered ? 153 : 76));
    return fill;
}

} // namespace

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
    setSize(kReferenceSize, kReferenceSize);
    SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    SetRepaintOnMouseActivity(true);
    GetAttributesDescription().GetAttributeInfo("text-display").mSetter(*this, AttributeValue(false));
    if (owner != nullptr)
        ApplyStyle(owner->mPointStyle);
}

DraggablePoint::~DraggablePoint()
{
    stopTimer();
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    return dynamic_cast<juce::Component*>(mOwner);
}

namespace
{
// A position from outside data (a preset, a host state) may be huge or not a number: it is kept
// far off screen instead of overflowing the integer conversion.
int ToPixel(float v)
{
    constexpr float kFar = 1.0e6f;
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -kFar, kFar)) : 0;
}
} // namespace

void DraggablePoint::SetPosition(float x, float y)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0 && owner->getHeight() > 0)
        mRelativePosition = {x / static_cast<float>(owner->getWidth()), y / static_cast<float>(owner->getHeight())};
    const float half = static_cast<float>(getWidth()) / 2.0f;
    setTopLeftPosition(ToPixel(x - half), ToPixel(y - half));
}

void DraggablePoint::SetCentreX(int x)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0)
        mRelativePosition.x = static_cast<float>(x) / static_cast<float>(owner->getWidth());
    setTopLeftPosition(x - getWidth() / 2, getY());
}

void DraggablePoint::SetCentreY(int y)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getHeight() > 0)
        mRelativePosition.y = static_cast<float>(y) / static_cast<float>(owner->getHeight());
    setTopLeftPosition(getX(), y - getWidth() / 2);
}

void DraggablePoint::ApplyStyle(const PointStyle& style)
{
    if (style == mStyle)
        return;
    mStyle = style;
    if (style.mImagePath.empty())
        RemoveImage("bg-image");
    else
        SetImagePath("bg-image", style.mImagePath, false);
    repaint();
}

juce::Point<int> DraggablePoint::Clamped(juce::Point<int> centre) const
{
    const juce::Component* owner = OwnerComponent();
    if (owner == nullptr)
        return centre;
    return {std::clamp(centre.x, 0, std::max(0, owner->getWidth())), std::clamp(centre.y, 0, std::max(0, owner->getHeight()))};
}

// ---- gestures -------------------------------------------------------------------------------------

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (mOwner != nullptr)
        mOwner->PointEntered(this, mIndex, event);
    mGrowing = true;
    if (!isTimerRunning())
        startTimer(kHoverTickMs);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (mOwner != nullptr)
        mOwner->PointExited(this, mIndex, event);
    mShrinking = true;
    if (!isTimerRunning())
        startTimer(kHoverTickMs);
}

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mDragOrigin = Centre();
    if (mOwner != nullptr)
        mOwner->PointPressed(this, mIndex, Clamped(mDragOrigin), event);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    if (event.mods.isCommandDown())
    {
        dx = static_cast<int>(static_cast<float>(dx) * 0.25f);
        dy = static_cast<int>(static_cast<float>(dy) * 0.25f);
    }
    if (mOwner != nullptr)
        mOwner->PointDragged(this, mIndex, Clamped({mDragOrigin.x + dx, mDragOrigin.y + dy}), event);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mOwner != nullptr)
        mOwner->PointReleased(this, mIndex, Clamped(Centre()), event);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mOwner != nullptr)
        mOwner->PointDoubleClicked(this, mIndex, event);
}

void DraggablePoint::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (mOwner != nullptr)
        mOwner->PointWheelMoved(this, mIndex, event, wheel);
    juce::Component::mouseWheelMove(event, wheel);
}

bool DraggablePoint::hitTest(int, int)
{
    const juce::Component* parent = getParentComponent();
    if (isEnabled() && (parent == nullptr || parent->isEnabled()))
        return true;
    return IsReactingWhenDisabled();
}

void DraggablePoint::timerCallback()
{
    const float s = Scale();
    if (mGrowing)
    {
        mPointDiameter += 1.0f;
        if (mPointDiameter > kHoverDiameter * s)
        {
            mPointDiameter = kHoverDiameter * s;
            mGrowing = false;
        }
    }
    else if (mShrinking)
    {
        mPointDiameter -= 1.0f;
        if (mPointDiameter < kRestDiameter * s)
        {
            mPointDiameter = kRestDiameter * s;
            mShrinking = false;
        }
    }
    if (!mGrowing && !mShrinking)
        stopTimer();
    repaint();
}

// ---- drawing --------------------------------------------------------------------------------------

void DraggablePoint::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mPointDiameter = Scale() * kRestDiameter;
}

void DraggablePoint::DrawComponent(juce::Graphics& g)
{
    const bool hovered = IsHovered() || isMouseOverOrDragging();
    if (mStyle.mShowOnHoverOnly && !hovered)
        return;
    const auto w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = mPointDiameter;
    const float b = mStyle.mBorderThickness * Scale();

    if (mStyle.mShadow && mStyle.mMainColour.getAlpha() != 0)
    {
        const juce::Point<float> centre(w / 2.0f + d * mStyle.mShadowX, h / 2.0f + d * mStyle.mShadowY);
        const float radius = d * mStyle.mShadowSize;
        g.setGradientFill(juce::ColourGradient(mStyle.mShadowColour, centre, mStyle.mShadowColour.withAlpha(0.0f),
                                               centre.translated(radius, 0.0f), true));
        g.fillRect(getLocalBounds());
    }

    const juce::Colour outline = mStyle.mMainColour;
    const juce::Colour fill = FillColourOf(mStyle, hovered);
    const float o = (w - d) / 2.0f;
    const juce::Image image = GetImage("bg-image");

    if (mStyle.mShape == PointStyle::kCircle)
    {
        if (image.isValid() && mStyle.mUseImage)
        {
            const float v = d + 2.0f * b;
            const float corner = (w - v) / 2.0f;
            const juce::Graphics::ScopedSaveState state(g);
            juce::Path clip;
            clip.addEllipse(corner, corner, v, v);
            g.reduceClipRegion(clip);
            const auto c = static_cast<int>(std::floor(corner));
            const auto side = static_cast<int>(std::ceil(v));
            g.drawImage(image, c, c, side, side, 0, 0, image.getWidth(), image.getHeight());
        }
        else
        {
            g.setColour(fill);
            if (mStyle.mFlatDisc)
                g.fillEllipse(o, o, d, d);
            else
                g.fillEllipse(o + b / 2.0f, o + b / 2.0f, d - b, d - b);
            if (mStyle.mDotSize > 0.0f && mStyle.mDotColour.getAlpha() != 0)
            {
                const float dot = d * mStyle.mDotSize;
                g.setColour(mStyle.mDotColour);
                g.fillEllipse((w - dot) / 2.0f, (w - dot) / 2.0f, dot, dot);
            }
            g.setColour(outline);
            g.drawEllipse(o, o, d, d, b);
        }
        if (mStyle.mRing)
        {
            juce::Colour ring = mStyle.mRingColour.getARGB() == PointStyle::kUseMainColour ? outline : mStyle.mRingColour;
            ring = ring.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(ring.getAlpha() * 0.6f))));
            const float ringDiameter = 23.4f * Scale();
            g.setColour(ring);
            g.drawEllipse((w - ringDiameter) / 2.0f, (w - ringDiameter) / 2.0f, ringDiameter, ringDiameter,
                          b * 0.6666667f);
        }
    }
    else if (mStyle.mShape == PointStyle::kSquare)
    {
        if (image.isValid())
        {
            g.drawImage(image, static_cast<int>(o), static_cast<int>(o), static_cast<int>(d), static_cast<int>(d), 0, 0,
                        image.getWidth(), image.getHeight());
        }
        else
        {
            g.setColour(outline);
            g.drawRect(o, o, d, d, b);
            g.setColour(fill);
            g.fillRect(o + b / 2.0f, o + b / 2.0f, d - b, d - b);
        }
    }

    if (GetTextDisplay())
    {
        g.setColour(mStyle.mMainColour);
        g.setFont(Text().GetFont().withHeight(d * 0.8f));
        g.drawText(Utf8ToJuce(GetText()), getLocalBounds(), juce::Justification::centred, true);
    }
}

} // namespace Corvane::JuceCorvaneLib

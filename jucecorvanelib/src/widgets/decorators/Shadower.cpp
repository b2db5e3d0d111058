/*
 * Draws a drop shadow or a glow around a single child and registers the tags that build these
 * decorators. The factories read sizes in pixels, and UpdateAfterChildrenLoading, which must run
 * before the first paint, divides them by the decorator's height. Painting multiplies them by the
 * current height, so the effect scales with the component. Shadower also listens to its child and
 * caches in mShown whether the shadow is due, while Glower works out its outline from the child at
 * each paint.
 */
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"

#include "basictools/common/CException.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Each decorator's errors carry its own source file, and the kind is that file's name.
std::string DecoratorLocation(const char* kind)
{
    return std::string("jucecorvanelib/src/widgets/") + kind;
}
}

using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

namespace
{

/// The value divided by the height (unchanged at height 0).
float PerHeight(float value, int height)
{
    // Dividing by a zero height would give infinity or NaN, which the later casts to int cannot
    // represent.
    return height != 0 ? value / static_cast<float>(height) : value;
}

void RequireOneChild(const SmartComponent& component, const char* kind)
{
    // Zero children fail here just as two or more do.
    if (component.GetNumChildRecords() != 1)
    {
        throw CException(std::string(kind) + " component " + component.getName().toStdString() +
                         " must have only one child.", DecoratorLocation(kind).c_str(), __LINE__);
    }
}

// Has the signature the tag table expects; the bool reference is left untouched.
SmartComponent* CreateShadower(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Shadower::Create(element, title, builder.GetShared());
}

SmartComponent* CreateGlower(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Glower::Create(element, title, builder.GetShared());
}

} // namespace

// ---- Shadower -----------------------------------------------------------------------------------

Shadower::Shadower(const std::string& name) : SmartComponent(name), ISmartComponentListener(name) {}

// mPerHeight travels with the three lengths, so a copy of converted values is not divided a second
// time. The listener registration is not taken over here; the copy makes its own in
// UpdateAfterChildrenLoading.
Shadower::Shadower(const Shadower& other)
    : SmartComponent(other.getName().toStdString()), ISmartComponentListener(other.getName().toStdString()),
      mShown(other.mShown), mOffsetX(other.mOffsetX), mOffsetY(other.mOffsetY), mRadius(other.mRadius),
      mAlpha(other.mAlpha), mClipShadow(other.mClipShadow), mToggleMode(other.mToggleMode),
      mPerHeight(other.mPerHeight)
{
    CopyAppearanceFrom(other);
}

Shadower::~Shadower() = default;

Shadower* Shadower::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // The unique_ptr frees the component if reading an attribute throws; release() then hands
    // ownership to the caller.
    auto shadower = std::make_unique<Shadower>(name);
    const ConstantsTable& constants = shared.mDoubleConstants;
    // Passed as the maximum so that the attributes have no practical upper limit; GetShadowColour
    // clamps alpha itself.
    constexpr float kLargest = std::numeric_limits<float>::max();
    shadower->mRadius = XMLUtils::GetFloatAttributeWithMax("radius", element, style, 4.0f, constants, kLargest);
    shadower->mOffsetX = XMLUtils::GetFloatAttributeWithMax("off-x", element, style, 2.0f, constants, kLargest);
    shadower->mOffsetY = XMLUtils::GetFloatAttributeWithMax("off-y", element, style, 2.0f, constants, kLargest);
    shadower->mAlpha = XMLUtils::GetFloatAttributeWithMax("alpha", element, style, 0.4f, constants, kLargest);
    shadower->mClipShadow = GetOptionalBoolAttributeOrConstant("clip-shadow", element, style, false, constants);
    shadower->mToggleMode = XMLUtils::GetAttributeInt("toggle-mode", element, style, 1, constants, 2147483647);
    return shadower.release();
}

// The height at this moment becomes the reference size. A radius of 4 at height 64 is stored as
// 0.0625 and gives 8 once the height is 128.
void Shadower::UpdateAfterChildrenLoading()
{
    // The values as read are pixels; a copy arrives with them already per height.
    if (!mPerHeight)
    {
        const int h = getHeight();
        mRadius = PerHeight(mRadius, h);
        mOffsetX = PerHeight(mOffsetX, h);
        mOffsetY = PerHeight(mOffsetY, h);
        mPerHeight = true;
    }
    // The count is checked before the child is dereferenced on the next line.
    RequireOneChild(*this, "Shadower");
    Child()->AddListener(this);
    // Sets the starting state; from here on the listener callbacks keep it current.
    mShown = ComputeShown();
}

bool Shadower::ComputeShown() const
{
    const SmartComponent* child = Child();
    if (child == nullptr || !child->isVisible())
        return false;
    // For a button, mode 0 ignores the toggle state, mode 1 shows the shadow while it is off, and
    // other values show it while it is on.
    if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && mToggleMode != 0)
        return mToggleMode == 1 ? !button->GetToggleState() : button->GetToggleState();
    return true;
}

int Shadower::GetShadowRadius() const
{
    // The cast truncates, so 0.0625 at height 10 gives 0.625 and then 0. It is raised to 1 because
    // juce::DropShadow asserts a radius above zero.
    const int radius = static_cast<int>(static_cast<float>(getHeight()) * mRadius);
    return radius == 0 ? 1 : radius;
}

juce::Point<int> Shadower::GetShadowOffset() const
{
    // Both offsets scale with the height, the horizontal one too, so widening the component alone
    // leaves the shadow in place. Fractions are cut towards zero.
    const auto h = static_cast<float>(getHeight());
    return {static_cast<int>(h * mOffsetX), static_cast<int>(h * mOffsetY)};
}

juce::Colour Shadower::GetShadowColour() const
{
    // Clamped before the cast because a value outside 0 to 255 would not fit the byte; 0.4 becomes
    // 102. The byte type also selects the withAlpha overload that takes 0 to 255 instead of a
    // float fraction.
    const std::uint8_t alpha =
        mAlpha <= 0.0f ? 0 : mAlpha >= 1.0f ? 255 : static_cast<std::uint8_t>(std::lround(mAlpha * 255.0f));
    return juce::Colours::black.withAlpha(alpha);
}

void Shadower::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const SmartComponent* child = Child();
    if (!mShown || child == nullptr)
        return;
    const juce::Rectangle<int> area = child->getBounds();
    const juce::DropShadow shadow(GetShadowColour(), GetShadowRadius(), GetShadowOffset());
    if (mClipShadow)
    {
        // Restores the clip region on leaving the block. With the child's rectangle excluded, the
        // shadow is painted only outside it and does not show through a translucent child.
        const juce::Graphics::ScopedSaveState state(g);
        g.excludeClipRegion(area);
        shadow.drawForRectangle(g, area);
        return;
    }
    shadow.drawForRectangle(g, area);
}

void Shadower::onSmartComponentToggled(SmartComponent*)
{
    mShown = ComputeShown();
    repaint();
}

void Shadower::onSmartComponentShown(SmartComponent*, bool)
{
    // Repaints only when the result changes: a button whose toggle state already suppresses the
    // shadow can be hidden without a redraw.
    const bool shown = ComputeShown();
    if (shown != mShown)
    {
        mShown = shown;
        repaint();
    }
}

void Shadower::onSmartComponentResized(SmartComponent*)
{
    // The shadow is drawn from the child's bounds, so a new size needs a redraw although mShown
    // stays the same.
    repaint();
}

void Shadower::onSmartComponentMoved(SmartComponent*)
{
    repaint();
}

// ---- Glower -------------------------------------------------------------------------------------

Glower* Glower::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    auto glower = std::make_unique<Glower>(name);
    glower->mGlowThickness = XMLUtils::GetRequiredAttributeFloat("glow-thickness", element, style, shared.mDoubleConstants,
                                                                 name, std::numeric_limits<float>::max());
    glower->mGlowColour = GetRequiredColourAttribute("glow-color", element, style, shared, name);
    return glower.release();
}

void Glower::UpdateAfterChildrenLoading()
{
    // A thickness of 8 at height 32 is stored as 0.25 and is drawn as 16 at height 64.
    mGlowThickness = PerHeight(mGlowThickness, getHeight());
    RequireOneChild(*this, "Glower");
}

juce::Path Glower::GetGlowPath() const
{
    juce::Path path;
    const SmartComponent* child = GetChildAt(0);
    if (child == nullptr)
        return path;
    const juce::Rectangle<float> bounds = child->getBounds().toFloat();
    const int mask = child->GetRoundedCorners();
    if (mask == 0)
    {
        path.addRectangle(bounds);
        return path;
    }
    const float size = child->GetRoundedCornersSize();
    // The flags run top left, top right, bottom left, bottom right. Mask bits 1, 2, 4 and 8 stand
    // for the top, bottom, left and right sides, and a corner is rounded if either of its sides is
    // set. Mask 5 (1 + 4) rounds all but the bottom right corner.
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), size, size,
                             (mask & (1 | 4)) != 0, (mask & (1 | 8)) != 0, (mask & (2 | 4)) != 0, (mask & (2 | 8)) != 0);
    return path;
}

void Glower::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    // Only the presence of a child counts here; its visibility and toggle state are not consulted,
    // unlike in Shadower.
    if (GetChildAt(0) == nullptr)
        return;
    ALookAndFeel::GetInstance().DrawGlowingPath(g, GetGlowPath(), 1.0f,
                                                static_cast<float>(getHeight()) * mGlowThickness, mGlowColour);
}

// Flex and spinner tags are added by their own functions; only the two tags built in this file are
// listed directly.
void AddDecoratorsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::AddFlexWidgetCreators(builder);
    builder.AddWidgetCreators({{"shadower", &CreateShadower}, {"glower", &CreateGlower}});
    AddSpinnerWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib

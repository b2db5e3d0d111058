/*
 * Turns the press and drag of a mouse into two normalised parameter values and draws them as a
 * point with a circle through it. A drag writes the values to the model, and UpdateViewFromModel
 * reads them back into mX and mY, which the drawing methods use. mY runs from the top while the
 * model's Y runs from the bottom, so each crossing between them takes 1 - value. Model reads are
 * skipped while the pad is not showing, and visibilityChanged catches up.
 */
#include "jucecorvanelib/src/widgets/pads/VocalFilterComponentXY.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/pads/XYPad.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// The point's diameter at the reference height.
constexpr float kPointDiameter = 24.0f;
} // namespace

// The ids need at least two entries, because the methods index mIds[0] and mIds[1] without a
// check. Create ensures this through ReadXYParameterIds, which throws on a shorter list.
VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mGenerator(generator)
{
}

VocalFilterComponentXY* VocalFilterComponentXY::Create(const XmlNode* element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    return new VocalFilterComponentXY(name, shared.mParameterControllerGenerator,
                                      ReadXYParameterIds(parameters, "VocalFilterComponentXY", name));
}

bool VocalFilterComponentXY::CreateSlot(const std::string& name)
{
    if (name != "initcurrentxy")
        return SmartComponent::CreateSlot(name);
    RegisterSlot<void(int)>(name, [this](int) { InitCurrentXY(); });
    return true;
}

void VocalFilterComponentXY::InitCurrentXY()
{
    // The exact float comparison works because 0.5 and 1 - 0.5 are exact in binary. Once the point
    // has moved off the centre, a further call does nothing.
    if (mX != 0.5f || mY != 0.5f)
        return;
    // While a preset or state loads, a centred point may be a stored value or one about to be
    // replaced, so it is left alone.
    const IPresetManager* presets = mGenerator != nullptr ? mGenerator->GetPresetManager() : nullptr;
    if (presets != nullptr && presets->IsLoadingOrRestoring())
        return;
    mX = 0.6f;
    mY = 0.6f;
    GetPressEditScope().SetParamValue(mIds[0], mX, false);
    GetPressEditScope().SetParamValue(mIds[1], 1.0f - mY, false);
    repaint();
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& event)
{
    // mouseDrag writes nothing unless this flag is set, so values change only between BeginPress
    // and EndPress.
    mDragging = true;
    GetPressEditScope().BeginPress();
    SmartComponent::mouseDown(event);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& event)
{
    mDragging = false;
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& event)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The size check keeps the divisions by w and h below from dividing by zero.
    if (mDragging && w > 0.0f && h > 0.0f)
    {
        const juce::Point<float> c(w * 0.5f, h * 0.5f);
        const juce::Point<float> m = event.position;
        const float d2 = (m.x - c.x) * (m.x - c.x) + (m.y - c.y) * (m.y - c.y);
        const float r2 = c.x * c.y;
        // A position outside the circle is pulled back along its line to the centre. On a 200 x
        // 100 pad the centre is (100, 50) and r2 is 5000; the mouse at (200, 50) gives d2 = 10000,
        // so the offset shrinks by sqrt(2) to x = 170.7, a value of about 0.85.
        const juce::Point<float> p = d2 > r2 ? c + (m - c) / std::sqrt(d2 / r2) : m;
        // On a pad wider than high the circle passes the top and bottom edges: the values stay
        // normalised there.
        GetPressEditScope().SetParamValue(mIds[0], std::clamp(p.x / w, 0.0f, 1.0f), false);
        GetPressEditScope().SetParamValue(mIds[1], std::clamp(1.0f - p.y / h, 0.0f, 1.0f), false);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(event);
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // Changes that arrived while the pad was hidden were ignored, so both values are read again
    // here.
    if (isShowing())
        UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateViewFromModel(std::int32_t)
{
    if (!isShowing() || !HasControllers())
        return;
    // Both values are read whichever parameter changed, which is why the id is ignored and callers
    // may pass -1.
    mX = GetParameterController(mIds[0]).GetNormalizedValue();
    mY = 1.0f - GetParameterController(mIds[1]).GetNormalizedValue();
    repaint();
}

void VocalFilterComponentXY::ResetParam(bool notify)
{
    for (const std::int32_t id : mIds)
        GetPressEditScope().SetParamValue(id, GetParameterController(id).GetDefaultValue(), notify);
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (auto* child = dynamic_cast<DeclarativeUI::IViewControlled*>(GetChildAt(i)))
            child->ResetParam(notify);
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    // The height after loading becomes scale 1 for the point and the outline. Until it is set, the
    // scale stays 1.
    mReferenceHeight = getHeight();
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateChildrenBounds()
{
    const int w = getWidth();
    const int h = getHeight();
    for (int i = 0; i < GetNumChildRecords(); ++i)
    {
        SmartComponent* child = GetChildAt(i);
        const auto sizes = GetChildLayoutSizes(child);
        if (child == nullptr || !sizes)
            continue;
        // Only the size follows the pad; the child's position is not touched here. Adding 0.5
        // rounds to the nearest pixel: width 101 at 0.5 gives 51.
        child->setSize(static_cast<int>(w * sizes->mRelativeWidth + 0.5), static_cast<int>(h * sizes->mRelativeHeight + 0.5));
    }
    UpdateViewFromModel(-1);
}

juce::Point<float> VocalFilterComponentXY::PointCentre() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    const float d = kPointDiameter * s;
    // The point travels over the pad less its own diameter, so it stays whole at both ends. With
    // twice the reference height d is 48, and on a width of 200 mX = 0.5 gives 152 * 0.5 + 24 =
    // 100.
    return {(w - d) * mX + d / 2.0f, (h - d) * mY + d / 2.0f};
}

float VocalFilterComponentXY::CircleRadius() const
{
    const juce::Point<float> p = PointCentre();
    // Integer halves, as in DrawComponent, so the radius is measured from the same centre the
    // circle is drawn around.
    const auto hw = static_cast<float>(getWidth() / 2);
    const auto hh = static_cast<float>(getHeight() / 2);
    return std::sqrt((hw - p.x) * (hw - p.x) + (hh - p.y) * (hh - p.y));
}

void VocalFilterComponentXY::DrawComponent(juce::Graphics& g)
{
    // Only the circle and the point: the foreground colour is the pad's ink, and no background is drawn.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    const float d = kPointDiameter * s;
    const juce::Colour c = Foreground().GetColour();
    const auto hw = static_cast<float>(getWidth() / 2);
    const auto hh = static_cast<float>(getHeight() / 2);
    const float r = CircleRadius();
    g.setColour(c);
    g.drawEllipse(hw - r, hh - r, 2.0f * r, 2.0f * r, 2.0f * s);
    // Alpha runs from 0 to 255: the disc is at 20 percent and the point, drawn last so that it
    // lies on top, at 80 percent.
    g.setColour(c.withAlpha(static_cast<juce::uint8>(51)));
    g.fillEllipse(hw - r, hh - r, 2.0f * r, 2.0f * r);
    g.setColour(c.withAlpha(static_cast<juce::uint8>(204)));
    g.fillEllipse((w - d) * mX, (h - d) * mY, d, d);
}

} // namespace Corvane::JuceCorvaneLib

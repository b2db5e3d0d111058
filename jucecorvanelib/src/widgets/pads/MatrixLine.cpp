#include "jucecorvanelib/src/widgets/pads/MatrixLine.h"

#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// "mask": decimal, "0x" hexadecimal or leading-zero octal.
int ParseMask(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

} // namespace

MatrixLine::MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId)
{
}

MatrixLine* MatrixLine::Create(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto line = std::make_unique<MatrixLine>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    const XmlNode* style = shared.GetStyleNode(element);
    std::string on;
    std::string off;
    if (const XmlAttribute* path = FindAttribute("img-path", element, style))
    {
        const std::string prefix = shared.SubstituteConstants(AttributeText(path));
        on = prefix + "On.png";
        off = prefix + "Off.png";
    }
    on = shared.GetAttribute("img-on", element, style, on);
    off = shared.GetAttribute("img-off", element, style, off);
    for (const auto& [key, path] : {std::pair<const char*, const std::string&>{"img-on", on}, {"img-off", off}})
        if (!path.empty() && !line->SetImagePath(key, path, true))
            throw CException("Can't find image " + path + " for matrixline " + name,
                             "jucecorvanelib/src/widgets/MatrixLine", __LINE__);

    // The number of cells stands on the element itself.
    if (const XmlAttribute* columns = FindAttribute("nb-column", element, nullptr))
        line->mColumns = std::atoi(std::string(AttributeText(columns)).c_str());
    if (const XmlAttribute* mask = FindAttribute("mask", element, style))
    {
        const std::string text = shared.SubstituteConstants(AttributeText(mask));
        line->mMask = ParseMask(text);
        if (line->mMask == 0)
            CLOG("description", CLog::kWarning, "unknown mask :", text);
    }
    // Only the lowest "nb-column" bits name cells; a count outside 1..24 leaves no cell at all.
    if (line->mColumns < 1 || line->mColumns > kMaxColumns)
    {
        line->mMask = 0;
        line->mColumns = std::clamp(line->mColumns, 1, kMaxColumns);
    }
    else
        line->mMask &= static_cast<int>((1u << line->mColumns) - 1u);
    line->mMouseToParent = GetOptionalBoolAttributeOrConstant("mouse-to-parent", element, style, true,
                                                              shared.mDoubleConstants);
    if (line->HasControllers())
        line->mValue = line->CurrentBits();
    MidiAssignable::Init(*line, midi, line.get());
    DeclarativeUI::ParamTooltipManager::AddComponent(line.get(), *line, shared.mParamTooltipManager, parameters);
    return line.release();
}

int MatrixLine::CurrentBits()
{
    if (!HasControllers())
        return 0;
    DeclarativeUI::IParameterController& controller = GetParameterController(mParamId);
    const float plain = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
    // Rounded: a bit set read back through a float mapping may fall just short of its integer.
    return std::isfinite(plain) ? static_cast<int>(std::lround(plain)) : 0;
}

bool MatrixLine::IgnoresMouseNow() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!mMouseToParent)
        return;
    if (auto* listener = dynamic_cast<DeclarativeUI::ISmartComponentListener*>(getParentComponent()))
        AddListener(listener);
}

void MatrixLine::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mCellSize = getHeight();
    mHalfCell = mCellSize / 2;
    mSpacing = mColumns < 2 ? 0.0f
                            : static_cast<float>(getWidth() - 2 * mHalfCell) / static_cast<float>(mColumns - 1);
    UpdateViewFromModel(mParamId);
}

void MatrixLine::UpdateViewFromModel(std::int32_t)
{
    repaint();
}

bool MatrixLine::IsHovered() const
{
    return isMouseOver(false);
}

void MatrixLine::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const int v = CurrentBits();
    const juce::Image on = GetImage("img-on");
    const juce::Image off = GetImage("img-off");
    for (int i = 0; i < mColumns; ++i)
    {
        if ((mMask & (1 << i)) == 0)
            continue;
        const juce::Image& image = (v & (1 << i)) != 0 ? on : off;
        if (!image.isValid())
            continue;
        const int x = static_cast<int>(mSpacing * static_cast<float>(i));
        g.drawImage(image, x, 0, std::min(mCellSize, getWidth() - x), mCellSize, 0, 0, image.getWidth(),
                    image.getHeight());
    }
}

void MatrixLine::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresMouseNow())
        return;
    const int column = mSpacing > 0.0f ? static_cast<int>(static_cast<float>(mCellSize / 4 + event.x) / mSpacing) : 0;
    if (column >= 0 && column < mColumns && (mMask & (1 << column)) != 0 && HasControllers())
    {
        const int v = CurrentBits() ^ (1 << column);
        mValue = v;
        const float normalized = GetParameterController(mParamId).GetMapping().ToNormalized(static_cast<float>(v));
        GetPressEditScope().SetValueToNotifiedControllers(normalized, true);
    }
    SmartComponent::mouseDown(event);
}

void MatrixLine::mouseMove(const juce::MouseEvent& event)
{
    if (IgnoresMouseNow())
        return;
    SmartComponent::mouseMove(event);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& event)
{
    if (mMouseToParent)
        SmartComponent::mouseEnter(event);
}

void MatrixLine::mouseExit(const juce::MouseEvent& event)
{
    if (mMouseToParent)
        SmartComponent::mouseExit(event);
}

} // namespace Corvane::JuceCorvaneLib

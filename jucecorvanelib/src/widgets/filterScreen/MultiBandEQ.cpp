#include "jucecorvanelib/src/widgets/filterScreen/MultiBandEQ.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/points/PointStyle.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
const char* const kMultiBandEQLocation = "jucecorvanelib/src/widgets/MultiBandEQ";
const std::array<const char*, Band::kRoleCount> kRoleNames{"Freq", "Gain", "Q", "Active", "FreqControl"};

MappingTools::PotardMapper Linear(float min, float max)
{
    return MappingTools::PotardMapper(min, max, MappingTools::kMappingLinear, 1.0f);
}
} // namespace

// ---- Band ---------------------------------------------------------------------------------------

Band::Band(Owner& owner, IParameterControllerGenerator* generator, int type, int index,
           const DeclarativeUI::ParametersAttributes& parameters, bool defaultFreqMapping, bool defaultGainMapping,
           bool defaultQMapping)
    : IViewControlled(generator, std::vector<std::int32_t>{}, nullptr), mOwner(owner), mType(type), mIndex(index)
{
    if (parameters.mParamIds.size() > static_cast<std::size_t>(kRoleCount))
    {
        throw CException("[MultiBandEQ] Too many parameters for a band.", kMultiBandEQLocation, __LINE__);
    }
    const std::size_t count = std::min(parameters.mParamIds.size(), parameters.mParamNames.size());
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t role = 0; role < kRoleNames.size(); ++role)
            if (parameters.mParamNames[i] == kRoleNames[role])
                mRoleIds[role] = parameters.mParamIds[i];
    if (RoleId(kFreq) == -1)
    {
        throw CException("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.", kMultiBandEQLocation, __LINE__);
    }
    if (RoleId(kGain) == -1)
    {
        throw CException("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.", kMultiBandEQLocation, __LINE__);
    }
    if (RoleId(kFreqControl) == -1)
        mRoleIds[kFreqControl] = RoleId(kFreq);
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : mRoleIds)
        if (id != -1 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    InitParameterControllers(ids);
    const auto mappingOf = [this](int role) { return GetParameterController(RoleId(role)).GetMapping(); };
    mFreqRange = defaultFreqMapping ? MappingTools::PotardMapper(20.0f, 20000.0f, MappingTools::kMappingExponential, 6.0f)
                                    : mappingOf(kFreqControl);
    mGainRange = defaultGainMapping ? Linear(-15.0f, 15.0f) : mappingOf(kGain);
    if (RoleId(kQ) != -1)
        mQRange = defaultQMapping ? Linear(0.1f, 2.0f) : mappingOf(kQ);
}

float Band::Read(int role)
{
    return GetParameterController(RoleId(role)).GetNormalizedValue();
}

void Band::ReadValues()
{
    mFreq = mFreqRange.NormalizedToValue(Read(kFreq));
    mGain = mGainRange.NormalizedToValue(Read(kGain));
    if (RoleId(kQ) != -1)
        mQ = mQRange.NormalizedToValue(Read(kQ));
    if (RoleId(kActive) != -1)
        mActive = Read(kActive) > 0.5f;
    ComputeResponse(false);
}

void Band::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    float* member = nullptr;
    const MappingTools::PotardMapper* range = nullptr;
    if (paramId == RoleId(kFreq))
    {
        member = &mFreq;
        range = &mFreqRange;
    }
    else if (paramId == RoleId(kGain))
    {
        member = &mGain;
        range = &mGainRange;
    }
    else if (paramId == RoleId(kQ))
    {
        member = &mQ;
        range = &mQRange;
    }
    else if (paramId == RoleId(kActive))
    {
        const bool active = Read(kActive) > 0.5f;
        if (active == mActive)
            return;
        mActive = active;
        ComputeResponse(true);
        return;
    }
    else
        return;
    const float value = range->NormalizedToValue(GetParameterController(paramId).GetNormalizedValue());
    if (value == *member)
        return;
    *member = value;
    ComputeResponse(true);
}

void Band::SetFreqAndGain(float frequency, float gain)
{
    const auto clampTo = [](float v, const MappingTools::PotardMapper& range) {
        return std::max(std::min(range.GetMin(), range.GetMax()), std::min(v, std::max(range.GetMin(), range.GetMax())));
    };
    mFreq = clampTo(frequency, mFreqRange);
    mGain = clampTo(gain, mGainRange);
    GetPressEditScope().SetParamValue(RoleId(kFreqControl), mFreqRange.ToNormalized(mFreq), false);
    GetPressEditScope().SetParamValue(RoleId(kGain), mGainRange.ToNormalized(mGain), false);
    ComputeResponse(true);
}

void Band::ChangeQ(float delta)
{
    if (RoleId(kQ) == -1)
        return;
    const float position = std::clamp(mQRange.ToNormalized(mQ) + delta, 0.0f, 1.0f);
    mQ = mQRange.NormalizedToValue(position);
    GetPressEditScope().SetParamValue(RoleId(kQ), position, false);
    ComputeResponse(true);
}

void Band::ComputeResponse(bool notify)
{
    mMagnitudes.resize(mFrequencies.size());
    const float a = platform::audiomath::DbToBellAmplitude(mGain);
    const float q2 = mQ * mQ;
    for (std::size_t i = 0; i < mFrequencies.size(); ++i)
    {
        const float r = mFrequencies[i] / mFreq;
        const float w = r * r;
        if (mType == kPeak)
        {
            const float g = w / q2;
            mMagnitudes[i] = std::sqrt((a * a * g + (1.0f - w) * (1.0f - w)) / (g / (a * a) + (1.0f - w) * (1.0f - w)));
            continue;
        }
        const float g = a * w / q2;
        const float num = (a - w) * (a - w) + g;
        const float den = (1.0f - a * w) * (1.0f - a * w) + g;
        mMagnitudes[i] = mType == kLowShelf ? a * std::sqrt(num / den) : a * std::sqrt(den / num);
    }
    if (notify)
        mOwner.OnBandChanged(*this, mIndex);
}

// ---- MultiBandEQ --------------------------------------------------------------------------------

std::optional<juce::Colour> MultiBandEQ::SlotColour(const char* slot, const std::string& text) const
{
    // A slot runs from the message loop: a text that is no colour is logged there and changes nothing.
    const std::optional<juce::Colour> colour = ParseHexColour(text);
    if (!colour)
        CLog::GetInstance().Log("gui", CLog::kError, getName().toStdString(), ": ", slot,
                                ": not a hexadecimal colour: ", text);
    return colour;
}

MultiBandEQ::MultiBandEQ(const std::string& name, IParameterControllerGenerator* generator,
                         DeclarativeUI::ParamListInfo&& info)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, [&info] {
          info.mRoleNames.insert(info.mRoleNames.begin(), {"EditedBand", "Scale"});
          return std::move(info);
      }()),
      mGainAxis(Linear(-kGainLimit, kGainLimit))
{
    RegisterSlot<void(const std::string&)>("SetPointsColor", [this](const std::string& text) {
        const std::optional<juce::Colour> colour = SlotColour("SetPointsColor", text);
        if (!colour)
            return;
        mPointStyle.mMainColour = *colour;
        for (auto& point : mPoints)
            if (point->GetStyle().mMainColour != mPointStyle.mMainColour)
            {
                PointStyle style = point->GetStyle();
                style.mMainColour = mPointStyle.mMainColour;
                point->ApplyStyle(style);
            }
    });
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this](const std::string& text) {
        const std::optional<juce::Colour> colour = SlotColour("SetAlphaColor", text);
        if (!colour)
            return;
        mAlphaColour = *colour;
        repaint();
    });
}

MultiBandEQ::~MultiBandEQ()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

SmartComponent* MultiBandEQ::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    auto eq = std::make_unique<MultiBandEQ>(name, shared.mParameterControllerGenerator, std::move(info));
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    eq->mGridColour = GetOptionalColourAttribute("grid-color", element, nullptr, eq->mGridColour, shared);
    eq->mLineThickness = XMLUtils::GetFloatAttributeWithMax("line-thickness", element, style, 2.0f, constants, FLT_MAX);
    eq->mPrettyAlphaAmount =
        XMLUtils::GetFloatAttributeWithMax("pretty-alpha-amount", element, style, 0.4f, constants, FLT_MAX);
    eq->mAlphaColour = GetOptionalColourAttribute("alpha-color", element, style, eq->mAlphaColour, shared);
    ReadPointStyle(eq->mPointStyle, element, shared);

    for (auto child = XMLUtils::FindFirstChild(element, "band"); child.mCurrent != nullptr;
         XMLUtils::FindNextSibling(child))
    {
        const XmlNode* node = child.mCurrent;
        const DeclarativeUI::ParametersAttributes parameters =
            DeclarativeUI::GetParametersAttributes(node, name, shared, "param");
        const std::string type = GetStringAttribute("type", node, nullptr, name);
        int kind = -1;
        if (type == "LowShelf")
            kind = Band::kLowShelf;
        else if (type == "HiShelf")
            kind = Band::kHighShelf;
        else if (type == "Peak")
            kind = Band::kPeak;
        else
        {
            throw CException("[MultiBandEQ] Unknown band type : " + type + ".", kMultiBandEQLocation, __LINE__);
        }
        const auto flag = [&](const char* attribute) {
            return GetOptionalBoolAttributeOrConstant(attribute, node, nullptr, false, constants);
        };
        eq->AddBand(std::make_unique<Band>(*eq, shared.mParameterControllerGenerator, kind,
                                           static_cast<int>(eq->mBands.size()), parameters,
                                           flag("default-freq-mapping"), flag("default-gain-mapping"),
                                           flag("default-q-mapping")));
    }
    const std::int32_t edited = eq->GetRoleParamIds()[kEditedBand];
    if (edited != -1)
    {
        const int items = eq->GetParameterController(edited).GetItemCount();
        if (items != static_cast<int>(eq->mBands.size()))
        {
            throw CException("multibandeq " + name + ": the number of bands (" + std::to_string(eq->mBands.size()) +
                             ") must match the number of values in the EditedBand param (" + std::to_string(items) +
                             ").", kMultiBandEQLocation, __LINE__);
        }
    }
    for (auto& band : eq->mBands)
        band->ReadValues();
    eq->RefreshSelection();
    return eq.release();
}

void MultiBandEQ::AddBand(std::unique_ptr<Band> band)
{
    const std::size_t index = mBands.size();
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(index), this,
                                                  static_cast<int>(index), juce::Point<int>());
    point->ApplyStyle(mPointStyle);
    addAndMakeVisible(*point);
    point->setVisible(band->IsActive());
    mPoints.push_back(std::move(point));
    mBands.push_back(std::move(band));
}

void MultiBandEQ::UpdateViewFromModel(std::int32_t paramId)
{
    const std::vector<std::int32_t>& roles = GetRoleParamIds();
    if (paramId != -1 && paramId == roles[kEditedBand])
        RefreshSelection();
    else if (paramId != -1 && paramId == roles[kScale])
        repaint();
}

void MultiBandEQ::RefreshSelection()
{
    const std::int32_t edited = GetRoleParamIds()[kEditedBand];
    mSelected = edited == -1 ? -1 : GetParameterController(edited).GetItemIndex();
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->SetSelectionHighlight(static_cast<int>(i) == mSelected);
}

float MultiBandEQ::MagnitudeToY(float magnitude) const noexcept
{
    const float db = platform::audiomath::AmplitudeToDb(magnitude, 0.000001f);
    return (1.0f - (db + kGainLimit) / (2.0f * kGainLimit)) * static_cast<float>(getHeight() - 1);
}

void MultiBandEQ::ComputeTotals()
{
    std::fill(mTotals.begin(), mTotals.end(), 1.0f);
    for (const auto& band : mBands)
        if (band->IsActive() && band->GetMagnitudes().size() == mTotals.size())
            for (std::size_t i = 0; i < mTotals.size(); ++i)
                mTotals[i] *= band->GetMagnitudes()[i];
    for (float& total : mTotals)
        total = MagnitudeToY(total);
}

void MultiBandEQ::PlacePoint(std::size_t index)
{
    if (index >= mBands.size())
        return;
    const Band& band = *mBands[index];
    DraggablePoint& point = *mPoints[index];
    point.setVisible(band.IsActive());
    const float position = mAxis.FrequencyToPosition(std::clamp(band.GetFreq(), 10.0f, 30000.0f));
    const float x = static_cast<float>(getWidth() - 1) * position;
    const float y = (1.0f - (band.GetGain() + kGainLimit) / (2.0f * kGainLimit)) * static_cast<float>(getHeight() - 1);
    point.setCentrePosition(juce::roundToInt(x), juce::roundToInt(y));
}

void MultiBandEQ::OnBandChanged(Band&, int index)
{
    ComputeTotals();
    PlacePoint(static_cast<std::size_t>(index));
    repaint();
}

void MultiBandEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = std::max(0, getWidth());
    mTotals.assign(static_cast<std::size_t>(width), 1.0f);
    mFrequencies.assign(static_cast<std::size_t>(width), 10.0f);
    mMinorGridColumns.clear();
    mMajorGridColumns.clear();
    const int side = static_cast<int>(kPointSide * GetScale());
    for (auto& point : mPoints)
        point->setSize(side, side);
    double unit = 10.0;
    double previous = 10.0;
    for (int c = 0; c < width; ++c)
    {
        const float position = width > 1 ? static_cast<float>(c) / static_cast<float>(width - 1) : 0.0f;
        const float f = mAxis.PositionToFrequency(position);
        mFrequencies[static_cast<std::size_t>(c)] = f;
        if (std::floor(f / unit) != std::floor(previous / unit))
        {
            mMinorGridColumns.push_back(c);
            if (f / unit >= 10.0)
            {
                mMajorGridColumns.push_back(c);
                unit *= 10.0;
            }
        }
        previous = f;
    }
    for (auto& band : mBands)
    {
        band->SetFrequencies(mFrequencies);
        band->ComputeResponse(false);
    }
    ComputeTotals();
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        PlacePoint(i);
}

void MultiBandEQ::DrawComponent(juce::Graphics& g)
{
    const int width = getWidth();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(getHeight());
    const float middle = h / 2.0f;
    const std::int32_t scaleId = GetRoleParamIds()[kScale];
    const float scale = scaleId == -1 ? 1.0f : GetParameterController(scaleId).GetNormalizedValue();
    const auto toY = [&](float t) { return (t - middle) * scale + middle; };
    ADrawable& drawable = GetCurrentDrawable();
    g.setColour(drawable.Background().GetColour());
    g.fillRect(getLocalBounds());
    g.setColour(mGridColour);
    g.fillRect(juce::Rectangle<float>(0.0f, middle - 1.0f, w, 2.0f));
    if (mTotals.empty() || static_cast<int>(mTotals.size()) != width)
        return;
    const juce::Colour minor =
        mGridColour.withAlpha(static_cast<std::uint8_t>(std::min(255, juce::roundToInt(mGridColour.getAlpha() * 0.5f))));
    juce::Path curve;
    curve.startNewSubPath(0.0f, toY(mTotals.front()));
    std::size_t major = 0;
    std::size_t minorIndex = 0;
    for (int c = 1; c < width; ++c)
    {
        curve.lineTo(static_cast<float>(c), toY(mTotals[static_cast<std::size_t>(c)]));
        while (minorIndex < mMinorGridColumns.size() && mMinorGridColumns[minorIndex] < c)
            ++minorIndex;
        while (major < mMajorGridColumns.size() && mMajorGridColumns[major] < c)
            ++major;
        const bool isMajor = major < mMajorGridColumns.size() && mMajorGridColumns[major] == c;
        const bool isMinor = minorIndex < mMinorGridColumns.size() && mMinorGridColumns[minorIndex] == c;
        if (isMajor || isMinor)
        {
            g.setColour(isMajor ? mGridColour : minor);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(c), 0.0f, 1.0f, h));
        }
    }
    // The curve takes the colour of the stroke drawable ("border-color").
    const juce::Colour curveColour = drawable.Border().GetColour();
    const juce::Colour fillColour = mAlphaColour == juce::Colour(0x00FFFFFFu) ? curveColour : mAlphaColour;
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(mPrettyAlphaAmount, 0.0f, 1.0f) * 255.0f));
    juce::Path fill(curve);
    fill.lineTo(w, middle);
    fill.lineTo(0.0f, middle);
    fill.closeSubPath();
    juce::ColourGradient gradient(fillColour.withAlpha(alpha), 0.0f, 0.0f, fillColour.withAlpha(alpha), 0.0f, h, false);
    gradient.addColour(0.5, fillColour.withAlpha(static_cast<std::uint8_t>(0)));
    g.setGradientFill(gradient);
    g.fillPath(fill);
    g.setColour(curveColour);
    g.strokePath(curve, juce::PathStrokeType(mLineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// ---- the points ---------------------------------------------------------------------------------

void MultiBandEQ::PointPressed(DraggablePoint*, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
        return;
    mBands[static_cast<std::size_t>(index)]->GetPressEditScope().BeginPress();
    if (event.mods.isRightButtonDown())
        mLastRightY = event.position.y;
    const std::int32_t edited = GetRoleParamIds()[kEditedBand];
    if (edited != -1)
    {
        GetPressEditScope().Edit(edited, [&] { SetParamStep(edited, index, false); });
        RefreshSelection();
    }
}

void MultiBandEQ::PointReleased(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mBands.size())
        mBands[static_cast<std::size_t>(index)]->GetPressEditScope().EndPress();
}

void MultiBandEQ::PointDragged(DraggablePoint*, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size() || mFrequencies.empty() || getHeight() < 2)
        return;
    Band& band = *mBands[static_cast<std::size_t>(index)];
    if (event.mods.isRightButtonDown())
    {
        float delta = (event.position.y - mLastRightY) * kQPerPixel;
        mLastRightY = event.position.y;
        if (band.GetGain() < 0.0f)
            delta = -delta;
        band.ChangeQ(delta);
        return;
    }
    const int x = std::clamp(centre.x, 0, getWidth() - 1);
    const int y = std::clamp(centre.y, 0, getHeight() - 1);
    band.SetFreqAndGain(mFrequencies[static_cast<std::size_t>(x)],
                        mGainAxis.NormalizedToValue(1.0f - static_cast<float>(y) / static_cast<float>(getHeight() - 1)));
}

void MultiBandEQ::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mBands.size())
    {
        Band& band = *mBands[static_cast<std::size_t>(index)];
        band.SetFreqAndGain(band.GetFreq(), 0.0f);
    }
}

void MultiBandEQ::PointWheelMoved(DraggablePoint*, int index, const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
        return;
    Band& band = *mBands[static_cast<std::size_t>(index)];
    const bool cut = band.GetGain() < 0.0f;
    band.ChangeQ(wheel.isReversed == cut ? wheel.deltaY : -wheel.deltaY);
}

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/widgets/curves/CurveSmallView.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "src/widgets/CurveSmallView";

juce::Colour Lighter(juce::Colour c)
{
    const auto toward = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * 0.71428573f);
    };
    return juce::Colour(toward(c.getRed()), toward(c.getGreen()), toward(c.getBlue()), c.getAlpha());
}
} // namespace

CurveSmallView::CurveSmallView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const DeclarativeUI::ParametersAttributes& parameters, juce::Colour colour)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mCurveColour(colour),
      mLightColour(Lighter(colour))
{
    std::vector<std::int32_t> bound;
    for (std::size_t i = 0; i < parameters.mParamIds.size() && i < parameters.mParamNames.size(); ++i)
    {
        const std::string& role = parameters.mParamNames[i];
        const std::int32_t id = parameters.mParamIds[i];
        std::int32_t* slot = role == "Curve"          ? &mCurveId
                             : role == "Remanence"    ? &mRemanenceId
                             : role == "Quantization" ? &mQuantizationId
                             : role == "Tracking"     ? &mTrackingId
                             : role == "Active"       ? &mActiveId
                                                      : nullptr;
        if (slot == nullptr)
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Invalid param name for curve view");
            continue;
        }
        *slot = id;
        bound.push_back(id);
    }
    if (!bound.empty())
        InitParameterControllers(bound);
}

CurveSmallView::~CurveSmallView() = default;

std::unique_ptr<CurveSmallView> CurveSmallView::Create(const XmlNode* element, const std::string& title,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const juce::Colour colour = GetOptionalColourAttribute("color", element, shared.GetStyleNode(element),
                                                           juce::Colour(0xFFFFFFFFu), shared);
    return std::make_unique<CurveSmallView>(title, shared.mParameterControllerGenerator, parameters, colour);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mCurveId == -1)
    {
        throw CException("Not curve param id for curve-small-view " + getName().toStdString(), kLocation, __LINE__);
    }
    mPointCount = static_cast<std::uint32_t>(std::max(0, GetParameterController(mCurveId).GetDataSize()) / 4);
    mHalfSpan = (static_cast<float>(mPointCount) - 1.0f) / 2.0f;
    if (mRemanenceId != -1)
        mFrameCount = static_cast<std::uint32_t>(
            static_cast<float>(std::max(0, GetParameterController(mRemanenceId).GetDataSize())) * 0.0078125f);
    mRemanence.assign(mFrameCount, juce::Path());
    if (mTrackingId != -1)
        mAges.assign(mPointCount, 0);
    mPreviousPosition = 0;
    mReferenceHeight = getHeight();
}

int CurveSmallView::QuantizationDivisor(int step) noexcept
{
    static constexpr int kDivisors[] = {0, 16, 12, 8, 6, 4, 3, 2};
    return step >= 1 && step <= 7 ? kDivisors[step] : 0;
}

std::uint8_t CurveSmallView::AgeAlpha(int age) noexcept
{
    if (age >= kMaxAge)
        return 0;
    if (age <= 0)
        return 255;
    return static_cast<std::uint8_t>(std::lround(255.0f - 2.55f * static_cast<float>(age)));
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (mCurveId == -1)
        return false;
    DeclarativeUI::IParameterController& controller = GetParameterController(mCurveId);
    const std::span<const std::uint8_t> data = controller.GetDataView();
    if (data.data() == nullptr)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "Data not found for parameter");
        return false;
    }
    if (data.size() >= 4 && data.size() / 4 == mPointCount)
        return true;
    CLog::GetInstance().Log("parameters", CLog::kError, "Data number incorrect ", controller.GetName());
    return false;
}

std::vector<float> CurveSmallView::ReadCurve()
{
    if (!IsCurveParamDataValid())
        return {};
    const std::span<const std::uint8_t> data = GetParameterController(mCurveId).GetDataView();
    std::vector<float> curve(mPointCount);
    std::memcpy(curve.data(), data.data(), mPointCount * sizeof(float));
    return curve;
}

float CurveSmallView::HeldValue(const std::vector<float>& curve, int i) const
{
    const int hold = mQuantization == 0 ? 1 : std::max(1, 48 / mQuantization);
    const auto index = static_cast<std::size_t>(std::clamp(i / hold * hold, 0, static_cast<int>(curve.size()) - 1));
    return curve[index];
}

float CurveSmallView::YOf(float value) const
{
    const int h = getHeight();
    int y = static_cast<int>((1.0f - value) * static_cast<float>(h) / 2.0f);
    if (y < 1)
        y = 0;
    return static_cast<float>(std::min(y, h));
}

void CurveSmallView::UpdateQuantization()
{
    if (mQuantizationId != -1)
        mQuantization = QuantizationDivisor(GetParameterController(mQuantizationId).GetItemIndex());
}

void CurveSmallView::UpdateViewFromModel(std::int32_t)
{
    UpdateQuantization();
    mCurve.clear();
    const std::vector<float> curve = ReadCurve();
    if (curve.empty())
        return;
    mCurve.startNewSubPath(0.0f, YOf(curve[0]));
    for (int i = 0; i < static_cast<int>(mPointCount); ++i)
        mCurve.lineTo(static_cast<float>(i), YOf(HeldValue(curve, i)));
    mCurve.applyTransform(juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mPointCount), 1.0f));
    UpdateRemanence(curve);
    UpdateTrackingFill();
    repaint();
}

void CurveSmallView::UpdateRemanence(const std::vector<float>& curve)
{
    if (mRemanenceId == -1)
        return;
    for (juce::Path& path : mRemanence)
        path.clear();
    mHeads.clear();
    if (mFrameCount == 0 || curve.empty())
        return;
    const std::span<const std::uint8_t> data = GetParameterController(mRemanenceId).GetDataView();
    if (data.data() == nullptr || data.size() < kRemanenceRows * mFrameCount * 4)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "Data not found for parameter");
        return;
    }
    const auto position = [&](int row, std::uint32_t l) {
        std::int32_t v = 0;
        std::memcpy(&v, data.data() + 4 * (static_cast<std::size_t>(row) * mFrameCount + l), 4);
        return v;
    };
    const float c = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float e = static_cast<float>(getWidth()) / static_cast<float>(mPointCount);
    const int last = static_cast<int>(mPointCount) - 1;
    for (int row = 0; row < kRemanenceRows; ++row)
    {
        int k = position(row, 0);
        if (k <= 0 || k > last)
            continue;
        const float d = 16.0f * c;
        mHeads.addEllipse(static_cast<float>(k) * e - d / 2.0f, YOf(HeldValue(curve, k)) - d / 2.0f, d, d);
        for (std::uint32_t l = 1; l < mFrameCount; ++l)
        {
            const int t = std::clamp(position(row, l), 0, last);
            juce::Path& path = mRemanence[l];
            if (k < t)
                path.startNewSubPath(static_cast<float>(t), YOf(HeldValue(curve, t)));
            else
            {
                path.startNewSubPath(static_cast<float>(k), YOf(HeldValue(curve, k)));
                for (int i = k - 1; i >= t; --i)
                    path.lineTo(static_cast<float>(i), YOf(HeldValue(curve, i)));
            }
            k = t;
        }
    }
    for (juce::Path& path : mRemanence)
        path.applyTransform(juce::AffineTransform::scale(e, 1.0f));
}

void CurveSmallView::UpdateTracking()
{
    if (mTrackingId == -1 || mAges.empty())
        return;
    for (int& age : mAges)
        age = std::min(age + 1, kMaxAge);
    DeclarativeUI::IParameterController& controller = GetParameterController(mTrackingId);
    float p = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
    if (p > 50.0f)
    {
        mDirection = 1;
        p -= 100.0f;
    }
    else if (p < -50.0f)
    {
        mDirection = -1;
        p += 100.0f;
    }
    else
        mDirection = 0;
    const int count = static_cast<int>(mAges.size());
    const int n = std::clamp(static_cast<int>(std::lround((p + 1.0f) * mHalfSpan)), 0, count - 1);
    const int prev = std::clamp(mPreviousPosition, 0, count - 1);
    const auto clear = [&](int from, int to) {
        for (int i = std::max(from, 0); i <= std::min(to, count - 1); ++i)
            mAges[static_cast<std::size_t>(i)] = 0;
    };
    if (mDirection == 0)
        clear(0, count - 1);
    else if (mDirection == 1)
    {
        if (prev <= n)
            clear(prev, n);
        else
        {
            clear(prev, count - 1);
            clear(0, n - 1);
        }
    }
    else if (prev >= n)
        clear(n, prev);
    else
    {
        clear(0, prev - 1);
        clear(n, count - 1);
    }
    mPreviousPosition = n;
}

void CurveSmallView::UpdateTrackingFill()
{
    if (mTrackingId == -1)
        return;
    if (mActiveId != -1)
    {
        mActive = GetParameterController(mActiveId).GetNormalizedValue() > 0.0f;
        if (!mActive)
            return;
    }
    UpdateTracking();
    if (mAges.empty())
        return;
    const float w = static_cast<float>(getWidth());
    const auto colourOf = [&](std::size_t i) { return mCurveColour.withAlpha(AgeAlpha(mAges[i])); };
    const std::size_t n = mAges.size();
    if (mDirection == 0)
    {
        const juce::Colour opaque = mCurveColour.withAlpha(1.0f);
        mTrackingFill = juce::ColourGradient(opaque, 0.0f, 0.0f, opaque, w, 0.0f, false);
        return;
    }
    mTrackingFill = juce::ColourGradient(colourOf(0), 0.0f, 0.0f, colourOf(n - 1), w, 0.0f, false);
    const auto stop = [&](std::size_t at, std::size_t age) {
        mTrackingFill.addColour(static_cast<double>(at) / static_cast<double>(n), colourOf(age));
    };
    bool falling = false;
    int counter = 0;
    // The walk follows the read direction; `next` is the neighbour the sweep came from.
    for (std::size_t step = 0; step + 1 < n; ++step)
    {
        const std::size_t i = mDirection == 1 ? step : n - 1 - step;
        const std::size_t next = mDirection == 1 ? i + 1 : i - 1;
        if (mAges[next] < mAges[i] && !falling)
        {
            stop(i, i);
            falling = true;
            counter = 0;
        }
        else if (falling && counter > 10 && mAges[next] < mAges[i])
        {
            // A long fall gets a stop once its counter passes 10: the next point's age, at this point.
            stop(i, next);
            counter = 0;
        }
        else if (mAges[i] < mAges[next])
        {
            stop(i, i);
            stop(next, next);
            falling = false;
            counter = 0;
        }
        ++counter;
    }
}

void CurveSmallView::DrawRemanence(juce::Graphics& g, float thickness)
{
    juce::uint8 alpha = 255;
    for (const juce::Path& path : mRemanence)
    {
        if (!path.isEmpty())
        {
            g.setColour(mLightColour.withAlpha(alpha));
            g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        alpha = static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(alpha) * 0.8f)));
    }
}

void CurveSmallView::DrawComponent(juce::Graphics& g)
{
    if (mRemanenceId != -1)
        DrawRemanence(g, 1.5f);
    if (mCurve.isEmpty())
        return;
    if (mTrackingId != -1)
    {
        if (!mActive)
            return;
        g.setGradientFill(mTrackingFill);
    }
    else
        g.setColour(mCurveColour);
    g.strokePath(mCurve, juce::PathStrokeType(1.0f));
}

} // namespace Corvane::JuceCorvaneLib

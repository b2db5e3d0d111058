#include "jucecorvanelib/src/widgets/curves/Histogram.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "src/widgets/Histogram";

std::string OwnText(const XmlNode* element, std::string_view name, bool& found)
{
    const XmlAttribute* attribute = FindAttribute(name, element, nullptr);
    found = attribute != nullptr;
    return found ? std::string(AttributeText(attribute)) : std::string();
}

bool OwnFlag(const XmlNode* element, std::string_view name)
{
    bool found = false;
    return OwnText(element, name, found) == "1";
}

bool IsPowerOfTwo(int n) noexcept
{
    return n > 0 && (n & (n - 1)) == 0;
}

/// The item index of a discrete value among `c` items, rotated by half the items.
int RotatedItem(float value, int c) noexcept
{
    const int e = c <= 0 ? 0 : std::clamp(static_cast<int>(static_cast<float>(c) * value), 0, c - 1);
    return c <= 0 ? 0 : (e + c / 2) % c;
}
} // namespace

float ApplyEasing(float t) noexcept
{
    if (t < 0.5f)
        return 8.0f * t * t * t * t;
    const float u = t - 1.0f;
    return 1.0f - 8.0f * u * u * u * u;
}

Histogram::Settings Histogram::Settings::Read(const XmlNode* element)
{
    Settings s;
    bool found = false;
    if (const std::string count = OwnText(element, "bars-count", found); found)
        s.mBarCount = std::atoi(count.c_str());
    s.mSigned = OwnFlag(element, "signed");
    if (const std::string shift = OwnText(element, "shift", found); found)
        s.mShift = StringToFloat(shift);
    s.mFeedbackMode = OwnFlag(element, "feedback-mode");
    s.mTooltipLabel = OwnText(element, "tooltip-text", found);
    return s;
}

Histogram::Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& ids, const Settings& settings)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mSettings(settings), mIds(ids)
{
    if (mSettings.mBarCount != static_cast<int>(mIds.size()))
        throw CException("Histogram: The number of bars is different from the number of parameters",
                         kLocation, __LINE__);
    mZero = mSettings.mSigned ? 0.5f : 0.0f;
    const auto count = static_cast<std::size_t>(mSettings.mBarCount);
    mValues.assign(count, mZero);
    mSnapshot.assign(count, mZero);
    mTargets.assign(count, mZero);
    mLocked.assign(count, false);
    if (!mIds.empty())
        InitParameterControllers(mIds);
    SetRestriction(0);
    RegisterSignal<void()>("AnimationTriggered", &mAnimationTriggered);
    RegisterSlot<void(int)>("SwitchTool", [this](int tool) { SetTool(tool); });
    RegisterSlot<void(int)>("SwitchRestriction", [this](int mode) { SetRestriction(mode); });
    RegisterSlot<void()>("Reset", [this] { ApplyPreset([](int) { return 0.0f; }); });
    RegisterSlot<void()>("SineHarmonics", [this] { ApplyPreset([](int n) { return n == 1 ? 1.0f : 0.0f; }); });
    RegisterSlot<void()>("SawtoothHarmonics", [this] { ApplyPreset([](int n) { return 1.0f / static_cast<float>(n); }); });
    RegisterSlot<void()>("TriangleHarmonics", [this] {
        ApplyPreset([](int n) { return n % 2 == 1 ? static_cast<float>(1.0 / (static_cast<double>(n) * n)) : 0.0f; });
    });
    RegisterSlot<void()>("SquareHarmonics",
                         [this] { ApplyPreset([](int n) { return n % 2 == 1 ? 1.0f / static_cast<float>(n) : 0.0f; }); });
    RegisterSlot<void()>("TrianglePhases", [this] { ApplyPreset([](int n) { return n % 4 == 3 ? 0.5f : 0.0f; }); });
    RegisterSlot<void()>("Animate", [this] { Animate(); });
}

Histogram::~Histogram()
{
    stopTimer();
    GetPressEditScope().EndAll();
}

std::unique_ptr<Histogram> Histogram::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    return std::make_unique<Histogram>(title, shared.mParameterControllerGenerator, parameters.mParamIds,
                                       Settings::Read(element));
}

std::pair<int, float> Histogram::HitTest(float x, float y) const
{
    const int w = getWidth();
    const int h = getHeight();
    const int count = mSettings.mBarCount;
    if (w <= 0 || h <= 0 || count <= 0)
        return {-1, 0.0f};
    const int cx = static_cast<int>(std::clamp(x, 0.0f, static_cast<float>(w)));
    const int bar = std::min(count - 1, count * cx / w);
    const float value = (static_cast<float>(h) - std::clamp(y, 0.0f, static_cast<float>(h))) / static_cast<float>(h);
    return {bar, value};
}

float Histogram::Shifted(float value, int bar) const
{
    float s = std::fmod(mSettings.mShift + value, 1.0f);
    if (s == 0.0f && mValues[static_cast<std::size_t>(bar)] > mZero)
        s = 1.0f;
    return s;
}

void Histogram::SetBar(int bar, float x)
{
    if (bar < 0 || bar >= mSettings.mBarCount || mLocked[static_cast<std::size_t>(bar)])
        return;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(bar);
    const std::int32_t id = mIds[static_cast<std::size_t>(bar)];
    float shown = x;
    if (controller.IsDiscrete())
    {
        const int c = controller.GetItemCount();
        const int r = RotatedItem(x, c);
        // An odd item count would reach (c + 1) / (c - 1) for the last item: kept at 1.
        const float v = c <= 1 ? 0.0f : std::min(1.0f, static_cast<float>(r + c % 2) / static_cast<float>(c - 1));
        GetPressEditScope().SetParamValue(id, v, true);
        shown = mSettings.mShift != 0.0f ? Shifted(v, bar) : v;
    }
    else
    {
        const float v = mSettings.mShift != 0.0f ? std::fmod(mSettings.mShift + x, 1.0f) : x;
        GetPressEditScope().SetParamValue(id, v, false);
        shown = mSettings.mShift != 0.0f ? Shifted(v, bar) : v;
    }
    mValues[static_cast<std::size_t>(bar)] = shown;
}

void Histogram::SetRestriction(int mode)
{
    for (int i = 0; i < mSettings.mBarCount; ++i)
    {
        const int n = i + 1;
        bool locked = false;
        switch (mode)
        {
        case 1: locked = n % 2 == 0; break;
        case 2: locked = n % 2 == 1; break;
        case 3: locked = !IsPowerOfTwo(n); break;
        case 4: locked = !(n % 3 == 0 && IsPowerOfTwo(n / 3)); break;
        default: break;
        }
        mLocked[static_cast<std::size_t>(i)] = locked;
    }
    repaint();
}

void Histogram::ApplyPreset(float (*valueOf)(int harmonic))
{
    for (int i = 0; i < mSettings.mBarCount; ++i)
        mValues[static_cast<std::size_t>(i)] = valueOf(i + 1);
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const bool held = scope.IsPressHeld();
    if (!held)
        scope.BeginPress();
    for (int i = 0; i < mSettings.mBarCount; ++i)
        scope.SetParamValue(mIds[static_cast<std::size_t>(i)], mValues[static_cast<std::size_t>(i)], true);
    if (!held)
        scope.EndPress();
    repaint();
}

void Histogram::Animate()
{
    if (isTimerRunning())
        return;
    mTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mZero);
    mAnimationStep = 0;
    startTimer(kAnimationPeriodMs);
    mAnimationTriggered();
    repaint();
}

void Histogram::timerCallback()
{
    const float b = ApplyEasing(static_cast<float>(mAnimationStep) * 0.1f);
    bool arrived = true;
    for (std::size_t i = 0; i < mValues.size(); ++i)
    {
        const float target = mTargets[i];
        if (mSettings.mSigned && target < 0.5f)
        {
            mValues[i] = std::max(mZero - (1.0f - target) * b, target);
            arrived = arrived && !(mValues[i] > target);
        }
        else
        {
            mValues[i] = std::min(target * b + mZero, target);
            arrived = arrived && !(mValues[i] < target);
        }
    }
    if (arrived)
    {
        mValues = mTargets;
        stopTimer();
    }
    ++mAnimationStep;
    repaint();
}

void Histogram::UpdateViewFromModel(std::int32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
        return;
    const auto bar = static_cast<int>(found - mIds.begin());
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(bar);
    const float v = controller.GetNormalizedValue();
    float shown = v;
    if (mSettings.mShift != 0.0f && controller.IsDiscrete())
    {
        const int c = controller.GetItemCount();
        shown = c <= 1 ? 0.0f : static_cast<float>(RotatedItem(v, c)) / static_cast<float>(c - 1);
    }
    else if (mSettings.mShift != 0.0f)
        shown = Shifted(v, bar);
    if (isTimerRunning())
    {
        mTargets[static_cast<std::size_t>(bar)] = shown;
        mAnimationStep = 0;
    }
    else
        mValues[static_cast<std::size_t>(bar)] = shown;
    repaint();
}

void Histogram::ApplyTool(const juce::MouseEvent& event)
{
    int tool = mTool;
    if (tool == kByModifiers)
        tool = event.mods.isRightButtonDown() ? kErase
               : event.mods.isShiftDown()     ? kLine
               : event.mods.isAltDown()       ? kScale
                                              : kFreehand;
    const auto [bar, value] = HitTest(event.position.x, event.position.y);
    if (bar < 0)
        return;
    mCurrentBar = bar;
    mCurrentValue = value;
    UpdateTooltip(event.position.x);
    const bool anchorLow = mAnchorBar <= mCurrentBar;
    const int lo = anchorLow ? mAnchorBar : mCurrentBar;
    const int hi = anchorLow ? mCurrentBar : mAnchorBar;
    const float loValue = anchorLow ? mAnchorValue : mCurrentValue;
    const float hiValue = anchorLow ? mCurrentValue : mAnchorValue;
    switch (tool)
    {
    case kFreehand: SetBar(mCurrentBar, mCurrentValue); break;
    case kLine:
        if (lo == hi)
            SetBar(hi, hiValue);
        else
            for (int i = lo; i <= hi; ++i)
                SetBar(i, loValue + static_cast<float>(i - lo) * (hiValue - loValue) / static_cast<float>(hi - lo));
        break;
    case kErase:
        for (int i = lo; i <= hi; ++i)
            SetBar(i, mZero);
        break;
    case kScale:
        if (!mDragged)
        {
            mLastY = event.position.y;
            if (mPressed)
                mSnapshot = mValues;
        }
        else
        {
            const float f = (mLastY - event.position.y) / static_cast<float>(getHeight());
            mLastY = event.position.y;
            for (int i = 0; i < mSettings.mBarCount; ++i)
            {
                float& entry = mSnapshot[static_cast<std::size_t>(i)];
                if (entry == mZero)
                    continue;
                entry *= 1.0f + f;
                SetBar(i, std::clamp(entry, 0.0f, 1.0f));
            }
        }
        break;
    default: break;
    }
    repaint();
}

void Histogram::UpdateTooltip(float x)
{
    const int bar = HitTest(x, 0.0f).first;
    if (bar < 0)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(bar);
    std::string text;
    const std::vector<std::string> names = controller.IsDiscrete() ? controller.GetItemNames() : std::vector<std::string>{};
    const int index = controller.GetItemIndex();
    if (controller.IsDiscrete() && index >= 0 && index < static_cast<int>(names.size()))
        text = names[static_cast<std::size_t>(index)];
    else
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(mValues[static_cast<std::size_t>(bar)]));
        text = buffer;
    }
    const std::string label = mSettings.mTooltipLabel.empty() ? "Level" : mSettings.mTooltipLabel;
    GetAttributesDescription().GetAttributeInfo("tooltip").mSetter(
        static_cast<ADrawable&>(*this), AttributeValue("Harmonic " + std::to_string(bar + 1) + " " + label + ": " + text));
}

void Histogram::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    UpdateTooltip(event.position.x);
}

void Histogram::mouseDown(const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    mPressed = true;
    const auto [bar, value] = HitTest(event.position.x, event.position.y);
    mAnchorBar = bar;
    mAnchorValue = value;
    ApplyTool(event);
}

void Histogram::mouseDrag(const juce::MouseEvent& event)
{
    mDragged = true;
    if (mPressed)
        ApplyTool(event);
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    mPressed = mDragged = false;
    mAnchorBar = mCurrentBar = -1;
    GetPressEditScope().EndPress();
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int bar = HitTest(event.position.x, event.position.y).first;
    if (bar < 0)
        return;
    GetPressEditScope().SetParamValue(mIds[static_cast<std::size_t>(bar)], GetParameterControllerAt(bar).GetDefaultValue(),
                                      true);
}

void Histogram::DrawComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int n = mSettings.mBarCount;
    g.setColour(Background().GetColour());
    g.fillRect(getLocalBounds());
    if (w <= 0 || h <= 0 || n <= 0)
        return;
    const juce::Colour fg = Foreground().GetColour();
    const float bw = static_cast<float>(w) / static_cast<float>(n);
    const auto H = static_cast<float>(h);
    for (int i = 0; i < n; ++i)
    {
        const int x = juce::roundToInt(static_cast<float>(i) * bw) + 1;
        const int width = static_cast<int>(bw - 2.0f);
        const float v = mValues[static_cast<std::size_t>(i)];
        int top = 0;
        int height = 0;
        bool positive = true;
        if (mSettings.mSigned && v >= 0.5f)
        {
            top = 1 + static_cast<int>((1.0f - v) * H);
            height = static_cast<int>(H / 2.0f) - static_cast<int>((1.0f - v) * H);
        }
        else if (mSettings.mSigned)
        {
            top = static_cast<int>(H / 2.0f);
            height = static_cast<int>((0.5f - v) * H);
            positive = false;
        }
        else
        {
            top = std::max(static_cast<int>((1.0f - v) * H), 0);
            height = h - top;
        }
        if (!mSettings.mFeedbackMode)
        {
            g.setColour(fg.withAlpha(static_cast<juce::uint8>(26)));
            g.fillRect(x, 0, width, h);
        }
        if (height == 0)
            continue;
        g.setColour(mLocked[static_cast<std::size_t>(i)] ? fg.withAlpha(static_cast<juce::uint8>(128)) : fg);
        if (!mSettings.mFeedbackMode)
            g.fillRect(x, top, width, height);
        else
            g.fillRect(x, positive ? top - 4 : top + height, width, 4);
    }
    if (!mSettings.mFeedbackMode)
    {
        g.setColour(fg);
        g.fillRect(0, mZero == 0.5f ? static_cast<int>(H * 0.5f) : h - 1, w, 1);
    }
}

void AddHistogramWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{Histogram::kTag, &CreateWidgetOf<Histogram>}});
}

} // namespace Corvane::JuceCorvaneLib

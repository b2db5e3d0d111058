#include "jucecorvanelib/src/widgets/patterns/StepSequencer.h"

#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSource = "src/widgets/StepSequencer";

std::vector<std::uint8_t> DefaultHorizontalChoices()
{
    std::vector<std::uint8_t> list;
    for (std::uint8_t i = 1; i <= 12; ++i)
        list.push_back(i);
    list.insert(list.end(), {16, 24, 32});
    return list;
}

std::vector<std::uint8_t> DefaultVerticalChoices()
{
    std::vector<std::uint8_t> list;
    for (std::uint8_t i = 1; i <= 24; ++i)
        list.push_back(i);
    return list;
}


std::uint32_t RequiredUInt(const char* name, const XmlNode* element, const XmlNode* style,
                           DeclarativeUI::SShared& shared, std::uint32_t maximum)
{
    if (FindAttribute(name, element, style) == nullptr)
        throw CException(MissingAttributeMessage(name, "[StepSequencer]"), kSource, __LINE__);
    return XMLUtils::GetAttributeUInt(name, element, style, 0, shared.mDoubleConstants, maximum);
}
} // namespace

StepSequencer::StepSequencer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::int32_t>& paramIds, const StepSequencerAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISmartComponentListener(name + "_Listener"),
      mAttributes(attributes), mIds(paramIds), mStepCount(attributes.mMaxStep),
      mHorizontalDivisions(attributes.mHorizontalGrid), mVerticalDivisions(attributes.mVerticalGrid),
      mHorizontalChoices(DefaultHorizontalChoices()), mVerticalChoices(DefaultVerticalChoices())
{
    if (mStepCount < 2)
        throw CException("Invalid number of steps, must be at least 2", kSource, __LINE__);
    const std::size_t n = mStepCount;
    mLinkPosition = mAttributes.mLink ? 2 : 1;
    mAccentPosition = mAttributes.mAccent ? mLinkPosition + n : mLinkPosition;
    mHorizontalChoicePosition = mAttributes.mAccent ? mAccentPosition + n : mAccentPosition + 1;
    if (mAttributes.mLink && mIds.size() < mLinkPosition + n)
        throw CException("[StepSequencer] Not enough link parameters given", kSource, __LINE__);
    if (mAttributes.mAccent && mIds.size() < mAccentPosition + n)
        throw CException("[StepSequencer] Not enough accent parameters given", kSource, __LINE__);
    ReadLinksAndAccents();
    if (mIds.size() > 1)
        mCurrentStep = static_cast<std::size_t>(std::max(0, GetParameterController(mIds[1]).GetItemIndex()));
    if (!mIds.empty())
        mLength = GetParameterController(mIds[0]).GetItemIndex();
    // With links but no accents the choice positions fall among the link ids: a link is never
    // also a grid choice, so such a choice is not used.
    if (mAttributes.mLink && mHorizontalChoicePosition < mLinkPosition + n && mHorizontalChoicePosition < mIds.size())
        CLOG("gui", CLog::kWarning, "[StepSequencer] ", name,
             ": the grid choice parameters fall among the link parameters and are not used");
    ReadChoiceList(mHorizontalChoicePosition, mHorizontalChoices, kMaxHorizontalGrid);
    ReadChoiceList(mHorizontalChoicePosition + 1, mVerticalChoices, kMaxVerticalGrid);

    RegisterSlot<void(int)>("SelectCurrentTool", [this](int tool) {
        if (tool >= kFreeHand && tool <= kReset)
            mTool = mReturnTool = tool;
    });
    RegisterSlot<void()>("EraseAll", [this] {
        for (std::size_t i = 0; i < mStepCount; ++i)
            SetStepValue(i, mAttributes.mResetValue);
    });
    RegisterSlot<void()>("Randomize", [this] {
        for (std::size_t i = 0; i < mStepCount; ++i)
        {
            const float r = juce::Random::getSystemRandom().nextFloat();
            SetStepValue(i, r >= 1.0f ? 0.9999999f : r);
        }
    });
    RegisterSlot<void()>("ShiftLeft", [this] { Shift(false); });
    RegisterSlot<void()>("ShiftRight", [this] { Shift(true); });
}

StepSequencer::~StepSequencer()
{
    for (std::size_t i = 0; i < mStepCount; ++i)
        if (SmartComponent* step = Step(i))
            step->RemoveListener(this);
}

StepSequencerAttributes StepSequencer::ReadAttributes(const XmlNode* element, const XmlNode* style,
                                                      DeclarativeUI::SShared& shared)
{
    StepSequencerAttributes a;
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr float kMax = std::numeric_limits<float>::max();
    const auto colour = [&](const char* name, juce::Colour defaultColour) {
        return GetOptionalColourAttribute(name, element, style, defaultColour, shared);
    };
    const auto flag = [&](const char* name, bool defaultValue) {
        return GetOptionalBoolAttributeOrConstant(name, element, style, defaultValue, constants);
    };
    const auto number = [&](const char* name, float defaultValue) {
        return XMLUtils::GetFloatAttributeWithMax(name, element, style, defaultValue, constants, kMax);
    };
    a.mAccentColour = colour("accent-color", juce::Colour(0u));
    a.mCurrentColour = colour("current-color", juce::Colour(0u));
    a.mAxisColour = colour("axis-color", a.mCurrentColour);
    a.mDrawGradient = flag("draw-gradient", true);
    if (a.mDrawGradient)
        a.mGradientAlpha = number("gradient-alpha", 0.3f);
    a.mResetValue = number("reset-value", 0.5f);
    a.mStepMargin = number("step-margin", 4.0f);
    a.mGlowOnAxis = flag("glow-on-axis", false);
    a.mMaxStep = RequiredUInt("max-step", element, style, shared,
                              static_cast<std::uint32_t>(DeclarativeUI::kMaxMultiParamCount));
    a.mMinStep = RequiredUInt("min-step", element, style, shared,
                              static_cast<std::uint32_t>(DeclarativeUI::kMaxMultiParamCount));
    a.mLink = flag("link", true);
    a.mAccent = flag("accent", true);
    a.mAutoLayout = flag("auto-layout", false);
    a.mUniformStepsColour = flag("uniform-steps-color", false);
    a.mGridColour = colour("grid-color", juce::Colour(0u));
    // Read as 64-bit counts so that a negative or huge value is refused rather than wrapped.
    a.mHorizontalGrid = static_cast<std::uint32_t>(
        XMLUtils::GetAttributeUInt64("horizontal-grid", element, style, 1, constants, kMaxHorizontalGrid));
    a.mVerticalGrid = static_cast<std::uint32_t>(
        XMLUtils::GetAttributeUInt64("vertical-grid", element, style, 1, constants, kMaxVerticalGrid));
    return a;
}

StepSequencer* StepSequencer::Create(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto sequencer = std::make_unique<StepSequencer>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                     ReadAttributes(element, shared.GetStyleNode(element), shared));
    MidiAssignable::Init(*sequencer, midi, sequencer.get());
    DeclarativeUI::ParamTooltipManager::AddComponent(sequencer.get(), *sequencer, shared.mParamTooltipManager, parameters);
    return sequencer.release();
}

float StepSequencer::ValueAt(std::size_t position) const
{
    if (position >= mIds.size())
        return 0.0f;
    return const_cast<StepSequencer*>(this)->GetParameterController(mIds[position]).GetNormalizedValue();
}

void StepSequencer::ReadLinksAndAccents()
{
    const std::size_t n = mStepCount;
    if (mAttributes.mLink)
    {
        mLinks.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            mLinks[i] = ValueAt(mLinkPosition + i);
    }
    if (mAttributes.mAccent)
    {
        mAccents.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            mAccents[i] = ValueAt(mAccentPosition + i);
    }
}

bool StepSequencer::IsChoicePosition(std::size_t position) const
{
    return position < mIds.size() && !(mAttributes.mLink && position < mLinkPosition + mStepCount);
}

void StepSequencer::ReadChoiceList(std::size_t position, std::vector<std::uint8_t>& list, std::uint32_t maximum)
{
    if (!IsChoicePosition(position))
        return;
    list.clear();
    for (const std::string& item : GetParameterController(mIds[position]).GetItemNames())
    {
        // A name over the byte lists' range stands at the reader's maximum.
        const long value = std::stol(item);
        list.push_back(static_cast<std::uint8_t>(std::clamp<long>(value, 0, static_cast<long>(maximum))));
    }
}

std::uint32_t StepSequencer::SelectedChoice(const std::vector<std::uint8_t>& list, float value)
{
    if (list.empty())
        return 0;
    return list[static_cast<std::size_t>(DeclarativeUI::NormalizedToStepIndex(value, static_cast<int>(list.size())))];
}

int StepSequencer::LengthFromValue(float value) const
{
    const double min = mAttributes.mMinStep;
    return static_cast<int>(std::lround(min + static_cast<double>(value) * (static_cast<double>(mStepCount) - min)));
}

std::size_t StepSequencer::CurrentFromValue(float value) const
{
    return static_cast<std::size_t>(DeclarativeUI::NormalizedToStepIndex(value, static_cast<int>(mStepCount)));
}

DeclarativeUI::SmartComponent* StepSequencer::Step(std::size_t i) const
{
    return i < static_cast<std::size_t>(GetNumChildRecords()) ? GetChildAt(static_cast<int>(i)) : nullptr;
}

DeclarativeUI::IViewControlled* StepSequencer::StepBinding(SmartComponent* step)
{
    if (auto* slider = dynamic_cast<Slider*>(step))
        return slider;
    if (auto* slider = dynamic_cast<ISlider*>(step))
        return slider;
    return nullptr;
}

DeclarativeUI::PressEditScope* StepSequencer::StepScope(std::size_t i) const
{
    DeclarativeUI::IViewControlled* binding = StepBinding(Step(i));
    return binding != nullptr && binding->HasControllers() ? &binding->GetPressEditScope() : nullptr;
}

void StepSequencer::UpdateAfterChildrenLoading()
{
    if (static_cast<std::size_t>(GetNumChildRecords()) != mStepCount)
        throw CException("Incompatible number of steps and sliders in sequencer", kSource, __LINE__);
    SmartComponent* first = Step(0);
    mGroupColour = first->Background().GetColour();
    mStepColour = first->Foreground().GetColour();
    mInactiveColour = first->GetDisabledColour();
    mColourSet.assign(mStepCount, false);
    if (mAttributes.mLink)
        mRecordedWidths.assign(mStepCount, 0);
    for (std::size_t i = 0; i < mStepCount; ++i)
    {
        SmartComponent* step = Step(i);
        step->AddListener(this);
        if (mAttributes.mLink)
            mRecordedWidths[i] = step->getWidth();
    }
    SetStepSlidersFree(false);
    UpdateSteps();
}

void StepSequencer::SetStepSlidersFree(bool free)
{
    for (std::size_t i = 0; i < mStepCount; ++i)
    {
        SmartComponent* step = Step(i);
        if (auto* slider = dynamic_cast<Slider*>(step))
        {
            slider->mDragDisabled = !free;
            slider->SetUnboundedDrag(free);
        }
        else if (auto* islider = dynamic_cast<ISlider*>(step))
        {
            islider->mDragDisabled = !free;
            islider->mUnboundedDrag = free;
        }
    }
}

std::size_t StepSequencer::StepAtX(float x) const
{
    for (std::size_t i = 0; i + 1 < mStepCount; ++i)
        if (const SmartComponent* next = Step(i + 1); next != nullptr && x < static_cast<float>(next->getX()))
            return i;
    return mStepCount - 1;
}

bool StepSequencer::ToLocal(SmartComponent* component, const juce::MouseEvent& event, juce::Point<float>& at) const
{
    if (component == nullptr || component->getParentComponent() != this)
        return false;
    const juce::Point<float> p = component->getPosition().toFloat() + event.getEventRelativeTo(component).position;
    at = {std::round(p.x), std::round(p.y)};
    return true;
}

void StepSequencer::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event)
{
    juce::Point<float> at;
    if (!ToLocal(component, event, at) || at.x < 0.0f || at.y < 0.0f)
        return;
    mPressing = true;
    if (event.mods.isRightButtonDown() && mTool == kFreeHand)
    {
        mTool = kRightDrag;
        SetStepSlidersFree(true);
    }
    mPressStep = mDragStep = std::min(StepAtX(at.x), mStepCount - 1);
    const auto h = static_cast<float>(getHeight());
    mPressValue = h > 0.0f ? (h - at.y) / h : 0.0f;
    ApplyTool(at.x, at.y);
    Refresh();
    UpdateSteps();
    repaint();
}

void StepSequencer::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    juce::Point<float> at;
    if (mTool == kRightDrag || !ToLocal(component, event, at))
        return;
    mDragStep = std::min(StepAtX(at.x), mStepCount - 1);
    if (mDragStep != mPressStep)
        if (SmartComponent* pressed = Step(mPressStep))
        {
            pressed->mouseExit(event.getEventRelativeTo(pressed));
            // Its tooltip would show the pressed step while the drag edits others.
            if (DeclarativeUI::IViewControlled* binding = StepBinding(pressed))
                binding->SetTooltipEnabled(false);
        }
    ApplyTool(at.x, at.y);
    Refresh();
    UpdateSteps();
    repaint();
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || component->getParentComponent() != this)
        return;
    if (mTool == kRightDrag)
    {
        mTool = mReturnTool;
        SetStepSlidersFree(false);
    }
    if (event.mods.isRightButtonDown())
        mTool = mReturnTool;
    mPressing = false;
    if (DeclarativeUI::IViewControlled* binding = StepBinding(component))
        binding->SetTooltipEnabled(true);
    // The released slider ends its own press; the others were held by the sequencer.
    for (const std::size_t i : std::exchange(mTouched, {}))
        if (DeclarativeUI::PressEditScope* scope = StepScope(i))
            scope->EndPress();
}

void StepSequencer::ApplyTool(float x, float y)
{
    if (x < 0.0f)
        return;
    const auto h = static_cast<float>(getHeight());
    const float v = h > 0.0f ? std::clamp((h - y) / h, 0.0f, 1.0f) : 0.0f;
    mDragValue = v;
    switch (mTool)
    {
    case kFreeHand: SetStepValue(mDragStep, v); break;
    case kLine:
    {
        const std::size_t first = std::min(mPressStep, mDragStep);
        const std::size_t last = std::max(mPressStep, mDragStep);
        if (first == last)
        {
            SetStepValue(first, mPressValue);
            break;
        }
        const float start = mPressStep < mDragStep ? mPressValue : v;
        const float end = mPressStep < mDragStep ? v : mPressValue;
        for (std::size_t i = first; i <= last; ++i)
            SetStepValue(i, start + static_cast<float>(i - first) * (end - start) / static_cast<float>(last - first));
        break;
    }
    case kReset: SetStepValue(mDragStep, mAttributes.mResetValue); break;
    default: break;
    }
}

void StepSequencer::SetStepValue(std::size_t i, float value)
{
    if (i >= mStepCount)
        return;
    SmartComponent* step = Step(i);
    auto* slider = dynamic_cast<Slider*>(step);
    auto* islider = slider == nullptr ? dynamic_cast<ISlider*>(step) : nullptr;
    if ((slider == nullptr && islider == nullptr) || StepScope(i) == nullptr)
        return;
    // Inside a press every touched step keeps one gesture until the release; a slot's write
    // outside a press is an edit of its own.
    if (mPressing && std::find(mTouched.begin(), mTouched.end(), i) == mTouched.end())
    {
        mTouched.push_back(i);
        StepScope(i)->BeginPress();
    }
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (slider != nullptr)
        slider->SetNormalizedValue(v);
    else
        islider->ApplyValue(v, islider->GetMainId(), islider->GetEffectiveMapping(-1), false);
}

float StepSequencer::GetStepValue(std::size_t i)
{
    SmartComponent* step = Step(i);
    if (auto* slider = dynamic_cast<Slider*>(step); slider != nullptr && slider->HasControllers())
    {
        const float v = slider->GetParameterController(-1).GetNormalizedValue();
        return slider->IsReversed() ? 1.0f - v : v;
    }
    if (auto* islider = dynamic_cast<ISlider*>(step); islider != nullptr && islider->HasControllers())
    {
        const float v = islider->GetParameterController(islider->GetMainId()).GetNormalizedValue();
        return islider->mReverse ? 1.0f - v : v;
    }
    return 0.0f;
}

void StepSequencer::Shift(bool right)
{
    if (mStepCount < 2)
        return;
    std::vector<float> values(mStepCount);
    for (std::size_t i = 0; i < mStepCount; ++i)
        values[i] = GetStepValue(i);
    if (right)
        std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
    else
        std::rotate(values.begin(), values.begin() + 1, values.end());
    for (std::size_t i = 0; i < mStepCount; ++i)
        SetStepValue(i, values[i]);
}

void StepSequencer::Refresh()
{
    ReadLinksAndAccents();
    mCurrentStep = CurrentFromValue(ValueAt(1));
    const int length = LengthFromValue(ValueAt(0));
    if (length != mLength)
    {
        mLength = length;
        repaint();
    }
}

void StepSequencer::UpdateSteps()
{
    for (std::size_t i = 0; i < mStepCount; ++i)
    {
        SmartComponent* step = Step(i);
        if (step == nullptr)
            continue;
        juce::Colour colour = mStepColour;
        if (i == mCurrentStep)
            colour = mAttributes.mCurrentColour;
        else if (mAttributes.mAccent && mAccents[i] > 0.0f)
            colour = mAttributes.mAccentColour;
        if (!mColourSet[i] || step->Foreground().GetColour() != colour)
        {
            step->Foreground().SetColour(colour);
            mColourSet[i] = true;
            step->repaint();
        }
        if (mAttributes.mLink && i + 1 < mStepCount)
        {
            const SmartComponent* next = Step(i + 1);
            step->SetWidth(mLinks[i] > 0.0f && next != nullptr ? next->getX() - step->getX() : mRecordedWidths[i]);
        }
    }
}

void StepSequencer::UpdateViewFromModel(std::int32_t paramId)
{
    const auto isAt = [&](std::size_t position) { return IsChoicePosition(position) && mIds[position] == paramId; };
    if (isAt(mHorizontalChoicePosition))
        mHorizontalDivisions = SelectedChoice(mHorizontalChoices, ValueAt(mHorizontalChoicePosition));
    else if (isAt(mHorizontalChoicePosition + 1))
        mVerticalDivisions = SelectedChoice(mVerticalChoices, ValueAt(mHorizontalChoicePosition + 1));
    else if (!mColourSet.empty())
    {
        Refresh();
        UpdateSteps();
    }
    repaint();
}

void StepSequencer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mColourSet.empty())
        return;
    if (mAttributes.mAutoLayout)
        LayOutStepsInARow();
    // The base layout gave the steps their own widths back: those are the widths an unlinked step
    // returns to, and the linked steps are stretched again.
    if (mAttributes.mLink)
    {
        for (std::size_t i = 0; i < mStepCount; ++i)
            if (const SmartComponent* step = Step(i))
                mRecordedWidths[i] = step->getWidth();
        UpdateSteps();
    }
}

void StepSequencer::LayOutStepsInARow()
{
    float b = 0.0f;
    if (IsBorderVisible())
    {
        const float thickness = Border().GetThickness();
        b = thickness > 0.0f ? std::max(thickness, 0.1f) : 0.0f;
    }
    const float usable = static_cast<float>(getWidth()) - 2.0f * b;
    const int m = static_cast<int>(GetScale() * mAttributes.mStepMargin);
    const int n = GetNumChildRecords();
    if (usable - 2.0f * b > static_cast<float>(m * (n - 1) + n))
    {
        int x = static_cast<int>(b);
        for (int k = 0; k < n; ++k)
        {
            SmartComponent* child = GetChildAt(k);
            const int w = juce::roundToInt((usable - static_cast<float>(x) - static_cast<float>((n - 1 - k) * m)) /
                                           static_cast<float>(n - k));
            child->setBounds(x, child->getY(), w, child->getHeight());
            x += w + m;
        }
    }
}

juce::Colour StepSequencer::GridLineColour(std::uint32_t line) const
{
    return JuceCorvaneLib::GridLineColour(mAttributes.mGridColour, static_cast<int>(mHorizontalDivisions),
                                          static_cast<int>(line));
}

void StepSequencer::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()) - 2.0f;
    const float h = static_cast<float>(getHeight()) - 2.0f;
    const std::uint32_t d = std::max<std::uint32_t>(mHorizontalDivisions, 1);
    for (std::uint32_t i = 0; i <= d; ++i)
    {
        g.setColour(GridLineColour(i));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(i) * w / static_cast<float>(d) + 1.0f, 1.0f, 2.0f, h), 1.0f);
    }
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(getHeight()) - 1.0f, w, 2.0f), 1.0f);
    g.setColour(WithAlphaTimes(mAttributes.mGridColour, 0.35f));
    for (std::uint32_t j = 1; j < mVerticalDivisions; ++j)
        g.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(j) * h / static_cast<float>(mVerticalDivisions) + 1.0f,
                                          w, 2.0f),
                   1.0f);
    juce::Colour previous{0u};
    juce::Colour colour = mGroupColour;
    for (std::size_t j = 0; j < mStepCount; ++j)
    {
        if (j % 4 == 0)
        {
            colour = mGroupColour;
            if (j > 0 && colour == previous && !mAttributes.mUniformStepsColour)
                colour = WithAlphaTimes(mGroupColour, 0.6f);
            previous = colour;
        }
        if (const SmartComponent* step = Step(j))
        {
            g.setColour(colour);
            g.fillRect(step->getBounds());
        }
    }
}

void StepSequencer::DrawOverChildren(juce::Graphics& g)
{
    const SmartComponent* first = Step(0);
    const SmartComponent* last = Step(mStepCount - 1);
    if (first != nullptr && last != nullptr)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(first->getX(), 0, last->getRight() - first->getX(), getHeight());
        const auto width = static_cast<float>(getWidth());
        const auto mid = static_cast<float>(getHeight()) / 2.0f;
        if (mAttributes.mGlowOnAxis)
        {
            juce::Path axis;
            axis.startNewSubPath(0.0f, mid);
            axis.lineTo(width, mid);
            ALookAndFeel::GetInstance().DrawGlowingPath(g, axis, 2.0f, 16.0f, mAttributes.mAxisColour);
        }
        else
        {
            g.setColour(mAttributes.mAxisColour);
            g.drawLine(0.0f, mid, width, mid, 2.0f);
        }
        if (mAttributes.mDrawGradient)
            if (const SmartComponent* current = Step(mCurrentStep))
            {
                const auto r = static_cast<float>(current->getRight());
                const auto s = static_cast<float>(current->getWidth());
                const float alpha = mAttributes.mGradientAlpha;
                // Nearest byte, halves to even (0.5 gives 128).
                const auto alphaByte =
                    static_cast<juce::uint8>(alpha <= 0.0f   ? 0.0f
                                             : alpha >= 1.0f ? 255.0f
                                                             : std::nearbyint(alpha * 255.0f));
                const float x0 = mCurrentStep > 4 ? r - 5.0f * s : 0.0f;
                g.setGradientFill(juce::ColourGradient(juce::Colour(0x00FFFFFFu), r - 5.0f * s, 0.0f,
                                                       mAttributes.mAxisColour.withAlpha(alphaByte), r, 0.0f, false));
                g.fillRect(juce::Rectangle<float>(x0, 0.0f, r - x0, static_cast<float>(getHeight())));
            }
        if (mLength >= 0 && static_cast<std::size_t>(mLength) < mStepCount)
            if (const SmartComponent* inactive = Step(static_cast<std::size_t>(mLength)))
            {
                g.setColour(mInactiveColour);
                g.fillRect(juce::Rectangle<int>::leftTopRightBottom(inactive->getX(), inactive->getY(), last->getRight(),
                                                                    last->getBottom()));
            }
    }
    SmartComponent::DrawOverChildren(g);
    if (!isEnabled())
    {
        g.setColour(GetDisabledColour());
        g.fillRect(getLocalBounds());
    }
}

} // namespace Corvane::JuceCorvaneLib

#include "product/VelocityCalibrator.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::Product
{

namespace
{

using JuceCorvaneLib::DeclarativeUI::SmartComponent;

constexpr const char* kIntroText =
    "To make the most of the Rivoz's expressivity, you should match the velocity response of the software to your "
    "MIDI Controller as precisely as possible.\n\n This calibration procedure will analyse your playing from "
    "pianissimo to fortissimo and adjust the velocity curve in real time to help you find the right setting.\n\n "
    "Please make sure your keyboard is connected and that you can hear the rivoz while going through calibration.";
constexpr const char* kMinimumText =
    "Play several notes as softly as possible to detect the smallest velocity sent by the keyboard.";
constexpr const char* kMaximumText =
    "Play several notes as strongly as possible to detect the highest velocity sent by the keyboard.";
constexpr const char* kMezzoText = "Play as many notes as possible with a normal, mezzo touch to detect the average "
                                   "velocity sent by the keyboard.";
constexpr const char* kRivozText = "Play as many notes as possible with a soft, rivoz touch to detect the average "
                                   "velocity sent by the keyboard.";
constexpr const char* kForteText = "Play as many notes as possible with a strong, forte touch to detect the average "
                                   "velocity sent by the keyboard.";
constexpr const char* kFineTuningText =
    "Finally you can fine-tune the curve by adding points and tweaking the slopes on each range. \n\nOnce you are "
    "done you, save it as the Global velocity curve and use it on all presets.";

constexpr const char* kMinLabel = "Min velocity: ";
constexpr const char* kMaxLabel = "Max velocity: ";
constexpr const char* kMezzoLabel = "Average mezzo velocity: ";
constexpr const char* kRivozLabel = "Average rivoz velocity: ";
constexpr const char* kForteLabel = "Average forte velocity: ";

/// The number shown for a measurement: x 127, truncated toward zero.
std::string Shown(const char* label, float value)
{
    return label + std::to_string(static_cast<int>(value * 127.0f));
}

} // namespace

VelocityCalibrator::VelocityCalibrator(const std::string& name,
                                       JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::int32_t>& ids, SShared* shared)
    : SmartComponent(name), IViewControlled(generator, ids, this), mShared(shared)
{
}

// The listener base unregisters from the buttons it still watches; a button deleted first has
// already forgotten this calibrator, so the stored pointers are never used here.
VelocityCalibrator::~VelocityCalibrator() = default;

// ---- set-up -----------------------------------------------------------------------------------

void VelocityCalibrator::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    std::string missing;
    const auto find = [&](const char* suffix) {
        SmartComponent* child = GetChild(name + suffix, false);
        if (child == nullptr)
            missing += (missing.empty() ? "" : ", ") + name + suffix;
        return child;
    };
    mMessage = find("_Message");
    mMessageValue = find("_MessageValue");
    mNextButton = find("_Next");
    mRestartButton = find("_Restart");
    if (!missing.empty())
        CLOG("gui", CLog::kWarning, "Velocity calibrator ", name, " has no child ", missing,
             ": the steps that need it do nothing");
    for (SmartComponent* button : {mNextButton, mRestartButton})
        if (button != nullptr)
            button->AddListener(this);
}

void VelocityCalibrator::InitAfterAllGUILoaded()
{
    if (mShared != nullptr)
        mCurveEditor =
            mShared->GetRequiredComponentAs<JuceCorvaneLib::BasicMultiPointEnvelopEditor>(kEditorName, "velocitycalibrator", "");
    // The build's context is gone once the GUI is loaded.
    mShared = nullptr;
    const int countId = IdAt(kCountParam);
    const bool twoPoints = countId != kUnboundId && GetParameterController(countId).GetItemIndex() == 1;
    if (twoPoints && ValueOf(kFirstXParam) == 0.0f && ValueOf(kFirstYParam) == 0.0f && ValueOf(kFirstXParam + 1) == 1.0f &&
        ValueOf(kFirstYParam + 1) == 1.0f && ValueOf(kDoneParam) == 0.0f)
        Restart();
}

bool VelocityCalibrator::CreateSignal(const std::string& name)
{
    if (name == "SignalSaveCalib")
        return RegisterOwnedSignal(name, mSignalSaveCalib);
    if (name == "SignalIntroStep")
        return RegisterOwnedSignal(name, mSignalIntroStep);
    return SmartComponent::CreateSignal(name);
}

bool VelocityCalibrator::CreateSlot(const std::string& name)
{
    if (name == "StartCalib")
    {
        RegisterSlot<void()>(name, [this] { Restart(); });
        return true;
    }
    if (name == "StopCalib")
    {
        RegisterSlot<void()>(name, [this] { Stop(); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// ---- parameters -------------------------------------------------------------------------------

std::int32_t VelocityCalibrator::IdAt(int index)
{
    // The lookup reports an index beyond the declared list; its -1 is never written, since a
    // write with -1 would reach the first entry.
    const std::int32_t id = GetParamIdFromIdx(index);
    if (id == kUnboundId)
        return kUnboundId;
    return GetEntries()[static_cast<std::size_t>(index)].mController != nullptr ? id : kUnboundId;
}

void VelocityCalibrator::Write(int index, float value)
{
    // The calibration's own writes are not user gestures on the parameters: no begin/end edit.
    if (const std::int32_t id = IdAt(index); id != kUnboundId)
        SetParamValue(id, value, false);
}

float VelocityCalibrator::ValueOf(int index)
{
    const std::int32_t id = IdAt(index);
    return id == kUnboundId ? 0.0f : GetParameterController(id).GetNormalizedValue();
}

void VelocityCalibrator::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == kUnboundId || paramId != IdAt(kVelocityParam))
        return;
    const float velocity = GetParameterController(paramId).GetNormalizedValue();
    if (velocity > 0.0f)
        AddVelocitySample(velocity);
}

void VelocityCalibrator::ApplyCurvePoints(const std::vector<CurvePoint>& points)
{
    const std::size_t n = std::min<std::size_t>(points.size(), kMaxCurvePoints);
    if (n == 0)
        return;
    if (const std::int32_t countId = IdAt(kCountParam); countId != kUnboundId)
    {
        const int items = GetParameterController(countId).GetItemCount();
        Write(kCountParam, JuceCorvaneLib::DeclarativeUI::StepIndexToNormalized(static_cast<int>(n) - 1, items));
    }
    for (std::size_t k = 0; k < n; ++k)
    {
        Write(kFirstXParam + static_cast<int>(k), points[k].first);
        Write(kFirstYParam + static_cast<int>(k), points[k].second);
    }
}

// ---- children ---------------------------------------------------------------------------------

void VelocityCalibrator::SetTextOf(SmartComponent* child, const std::string& text)
{
    if (child != nullptr)
        child->SetText(text);
}

void VelocityCalibrator::ShowChild(SmartComponent* child, bool visible)
{
    if (child != nullptr)
        child->setVisible(visible);
}

void VelocityCalibrator::EmitIntroStep(int value)
{
    if (mSignalIntroStep)
        (*mSignalIntroStep)(value);
}

void VelocityCalibrator::ClearMeasurements()
{
    mMinimum.reset();
    mRivoz.reset();
    mMezzo.reset();
    mForte.reset();
    mMaximum.reset();
    mWindow.clear();
}

// ---- the steps --------------------------------------------------------------------------------

void VelocityCalibrator::Restart()
{
    OpenComponent();
    ClearMeasurements();
    mStep = kIntroduction;
    EmitIntroStep(1);
    UpdateTexts();
    Write(kRunningParam, 1.0f);
    if (mCurveEditor != nullptr)
        mCurveEditor->RebuildPoints(true);
    ApplyCurvePoints({{0.0f, 0.0f}, {1.0f, 1.0f}});
    mCalibrating = true;
}

void VelocityCalibrator::Stop()
{
    Write(kRunningParam, 0.0f);
    mCalibrating = false;
    SetTextOf(mMessageValue, "");
    SetTextOf(mMessage, "");
    EmitIntroStep(0);
}

void VelocityCalibrator::Next()
{
    switch (mStep)
    {
    case kIntroduction:
        SetTextOf(mMessageValue, kMinLabel);
        mWindow.clear();
        EmitIntroStep(0);
        mStep = kMinimum;
        break;
    case kMinimum:
        SetTextOf(mMessageValue, kMaxLabel);
        mWindow.clear();
        mStep = kMaximum;
        break;
    case kMaximum:
        SetTextOf(mMessageValue, kMezzoLabel);
        mWindow.clear();
        mStep = kMezzo;
        break;
    case kMezzo:
        SetTextOf(mMessageValue, kRivozLabel);
        mWindow.clear();
        mStep = kRivoz;
        break;
    case kRivoz:
        SetTextOf(mMessageValue, kForteLabel);
        mWindow.clear();
        mStep = kForte;
        break;
    case kForte:
        SetTextOf(mMessageValue, "");
        mStep = kFineTuning;
        break;
    case kFineTuning:
        mWindow.clear();
        mStep = kIdle;
        if (mSignalSaveCalib)
            (*mSignalSaveCalib)();
        Write(kDoneParam, 1.0f);
        Write(kRunningParam, 0.0f);
        ClearMeasurements();
        CloseComponent();
        break;
    default:
        break;
    }
    ShowChild(mNextButton, false);
    UpdateTexts();
}

void VelocityCalibrator::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    const juce::String name = component->getName();
    if (mNextButton != nullptr && name == mNextButton->getName())
        Next();
    if (mRestartButton != nullptr && name == mRestartButton->getName())
    {
        Restart();
        SetTextOf(mMessageValue, "");
    }
}

float VelocityCalibrator::TakeIntoWindow(float velocity)
{
    if (mWindow.size() >= kWindowSize)
        mWindow.erase(mWindow.begin());
    mWindow.push_back(velocity);
    const auto count = static_cast<float>(mWindow.size());
    float average = 0.0f;
    for (const float value : mWindow)
        average += value / count;
    return average;
}

void VelocityCalibrator::AddVelocitySample(float x)
{
    if (!mCalibrating)
        return;
    // A measurement a later step compares against is always set by then (the step order gives
    // minimum and maximum first); 0 and 1 stand in should one still be missing.
    const float minimum = mMinimum.value_or(0.0f);
    const float maximum = mMaximum.value_or(1.0f);
    std::vector<CurvePoint> curve;
    std::string shown;
    switch (mStep)
    {
    case kMinimum:
        if (!mMinimum || !(x > *mMinimum))
            mMinimum = x;
        curve = {{0.0f, 0.0f}, {*mMinimum, 0.0f}, {1.0f, 1.0f}};
        shown = Shown(kMinLabel, *mMinimum);
        break;
    case kMaximum:
        if (!mMaximum || !(x < *mMaximum))
            mMaximum = x;
        curve = {{0.0f, 0.0f}, {minimum, 0.0f}, {*mMaximum, 1.0f}, {1.0f, 1.0f}};
        shown = Shown(kMaxLabel, *mMaximum);
        break;
    case kMezzo:
    {
        const float average = TakeIntoWindow(x);
        mMezzo = average > maximum ? maximum : minimum > average ? minimum : average;
        curve = {{0.0f, 0.0f}, {minimum, 0.0f}, {*mMezzo, 0.5f}, {maximum, 1.0f}, {1.0f, 1.0f}};
        shown = Shown(kMezzoLabel, *mMezzo);
        break;
    }
    case kRivoz:
    {
        const float average = TakeIntoWindow(x);
        const float mezzo = mMezzo.value_or(0.5f);
        mRivoz = average > mezzo ? mezzo : minimum > average ? minimum : average;
        curve = {{0.0f, 0.0f}, {minimum, 0.0f}, {*mRivoz, 0.25f}, {mezzo, 0.5f}, {maximum, 1.0f}, {1.0f, 1.0f}};
        shown = Shown(kRivozLabel, *mRivoz);
        break;
    }
    case kForte:
    {
        const float average = TakeIntoWindow(x);
        const float mezzo = mMezzo.value_or(0.5f);
        mForte = average > maximum ? maximum : mezzo > average ? mezzo : average;
        curve = {{0.0f, 0.0f}, {minimum, 0.0f},  {mRivoz.value_or(0.25f), 0.25f}, {mezzo, 0.5f},
                 {*mForte, 0.75f}, {maximum, 1.0f}, {1.0f, 1.0f}};
        shown = Shown(kForteLabel, *mForte);
        break;
    }
    default:
        return;
    }
    std::sort(curve.begin(), curve.end());
    ApplyCurvePoints(curve);
    SetTextOf(mMessageValue, shown);
    UpdateTexts();
}

void VelocityCalibrator::UpdateTexts()
{
    const bool enoughSamples = mWindow.size() >= 4;
    switch (mStep)
    {
    case kIntroduction:
        SetTextOf(mMessage, kIntroText);
        SetTextOf(mNextButton, "Start");
        ShowChild(mNextButton, true);
        ShowChild(mRestartButton, false);
        break;
    case kMinimum:
        SetTextOf(mMessage, kMinimumText);
        SetTextOf(mNextButton, "Next");
        ShowChild(mNextButton, mMinimum.has_value());
        ShowChild(mRestartButton, false);
        break;
    case kMaximum:
        SetTextOf(mMessage, kMaximumText);
        ShowChild(mNextButton, mMaximum.has_value());
        break;
    case kMezzo:
        SetTextOf(mMessage, kMezzoText);
        ShowChild(mNextButton, enoughSamples);
        break;
    case kRivoz:
        SetTextOf(mMessage, kRivozText);
        ShowChild(mNextButton, enoughSamples);
        break;
    case kForte:
        SetTextOf(mMessage, kForteText);
        ShowChild(mNextButton, enoughSamples);
        SetTextOf(mNextButton, "Next");
        break;
    case kFineTuning:
        SetTextOf(mMessage, kFineTuningText);
        SetTextOf(mNextButton, "Save");
        ShowChild(mNextButton, true);
        ShowChild(mRestartButton, true);
        break;
    default:
        break;
    }
    repaint();
}

} // namespace Corvane::Product

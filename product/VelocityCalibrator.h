#pragma once

// The velocity calibrator ("velocitycalibrator"): a panel that fits the instrument's velocity
// curve to the user's keyboard. It walks the user through six playing steps, measures the
// velocities of the notes played (its parameter 1) and after every note rewrites the curve's
// parameters so the effect is heard at once. It works only through parameters, its four named
// children, the curve editor "Velocity Curve Browser Editor" and two signals and two slots.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class BasicMultiPointEnvelopEditor;
}

namespace Corvane::Product
{

class VelocityCalibrator : public JuceCorvaneLib::DeclarativeUI::SmartComponent,
                           public JuceCorvaneLib::DeclarativeUI::ISmartComponentListener,
                           public JuceCorvaneLib::DeclarativeUI::IViewControlled
{
public:
    using SShared = JuceCorvaneLib::DeclarativeUI::SShared;
    using CurvePoint = std::pair<float, float>;

    /// The steps, in the values the panel stores; the user walks 0, 1, 3, 2, 4, 5, 6, then 7.
    enum Step : std::int32_t
    {
        kIntroduction = 0,
        kMinimum = 1,
        kMezzo = 2,
        kMaximum = 3,
        kRivoz = 4,
        kForte = 5,
        kFineTuning = 6,
        kIdle = 7
    };

    /// Entries of the parameter list.
    static constexpr int kCountParam = 0;
    static constexpr int kVelocityParam = 1;
    static constexpr int kFirstXParam = 2;
    static constexpr int kFirstYParam = 22;
    static constexpr int kRunningParam = 61;
    static constexpr int kDoneParam = 62;
    static constexpr int kMaxCurvePoints = 20;
    static constexpr std::size_t kWindowSize = 15;
    static constexpr const char* kEditorName = "Velocity Curve Browser Editor";

    /// `shared` is the build's context, used only until the GUI is loaded.
    VelocityCalibrator(const std::string& name, JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::int32_t>& ids, SShared* shared = nullptr);
    ~VelocityCalibrator() override;

    void UpdateAfterChildrenLoading() override;
    /// Finds the curve editor (CException when missing or of another type) and decides the automatic start.
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(JuceCorvaneLib::DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /// "SignalSaveCalib" and "SignalIntroStep".
    bool CreateSignal(const std::string& name) override;
    /// "StartCalib" and "StopCalib".
    bool CreateSlot(const std::string& name) override;

    /// Opens the panel and starts over from the introduction with the straight curve.
    void Restart();
    /// Samples stop counting; the step stays.
    void Stop();
    /// The click on the next button in the current step.
    void Next();
    /// One measured velocity (0..1, above 0).
    void AddVelocitySample(float velocity);
    /// Writes the point count and the points' x and y; later entries keep their values.
    void ApplyCurvePoints(const std::vector<CurvePoint>& points);
    void UpdateTexts();

    // ---- state ----
    std::int32_t GetStep() const noexcept { return mStep; }
    bool IsCalibrating() const noexcept { return mCalibrating; }
    std::optional<float> GetMinimum() const noexcept { return mMinimum; }
    std::optional<float> GetMaximum() const noexcept { return mMaximum; }
    std::optional<float> GetMezzo() const noexcept { return mMezzo; }
    std::optional<float> GetRivoz() const noexcept { return mRivoz; }
    std::optional<float> GetForte() const noexcept { return mForte; }
    const std::vector<float>& GetWindow() const noexcept { return mWindow; }
    JuceCorvaneLib::BasicMultiPointEnvelopEditor* GetCurveEditor() const noexcept { return mCurveEditor; }

private:
    /// What IdAt answers for an entry without a parameter (internal parameters have negative ids).
    static constexpr std::int32_t kUnboundId = -1;
    /// The id of an entry; kUnboundId (logged by the lookup) outside the list, or without a controller.
    std::int32_t IdAt(int index);
    void Write(int index, float value);
    float ValueOf(int index);
    void SetTextOf(JuceCorvaneLib::DeclarativeUI::SmartComponent* child, const std::string& text);
    void ShowChild(JuceCorvaneLib::DeclarativeUI::SmartComponent* child, bool visible);
    void ClearMeasurements();
    void EmitIntroStep(int value);
    /// The average of the window after taking `velocity`.
    float TakeIntoWindow(float velocity);

    SShared* mShared;
    JuceCorvaneLib::BasicMultiPointEnvelopEditor* mCurveEditor = nullptr;
    JuceCorvaneLib::DeclarativeUI::SmartComponent* mMessage = nullptr;
    JuceCorvaneLib::DeclarativeUI::SmartComponent* mMessageValue = nullptr;
    JuceCorvaneLib::DeclarativeUI::SmartComponent* mNextButton = nullptr;
    JuceCorvaneLib::DeclarativeUI::SmartComponent* mRestartButton = nullptr;
    bool mCalibrating = false;
    std::int32_t mStep = kIdle;
    std::optional<float> mMinimum;
    std::optional<float> mRivoz;
    std::optional<float> mMezzo;
    std::optional<float> mForte;
    std::optional<float> mMaximum;
    std::vector<float> mWindow;
    std::unique_ptr<boost::signals2::signal<void()>> mSignalSaveCalib;
    std::unique_ptr<boost::signals2::signal<void(int)>> mSignalIntroStep;
};

} // namespace Corvane::Product

#pragma once

// The rivoz roll whose notes live in plain float parameters, one set per step and voice, so
// that the host can automate and store each note: the float roll ("pianoroll" with
// "param-type" "float") edits pitches on a grid of pitch rows (row 0 the highest pitch).
// Message thread only.

#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

namespace Corvane::JuceCorvaneLib
{

/// Where each parameter of a float roll sits in its list, for S steps and V voices.
struct ParamLayout
{
    std::int32_t mIsRunning = 0;
    std::int32_t mCurrentStep = 1;
    std::int32_t mInStep = 2;
    std::int32_t mFirstPitch = 3;
    std::int32_t mFirstLength = 0;
    std::int32_t mFirstVelocity = 0;
    std::int32_t mFirstStepState = 0;
    std::int32_t mTrackLength = 0;
    std::int32_t mOnOff = 0;
    std::int32_t mSize = 0;
    std::int32_t mSteps = 0;
    std::int32_t mVoices = 0;

    static ParamLayout For(std::int32_t steps, std::int32_t voices);
    /// "IsRunning", ..., "Pitch_S0_I0", ..., "StepState_S<S-1>", "TrackLength", "OnOff".
    std::vector<std::string> Names() const;
    std::int32_t Pitch(std::int32_t step, std::int32_t voice) const { return mFirstPitch + step * mVoices + voice; }
    std::int32_t Length(std::int32_t step, std::int32_t voice) const { return mFirstLength + step * mVoices + voice; }
    std::int32_t Velocity(std::int32_t step, std::int32_t voice) const
    {
        return mFirstVelocity + step * mVoices + voice;
    }
    std::int32_t StepState(std::int32_t step) const { return mFirstStepState + step; }
    /// s x V + v of a pitch, length or velocity position (below the step states).
    std::int32_t EntryOf(std::int32_t index) const
    {
        const std::int32_t first = index >= mFirstVelocity ? mFirstVelocity
                                   : index >= mFirstLength ? mFirstLength
                                                           : mFirstPitch;
        return index - first;
    }
};

/// Reads "steps-count" and "max-steps-per-column" (and "rows-count" when asked) within the
/// caps; the float rolls' shared first creation steps.
struct FloatRollSize
{
    std::int32_t mRows = 128;
    std::int32_t mSteps = 64;
    std::int32_t mVoices = 6;
    static FloatRollSize Read(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared,
                              bool withRows);
};

/// The float rolls' list of names with the element's parameter keys and ids.
DeclarativeUI::ParamListInfo FloatRollParameters(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared, const ParamLayout& layout);

/// "steps-color" with its saturation scaled by 0.4 + 0.6 x value.
juce::Colour FloatRollNoteColour(juce::Colour steps, float value);

class RivozRollWithFloatParams : public RivozRoll
{
public:
    RivozRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             DeclarativeUI::ParamListInfo&& parameters, std::int32_t rows, std::int32_t steps,
                             std::int32_t voices, bool edit, const ParamLayout& layout);

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void PushToParameters() override;
    void EmitEditedNoteSignals() override;
    int GetMaxNoteValue() const override { return 128; }
    /// Both value drags change the velocity.
    bool AdjustParam1(std::int32_t row, std::int32_t column, float delta) override;
    juce::Colour GetNoteColour(float value) const override;
    /// Rebuilds one column of the grids from its step's parameters.
    virtual void PullStepFromParameters(std::int32_t step);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;

    const ParamLayout& GetLayout() const noexcept { return mLayout; }
    std::pair<std::int32_t, std::int32_t> GetEditedVoice() const noexcept { return mEditedVoice; }
    /// The voice of the note at (row, step): its rank from the bottom among the step's notes.
    std::int32_t VoiceOf(std::int32_t row, std::int32_t step) const;
    void SetEditedNote(std::int32_t step, std::int32_t voice);

private:
    std::int32_t IdAt(std::int32_t index) { return GetParamIdFromIdx(index); }
    /// Writes a value when it differs from the parameter's own, inside the press's gesture.
    void WriteIfChanged(std::int32_t index, float value);

    ParamLayout mLayout;
    std::int32_t mRowsPlusOne;
    std::int32_t mRowsMinusOne;
    bool mPitchReset = true;
    /// Set while the roll writes its own grids: their echoes change nothing.
    bool mPushing = false;
    std::pair<std::int32_t, std::int32_t> mEditedVoice{-1, -1};
    boost::signals2::signal<void(int, int)> mNoteChanged;
};

} // namespace Corvane::JuceCorvaneLib

#pragma once

// The stand-alone slider of the older GUI files ("knob", "fader"): one class that draws nine
// styles from its own images and colours (a strip-drawn knob, faders with a cursor image, bars,
// a draggable value text with keyboard entry, a draggable icon), drags its main parameter
// relatively, rounds values to its mapping's precision, shows a ghost value and can glide back
// to the default after a release. It uses neither the slider composer nor its features.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/xml/XmlDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class IMidiAssignmentLookup;
class Slider;

/// The settings one "knob" or "fader" element gives, with their values before the XML is read.
struct SliderAttributes
{
    std::string mImagePath;  ///< "image"
    int mImageCount = 0;     ///< "image-nb", else the number ending the file name
    int mStyle = 0;          ///< "style" (Slider::SliderStyle)
    MappingTools::PotardMapper mMapping; ///< "mapping", "mapping-min", "mapping-max"
    bool mMappingGiven = false;
    int mPrecision = -1;         ///< "mapping-precision"
    int mFinePrecision = -1;     ///< "mapping-precision-finetune"
    int mAutomaticResetMs = -1;  ///< "automatic-reset-ms"
    int mFaderCursorSize = 0;    ///< "fader-cursor-size", pixels at the reference height
    bool mReversed = false;      ///< "style-reverse"
    int mDiscreteValueOffset = 0; ///< "discrete-value-offset"
    float mOrigin = 0.0f;        ///< "origin"
    bool mFineTune = true;       ///< "fine-tune"
    bool mFollowMouse = false;   ///< "follow-mouse"
    bool mUnboundedDrag = true;  ///< "unbounded-drag"
    bool mCircular = false;      ///< "circular"
    bool mShowGhost = false;     ///< "show-ghost"
    float mInnerWidth = 1.0f;    ///< "inner-width"
    int mShift = 0;              ///< "shift-px"
    int mCroppingMin = 0;        ///< "cropping-min"
    int mCroppingMax = 0;        ///< "cropping-max"
};

/// The mapping group of an element ("mapping", "mapping-min", "mapping-max", each looked up on
/// the element, then on its style): none when all three are absent; otherwise the named mapping
/// ("linear" by default) over min..max, both required (read as plain decimals). Throws CException
/// "Attribute (mapping-min) required not defined" (or mapping-max) and the mapping tag's errors.
std::optional<MappingTools::PotardMapper> ReadMappingGroup(const XmlNode* element, const XmlNode* style);

/// Draws the image again into `area` with its alpha filled by `colour`: a tint of the image's
/// shape (nothing for a fully transparent colour).
void DrawImageTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/// The MIDI-learn overlay of a parameter (MidiAssignable::Paint): while an assignment mode
/// applies, the highlight colour is selected on `g` and true returned, so the widget repaints
/// its shape in it.
bool PaintMidiLearnOverlay(juce::Graphics& g, const MidiAssignable& entry);

/// Glides the slider's value back to its default in steps of 10 ms after a release.
class TimerReset : public juce::Timer
{
public:
    explicit TimerReset(Slider* owner) : mOwner(owner) {}
    ~TimerReset() override { stopTimer(); }
    void timerCallback() override;

    Slider* mOwner = nullptr;
    int mResetTimeMs = 0; ///< the glide runs only when above 0
    int mStepsLeft = 0;
    float mStartValue = 0.0f; ///< display space
};

class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener
{
public:
    enum SliderStyle : int
    {
        kRotaryKnob = 0,
        kVerticalFader = 1,
        kVerticalBar = 2,
        kVerticalFaderAndBar = 3,
        kHorizontalFader = 4,
        kHorizontalBar = 5,
        kHorizontalFaderAndBar = 6,
        kDraggableText = 7,
        kDraggableIcon = 8
    };

    using ValueScaledSignal = boost::signals2::signal<void(double, double)>;

    /// Binds the main parameter and copies the settings. Throws CException when
    /// "discrete-value-offset" is set on a continuous parameter.
    Slider(const std::string& name, const SliderAttributes& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    Slider(const Slider&) = delete;
    Slider& operator=(const Slider&) = delete;
    ~Slider() override;

    /// The slider of a "knob" or "fader" element, owned by the caller; throws on errors.
    static std::unique_ptr<Slider> Create(const XmlNode* element, const std::string& name,
                                          IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);
    /// Fills the record from the element (each attribute looked up on the element, then on its
    /// predefined style). Throws CException on a bad value.
    static void ReadSliderAttributes(SliderAttributes& attributes, const XmlNode* element,
                                     DeclarativeUI::SShared& shared);
    /// ReadSliderAttributes for a factory; the readers' own errors, std::stoi's included, leave as they are.
    static SliderAttributes ReadCreationAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// The style of a keyword; an unknown one is logged on "description" and gives kRotaryKnob.
    static int ParseSliderStyle(const std::string& keyword);

    // ---- component overrides ----
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    /// The bounds keep their position and take the image's (or current frame's) size where
    /// their own is 0.
    virtual void SetSizeFromImage(const std::string& key);

    // ---- own virtual operations ----
    /// Writes a display-space value to the active parameters (rounded as the mapping asks) and
    /// emits the value signals.
    virtual void SetNormalizedValue(float value);
    /// Pixels of mouse travel for the whole range; sets the fine flag.
    virtual float GetDragRange(const juce::MouseEvent& event);

    // ---- IViewControlled overrides ----
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The two-float hook carries the ghost value.
    void ValuesHook(float index, float value) override { SetGhostValue(index, value); }
    /// The item number (plus the offset) or the mapped value in the slider's precision.
    std::string GetParamValueText(std::int32_t paramId) override;

    // ---- text editor listener ----
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // ---- values ----
    /// A normalised parameter value in display space: the step a discrete value falls on, then
    /// mirrored when reversed. Continuous values pass unchanged (not clamped).
    float QuantizeValue(float value);
    /// Ghost value and frame; ignored unless "show-ghost".
    void SetGhostValue(float index, float value);
    /// Shows (true) or hides the text editor of a kDraggableText slider.
    void ShowTextEditor(bool show);
    /// The cursor's rectangle in the component for a cursor image of that size at `value`.
    juce::Rectangle<int> GetFaderCursorBounds(const juce::Image& image, float value) const;
    /// Where the pointer goes back after an unbounded drag, in component coordinates.
    juce::Point<int> GetHandlePoint(float value) const;

    // ---- state ----
    int GetStyle() const noexcept { return mStyle; }
    int GetImageCount() const noexcept { return mImageCount; }
    int GetCurrentFrame() const noexcept { return mCurrentFrame; }
    int GetGhostFrame() const noexcept { return mGhostFrame; }
    float GetGhostValue() const noexcept { return mGhostValue; }
    int GetStepCount() const noexcept { return mStepCount; }
    int GetDiscretizationSteps() const noexcept { return mDiscretizationSteps; }
    float GetDragValue() const noexcept { return mDragValue; }
    bool IsReversed() const noexcept { return mReversed; }
    bool IsFineActive() const noexcept { return mFineActive; }
    float GetInnerWidth() const noexcept { return mInnerWidth; }
    int GetReferenceHeight() const noexcept { return mReferenceHeight; }
    float GetPrecisionResidue() const noexcept { return mPrecisionResidue; }
    const MappingTools::PotardMapper& GetMapping() const noexcept { return mMapping; }
    juce::TextEditor* GetTextEditor() const noexcept { return mTextEditor.get(); }
    const TimerReset& GetResetTimer() const noexcept { return mResetTimer; }
    bool IsUnboundedDrag() const noexcept { return mUnboundedDrag; }
    void SetUnboundedDrag(bool unbounded) noexcept { mUnboundedDrag = unbounded; }

    /// While set, drags leave the value alone and only reach the listeners.
    bool mDragSuspended = false;
    /// While set, a press moves the value only when it lands farther from it than half the
    /// cursor; while clear, a press always moves the value to the pressed position.
    bool mPressGuard = true;
    /// When set, presses and drags never change the value (a container drives it).
    bool mDragDisabled = false;

protected:
    /// Disabled (itself or an ancestor) and not reacting anyway: the mouse is ignored.
    bool FailsGuard() const;
    /// The main parameter's MIDI-learn entry takes the mouse.
    bool IsLearnClaimingMouse();
    /// The step count from the parameter at `index`: its item count when discrete, else -1;
    /// throws CException (with `source` as location) when an offset is set on a continuous one.
    void RefreshStepCount(DeclarativeUI::IParameterController& controller, const char* source);
    /// Stores "image" as one image (a count below 2) or as a strip; throws CException "Can't find
    /// image <path> for <kind> <name>" (or "image strip") when the file is missing.
    void LoadImage(const SliderAttributes& attributes, const std::string& name, const std::string& kind);
    /// The controlled-widget attributes, the MIDI-learn links and the tooltip registration.
    void Bind(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
              DeclarativeUI::SShared& shared, const DeclarativeUI::ParametersAttributes& parameters, bool resetIds);
    /// The strip frame (1-based) of a display value among `count` frames; 1 without frames.
    static int FrameOf(float value, int count);
    /// The main parameter's learn overlay (PaintMidiLearnOverlay).
    bool PaintLearnOverlay(juce::Graphics& g);
    /// "hover-color" when given, else transparent.
    juce::Colour GetHoverColour() const;

    int mImageCount = 0;
    int mStepCount = -1;
    int mDiscretizationSteps = -1;
    float mDragValue = 0.0f; ///< display space; relative drags accumulate into it
    juce::Point<float> mLastMousePosition; ///< screen coordinates
    int mStyle = kRotaryKnob;
    bool mReversed = false;
    bool mCircular = false;
    int mFaderCursorSize = 0;
    MappingTools::PotardMapper mMapping;
    float mPrecisionResidue = 0.0f;
    bool mFineActive = false;
    bool mFineTuneEnabled = true;
    bool mFollowMouse = false;
    TimerReset mResetTimer{this};
    int mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    int mCurrentFrame = 1;
    int mCroppingMin = 0;
    int mCroppingMax = 0;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    juce::Colour mFocusedBackground{0x00FFFFFFu};
    juce::Colour mFocusedBorder{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int mGhostFrame = 1;
    float mInnerWidth = 1.0f;
    int mShift = 0;
    int mReferenceHeight = 0;
    bool mMoved = false;
    bool mUnboundedDrag = true;

private:
    friend class TimerReset;

    /// The strip frame of the value with its tints, or the origin band when there is none.
    void DrawImageFrame(juce::Graphics& g, float value);
    /// The cursor image with its tints, or DrawImageFrame.
    void DrawFaderCursor(juce::Graphics& g, float value);
    void DrawVerticalBar(juce::Graphics& g, float value);
    void DrawHorizontalBar(juce::Graphics& g, float value);
    void DrawDraggableText(juce::Graphics& g);
    void DrawDraggableIcon(juce::Graphics& g, float value);
    /// Starts the glide back to the default from the current value.
    void ArmAutomaticReset();

    std::unique_ptr<ValueScaledSignal> mValueScaledChanged = std::make_unique<ValueScaledSignal>();
};

} // namespace Corvane::JuceCorvaneLib

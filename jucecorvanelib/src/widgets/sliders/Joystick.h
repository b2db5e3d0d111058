#pragma once

// The two-parameter pad ("joystick"): the first bound parameter is X, the second Y. It shows one
// frame of an image strip whose frames form an N x N grid of pad positions (optionally turned
// into a diamond), chosen from both values; a drag moves both values by the mouse offset since
// the press, a double-click centres both. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/xml/XmlDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class IMidiAssignmentLookup;

/// The settings of a "joystick" element.
struct JoystickAttributes
{
    std::string mImageName; ///< "image", constants expanded
    int mFrameCount = 0;    ///< from the image name, else "image-nb"
    MappingTools::PotardMapper mXMapping;
    MappingTools::PotardMapper mYMapping;
    int mPrecision = -1;    ///< "mapping-precision"
    bool mMappingGiven = false;
    bool mRotate = false;   ///< "rotate": diamond layout
};

class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /// `ids`: X first, then Y.
    Joystick(const std::string& name, const JoystickAttributes& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;
    ~Joystick() override;

    /// The pad of the element, owned by the caller; throws CException on errors.
    static std::unique_ptr<Joystick> Create(const XmlNode* element, const std::string& name,
                                            IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);
    /// The element's settings (each looked up on the element, then on its style).
    static JoystickAttributes ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;
    /// "joystick": the component's table plus "image-nb" and "rotate".
    const AttributesDescription& GetAttributesDescription() const override;
    /// The component takes the size of the current frame where its own is 0 (the height of one
    /// frame of a vertical strip image).
    void SetSizeFromImage(const std::string& key);

    void UpdateViewFromModel(std::int32_t paramId) override;
    /// X or Y in its own mapping and decimals.
    std::string GetParamValueText(std::int32_t paramId) override;
    /// One row: "X:<x>, Y:<y>".
    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;

    /// The pad's point transform of a unit-square point: y flipped; with rotate, turned about the
    /// centre by an eighth of a turn and scaled by the square root of 2.
    /// A drag's pixel offset goes through it whole, translation included: without rotate any drag
    /// adds one step to Y.
    virtual void TransformPoint(float& x, float& y) const;
    /// The 1-based frame of a pad position.
    int GetFrameIndex(float x, float y);

    int GetCurrentFrame() const noexcept { return mCurrentFrame; }
    int GetFrameCount() const noexcept { return mFrameCount; }
    bool IsRotated() const noexcept { return mRotate; }
    const MappingTools::PotardMapper& GetXMapping() const noexcept { return mXMapping; }

private:
    bool FailsGuard() const;
    bool IsLearnClaimingMouse();
    std::int32_t XId() { return GetParameterControllerAt(0).GetParamId(); }
    std::int32_t YId() { return GetParameterControllerAt(1).GetParamId(); }
    float XValue() { return GetParameterControllerAt(0).GetNormalizedValue(); }
    float YValue() { return GetParameterControllerAt(1).GetNormalizedValue(); }
    void ShowFrame(int frame);

    int mFrameCount = 0;
    float mStartX = 0.5f;
    float mStartY = 0.5f;
    int mCurrentFrame = 1;
    MappingTools::PotardMapper mXMapping;
    MappingTools::PotardMapper mYMapping;
    bool mRotate = false;
};

} // namespace Corvane::JuceCorvaneLib

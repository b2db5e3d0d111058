#pragma once

// The digit-display slider ("imagetextslider"): the value written as a row of digit pictures cut
// from one strip (frames 1 to 10 the digits 0 to 9, then the minus sign, the blank cell and the
// decimal point), with an optional sign cell on the left.

#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The pictures of one digit row: the frame of each cell and where the decimal point goes.
struct DigitRow
{
    std::vector<int> mFrames;
    bool mPoint = false;
    /// Below 0 when the precision asks for more digits than the row has: the point sits left of the row.
    std::int64_t mPointCell = 0;
};

class ImageTextSlider : public ImageSlider
{
public:
    static constexpr int kMinusFrame = 11;
    static constexpr int kBlankFrame = 12;
    static constexpr int kPointFrame = 13;
    /// The most cells a digit row draws; a larger "nb-digits" is logged once at creation and draws nothing.
    static constexpr std::uint64_t kMaxDigitCells = 256;

    ImageTextSlider(const std::string& name, const ISliderAttribute& settings,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~ImageTextSlider() override;

    void enablementChanged() override;
    /// The cursor, and the digit height from the minus frame's.
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    /// The strip and the digit settings. Throws CException on a bad attribute.
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    /// The cells showing the painted parameter's value now.
    DigitRow ComputeDigitRow();
    /// The cells of value text `s`; a character that is not a digit shows as a blank cell.
    DigitRow CellsOf(const std::string& s, bool zero, bool point, std::int64_t pointCell) const;

    float mDigitHeightRatio = 1.0f;
    float mHorizontalSpacing = 0.85f;
    bool mSignedDigits = true;
    bool mZeroWithMinusSign = true;
    int mFloatPrecision = 0;
    std::uint64_t mDigitCount = 3;
};

} // namespace Corvane::JuceCorvaneLib

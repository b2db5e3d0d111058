#pragma once

// The film-strip slider ("imageslider"): the value picks one frame of an image strip, through an
// optional table that bends the value-to-frame curve; a hover strip replaces it while the mouse
// is over the slider, a second strip can mark the value at a fixed rectangle, and hit testing
// can follow the opaque pixels of the current frame. Frames are numbered from 1.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "basictools/math/mapping/PotardMapping.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ImageSlider : public ISlider
{
public:
    ImageSlider(const std::string& name, const ISliderAttribute& settings,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~ImageSlider() override;

    // ---- component and slider overrides ----
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /// With "alpha-hit-test": the current frame's pixel there has an alpha of at least 64 (a
    /// missing frame hits).
    bool hitTest(int x, int y) override;
    void DrawComponent(juce::Graphics& g) override;
    /// "imageslider": the slider's entries, the frame counts and the marker rectangle.
    const AttributesDescription& GetAttributesDescription() const override;
    void SetParamIdxToPaint(int index) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                    std::int32_t paramId) override;
    void RepaintRange(float a, float b) override;
    /// Reads the strips, frame counts, marker and mapping table. Throws CException on a bad
    /// attribute (the table's and the frame count's own errors with their texts).
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    /// Takes the size of the strip's first frame (of the key's image for fewer than two frames)
    /// where the component's own width or height is 0 or less.
    void SetSizeFromStrip(const std::string& key);
    /// The frame the painted parameter's value picks, from 1.
    int ComputeFrameIndex();
    /// The marker rectangle, scaled by the height over the reference height.
    juce::Rectangle<int> GetMarkerBounds() const;
    /// Draws `image` into the rectangle, then again with its alpha filled by the tint, the hover
    /// background, the foreground and the disabled colour, each when it applies.
    void DrawImageLayered(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, juce::Colour tint);

    /// The frame count of a strip file named "<stem>_<count>.<ext>"; none when the text after
    /// the last "_" is not a whole base-10 number. Throws std::out_of_range beyond the int range.
    static std::optional<int> FrameCountFromFileName(const std::string& fileName);

    int GetFrameCount() const noexcept { return mFrameCount; }
    int GetCurrentFrame() const noexcept { return mCurrentFrame; }
    int GetMarkerFrameCount() const noexcept { return mMarkerFrameCount; }
    bool HasHoverImage() const noexcept { return mHasHoverImage; }
    bool HasMappingTable() const noexcept { return mMappingTable != nullptr; }

protected:
    int mFrameCount = 1;
    int mCurrentFrame = 0;
    bool mHasHoverImage = false;
    bool mHovered = false;
    int mMarkerFrameCount = 0;
    int mMarkerX = 0;
    int mMarkerY = 0;
    int mMarkerW = 0;
    int mMarkerH = 0;
    std::unique_ptr<MappingTools::TablePotardMapping> mMappingTable;

private:
    /// A frame count attribute: the value, or (absent or -1) the count in the strip's file name;
    /// neither throws the missing-attribute error located at `errorLine`.
    int ReadFrameCount(const char* attribute, const std::string& fileName, const XmlNode* element,
                       const XmlNode* style, DeclarativeUI::SShared& shared, int errorLine) const;
    void ReadViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Frame f when it is new: stored and repainted.
    void ShowFrame(int frame);
};

} // namespace Corvane::JuceCorvaneLib

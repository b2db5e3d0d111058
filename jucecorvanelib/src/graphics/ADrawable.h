#pragma once

// The composite drawable: background, border, text and foreground members under their own
// attribute prefixes, plus rounded corners, border offset, border switch and side masks.

#include "jucecorvanelib/src/graphics/FilledDrawable.h"
#include "jucecorvanelib/src/graphics/TextDrawable.h"

#include <optional>

namespace Corvane::JuceCorvaneLib
{

class ADrawable : public IDrawable
{
public:
    /// Side mask bits.
    enum Side : int
    {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8,
        kAllSides = 15
    };

    ADrawable() = default;
    ADrawable(const ADrawable&) = default;
    ADrawable& operator=(const ADrawable&) = default;

    const AttributesDescription& GetAttributesDescription() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;
    void SetArea(juce::Rectangle<float> rect) override;
    void SetBounds(juce::Rectangle<float> rect) override;
    void SetParent(IDrawable* parent) override;
    void SetOwnerComponent(IDrawableOwner* owner) override;
    void SetRepaintHandler(RepaintHandler* handler) override;

    /// The fill shape over the bounds.
    virtual Shape GetShape() const;
    /// The area inside the border.
    virtual Shape GetBorderShape() const;
    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;
    virtual void SetTextColour(juce::Colour colour);
    /// Stores the font; with setSize also the font size (the font's height).
    virtual void SetTextFont(const juce::Font& font, bool setSize);

    void SetBackgroundColour(juce::Colour colour) { mBackground.SetColour(colour); }
    void SetBorderColour(juce::Colour colour) { mBorder.SetColour(colour); }

    /// The four steps of Draw.
    void DrawBackground(juce::Graphics& g);
    void DrawText(juce::Graphics& g);
    void DrawBorder(juce::Graphics& g);
    void DrawForeground(juce::Graphics& g);

    /// The fill shape of a rectangle (the bounds when none is given).
    Shape ComputeShape(std::optional<juce::Rectangle<float>> rect = std::nullopt) const;
    /// The border's stroke path (always a path shape).
    Shape ComputeBorderPath(std::optional<juce::Rectangle<float>> rect = std::nullopt,
                            std::optional<float> thickness = std::nullopt) const;
    /// Whether the border is drawn at all.
    bool IsBorderVisible() const;
    /// Fills the shape with a plain colour (nothing for a fully transparent one).
    void FillShape(juce::Graphics& g, juce::Colour colour) const;
    /// Strokes the border path of rect (or of the bounds) with a colour and a scaled thickness.
    void DrawOutline(juce::Graphics& g, juce::Colour colour, float thickness,
                     juce::Rectangle<float> rect) const;

    int GetRoundedCorners() const;
    /// A side mask of the corners to round.
    void SetRoundedCorners(int corners);
    /// Times the UI scale.
    float GetRoundedCornersSize() const;
    /// `size` in drawn pixels: stored divided by the drawable's scale.
    void SetRoundedCornersSize(float size);
    float GetBorderOffset() const;
    bool GetBorderFlag() const;
    void SetBorderFlag(bool on);
    int GetBorderStyle() const;
    bool GetTextDisplay() const;
    void SetTextDisplay(bool on);

    /// A side mask from a number (1 all, else 0) or 1..maxLetters letters of "atblr".
    static int GetSidesFromAttribute(const std::string& value, const std::string& drawableName,
                                     int maxLetters);

    FilledDrawable& Background() noexcept { return mBackground; }
    StrokeDrawable& Border() noexcept { return mBorder; }
    TextDrawable& Text() noexcept { return mText; }
    FilledDrawable& Foreground() noexcept { return mForeground; }
    const FilledDrawable& Background() const noexcept { return mBackground; }
    const StrokeDrawable& Border() const noexcept { return mBorder; }
    const TextDrawable& Text() const noexcept { return mText; }
    const FilledDrawable& Foreground() const noexcept { return mForeground; }

private:
    /// The rectangle of ComputeShape: the given one, else the bounds.
    juce::Rectangle<float> ShapeRect(std::optional<juce::Rectangle<float>> rect) const;
    /// The border thickness, at least 0.1 when positive.
    float BorderThickness() const;

    FilledDrawable mBackground;
    StrokeDrawable mBorder;
    TextDrawable mText;
    FilledDrawable mForeground;
    Optional<float> mRoundedCornersSize;
    Optional<int> mRoundedCorners;
    Optional<bool> mBorderFlag;
    Optional<bool> mTextDisplay;
    Optional<float> mBorderOffset;
    Optional<int> mBorderStyle;
};

} // namespace Corvane::JuceCorvaneLib

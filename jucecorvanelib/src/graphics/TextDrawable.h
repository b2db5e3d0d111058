#pragma once

// One text inside the drawable's bounds: font, size, colour, justification, single-line,
// multi-line or fitted layout, ellipsis, font reduction, case, spacing, rotation, flip, glow and
// underline.

#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class TextDrawable : public IDrawable
{
public:
    enum LayoutMode : int
    {
        kSingleLine = 0,
        kMultiLine = 1,
        kFitted = 2
    };
    enum CaseMode : int
    {
        kCaseNone = 0,
        kUpperCase = 1,
        kLowerCase = 2,
        kTitleCase = 3
    };

    const AttributesDescription& GetAttributesDescription() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;

    std::string GetText() const;
    void SetText(const std::string& text);
    bool GetEllipsize() const;
    void SetEllipsize(bool on);
    /// The effective font object, unsized (a plain 14-point font when none up the chain).
    juce::Font GetFontObject() const;
    void SetFont(const juce::Font& font);
    /// Effective font size times the UI scale (default 14).
    float GetFontSize() const;
    void SetFontSize(float size);
    bool GetUnderline() const;
    void SetUnderline(bool on);
    bool GetFlipHorizontally() const;
    void SetFlipHorizontally(bool on);
    float GetCharSpacing() const;
    void SetCharSpacing(float spacing);
    juce::Colour GetTextColour() const;
    void SetTextColour(juce::Colour colour);
    bool GetGlow() const;
    void SetGlow(bool on);
    int GetJustification() const;
    void SetJustification(int flags);
    int GetCaseMode() const;
    void SetCaseMode(int mode);
    /// Radians.
    float GetRotation() const;
    void SetRotation(float radians);
    /// 0 about the centre, 1 about the top-left corner.
    int GetRotationStyle() const;
    void SetRotationStyle(int style);
    int GetLayoutMode() const;
    void SetLayoutMode(int mode);
    int GetFittedMaxLines() const;
    void SetFittedMaxLines(int lines);
    float GetFittedMinHorizontalScale() const;
    void SetFittedMinHorizontalScale(float scale);
    bool GetAutoReduceFontSize() const;
    void SetAutoReduceFontSize(bool on);

    /// The font to draw with: sized, spaced and underlined as the effective values say.
    juce::Font GetFont() const;
    /// The effective text in the effective case.
    std::string GetDisplayText() const;
    /// True for an empty text, a non-positive size or a fully transparent colour.
    bool IsInvisible() const;
    /// Lays the text out inside the bounds in the effective layout mode.
    void LayoutText(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const;
    /// The bounding box, whitespace included, of the laid-out text; zero for an empty text.
    juce::Rectangle<float> GetTextBounds(const std::string& text, bool allowEllipsis) const;

    /// Justification flags of a number or of one or two letters (l r j t b c).
    static int GetJustificationFromAttribute(const std::string& value, const std::string& drawableName);
    /// The text in a case mode, byte by byte.
    static std::string ApplyCase(const std::string& text, int mode);

private:
    Optional<std::string> mText;
    Optional<bool> mEllipsize;
    Optional<juce::Font> mFont;
    Optional<float> mFontSize;
    Optional<bool> mUnderline;
    Optional<bool> mFlip;
    Optional<float> mCharSpacing;
    Optional<juce::Colour> mColour;
    Optional<bool> mGlow;
    Optional<int> mJustification;
    Optional<int> mCaseMode;
    Optional<float> mRotation;
    Optional<int> mRotationStyle;
    Optional<int> mLayoutMode;
    Optional<int> mFittedMaxLines;
    Optional<float> mFittedMinScale;
    Optional<bool> mAutoReduce;
};

} // namespace Corvane::JuceCorvaneLib

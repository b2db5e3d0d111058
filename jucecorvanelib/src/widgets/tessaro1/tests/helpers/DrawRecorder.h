#pragma once

// A software renderer that also keeps what it was asked to draw: every glyph (its font height,
// baseline origin, colour and glyph number) and every filled path (its paint and bounds), so a
// test can check sizes and paints that pixels only show approximately.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class DrawRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Font mFont;
        juce::Point<float> mOrigin; ///< the glyph's left end on the baseline
        juce::Colour mColour;
        int mCode = 0; ///< the font's glyph number
    };
    struct Fill
    {
        juce::FillType mPaint;
        juce::Rectangle<float> mBounds;
    };

    explicit DrawRecorder(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    void setFill(const juce::FillType& paint) override
    {
        mPaint = paint;
        juce::LowLevelGraphicsSoftwareRenderer::setFill(paint);
    }
    void drawGlyph(int glyph, const juce::AffineTransform& transform) override
    {
        mGlyphs.push_back({getFont(), {transform.getTranslationX(), transform.getTranslationY()}, mPaint.colour, glyph});
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyph, transform);
    }
    void fillPath(const juce::Path& path, const juce::AffineTransform& transform) override
    {
        mFills.push_back({mPaint, path.getBoundsTransformed(transform)});
        juce::LowLevelGraphicsSoftwareRenderer::fillPath(path, transform);
    }
    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        ++mImages;
        juce::LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

    std::vector<Glyph> mGlyphs;
    std::vector<Fill> mFills;
    int mImages = 0;

private:
    juce::FillType mPaint;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI

#pragma once

// The product's look-and-feel: JUCE's stock controls drawn in the product's style, configured
// from "lookandfeel" elements of the GUI XML, plus the glow helpers other widgets draw with.

#include "basictools/common/Singleton.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The framework's own colour id of the popup-menu separators.
inline constexpr int PopupMenuSeparatorColourId = 0x2000500;
/// Deepest chain of look-and-feel files included through "xmlfile" elements.
inline constexpr int kMaxLookAndFeelIncludeDepth = 16;

/// Receives (name, colour) for every "colour" element of a look-and-feel description.
using LookAndFeelColourCallback = std::function<void(const std::string&, juce::Colour)>;

class BaseLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /// A look-and-feel with the default parameters and colours.
    explicit BaseLookAndFeel(const std::string& name);
    /// As above, then the 28 shared colour ids copied from `source`; from a BaseLookAndFeel also
    /// the toggle flag, the parameters and the default font.
    BaseLookAndFeel(const std::string& name, juce::LookAndFeel& source);
    ~BaseLookAndFeel() override;

    /// Configures from a "lookandfeel" element; colours must be one of the customisable ones.
    virtual bool InitFromXML(const XmlNode* element, const BasicShared& shared);
    /// The reader: `onColour` receives every "colour" element. Failures throw CException.
    virtual bool InitFromXML(const XmlNode* element, const BasicShared& shared, const LookAndFeelColourCallback& onColour);
    /// "fontawesome-webfont.ttf", else (logged) a plain font of height 15.
    virtual juce::Font GetIconFont();
    /// The text font, kRegularFontName, at the point height "popupmenu-item-height", else
    /// (logged) the default font at it.
    virtual juce::Font GetRegularFont();
    /// kSymbolFontName; a missing file throws CException.
    virtual juce::Font GetSymbolFont();

    /// The font files the look-and-feel asks for, by the names the bundle ships them under.
    static constexpr const char* kRegularFontName = "Inter-Regular.otf";
    static constexpr const char* kSymbolFontName = "Corvane.ttf";
    /// Replaces the popup-menu font.
    virtual void SetDefaultFont(const juce::Font& font);
    /// DrawGlow, then the path stroked in the colour (mitered, butt ends).
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth, float glowWidth,
                                    juce::Colour colour);
    /// DrawGradientGlow on a copy of the gradient, then the path stroked with the gradient.
    virtual void StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth,
                                            float glowWidth, const juce::ColourGradient& gradient);
    /// DrawGlow, then the path stroked in the colour with `strokeType`.
    virtual void StrokePathWithGlowAndStrokeType(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                                 juce::Colour colour, const juce::PathStrokeType& strokeType);
    /// DrawGlow, then the path filled in the colour.
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour);
    /// Four soft strokes of the path, widest and faintest first.
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour);
    /// Four strokes with the gradient, narrowest first, the stops' alpha compounding.
    virtual void DrawGradientGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                  juce::ColourGradient gradient);
    /// Sets the default colours of the stock controls (theme colours and fixed values).
    virtual void SetDefaultColours();

    // ---- Drawing of the stock controls (everything else is LookAndFeel_V3's) ----
    int getDefaultScrollbarWidth() override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar& bar) override;
    void drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                             bool vertical, bool highlighted, bool down) override;
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool over, bool down) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool highlighted, bool down) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour,
                                  bool open, bool over) override;
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool separator, bool active,
                           bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcut, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool over, juce::MenuBarComponent& bar) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float position, float minPosition,
                          float maxPosition, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool over, bool dragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleX,
                                    int titleW, const juce::Image* icon, bool titleOnLeft) override;
    juce::Button* createDocumentWindowButton(int type) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // The names the widgets call the glow operations by.
    /// StrokePathWithGlow.
    void DrawGlowingPath(juce::Graphics& g, const juce::Path& path, float strokeWidth, float glowWidth,
                         juce::Colour colour)
    {
        StrokePathWithGlow(g, path, strokeWidth, glowWidth, colour);
    }
    /// DrawGlow.
    void DrawPathGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
    {
        DrawGlow(g, path, glowWidth, colour);
    }
    /// StrokePathWithGlowAndStrokeType.
    void DrawGlowStrokeType(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour,
                            const juce::PathStrokeType& strokeType)
    {
        StrokePathWithGlowAndStrokeType(g, path, glowWidth, colour, strokeType);
    }
    /// FillPathWithGlow.
    void DrawGlowFill(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
    {
        FillPathWithGlow(g, path, glowWidth, colour);
    }

    /// The default font becomes the regular font with its height times `factor`.
    void ScaleDefaultFont(float factor);
    /// Reads an "xmlfile" element: the named file's "rootnode"/"lookandfeel", if found.
    void IncludeLookAndFeelFile(const XmlNode* element, const BasicShared& shared,
                                const LookAndFeelColourCallback& onColour);

    /// The numeric parameter (a key of the fixed set); 0 for another key.
    float GetNumericParameter(const std::string& key) const;
    /// The text parameter (a key of the fixed set); empty for another key.
    std::string GetTextParameter(const std::string& key) const;
    /// True while toggles and tick boxes are drawn by LookAndFeel_V2.
    bool IsDefaultToggleDrawing() const noexcept { return mDefaultToggleDrawing; }
    /// The popup-menu font.
    const juce::Font& GetDefaultFont() const noexcept { return mDefaultFont; }
    /// The name given at construction.
    const std::string& GetName() const noexcept { return mName; }
    /// The close button's normal, hover and pressed images.
    const juce::Drawable* GetCloseImage(int state) const;

    /// The customisable theme colour names with the JUCE colour ids each drives.
    static const std::map<std::string, std::vector<int>>& CustomisableColours();
    /// The colour ids the copying constructor takes over, in order.
    static const std::vector<int>& CopiedColourIds();

protected:
    /// Sets every id of the customisable colours to the theme colour of its name.
    void ApplyThemeColours();

private:
    void SetDefaultParameters();
    /// The close glyphs in the symbol font, made once; drawn crosses when that font cannot be made.
    void BuildCloseImages() const;
    /// The symbol font for a paint into `font`; false, reported once, when it cannot be made.
    bool SymbolFontForPaint(juce::Font& font);

    bool mDefaultToggleDrawing = true;
    std::map<std::string, float> mNumericParameters;
    std::map<std::string, std::string> mTextParameters;
    juce::Font mDefaultFont;
    std::string mName;
    mutable std::unique_ptr<juce::Drawable> mCloseImages[3]; ///< normal, hover, pressed; made on first use
    bool mTitleFontReported = false;
    mutable bool mSymbolFontMissing = false; ///< set once the symbol font failed; paints then use drawn marks
    std::vector<std::string> mIncludeStack; ///< files being read through "xmlfile", for the cycle check
};

/// The application-wide look-and-feel; it writes theme colours into AColour and ends the colour
/// and font singletons with itself.
class ALookAndFeel : public BaseLookAndFeel, public CSingleton<ALookAndFeel>
{
public:
    using CSingleton<ALookAndFeel>::GetInstance;
    ~ALookAndFeel() override;

    /// Colours go to AColour (any theme name); the customisable ones are then re-applied.
    bool InitFromXML(const XmlNode* element, const BasicShared& shared) override;
    using BaseLookAndFeel::InitFromXML;

private:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel();
};

} // namespace Corvane::JuceCorvaneLib

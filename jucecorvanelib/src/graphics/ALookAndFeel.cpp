/*
 * Draws JUCE's stock controls from three sets of settings: colour ids, numeric parameters and text
 * parameters. The constructor fills them with defaults, InitFromXML overrides them from XML and
 * included files, and the draw methods read them at paint time. Colours reach their ids by two
 * routes: the base class sets them directly, while ALookAndFeel writes them to the shared AColour
 * theme and then copies the theme over with ApplyThemeColours. Fonts come from AFont; when the
 * symbol font cannot be loaded, a shared flag makes the painting code use drawn shapes instead.
 */
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kInitLocation = "Corvane::JuceCorvaneLib::BaseLookAndFeel::InitFromXML";
constexpr const char* kSourceLocation = "jucecorvanelib/src/ALookAndFeel";

// The keys are also the list of names a constants element may set, because InitFromXML rejects a
// name it does not find in the map. A new parameter therefore has to be added here first.
const std::map<std::string, float>& DefaultNumericParameters()
{
    static const std::map<std::string, float> defaults{
        {"combo-roundedcorner", 5.0f},         {"combo-two-triangles", 0.0f},
        {"combo-txt-padding", 2.0f},           {"scrollbar-roundedcorner", 0.0f},
        {"scrollbar-thumbindent", 2.0f},       {"popupmenu-item-height", 32.0f},
        {"popupmenu-rounded-corner-size", 0.0f}};
    return defaults;
}

/// The colour with its alpha times `factor`, rounded and capped at 255.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    // For example alpha 255 with factor 0.02 gives 5.1, which becomes 5. The cap keeps a factor
    // above 1 from overflowing the 8-bit alpha.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

/// A cross in the colour: the close image when the symbol font is missing.
std::unique_ptr<juce::Drawable> MakeCross(juce::Colour colour)
{
    // Two strokes 8 thick run from 12 to 48 and cross at 30, the middle of the 60 by 60 box that
    // the glyph version uses.
    juce::Path cross;
    cross.addLineSegment({12.0f, 12.0f, 48.0f, 48.0f}, 8.0f);
    cross.addLineSegment({48.0f, 12.0f, 12.0f, 48.0f}, 8.0f);
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(cross);
    drawable->setFill(colour);
    return drawable;
}
} // namespace

// ---- Construction ----------------------------------------------------------------------------

BaseLookAndFeel::BaseLookAndFeel(const std::string& name) : mName(name)
{
    SetDefaultParameters();
    SetDefaultColours();
    setUsingNativeAlertWindows(true);
    // The close glyphs are made on first use: a text drawable asks the system for its default
    // font, and a plug-in that opens no window must not make the toolkit scan the font folders.
}

// The delegated constructor sets the defaults first, so whatever is not copied below keeps its
// default value. The close images and the missing-font flag are not copied; the new object works
// them out for itself.
BaseLookAndFeel::BaseLookAndFeel(const std::string& name, juce::LookAndFeel& source) : BaseLookAndFeel(name)
{
    for (const int id : CopiedColourIds())
        setColour(id, source.findColour(id));
    // The parameters, the toggle switch and the default font exist only in this class, so a plain
    // JUCE look-and-feel as source contributes colours and nothing more.
    if (const auto* base = dynamic_cast<const BaseLookAndFeel*>(&source))
    {
        mDefaultToggleDrawing = base->mDefaultToggleDrawing;
        mNumericParameters = base->mNumericParameters;
        mTextParameters = base->mTextParameters;
        mDefaultFont = base->mDefaultFont;
    }
}

BaseLookAndFeel::~BaseLookAndFeel() = default;

void BaseLookAndFeel::SetDefaultParameters()
{
    mNumericParameters = DefaultNumericParameters();
    // Both keys must exist, even without a text, for a string element to be allowed to set them.
    // While a text is empty, the menu draws a shape in its place.
    mTextParameters = {{"popupmenu-submenu-icon", ""}, {"popupmenu-tick-icon", ""}};
}

namespace
{
// The index is the button state: createDocumentWindowButton passes images 0, 1 and 2 to JUCE as
// the normal, over and down images.
constexpr juce::uint32 kCloseImageColours[3] = {0xFFFFFFFF, 0xFFC4C4C4, 0xFF9F9F9F};

/// The missing symbol font is reported once per process, by whichever user meets it first.
void ReportMissingSymbolFont(const CException& error, const char* standIn)
{
    // exchange returns the previous value in one atomic step, so if two threads arrive together
    // just one of them logs.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        CLOG("description", CLog::kError, std::string(error.what()) + "; " + standIn);
}
} // namespace

void BaseLookAndFeel::BuildCloseImages() const
{
    // The three images are filled together, so the first one tells whether the work is done.
    if (mCloseImages[0])
        return;
    juce::Font symbol;
    try
    {
        // The font is fetched before an image is made, so a throw leaves all three slots empty for
        // the crosses.
        symbol = AFont::GetInstance().GetFont(kSymbolFontName);
    }
    catch (const CException& error)
    {
        // The look-and-feel is still made without its symbol font: editors and widget paints ask
        // for it, and a failure there would take the host down. A drawn cross stands in.
        ReportMissingSymbolFont(error, "the close button shows a drawn cross");
        // Also spares SymbolFontForPaint its own lookup, since both need the same font.
        mSymbolFontMissing = true;
        for (int i = 0; i < 3; ++i)
            mCloseImages[i] = MakeCross(juce::Colour(kCloseImageColours[i]));
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        auto text = std::make_unique<juce::DrawableText>();
        // The code point lies in Unicode's private use area, so it has a meaning only in the
        // symbol font and would show as a missing glyph in another one.
        text->setText(juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        // The second argument makes the drawable take over the font's height and scale as well as
        // its typeface; without it the 60 would be ignored.
        text->setFont(symbol.withHeight(60.0f), true);
        text->setColour(juce::Colour(kCloseImageColours[i]));
        // The corners are given as top left, top right and bottom left: a square of 60, the same
        // as the font height.
        text->setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}));
        mCloseImages[i] = std::move(text);
    }
}

// Gives painting code the symbol font without throwing. On false the caller's font is left as it
// was and the caller draws a shape. The first failure sets a flag, and later calls return at once.
bool BaseLookAndFeel::SymbolFontForPaint(juce::Font& font)
{
    // A throw from paint would end the host, and a retry on every paint would go to the disk each time.
    if (mSymbolFontMissing)
        return false;
    try
    {
        font = GetSymbolFont();
        return true;
    }
    catch (const CException& error)
    {
        ReportMissingSymbolFont(error, "menus show drawn marks");
        mSymbolFontMissing = true;
        return false;
    }
}

const juce::Drawable* BaseLookAndFeel::GetCloseImage(int state) const
{
    // Valid states are 0 to 2. The returned pointer stays owned by this object, so it must not
    // outlive the look-and-feel.
    if (state < 0 || state >= 3)
        return nullptr;
    BuildCloseImages();
    return mCloseImages[state].get();
}

// Links the colour names used in XML to JUCE colour ids. One name can set several ids: the combo
// box text colour also colours the button and the arrow. The base InitFromXML refuses names that
// are not here, and ApplyThemeColours asks the theme for every name listed.
const std::map<std::string, std::vector<int>>& BaseLookAndFeel::CustomisableColours()
{
    static const std::map<std::string, std::vector<int>> colours{
        {kColourPopupmenuBg, {juce::PopupMenu::backgroundColourId}},
        {kColourPopupmenuText, {juce::PopupMenu::textColourId}},
        {kColourPopupmenuActiveBg, {juce::PopupMenu::highlightedBackgroundColourId}},
        {kColourPopupmenuActiveText, {juce::PopupMenu::highlightedTextColourId}},
        {kColourPopupmenuHeader, {juce::PopupMenu::headerTextColourId}},
        {kColourPopupmenuSeparator, {PopupMenuSeparatorColourId}},
        {kColourScrollbarBg, {juce::ScrollBar::backgroundColourId}},
        {kColourScrollbarThumb, {juce::ScrollBar::thumbColourId}},
        {kColourComboboxBg, {juce::ComboBox::backgroundColourId}},
        {kColourComboboxText,
         {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId}}};
    return colours;
}

// The ids the copying constructor takes over from its source. An id that is left out keeps the
// default of the new object, even if the source had changed it.
const std::vector<int>& BaseLookAndFeel::CopiedColourIds()
{
    static const std::vector<int> ids{
        0x1000700, 0x1000601, 0x1000600, 0x1000900, 0x1000800, 0x1000300, 0x1000400, 0x1000100, 0x1000102, 0x1000103,
        0x1000c00, 0x1000b00, 0x1000a00, 0x1000d00, 0x1000e00, 0x1000281, 0x1000200, 0x1000205, 0x1000206, 0x1000207,
        0x1000202, 0x1000203, 0x1000201, 0x1000204, 0x1001b00, 0x1001c00, 0x1001c10, 0x1001700};
    return ids;
}

// Reads the theme as it is at this moment. A later change in AColour does not reach the colour ids
// until ApplyThemeColours runs or setColour is called.
void BaseLookAndFeel::SetDefaultColours()
{
    const AColour& theme = AColour::Instance();
    setColour(juce::PopupMenu::backgroundColourId, theme.GetColour(kColourPopupmenuBg));
    setColour(juce::PopupMenu::headerTextColourId, theme.GetColour(kColourPopupmenuHeader));
    setColour(juce::PopupMenu::textColourId, theme.GetColour(kColourPopupmenuText));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, theme.GetColour(kColourPopupmenuActiveBg));
    setColour(juce::PopupMenu::highlightedTextColourId, theme.GetColour(kColourPopupmenuActiveText));
    setColour(PopupMenuSeparatorColourId, theme.GetColour(kColourPopupmenuSeparator));
    setColour(juce::ScrollBar::backgroundColourId, theme.GetColour(kColourScrollbarBg));
    setColour(juce::ScrollBar::thumbColourId, theme.GetColour(kColourScrollbarThumb));
    // The values are ARGB with alpha in the top byte, so 0x00000000 is fully transparent and hides
    // the combo box outline and the outline of the slider's text box.
    const std::pair<int, juce::uint32> fixed[] = {
        {juce::TextButton::buttonColourId, 0xFF111111},        {juce::TextButton::textColourOffId, 0xFFFFFFFF},
        {juce::TextButton::textColourOnId, 0xFF99B9E7},        {juce::ComboBox::outlineColourId, 0x00000000},
        {juce::Label::textColourId, 0xFFD3D3D3},               {juce::TextEditor::backgroundColourId, 0xFF000000},
        {juce::TextEditor::outlineColourId, 0xFF808080},       {juce::TextEditor::focusedOutlineColourId, 0xFFD3D3D3},
        {juce::TextEditor::shadowColourId, 0xFF555555},        {juce::TextEditor::highlightColourId, 0xFFFFFFFF},
        {juce::TextEditor::highlightedTextColourId, 0xFF000000}, {juce::TextEditor::textColourId, 0xFFFFFFFF},
        {juce::CaretComponent::caretColourId, 0xFFFFFFFF},     {juce::TooltipWindow::backgroundColourId, 0xFF103D6A},
        {juce::TooltipWindow::textColourId, 0xFFD3D3D3},       {juce::TooltipWindow::outlineColourId, 0xFF9AE6FF},
        {juce::Slider::textBoxOutlineColourId, 0x00000000}};
    for (const auto& [id, argb] : fixed)
        setColour(id, juce::Colour(argb));
}

// Goes through the whole table of customisable names, so it also sets the combo box ids, which
// SetDefaultColours does not touch. Colours set directly on these ids before the call are
// overwritten.
void BaseLookAndFeel::ApplyThemeColours()
{
    const AColour& theme = AColour::Instance();
    for (const auto& [name, ids] : CustomisableColours())
        for (const int id : ids)
            setColour(id, theme.GetColour(name));
}

// An unknown key gives 0, which the drawing code reads as the plain variant: no rounded corners,
// no indent, no second triangle.
float BaseLookAndFeel::GetNumericParameter(const std::string& key) const
{
    const auto found = mNumericParameters.find(key);
    return found != mNumericParameters.end() ? found->second : 0.0f;
}

std::string BaseLookAndFeel::GetTextParameter(const std::string& key) const
{
    const auto found = mTextParameters.find(key);
    return found != mTextParameters.end() ? found->second : std::string();
}

// ---- Configuration ---------------------------------------------------------------------------

bool BaseLookAndFeel::InitFromXML(const XmlNode* element, const BasicShared& shared)
{
    // Sets the colour on this object alone and leaves the theme unchanged. An unknown name throws,
    // which ends the whole walk; settings from earlier elements stay in force.
    return InitFromXML(element, shared, [this](const std::string& name, juce::Colour colour) {
        const auto& colours = CustomisableColours();
        const auto found = colours.find(name);
        if (found == colours.end())
            throw CException("Colour " + name +
                                 " is not a part of the colors available for look'n'feel customization.",
                             kInitLocation, __LINE__);
        for (const int id : found->second)
            setColour(id, colour);
    });
}

// Handles the children in document order, so a later element overrides an earlier one, and an
// included file takes effect at the place of its xmlfile element. onColour decides where colours
// end up and is handed on to included files. A missing element counts as success, and errors are
// reported by exception, not by the return value.
bool BaseLookAndFeel::InitFromXML(const XmlNode* element, const BasicShared& shared,
                                  const LookAndFeelColourCallback& onColour)
{
    if (element == nullptr)
        return true;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements can be nodes too, and would otherwise end in the
        // invalid node error below.
        if (child->type() != rapidxml::node_element)
            continue;
        // The length is passed because rapidxml does not promise a terminating zero after a name.
        const std::string tag(child->name(), child->name_size());
        if (tag == "xmlfile")
        {
            IncludeLookAndFeelFile(child, shared, onColour);
        }
        else if (tag == "user_togglebutton")
        {
            // The presence of the element is enough; its attributes are not read. From then on
            // drawToggleButton and drawTickBox use their own drawing instead of JUCE's.
            mDefaultToggleDrawing = false;
        }
        else if (tag == "colour")
        {
            const std::string name = GetRequiredAttribute(child, "name", kInitLocation, __LINE__);
            const XmlAttribute* value = FindXmlAttribute(child, "value");
            if (value == nullptr)
                throw CException(MissingAttributeMessage("value"), kInitLocation, __LINE__);
            onColour(name, GetColourFromAttribute(value, shared));
        }
        else if (tag == "constants")
        {
            const std::string name = GetRequiredAttribute(child, "name", kInitLocation, __LINE__);
            const std::string value = GetRequiredAttribute(child, "value", kInitLocation, __LINE__);
            // Just the keys set up by the constructor can be changed, so a misspelt name is
            // reported instead of being stored where nothing reads it.
            const auto found = mNumericParameters.find(name);
            if (found == mNumericParameters.end())
                throw CException("Attribute " + name + " not initialized on lookandfeel CTOR", kInitLocation,
                                 __LINE__);
            // atof takes the number at the start of the text and gives 0 if there is none: "5px"
            // is read as 5.
            found->second = static_cast<float>(std::atof(value.c_str()));
        }
        else if (tag == "string")
        {
            const std::string name = GetRequiredAttribute(child, "name", kInitLocation, __LINE__);
            const std::string value = GetRequiredAttribute(child, "value", kInitLocation, __LINE__);
            const auto found = mTextParameters.find(name);
            if (found == mTextParameters.end())
                throw CException("Attribute " + name + " not initialized on lookandfeel <string>",
                                 kInitLocation, __LINE__);
            found->second = value;
        }
        else
        {
            throw CException("[XML] Invalid Node in LookAndFeel: " + tag, kInitLocation, __LINE__);
        }
    }
    return true;
}

// Reads the lookandfeel element of another file with the same callback, so its colours go to the
// same place as those of the including file. A file that cannot be found is logged and skipped,
// while one that is found but cannot be loaded throws.
void BaseLookAndFeel::IncludeLookAndFeelFile(const XmlNode* element, const BasicShared& shared,
                                             const LookAndFeelColourCallback& onColour)
{
    const std::string name =
        shared.ExpandConstants(GetRequiredAttribute(element, "filename", kInitLocation, __LINE__));
    std::string folder;
    const bool found = Resources::GetInstance().FindFile(name, folder);
    const std::string path = found ? folder + name : std::string();
    CLog::GetInstance().Log("gui", CLog::kInfo, "Read xmlfilecomponent " + path);
    if (!found)
        return;

    // A file including itself, directly or through others, would recurse without end.
    if (std::find(mIncludeStack.begin(), mIncludeStack.end(), path) != mIncludeStack.end())
        throw CException("Look-and-feel file " + path + " includes itself", kSourceLocation, __LINE__);
    // The stack holds the files being read at this moment, without the new one. With a limit of N,
    // N files can be nested and the next one throws.
    if (static_cast<int>(mIncludeStack.size()) >= kMaxLookAndFeelIncludeDepth)
        throw CException("Look-and-feel file " + path + " nested too deeply (more than " +
                             std::to_string(kMaxLookAndFeelIncludeDepth) + " levels)",
                         kSourceLocation, __LINE__);

    // rapidxml nodes point into the document's memory and the text buffer, so both must live until
    // the recursive InitFromXML call has returned.
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(path, document, text);
    }
    catch (const CException&)
    {
        // A load error and a document without a root end in the same exception below, which names
        // the file.
        root = nullptr;
    }
    if (root == nullptr)
        throw CException(MissingNodeMessage("rootnode in file " + path), kSourceLocation, __LINE__);
    const XmlNode* lookAndFeel = root->first_node("lookandfeel");
    // A file without a lookandfeel element is accepted and changes nothing.
    if (lookAndFeel == nullptr)
        return;

    // The path is on the stack only while its own elements are read. Including one file twice in a
    // row is therefore allowed; including it from within itself is not.
    mIncludeStack.push_back(path);
    try
    {
        InitFromXML(lookAndFeel, shared, onColour);
    }
    catch (...)
    {
        // Removes the entry on failure too; otherwise a caller that catches the error and loads
        // the file again would be told that it includes itself.
        mIncludeStack.pop_back();
        throw;
    }
    mIncludeStack.pop_back();
}

// ---- Fonts -----------------------------------------------------------------------------------

juce::Font BaseLookAndFeel::GetIconFont()
{
    try
    {
        return AFont::GetInstance().GetFont("fontawesome-webfont.ttf");
    }
    catch (const CException& error)
    {
        CLog::GetInstance().Log("description", CLog::kError, error.what());
        return juce::Font(15.0f);
    }
}

juce::Font BaseLookAndFeel::GetRegularFont()
{
    // The menu item height doubles as the point height of the regular font, so changing that
    // constant in XML also changes the size of this font. The fallback font gets the same size.
    const float pointHeight = GetNumericParameter("popupmenu-item-height");
    try
    {
        return AFont::GetInstance().GetFont(kRegularFontName).withPointHeight(pointHeight);
    }
    catch (const CException& error)
    {
        CLog::GetInstance().Log("description", CLog::kError, error.what());
        return juce::Font().withPointHeight(pointHeight);
    }
}

juce::Font BaseLookAndFeel::GetSymbolFont()
{
    // Lets the CException through, so code that paints should go through SymbolFontForPaint
    // instead.
    return AFont::GetInstance().GetFont(kSymbolFontName);
}

void BaseLookAndFeel::SetDefaultFont(const juce::Font& font)
{
    mDefaultFont = font;
}

// Starts from the regular font and not from the current default, so calls do not add up: 0.5 twice
// still gives half the regular height. A font given to SetDefaultFont before is replaced.
void BaseLookAndFeel::ScaleDefaultFont(float factor)
{
    const juce::Font regular = GetRegularFont();
    mDefaultFont = regular.withHeight(regular.getHeight() * factor);
}

// ---- Glow helpers ----------------------------------------------------------------------------

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
{
    // Four strokes lie on top of each other, from wide and faint to narrow and stronger, so the
    // glow grows denser towards the path. With a glow width of 10 they are 10, 8, 6.5 and 4 wide;
    // an opaque colour starts at alpha 5, then 10 and 15.
    static constexpr float kWidths[4] = {1.0f, 0.8f, 0.65f, 0.4f};
    static constexpr float kAlphas[4] = {0.02f, 0.04f, 0.06f, 0.1f};
    for (int i = 0; i < 4; ++i)
    {
        g.setColour(ScaledAlpha(colour, kAlphas[i]));
        g.strokePath(path, juce::PathStrokeType(glowWidth * kWidths[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

// The gradient is taken by value because its stops are changed here; the caller's gradient keeps
// its full alpha for the main stroke. The strokes go from narrow to wide, the reverse of DrawGlow,
// because the alpha falls with each pass.
void BaseLookAndFeel::DrawGradientGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                       juce::ColourGradient gradient)
{
    static constexpr float kWidths[4] = {0.4f, 0.65f, 0.8f, 1.0f};
    static constexpr float kAlphas[4] = {0.2f, 0.5f, 0.6f, 0.8f};
    // Each pass rounds the alpha left by the one before: an opaque stop goes from 255 to 51, 26,
    // 16 and 13.
    for (int i = 0; i < 4; ++i)
    {
        // The factors compound on the copy: 0.2, 0.1, 0.06, 0.048 of the stops' alpha.
        for (int stop = 0; stop < gradient.getNumColours(); ++stop)
            gradient.setColour(stop, ScaledAlpha(gradient.getColour(stop), kAlphas[i]));
        g.setGradientFill(gradient);
        g.strokePath(path, juce::PathStrokeType(glowWidth * kWidths[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth,
                                         float glowWidth, juce::Colour colour)
{
    // The glow comes first so that the sharp line lies on top. The colour must be set afterwards,
    // since DrawGlow leaves its own faint colour in the graphics context.
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth,
                                                 float glowWidth, const juce::ColourGradient& gradient)
{
    DrawGradientGlow(g, path, glowWidth, gradient);
    // Uses the caller's gradient, whose stops were not faded by the glow, so the line has full
    // strength.
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The given stroke type shapes the main line alone; the glow keeps its curved joints and rounded
// ends.
void BaseLookAndFeel::StrokePathWithGlowAndStrokeType(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                                      juce::Colour colour, const juce::PathStrokeType& strokeType)
{
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

void BaseLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
{
    // The glow is stroked along the outline, so half of its width falls inside the path, where the
    // fill then covers it.
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.fillPath(path);
}

// ---- The application look-and-feel -----------------------------------------------------------

ALookAndFeel::ALookAndFeel() : BaseLookAndFeel(std::string()) {}

ALookAndFeel::~ALookAndFeel()
{
    // The theme colours and fonts belong to the application look-and-feel's lifetime.
    AColour::DestroyInstance();
    // The base class part, with its default font and close images, is destroyed after this body,
    // when both services are already gone. Its destructor must therefore not call them.
    AFont::DestroyInstance();
}

// Changes the shared theme first and this object's colour ids afterwards. The callback does not
// check names against the customisable list, so theme colours outside it can be set as well. If an
// element throws, ApplyThemeColours is not reached and the ids keep their former colours.
bool ALookAndFeel::InitFromXML(const XmlNode* element, const BasicShared& shared)
{
    InitFromXML(element, shared, [](const std::string& name, juce::Colour colour) {
        AColour::Instance().SetColour(name, colour);
    });
    ApplyThemeColours();
    return true;
}

} // namespace Corvane::JuceCorvaneLib

// ---- Drawing of the stock controls -----------------------------------------------------------

namespace Corvane::JuceCorvaneLib
{

namespace
{
// One disabled component on the way up to the top-level parent is enough to show the control as
// disabled.
bool IsEnabledWithAncestors(const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}

// Keeps the height within 0.1 to 10000, so a menu row with no height still gives a usable font.
juce::Font LimitedHeight(const juce::Font& font, float height)
{
    return font.withHeight(juce::jlimit(0.1f, 10000.0f, height));
}
} // namespace

int BaseLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

int BaseLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& bar)
{
    // The thumb is at least twice as long as the bar is wide, but not longer than the bar: 5 by
    // 100 gives 10, 5 by 8 gives 8.
    return std::min(bar.getHeight(), 2 * bar.getWidth());
}

void BaseLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                          int direction, bool vertical, bool highlighted, bool down)
{
    juce::LookAndFeel_V2::drawScrollbarButton(g, bar, width, height, direction, vertical, highlighted, down);
}

void BaseLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    // Without a thumb there is nothing to scroll, and the track is left out too.
    if (thumbSize <= 0)
        return;
    // The size across the scrolling direction, on which the indent and both radii depend.
    const float thickness = static_cast<float>(vertical ? width : height);
    // Indent and rounding are given in tenths of the thickness. A bar 5 wide with the default
    // indent 2 gets 1 pixel on each side, leaving a thumb 3 wide. A rounding of 5 means half the
    // thickness, so radius 2.5 for the track and 1.5 for the thumb, which makes fully round ends.
    const float indent = thickness * GetNumericParameter("scrollbar-thumbindent") * 0.1f;
    const float rounding = GetNumericParameter("scrollbar-roundedcorner") * 0.1f;
    const float trackRadius = thickness * rounding;
    const float thumbRadius = (thickness - 2.0f * indent) * rounding;

    const juce::Rectangle<float> track(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                       static_cast<float>(height));
    // thumbStart is used as a coordinate of its own, without adding x or y. The indent also
    // shortens the thumb at both ends.
    const juce::Rectangle<float> thumb =
        vertical ? juce::Rectangle<float>(x + indent, thumbStart + indent, width - 2.0f * indent,
                                          thumbSize - 2.0f * indent)
                 : juce::Rectangle<float>(thumbStart + indent, y + indent, thumbSize - 2.0f * indent,
                                          height - 2.0f * indent);
    const juce::Colour background = bar.findColour(juce::ScrollBar::backgroundColourId);
    if (background.getAlpha() != 0)
    {
        g.setColour(background);
        g.fillRoundedRectangle(track, trackRadius);
    }
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, thumbRadius);
}

void BaseLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool highlighted, bool)
{
    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    g.setColour(juce::Colour(highlighted ? 0xFF111116 : 0xFF1B1B20));
    // The fill stays 1 pixel inside the bounds, which leaves room for the outline drawn on
    // highlight.
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    if (highlighted)
    {
        g.setColour(juce::Colour(0xFF00BCFA));
        g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
    }
    g.setColour(juce::Colours::black);
}

void BaseLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    // The disabled grey takes precedence over the on and off colours, so a disabled button looks
    // the same pressed or not.
    if (!IsEnabledWithAncestors(button))
        g.setColour(juce::Colour(0xFF808080));
    else
        g.setColour(button.findColour(down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds().reduced(4), juce::Justification::centred, 1);
}

void BaseLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // JUCE's drawing is the default; a user_togglebutton element in the XML switches to the
    // drawing below.
    if (mDefaultToggleDrawing)
    {
        juce::LookAndFeel_V2::drawToggleButton(g, button, highlighted, down);
        return;
    }
    const bool enabled = IsEnabledWithAncestors(button);
    const float side = std::min(20.0f, static_cast<float>(button.getHeight()));
    drawTickBox(g, button, 0.0f, 0.0f, side, side, button.getToggleState(), enabled, highlighted, down);
    // drawTickBox leaves its own colour in the context, so white is set after it. The opacity then
    // has to follow setColour, which would reset it.
    g.setColour(juce::Colours::white);
    if (!enabled)
        g.setOpacity(0.5f);
    // For a button 30 high the box is 20 wide, the text starts at 28 and ends 2 pixels before the
    // right edge.
    const int s = static_cast<int>(side);
    g.drawFittedText(button.getButtonText(), s + 8, 0, button.getWidth() - s - 10, button.getHeight(),
                     juce::Justification::centredLeft, 1);
}

void BaseLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool enabled, bool highlighted, bool down)
{
    // The same switch as in drawToggleButton, tested again because JUCE can call this method on
    // its own. The drawing below depends on the ticked state alone and ignores enabled,
    // highlighted and down.
    if (mDefaultToggleDrawing)
    {
        juce::LookAndFeel_V2::drawTickBox(g, component, x, y, w, h, ticked, enabled, highlighted, down);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2A));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked)
    {
        const juce::Path tick = getTickShape(1.0f);
        g.setColour(AColour::Instance().GetColour(kColourSparkBlue));
        // The tick is fitted into 13 by 11 with its proportions kept. In a box of 20 at the origin
        // that area runs from 3 to 16 across and from 5 to 16 down.
        g.fillPath(tick, tick.getTransformToScaleToFit(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f, true));
    }
}

void BaseLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!IsEnabledWithAncestors(editor))
        return;
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    // The argument true counts focus in a child component as well. A read-only editor keeps the
    // normal outline even when it has the focus.
    if (editor.hasKeyboardFocus(true) && !editor.isReadOnly())
    {
        g.setColour(editor.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, width, height, 1);
        g.setOpacity(1.0f);
        // The shadow is weakened to three quarters so that the focus outline stands out.
        shadow = ScaledAlpha(shadow, 0.75f);
    }
    else
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.drawRect(0, 0, width, height, 1);
        g.setOpacity(1.0f);
    }
    // With 2 extra pixels of height, two of the three lower bevel lines fall below the editor and
    // just the innermost shows, so the shadow is mainly at the top and the sides.
    drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow);
}

void BaseLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                               juce::Colour colour, bool open, bool)
{
    const juce::Rectangle<float> box(area.getX(), area.getY() + (area.getHeight() - area.getWidth()) / 2.0f,
                                     area.getWidth(), area.getHeight());
    g.setColour(colour);
    g.drawRoundedRectangle(box, 5.0f, 1.0f);
    const juce::Point<float> centre = box.getCentre();
    // The horizontal bar alone is the minus of an open node; the vertical bar added for a closed
    // one makes it a plus.
    g.fillRect(juce::Rectangle<float>(8.0f, 2.0f).withCentre(centre));
    if (!open)
        g.fillRect(juce::Rectangle<float>(2.0f, 8.0f).withCentre(centre));
}

void BaseLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                 const juce::Rectangle<float>& body)
{
    juce::Path bubble;
    // The arrow base is 15 at most and shrinks with small bubbles: a body of 100 by 40 gives the
    // smallest of 15, 30 and 12, so 12.
    const float arrowBase = std::min({15.0f, 0.3f * body.getWidth(), 0.3f * body.getHeight()});
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f, arrowBase);
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    g.setColour(juce::Colour(0xFF969696));
    g.strokePath(bubble, juce::PathStrokeType(1.33f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

int BaseLookAndFeel::getAlertBoxWindowFlags()
{
    return 0x40000000;
}

int BaseLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

void BaseLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

// Lays out a row by cutting pieces off the rectangle r: first the icon column at the left, then
// the submenu arrow at the right, and the text and shortcut share what remains. The order matters,
// since each step relies on what the earlier ones have left.
void BaseLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool separator,
                                        bool active, bool highlighted, bool ticked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcut,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (separator)
    {
        const int margin = static_cast<int>(0.1 * area.getWidth());
        int thickness = static_cast<int>(0.1 * area.getHeight());
        if (thickness < 2)
            thickness = 1;
        g.setColour(findColour(PopupMenuSeparatorColourId));
        g.fillRect(area.getX() + margin, area.getY() + area.getHeight() / 2, std::max(0, area.getWidth() - 2 * margin),
                   thickness);
        return;
    }

    // A colour given for the item holds for the normal state; a highlighted row replaces it below
    // so that the text suits the highlight background.
    juce::Colour colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = area.reduced(1);
    if (highlighted)
    {
        const int edge = static_cast<int>(0.015 * area.getWidth());
        const juce::Rectangle<float> highlight = r.reduced(edge, 0).toFloat();
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        // The corner size is a share of the row height: 0.5 on a highlight 30 high gives a radius
        // of 15 and so round ends. At 0 a plain rectangle is filled.
        const float corner = GetNumericParameter("popupmenu-rounded-corner-size");
        if (corner > 0.0f)
            g.fillRoundedRectangle(highlight, static_cast<float>(r.getHeight()) * corner);
        else
            g.fillRect(highlight);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // Must come after setColour, which would set the opacity back. It fades the tick, the arrow,
    // the text and the shortcut, which are all drawn with this colour.
    if (!active)
        g.setOpacity(0.3f);

    // The height always follows the row, whatever size the menu font has: a row of 32 gives about
    // 22.9.
    const juce::Font font = LimitedHeight(getPopupMenuFont(), static_cast<float>(area.getHeight()) / 1.4f);
    g.setFont(font);

    // The column is a quarter wider than the row is high and is reserved even without an icon, so
    // the texts of all rows line up. A row 30 high after the reduction gives a column of 37 and,
    // with k at 7, an icon box of 23 by 16.
    const juce::Rectangle<int> column = r.removeFromLeft(std::min(r.getWidth(), r.getHeight() * 5 / 4));
    const int k = r.getHeight() / 4;
    const juce::Rectangle<float> iconBox(static_cast<float>(column.getX() + k), static_cast<float>(r.getY() + k),
                                         static_cast<float>(std::max(0, column.getWidth() - 2 * k)),
                                         static_cast<float>(std::max(0, r.getHeight() - 2 * k)));
    if (icon != nullptr)
    {
        // The icon belongs to the menu item and is const, so recolouring and resizing are done on
        // a copy.
        std::unique_ptr<juce::Drawable> copy = icon->createCopy();
        if (auto* textIcon = dynamic_cast<juce::DrawableText*>(copy.get()))
        {
            // A text icon gets a square as wide as the icon box, with the font height to match;
            // drawWithin then fits that square into the box.
            const float side = std::max(0.0f, iconBox.getWidth());
            textIcon->setColour(colour);
            const juce::Rectangle<float> square = juce::Rectangle<float>(side, side).withCentre(iconBox.getCentre());
            textIcon->setBoundingBox(juce::Parallelogram<float>(square));
            textIcon->setFontHeight(side);
            copy->drawWithin(g, iconBox, juce::RectanglePlacement::centred, 1.0f);
        }
        else
        {
            // Just the black parts take on the text colour; other colours in the icon stay as they
            // are.
            copy->replaceColour(juce::Colours::black, colour);
            copy->drawWithin(g, iconBox, juce::RectanglePlacement(0x124), 1.0f);
        }
    }
    else if (ticked)
    {
        // Reached when the item has no icon, so a ticked item with an icon shows the icon alone.
        const std::string tickIcon = GetTextParameter("popupmenu-tick-icon");
        juce::Font symbol;
        // The text is tested first, so the symbol font is not requested unless there is something
        // to draw with it.
        if (!tickIcon.empty() && SymbolFontForPaint(symbol))
        {
            g.setFont(symbol.withHeight(font.getHeight()));
            g.drawFittedText(Utf8ToJuce(tickIcon), iconBox.getSmallestIntegerContainer(),
                             juce::Justification::centredLeft, 1);
            // Puts the menu font back, because the item text further down is drawn without setting
            // a font again.
            g.setFont(font);
        }
        else
        {
            const juce::Path tick = getTickShape(1.0f);
            g.fillPath(tick, tick.getTransformToScaleToFit(iconBox, true));
        }
    }

    if (hasSubMenu)
    {
        const std::string submenuIcon = GetTextParameter("popupmenu-submenu-icon");
        juce::Font symbol;
        if (!submenuIcon.empty() && SymbolFontForPaint(symbol))
        {
            g.setFont(symbol.withHeight(font.getHeight()));
            // Right-aligned within 97 percent of the remaining width: of 200 pixels it uses 194,
            // so the mark stops 6 before the edge.
            g.drawFittedText(Utf8ToJuce(submenuIcon), r.getX(), r.getY(),
                             juce::roundToInt(0.97 * r.getWidth()), r.getHeight(), juce::Justification::centredRight,
                             1);
            g.setFont(font);
        }
        else
        {
            const float a = 0.6f * getPopupMenuFont().getAscent();
            // Cuts the strip for the arrow off the row, which keeps the text and the shortcut from
            // running into it. With an ascent of 20 the strip is 12 wide, and the triangle in it
            // 12 high and 7.2 wide.
            r.removeFromRight(static_cast<int>(std::min(static_cast<float>(r.getWidth()), a)));
            const float x = static_cast<float>(r.getRight());
            const float m = static_cast<float>(r.getCentreY());
            juce::Path arrow;
            arrow.addTriangle(x, m - a / 2.0f, x, m + a / 2.0f, x + 0.6f * a, m);
            g.fillPath(arrow);
        }
    }

    r.removeFromRight(std::min(r.getWidth(), 3));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcut.isNotEmpty())
    {
        // The shortcut has three quarters of the item's font height and is slightly narrowed,
        // since it shares the rectangle with the text and is aligned to the other side.
        juce::Font small = LimitedHeight(font, font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcut, r, juce::Justification::centredRight, true);
    }
}

juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    // drawPopupMenuItem replaces the height of this font, so its size has no effect on the text
    // there; it does set the size of the drawn submenu arrow through its ascent.
    return mDefaultFont;
}

void BaseLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xFF1C1C1C));
}

void BaseLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int buttonY, int, int buttonH,
                                   juce::ComboBox& box)
{
    const float p = GetNumericParameter("combo-txt-padding");
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(p, p, width - 2.0f * p, height - 2.0f * p, GetNumericParameter("combo-roundedcorner"));
    // A disabled box keeps its background but gets no arrows.
    if (!IsEnabledWithAncestors(box))
        return;

    // The arrows sit at the left, in a square of the button height; the text starts at 15.
    const float h = static_cast<float>(buttonH);
    const float y = static_cast<float>(buttonY);
    juce::Path arrows;
    // The optional upper triangle points up and mirrors the lower one. With a button height of 20
    // at y 0 its tip is at 5 and its base at 9, while the lower one has its base at 11 and its tip
    // at 15; both span 6 to 14 across.
    if (GetNumericParameter("combo-two-triangles") != 0.0f)
        arrows.addTriangle(0.5f * h, y + 0.25f * h, 0.7f * h, y + 0.45f * h, 0.3f * h, y + 0.45f * h);
    arrows.addTriangle(0.5f * h, y + 0.75f * h, 0.7f * h, y + 0.55f * h, 0.3f * h, y + 0.55f * h);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrows);
}

juce::Font BaseLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // 85 percent of the box height, up to 17: a box 16 high gives 13.6, and from 20 on the size
    // stays at 17.
    return juce::Font(std::min(17.0f, 0.85f * static_cast<float>(box.getHeight())));
}

void BaseLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label starts to the right of the arrows, which drawComboBox puts at the left: at a
    // button height of 20 they end at 14.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void BaseLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float position,
                                       float minPosition, float maxPosition, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    // Only the horizontal bar is drawn here; all other styles, the vertical bar included, go to
    // JUCE.
    if (style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, position, minPosition, maxPosition,
                                               style, slider);
        return;
    }
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    // position is a pixel coordinate and not a share of the width: with x 10 and position 60 the
    // filled part is 50 wide.
    g.fillRect(static_cast<float>(x), static_cast<float>(y), position - static_cast<float>(x),
               static_cast<float>(height));
}

void BaseLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    const float b = static_cast<float>(h - 2);
    // Three parallel diagonals start at the bottom and end on the same vertical, 2 pixels from the
    // right edge. In a 16 by 16 corner they start at x 12, 8 and 4 and end at y 12, 8 and 4. The
    // light line shifted by one pixel gives each a raised look.
    for (const int offset : {4, 8, 12})
    {
        const float a = static_cast<float>(w - offset);
        const float k = static_cast<float>(offset - 2);
        g.setColour(juce::Colour(0xFF555555));
        g.drawLine(a, b, a + k, b - k);
        g.setColour(juce::Colour(0xFFD3D3D3));
        g.drawLine(a - 1.0f, b, a + k, b - k - 1.0f);
    }
}

void BaseLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                 int titleX, int titleW, const juce::Image* icon, bool)
{
    g.setColour(juce::Colour(0xFF111015));
    g.fillRect(0, 0, w, h);
    const juce::Font font = getAlertWindowFont().withHeight(20.0f);
    g.setFont(font);
    if (icon != nullptr && icon->isValid())
    {
        const int f = static_cast<int>(font.getHeight());
        // Scales the icon to the font height with its proportions kept, plus 4 pixels: 32 by 32
        // becomes 20 + 4 = 24. The isValid test above rules out a division by a zero height.
        const int iconW = f * icon->getWidth() / icon->getHeight() + 4;
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleX, (h - f) / 2, iconW, f, juce::RectanglePlacement::centred, false);
        // The width has to be changed first, since it needs the old titleX. With titleX 10, titleW
        // 200 and an icon width of 24 the title gets x 44 and width 166, so its right edge stays
        // at 210.
        titleW -= iconW + titleX;
        titleX = iconW + 2 * titleX;
    }

    // Painting must not throw: a missing regular font falls back to the default font, reported once.
    juce::Font title;
    try
    {
        title = AFont::GetInstance().GetFont(kRegularFontName).boldened().withHeight(15.0f);
    }
    catch (const CException& error)
    {
        if (!mTitleFontReported)
            CLOG("description", CLog::kError, error.what());
        // Kept per look-and-feel, unlike the process-wide flag for the symbol font. It silences
        // the message alone; the font is still asked for at each paint.
        mTitleFontReported = true;
        title = juce::Font(15.0f, juce::Font::bold);
    }
    g.setFont(title);
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(), titleX, (h - 20) / 2, titleW, 20, juce::Justification::centredLeft, true);
}

juce::Button* BaseLookAndFeel::createDocumentWindowButton(int type)
{
    // Minimise and maximise buttons are left to JUCE. As with JUCE's own version, the returned
    // button belongs to the caller.
    if (type != juce::DocumentWindow::closeButton)
        return juce::LookAndFeel_V3::createDocumentWindowButton(type);
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageFitted);
    button->setEdgeIndent(3);
    // Has to run before the images are dereferenced, because they are made on first use.
    // DrawableButton makes its own copies, so the button does not depend on the lifetime of
    // mCloseImages.
    BuildCloseImages();
    button->setImages(mCloseImages[0].get(), mCloseImages[1].get(), mCloseImages[2].get());
    return button;
}

void BaseLookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    CLog::GetInstance().Log("gui", CLog::kError, "A reactiver si c'est necessaire");
}

} // namespace Corvane::JuceCorvaneLib

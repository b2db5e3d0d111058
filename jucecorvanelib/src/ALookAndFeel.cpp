/*
 * Supplies the shared colours, fonts, numeric and text parameters, close images and glow drawing
 * of the application's look-and-feels. Construction fills the parameters and colours with
 * defaults, and an XML element may then override them, pulling in further files recursively. Every
 * colour read from XML goes through a callback, so one parser serves both classes: the base writes
 * straight to its own colour ids, while the application class writes to the AColour theme and
 * copies the theme into its ids afterwards. Bad XML is reported by exception, and whatever was
 * applied before the throw stays applied.
 */
#include "jucecorvanelib/src/ALookAndFeel.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"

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

// The keys here also decide what a "constants" tag may set: InitFromXML overwrites existing
// entries and refuses others. A new parameter therefore needs an entry here before XML can name
// it.
const std::map<std::string, float>& DefaultNumericParameters()
{
    static const std::map<std::string, float> defaults{
        {"combo-roundedcorner", 5.0f},         {"combo-two-triangles", 0.0f},
        {"combo-txt-padding", 2.0f},           {"scrollbar-roundedcorner", 0.0f},
        {"scrollbar-thumbindent", 2.0f},       {"popupmenu-item-height", 32.0f},
        {"popupmenu-rounded-corner-size", 0.0f}};
    return defaults;
}

// Returns a copy, so the text stays valid after the XML document is gone. Only a missing attribute
// throws; one that is present but empty passes. The child must not be null.
std::string RequiredAttribute(const XmlNode* child, const char* name)
{
    const XmlAttribute* attribute = child->first_attribute(name);
    if (attribute == nullptr)
        throw CException(std::string("Attribute (") + name + ") required not defined", kInitLocation, __LINE__);
    return std::string(AttributeText(attribute));
}

/// The colour with its alpha times `factor`, rounded and capped at 255.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    // The cap keeps the value inside what a uint8 can hold before the cast. Alpha 200 with factor
    // 0.04 gives 8; alpha 255 with factor 2 would give 510 and is held at 255.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

/// A cross in the colour: the close image when the symbol font is missing.
std::unique_ptr<juce::Drawable> MakeCross(juce::Colour colour)
{
    juce::Path cross;
    // The strokes run from 12 to 48, which centres the cross in the same 60 by 60 area that the
    // symbol text gets in BuildCloseImages.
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
    BuildCloseImages();
}

// Delegating first gives this object a full set of defaults and its own close images; the source's
// values then overwrite part of them. The name comes from the argument, not from the source.
BaseLookAndFeel::BaseLookAndFeel(const std::string& name, juce::LookAndFeel& source) : BaseLookAndFeel(name)
{
    for (const int id : CopiedColourIds())
        setColour(id, source.findColour(id));
    // Any JUCE look-and-feel can be a source of colours, but the parameters, toggle flag and
    // default font exist only in a BaseLookAndFeel, so for other sources the defaults stay.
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
    // Assigning copies the shared static map, so later XML changes touch this object alone.
    mNumericParameters = DefaultNumericParameters();
    mTextParameters = {{"popupmenu-submenu-icon", ""}, {"popupmenu-tick-icon", ""}};
}

void BaseLookAndFeel::BuildCloseImages()
{
    // The index is the state number that GetCloseImage takes, so the order of these colours
    // matters to its callers.
    const juce::Colour colours[3] = {juce::Colour(0xFFFFFFFF), juce::Colour(0xFFC4C4C4), juce::Colour(0xFF9F9F9F)};
    juce::Font symbol;
    bool haveSymbol = true;
    // Only CException leads to the drawn cross. GetSymbolFont has no fallback of its own, unlike
    // the icon and regular fonts, so the failure has to be handled here or construction would
    // fail.
    try
    {
        symbol = GetSymbolFont();
    }
    catch (const CException& error)
    {
        // The symbol font is not shipped: a drawn cross stands in, reported once per process.
        haveSymbol = false;
        static std::atomic<bool> reported{false};
        // exchange returns the previous value, so exactly one caller sees false and logs, even if
        // several objects are built on different threads.
        if (!reported.exchange(true))
            CLOG("description", CLog::kError, std::string(error.what()) + "; the close button shows a drawn cross");
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!haveSymbol)
        {
            mCloseImages[i] = MakeCross(colours[i]);
            continue;
        }
        auto text = std::make_unique<juce::DrawableText>();
        text->setText(juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        text->setFont(symbol.withHeight(60.0f), true);
        text->setColour(colours[i]);
        // The three points are the top left, top right and bottom left corners, giving a 60 by 60
        // box that matches the font height.
        text->setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}));
        mCloseImages[i] = std::move(text);
    }
}

const juce::Drawable* BaseLookAndFeel::GetCloseImage(int state) const
{
    // Gives null for a state outside 0 to 2. The image stays owned by this object, so the pointer
    // must not be deleted or kept beyond its lifetime.
    return state >= 0 && state < 3 ? mCloseImages[state].get() : nullptr;
}

const std::map<std::string, std::vector<int>>& BaseLookAndFeel::CustomisableColours()
{
    // Each name serves both as the XML colour name and as the key into the AColour theme. One name
    // may drive several JUCE ids: the combo box text colour also paints its button and arrow.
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

const std::vector<int>& BaseLookAndFeel::CopiedColourIds()
{
    static const std::vector<int> ids{
        0x1000700, 0x1000601, 0x1000600, 0x1000900, 0x1000800, 0x1000300, 0x1000400, 0x1000100, 0x1000102, 0x1000103,
        0x1000c00, 0x1000b00, 0x1000a00, 0x1000d00, 0x1000e00, 0x1000281, 0x1000200, 0x1000205, 0x1000206, 0x1000207,
        0x1000202, 0x1000203, 0x1000201, 0x1000204, 0x1001b00, 0x1001c00, 0x1001c10, 0x1001700};
    return ids;
}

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
    // These colours do not come from the theme and have no name in CustomisableColours, so a
    // "colour" tag handled by the base class cannot change them. Values are ARGB: 0x00000000 has
    // zero alpha and makes an outline invisible.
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

void BaseLookAndFeel::ApplyThemeColours()
{
    // Overwrites every id listed in CustomisableColours, including any set directly with setColour
    // before. The combo box names take their theme colours here, as SetDefaultColours does not set
    // them.
    const AColour& theme = AColour::Instance();
    for (const auto& [name, ids] : CustomisableColours())
        for (const int id : ids)
            setColour(id, theme.GetColour(name));
}

// An unknown key gives 0, which a caller cannot tell from a stored 0, so a misspelt key goes
// unnoticed.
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
    return InitFromXML(element, shared, [this](const std::string& name, juce::Colour colour) {
        // The name is checked before anything is set, so an unknown colour changes no id.
        const auto& colours = CustomisableColours();
        const auto found = colours.find(name);
        if (found == colours.end())
            throw CException("Colour " + name + " is not a part of the colors available for look'n'feel customization.",
                             kInitLocation, __LINE__);
        for (const int id : found->second)
            setColour(id, colour);
    });
}

bool BaseLookAndFeel::InitFromXML(const XmlNode* element, const BasicShared& shared,
                                  const LookAndFeelColourCallback& onColour)
{
    // A missing element counts as nothing to configure, not as an error. The result is true on
    // every normal return; failures leave by exception.
    if (element == nullptr)
        return true;
    // Children apply in document order, so a later tag overrides an earlier one with the same
    // name. An included file takes effect at the position of its "xmlfile" tag.
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Skips comments, text and other non-element nodes, which would otherwise end up in the
        // invalid node error below.
        if (child->type() != rapidxml::node_element)
            continue;
        // rapidxml names need not be null-terminated, so the length has to be passed along.
        const std::string tag(child->name(), child->name_size());
        if (tag == "xmlfile")
        {
            IncludeLookAndFeelFile(child, shared, onColour);
        }
        else if (tag == "user_togglebutton")
        {
            // A one-way switch: no tag turns the default toggle drawing back on.
            mDefaultToggleDrawing = false;
        }
        else if (tag == "colour")
        {
            const std::string name = RequiredAttribute(child, "name");
            const XmlAttribute* value = child->first_attribute("value");
            if (value == nullptr)
                throw CException("Attribute (value) required not defined", kInitLocation, __LINE__);
            onColour(name, GetColourFromAttribute(value, shared));
        }
        else if (tag == "constants")
        {
            const std::string name = RequiredAttribute(child, "name");
            const std::string value = RequiredAttribute(child, "value");
            const auto found = mNumericParameters.find(name);
            if (found == mNumericParameters.end())
                throw CException("Attribute " + name + " not initialized on lookandfeel CTOR", kInitLocation, __LINE__);
            // For example, name "combo-txt-padding" with value "4" replaces the default 2 by 4.
            // atof reports no error, so text without a leading number is stored as 0.
            found->second = static_cast<float>(std::atof(value.c_str()));
        }
        else if (tag == "string")
        {
            const std::string name = RequiredAttribute(child, "name");
            const std::string value = RequiredAttribute(child, "value");
            const auto found = mTextParameters.find(name);
            if (found == mTextParameters.end())
                throw CException("Attribute " + name + " not initialized on lookandfeel <string>", kInitLocation,
                                 __LINE__);
            found->second = value;
        }
        else
        {
            throw CException("[XML] Invalid Node in LookAndFeel: " + tag, kInitLocation, __LINE__);
        }
    }
    return true;
}

void BaseLookAndFeel::IncludeLookAndFeelFile(const XmlNode* element, const BasicShared& shared,
                                             const LookAndFeelColourCallback& onColour)
{
    const std::string name = shared.ExpandConstants(RequiredAttribute(element, "filename"));
    std::string folder;
    const bool found = Resources::GetInstance().FindFile(name, folder);
    // Folder and name are joined with no separator added, so this relies on FindFile giving a
    // folder that already ends in one.
    const std::string path = found ? folder + name : std::string();
    CLOG("gui", CLog::kInfo, "Read xmlfilecomponent " + path);
    // A file that cannot be found is skipped after the log line, which then shows an empty path. A
    // file that is found but cannot be loaded throws further down.
    if (!found)
        return;

    // A file including itself, directly or through others, would recurse without end.
    if (std::find(mIncludeStack.begin(), mIncludeStack.end(), path) != mIncludeStack.end())
        throw CException("Look-and-feel file " + path + " includes itself", kSourceLocation, __LINE__);
    // Tested before the push, so at most kMaxLookAndFeelIncludeDepth files are open at once.
    if (static_cast<int>(mIncludeStack.size()) >= kMaxLookAndFeelIncludeDepth)
        throw CException("Look-and-feel file " + path + " nested too deeply (more than " +
                             std::to_string(kMaxLookAndFeelIncludeDepth) + " levels)",
                         kSourceLocation, __LINE__);

    // Both must outlive every use of the nodes, since rapidxml nodes live in the document and
    // point into the text. They are therefore declared outside the try block and last through the
    // recursive InitFromXML call.
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(path, document, text);
    }
    catch (const CException&)
    {
        // A load failure and a missing root end in the same exception below, which names the path
        // but drops the original message.
        root = nullptr;
    }
    if (root == nullptr)
        throw CException("Node (rootnode in file " + path + ") required not defined ", kSourceLocation, __LINE__);
    const XmlNode* lookAndFeel = root->first_node("lookandfeel");
    // A valid file without a "lookandfeel" node simply contributes nothing.
    if (lookAndFeel == nullptr)
        return;

    mIncludeStack.push_back(path);
    try
    {
        // Passing the same callback on sends an included file's colours to the same target as
        // those of the including file.
        InitFromXML(lookAndFeel, shared, onColour);
    }
    catch (...)
    {
        // Without this pop, a failed file would stay on the stack, and a later attempt to read it
        // on this object would be refused as including itself.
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
        CLOG("description", CLog::kError, error.what());
        return juce::Font(15.0f);
    }
}

juce::Font BaseLookAndFeel::GetRegularFont()
{
    // The popup item height doubles as the font's point height, so changing that constant in XML
    // also resizes this font. The fallback font uses the same height, which keeps sizes stable
    // when the font is missing.
    const float pointHeight = GetNumericParameter("popupmenu-item-height");
    try
    {
        return AFont::GetInstance().GetFont("Inter-Regular.ttf").withPointHeight(pointHeight);
    }
    catch (const CException& error)
    {
        CLOG("description", CLog::kError, error.what());
        return juce::Font().withPointHeight(pointHeight);
    }
}

juce::Font BaseLookAndFeel::GetSymbolFont()
{
    // Lets the CException through when the font is missing; callers have to catch it, as
    // BuildCloseImages does.
    return AFont::GetInstance().GetFont("Corvane.ttf");
}

void BaseLookAndFeel::SetDefaultFont(const juce::Font& font)
{
    mDefaultFont = font;
}

void BaseLookAndFeel::ScaleDefaultFont(float factor)
{
    // Starts from the regular font, not from the current default, so calls do not compound:
    // scaling by 1.5 twice still gives 1.5 times the regular height. It also replaces any font
    // given to SetDefaultFont.
    const juce::Font regular = GetRegularFont();
    mDefaultFont = regular.withHeight(regular.getHeight() * factor);
}

// ---- Glow helpers ----------------------------------------------------------------------------

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
{
    static constexpr float kWidths[4] = {1.0f, 0.8f, 0.65f, 0.4f};
    static constexpr float kAlphas[4] = {0.02f, 0.04f, 0.06f, 0.1f};
    // Goes from the widest, faintest stroke to the narrowest, strongest one. The layers overlap in
    // the middle, so the glow fades outwards: a glow width of 10 strokes widths 10, 8, 6.5 and 4.
    for (int i = 0; i < 4; ++i)
    {
        g.setColour(ScaledAlpha(colour, kAlphas[i]));
        g.strokePath(path, juce::PathStrokeType(glowWidth * kWidths[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::DrawGradientGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                       juce::ColourGradient gradient)
{
    static constexpr float kWidths[4] = {0.4f, 0.65f, 0.8f, 1.0f};
    static constexpr float kAlphas[4] = {0.2f, 0.5f, 0.6f, 0.8f};
    // Runs from narrow to wide, with less alpha at each pass. Each pass rounds before the next one
    // multiplies, so a stop with alpha 255 goes through 51, 26, 16 and 13. Reordering the factors
    // would change every later layer.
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
    // The glow goes first so that the solid stroke lies on top. The colour must be set again
    // afterwards, because DrawGlow leaves its last faint colour in the graphics context.
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth,
                                                 float glowWidth, const juce::ColourGradient& gradient)
{
    DrawGradientGlow(g, path, glowWidth, gradient);
    // DrawGradientGlow fades its own copy, so the gradient here still has its full alpha for the
    // main stroke.
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGlowAndStrokeType(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                                      juce::Colour colour, const juce::PathStrokeType& strokeType)
{
    DrawGlow(g, path, glowWidth, colour);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

void BaseLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth, juce::Colour colour)
{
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
    // This body runs before the members and the base class are destroyed, so the shared instances
    // are released while this object's own fonts and images still exist.
    AFont::DestroyInstance();
}

bool ALookAndFeel::InitFromXML(const XmlNode* element, const BasicShared& shared)
{
    // Unlike the base version, this changes the shared theme and leaves this object's ids alone,
    // so objects that read the theme later also get the colours. Names are not looked up in
    // CustomisableColours here.
    InitFromXML(element, shared, [](const std::string& name, juce::Colour colour) {
        AColour::Instance().SetColour(name, colour);
    });
    // Has to follow the parsing, since it copies the finished theme into this object's ids. It
    // also runs for a null element, but a parse exception skips it and leaves the theme holding
    // colours that these ids do not have yet.
    ApplyThemeColours();
    return true;
}

} // namespace Corvane::JuceCorvaneLib

/*
 * Lays out one text as glyphs and paints it with optional rotation, mirroring and glow. A value
 * that is not set on the drawable is looked up through Inherited, which is handed a fallback. Draw
 * and GetTextBounds both go through LayoutText, so the measured box belongs to the same glyph
 * positions that are painted. LayoutText in turn takes the sized font from GetFont and the letter
 * case from ApplyCase. Values arrive either from InitFromXML, which fills the members directly, or
 * from the attribute table at the end, whose setters use the public ones and so go through
 * StoreAndRepaint.
 */
#include "jucecorvanelib/src/graphics/TextDrawable.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/ShadowEffect.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// Height limits shared by GetFont and the shrinking steps of LayoutText. The lower one keeps a
// height positive however far a text is reduced.
constexpr float kMinFontHeight = 0.1f;
constexpr float kMaxFontHeight = 10000.0f;
// Exceptions are located by the qualified name of the operation that throws them.
constexpr const char* kJustificationLocation = "Corvane::JuceCorvaneLib::TextDrawable::GetJustificationFromAttribute";
constexpr const char* kInitFromXMLLocation = "Corvane::JuceCorvaneLib::TextDrawable::InitFromXML";

float ClampHeight(float height)
{
    return std::clamp(height, kMinFontHeight, kMaxFontHeight);
}

/// Distinct whole-number glyph tops: the lines a fitted layout used.
int CountLines(juce::GlyphArrangement& glyphs)
{
    // Truncation merges tops that differ by a fraction of a pixel: 10.2 and 10.7 both become 10
    // and count as one line. An empty arrangement gives 0, which ends the shrinking loop of the
    // fitted layout for a line limit of 0 or more.
    std::set<int> tops;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        tops.insert(static_cast<int>(glyphs.getGlyph(i).getTop()));
    return static_cast<int>(tops.size());
}

} // namespace

// ---- Values ----------------------------------------------------------------------------------

#define TEXT_VALUE(Type, Getter, Setter, member, fallback)                                                   \
    Type TextDrawable::Getter() const                                                                        \
    {                                                                                                        \
        return Inherited(*this, &TextDrawable::member, Type(fallback));                                      \
    }                                                                                                        \
    void TextDrawable::Setter(Type value)                                                                    \
    {                                                                                                        \
        StoreAndRepaint(member, value);                                                                      \
    }

// The last column is the fallback handed to Inherited. The colour's fallback has alpha 0, so a
// text with no colour set anywhere counts as invisible and Draw skips it.
// juce::Justification::centred is 36, the sum of horizontallyCentred (4) and verticallyCentred
// (32), the same number the attribute table gives as its default.
TEXT_VALUE(bool, GetEllipsize, SetEllipsize, mEllipsize, false)
TEXT_VALUE(bool, GetUnderline, SetUnderline, mUnderline, false)
TEXT_VALUE(bool, GetFlipHorizontally, SetFlipHorizontally, mFlip, false)
TEXT_VALUE(float, GetCharSpacing, SetCharSpacing, mCharSpacing, 0.0f)
TEXT_VALUE(juce::Colour, GetTextColour, SetTextColour, mColour, juce::Colour(0x00000000u))
TEXT_VALUE(bool, GetGlow, SetGlow, mGlow, false)
TEXT_VALUE(int, GetJustification, SetJustification, mJustification, juce::Justification::centred)
TEXT_VALUE(int, GetCaseMode, SetCaseMode, mCaseMode, kCaseNone)
TEXT_VALUE(float, GetRotation, SetRotation, mRotation, 0.0f)
TEXT_VALUE(int, GetRotationStyle, SetRotationStyle, mRotationStyle, 0)
TEXT_VALUE(int, GetLayoutMode, SetLayoutMode, mLayoutMode, kSingleLine)
TEXT_VALUE(int, GetFittedMaxLines, SetFittedMaxLines, mFittedMaxLines, 1000)
TEXT_VALUE(float, GetFittedMinHorizontalScale, SetFittedMinHorizontalScale, mFittedMinScale, 0.0f)
TEXT_VALUE(bool, GetAutoReduceFontSize, SetAutoReduceFontSize, mAutoReduce, false)
#undef TEXT_VALUE

std::string TextDrawable::GetText() const
{
    return Inherited(*this, &TextDrawable::mText, std::string());
}
void TextDrawable::SetText(const std::string& text)
{
    StoreAndRepaint(mText, text);
}

// The height carried by this font is not the drawn one: GetFont replaces it with GetFontSize.
juce::Font TextDrawable::GetFontObject() const
{
    return Inherited(*this, &TextDrawable::mFont, juce::Font(14.0f));
}
void TextDrawable::SetFont(const juce::Font& font)
{
    StoreAndRepaint(mFont, font);
}

float TextDrawable::GetFontSize() const
{
    // The fallback is passed already multiplied by the UI scale, 28 at scale 2, to match a result
    // that is in scaled pixels.
    return InheritedScaled(*this, &TextDrawable::mFontSize, 14.0f * GetScale(*this));
}
void TextDrawable::SetFontSize(float size)
{
    // Dividing by the scale stores a size independent of it: 28 set at scale 2 is kept as 14, so
    // the text follows a later scale change.
    StoreAndRepaint(mFontSize, size / GetScale(*this));
}

juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetFontObject();
    font.setHeight(ClampHeight(GetFontSize()));
    // JUCE takes the kerning factor as a proportion of the font height, so 0.1 widens a 14-pixel
    // font by 1.4 pixels per character. A spacing of 0 leaves whatever kerning the font object
    // already has.
    if (const float spacing = GetCharSpacing(); spacing != 0.0f)
        font.setExtraKerningFactor(spacing);
    // The flag can switch underlining on but not off: a font object that is already underlined
    // stays so when the value is false.
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

// Changes bytes in place, so the length stays the same, and a mode outside the three cases returns
// the text unchanged. In the C locale the bytes of multi-byte UTF-8 characters are left alone, so
// accented letters keep their case.
std::string TextDrawable::ApplyCase(const std::string& text, int mode)
{
    std::string result(text);
    bool afterSpace = true;
    for (char& c : result)
    {
        // std::toupper and its relatives are undefined for negative values other than EOF, which a
        // plain char can hold for non-ASCII bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (mode == kUpperCase)
            c = static_cast<char>(std::toupper(byte));
        else if (mode == kLowerCase)
            c = static_cast<char>(std::tolower(byte));
        else if (mode == kTitleCase)
        {
            // Whitespace alone starts a new word: "hello WORLD" becomes "Hello World", and
            // "roll-over" becomes "Roll-over". Any other byte ends the word start, so "3d" keeps
            // its small d.
            if (std::isspace(byte))
            {
                afterSpace = true;
                continue;
            }
            c = static_cast<char>(afterSpace ? std::toupper(byte) : std::tolower(byte));
            afterSpace = false;
        }
    }
    return result;
}

std::string TextDrawable::GetDisplayText() const
{
    // LayoutText applies the case itself and is therefore given the raw text, not this result.
    return ApplyCase(GetText(), GetCaseMode());
}

bool TextDrawable::IsInvisible() const
{
    // Written as a negated comparison so that a NaN size counts as invisible too.
    return GetText().empty() || !(GetFontSize() > 0.0f) || GetTextColour().getAlpha() == 0;
}

// ---- Layout and drawing ------------------------------------------------------------------------

void TextDrawable::LayoutText(juce::GlyphArrangement& glyphs, const std::string& rawText,
                              bool allowEllipsis) const
{
    // The layout calls append to the arrangement while later steps index it from 0, so glyphs must
    // be empty on entry, as it is in Draw and GetTextBounds. The font is a local copy, and
    // shrinking it below does not alter the drawable.
    juce::Font font = GetFont();
    const juce::Rectangle<float> r = GetBounds();
    const int justification = GetJustification();
    // The caller can forbid the dots but not force them. The fitted branch does not consult this
    // value.
    const bool ellipsis = GetEllipsize() && allowEllipsis;
    const juce::String text = Utf8ToJuce(ApplyCase(rawText, GetCaseMode()));
    const juce::Justification j(justification);

    const int mode = GetLayoutMode();
    if (mode == kMultiLine)
    {
        // The first baseline is put at 0 for now: horizontal positions are final here, while the
        // vertical one is settled by the move at the end of this branch, once the height of the
        // text is known.
        glyphs.addJustifiedText(font, text, r.getX(), 0.0f, r.getWidth(), j);
        const int count = glyphs.getNumGlyphs();
        if (ellipsis && count > 0)
        {
            // The glyphs are not yet at their final height, so the limit is measured from the top
            // of the first glyph. With a top of -11 and bounds 40 high it is 29, and a glyph whose
            // bottom is at 33 overflows.
            const float limit = glyphs.getGlyph(0).getTop() + r.getHeight();
            int overflow = -1;
            for (int i = 0; i < count; ++i)
                if (glyphs.getGlyph(i).getBottom() > limit)
                {
                    overflow = i;
                    break;
                }
            // -1 means that everything fits. 0 means that even the first glyph is too tall, which
            // leaves nothing to put dots behind, so the text stays uncut.
            if (overflow > 0)
            {
                // The last kept glyph has to end left of this cut for the dots to stay inside the
                // bounds. With a right edge of 100 and dots 12 wide, the cut is at 88.
                const float dots = std::ceil(font.getStringWidthFloat("..."));
                const float cut = r.getRight() - dots;
                int last = overflow - 1;
                // When the last fitting line already ends before the cut, it is kept whole and the
                // dots follow it. Otherwise the search walks back to a whitespace glyph ending
                // before the cut, so that the text breaks between words.
                if (!(glyphs.getGlyph(last).getRight() < cut))
                {
                    while (last >= 0 &&
                           !(glyphs.getGlyph(last).isWhitespace() && glyphs.getGlyph(last).getRight() < cut))
                        --last;
                }
                // The search ends at -1 when no whitespace qualifies. In that case, and at index
                // 0, the arrangement is left as laid out.
                if (last > 0)
                {
                    // Copied by value, because the next two calls change the array the glyph lives
                    // in. A count of -1 removes everything from the given index to the end.
                    const juce::PositionedGlyph kept = glyphs.getGlyph(last);
                    glyphs.removeRangeOfGlyphs(last + 1, -1);
                    glyphs.addLineOfText(font, "...", kept.getRight(), kept.getBaselineY());
                }
            }
        }
        // The box is taken after the ellipsis step, so lines that were cut off do not count in the
        // vertical placement.
        const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
        // With bounds at y 0 and 40 high, and a box with top -11 and height 20, the move is 11 for
        // top, 31 for bottom and 21 for centred. Bottom wins when both vertical flags are set.
        float dy = r.getY() - box.getY();
        if ((justification & juce::Justification::bottom) != 0)
            dy += r.getHeight() - box.getHeight();
        else if ((justification & juce::Justification::verticallyCentred) != 0)
            dy += (r.getHeight() - box.getHeight()) / 2.0f;
        glyphs.moveRangeOfGlyphs(0, -1, 0.0f, dy);
        return;
    }
    if (mode == kFitted)
    {
        const int maxLines = GetFittedMaxLines();
        const float minScale = GetFittedMinHorizontalScale();
        glyphs.addFittedText(font, text, r.getX(), r.getY(), r.getWidth(), r.getHeight(), j, maxLines,
                             minScale);
        // Horizontal squeezing down to the minimum scale is tried first, inside addFittedText. If
        // the text still takes too many lines, it is laid out again at a height 0.1 smaller until
        // it fits or reaches 8. From 14 that is about 60 further layouts at most, and a font of 8
        // or less is not reduced.
        while (CountLines(glyphs) > maxLines && font.getHeight() > 8.0f)
        {
            // addFittedText appends, so without this the glyphs of the previous attempt would stay
            // and be counted as well.
            glyphs.clear();
            font.setHeight(ClampHeight(font.getHeight() - 0.1f));
            glyphs.addFittedText(font, text, r.getX(), r.getY(), r.getWidth(), r.getHeight(), j, maxLines,
                                 minScale);
        }
        return;
    }
    if (GetAutoReduceFontSize())
    {
        // Text width grows in proportion to font height, so one division is enough: a text 200
        // wide at height 20 gets height 10 in bounds 100 wide. Zero-width bounds give height 0,
        // which the clamp raises to 0.1.
        const float width = font.getStringWidthFloat(text);
        if (width > r.getWidth() && width > 0.0f)
            font.setHeight(ClampHeight(font.getHeight() * r.getWidth() / width));
    }
    // The line is built at the origin, cut at the bounds' width, and then moved into the bounds by
    // justifyGlyphs. Without the ellipsis, glyphs beyond the width are dropped with no mark.
    glyphs.addCurtailedLineOfText(font, text, 0.0f, 0.0f, r.getWidth(), ellipsis);
    glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), r.getX(), r.getY(), r.getWidth(), r.getHeight(), j);
}

juce::Rectangle<float> TextDrawable::GetTextBounds(const std::string& text, bool allowEllipsis) const
{
    // Returns before any layout, so an empty text gives an empty rectangle at the origin and not
    // at the bounds. For other texts the box has the position Draw uses, before rotation and
    // mirroring.
    if (text.empty())
        return {};
    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, text, allowEllipsis);
    return glyphs.getBoundingBox(0, -1, true);
}

void TextDrawable::Draw(juce::Graphics& g)
{
    if (IsInvisible())
        return;
    // Restores the transform and colour of g on return, so the changes below do not reach what is
    // drawn next.
    const juce::Graphics::ScopedSaveState state(g);
    const juce::Rectangle<float> r = GetBounds();
    if (const float rotation = GetRotation(); rotation != 0.0f)
    {
        // Any style other than 1 turns about the centre.
        const juce::Point<float> pivot = GetRotationStyle() == 1 ? r.getTopLeft() : r.getCentre();
        g.addTransform(juce::AffineTransform::rotation(rotation, pivot.x, pivot.y));
    }
    // Maps x to width minus x, so in bounds from 0 to 100 a glyph at 10 lands at 90. Being added
    // after the rotation, it acts on the glyphs first: they are mirrored, then turned.
    if (GetFlipHorizontally())
        g.addTransform(juce::AffineTransform(-1.0f, 0.0f, r.getWidth(), 0.0f, 1.0f, 0.0f));

    juce::GlyphArrangement glyphs;
    LayoutText(glyphs, GetText(), true);
    const juce::Colour colour = GetTextColour();
    // The glow is the blurred outline of the laid-out glyphs, painted first so that the text lies
    // on top of it. It has no offset, as the default of ShadowEffect is kept.
    if (GetGlow())
    {
        juce::Path outline;
        glyphs.createPath(outline);
        ShadowEffect glow;
        glow.mEnabled = true;
        // A tenth of the text's alpha: 200 gives 20. The uint8 cast selects the withAlpha overload
        // that takes 0 to 255, not the float one that takes 0 to 1.
        glow.mColour = colour.withAlpha(
            static_cast<juce::uint8>(std::min(255, juce::roundToInt(colour.getAlpha() * 0.1))));
        // The height is truncated before the integer division: 41.9 becomes 41 and the radius 20.
        // It comes from the rectangle being drawn in, so DrawForPath gets scale 1.
        glow.mRadius = static_cast<float>(static_cast<int>(r.getHeight()) / 2);
        glow.DrawForPath(g, outline, 1.0f);
    }
    // Set after the glow, so that no colour left in g by the shadow drawing reaches the glyphs.
    g.setColour(colour);
    glyphs.draw(g);
}

// ---- Text forms --------------------------------------------------------------------------------

int TextDrawable::GetJustificationFromAttribute(const std::string& value, const std::string& drawableName)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    // Base 0 accepts decimal, hexadecimal with 0x and octal with a leading 0, so "36" and "0x24"
    // both mean centred. A nonzero number is returned as flags without checking which bits it
    // holds.
    const long number = std::strtol(begin, &end, 0);
    if (number != 0)
        return static_cast<int>(number);
    // strtol gives 0 both for a real zero and for text without a number. Digits were read if end
    // moved, so "0" returns no flags, while "tl" goes on to the letters.
    if (end != begin)
        return 0;
    const std::string quoted = "\"" + value + "\".";
    // InitFromXML filters out empty values before calling, so the empty case concerns other
    // callers, such as the parser in the attribute table.
    if (value.empty() || value.size() > 2)
        throw CException("Bad justification type for drawable " + drawableName + ": " + quoted, kJustificationLocation,
                         __LINE__);
    int horizontal = 0, vertical = 0, flags = 0;
    for (const char c : value)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'l':
            flags |= juce::Justification::left;
            ++horizontal;
            break;
        case 'r':
            flags |= juce::Justification::right;
            ++horizontal;
            break;
        case 'j':
            flags |= juce::Justification::horizontallyJustified;
            ++horizontal;
            break;
        case 't':
            flags |= juce::Justification::top;
            ++vertical;
            break;
        case 'b':
            flags |= juce::Justification::bottom;
            ++vertical;
            break;
        // Sets nothing, because a missing axis is centred after the loop: "c" gives 36 and "lc"
        // gives left plus vertically centred, 33.
        case 'c':
            break;
        default:
            throw CException(std::string("Unknown justification flag '") + c + "' for drawable " +
                                 drawableName + ": " + quoted,
                             kJustificationLocation, __LINE__);
        }
    }
    // Letters are counted, not distinct flags, so "ll" is refused just like "lr".
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " + drawableName + ": " +
                             quoted,
                         kJustificationLocation, __LINE__);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + drawableName + ": " +
                             quoted,
                         kJustificationLocation, __LINE__);
    // A single letter fixes one axis and the other is centred: "t" gives top (8) plus horizontally
    // centred (4), 12.
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return flags;
}

void TextDrawable::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                               const std::string& prefix, bool withBounds)
{
    // Tells an absent attribute from an empty one, which the expanded text alone cannot do because
    // it is "" in both cases.
    const auto present = [&](const char* name)
    { return FindAttribute(prefix + name, node, styleNode) != nullptr; };
    const auto expanded = [&](const char* name)
    { return shared.GetAttribute(prefix + name, node, styleNode, ""); };
    const auto readBool = [&](const char* name)
    {
        return GetOptionalBoolAttributeOrConstant(prefix + name, node, styleNode, false,
                                                  shared.mDoubleConstants);
    };

    // An absent text is reset, so reading the drawable again does not keep the old one and the
    // getter goes back to Inherited. An absent font or justification, further down, leaves its
    // member as it was.
    if (present("text"))
        mText.Set(expanded("text"));
    else
        mText.Reset();
    ReadOptionalBool(prefix + "text-ellipsize", node, styleNode, shared, mEllipsize);
    if (present("text-font"))
        if (const std::string name = expanded("text-font"); !name.empty())
            mFont.Set(AFont::GetInstance().GetFont(name));
    ReadOptionalFloat(prefix + "text-fontsize", node, styleNode, shared, mFontSize);
    ReadOptionalColour(prefix + "text-color", node, styleNode, shared, mColour);
    // No drawable name is known here, so the name is empty in the message of a bad value.
    if (present("text-justify"))
        if (const std::string text = expanded("text-justify"); !text.empty())
            mJustification.Set(GetJustificationFromAttribute(text, ""));
    // The attribute is in degrees and the member in radians, so it is read into a local first: 90
    // is stored as about 1.5708.
    Optional<float> degrees;
    ReadOptionalFloat(prefix + "text-rotate", node, styleNode, shared, degrees);
    if (degrees.IsSet())
        mRotation.Set(degrees.Get() * 0.0174533f);
    else
        mRotation.Reset();
    if (present("text-rotate-style"))
        if (const std::string style = expanded("text-rotate-style"); !style.empty())
        {
            // The words map to the numbers Draw tests. Any other non-empty word throws, and
            // members read before this point keep their new values.
            if (style == "left")
                mRotationStyle.Set(1);
            else if (style == "center")
                mRotationStyle.Set(0);
            else
                throw CException("[TextDrawable] Invalid rotation type attribute: " + style, kInitFromXMLLocation,
                                 __LINE__);
        }
    // The two exclude each other when both are true, so text-multiline='1' with text-fitted='0' is
    // accepted. One attribute given as false still stores kSingleLine, which overrides an
    // inherited mode, while with neither present the member is left untouched.
    const bool hasMulti = present("text-multiline"), hasFitted = present("text-fitted");
    if (hasMulti || hasFitted)
    {
        const bool multi = hasMulti && readBool("text-multiline");
        const bool fitted = hasFitted && readBool("text-fitted");
        if (multi && fitted)
            throw CException("[TextDrawable] Attributes text-multiline and text-fitted are exclusive.",
                             kInitFromXMLLocation, __LINE__);
        mLayoutMode.Set(multi ? kMultiLine : (fitted ? kFitted : kSingleLine));
    }
    if (present("text-fitted-max-lines"))
        mFittedMaxLines.Set(XMLUtils::GetAttributeInt(prefix + "text-fitted-max-lines", node, styleNode, 1000,
                                                      shared.mDoubleConstants, 2147483647));
    else
        mFittedMaxLines.Reset();
    ReadOptionalFloat(prefix + "text-fitted-max-amount", node, styleNode, shared, mFittedMinScale);
    ReadOptionalBool(prefix + "text-auto-reduce-fontsize", node, styleNode, shared, mAutoReduce);
    const bool hasUpper = present("text-uppercase"), hasLower = present("text-lowercase"),
               hasTitle = present("text-titlecase");
    // Works like the layout mode: a lone false attribute stores kCaseNone and so switches off an
    // inherited case.
    if (hasUpper || hasLower || hasTitle)
    {
        const bool upper = hasUpper && readBool("text-uppercase");
        const bool lower = hasLower && readBool("text-lowercase");
        const bool title = hasTitle && readBool("text-titlecase");
        if (int(upper) + int(lower) + int(title) > 1)
            throw CException(
                "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are "
                "exclusive.",
                kInitFromXMLLocation, __LINE__);
        mCaseMode.Set(upper ? kUpperCase : (lower ? kLowerCase : (title ? kTitleCase : kCaseNone)));
    }
    ReadOptionalFloat(prefix + "text-char-spacing", node, styleNode, shared, mCharSpacing);
    ReadOptionalBool(prefix + "text-glow", node, styleNode, shared, mGlow);
    ReadOptionalBool(prefix + "text-underline", node, styleNode, shared, mUnderline);
    ReadOptionalBool(prefix + "text-flip-horizontally", node, styleNode, shared, mFlip);
    // With withBounds false the bounds stay as the caller set them.
    if (withBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix + "text-");
}

// ---- Attribute description ---------------------------------------------------------------------

const AttributesDescription& TextDrawable::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by the instances of this class. The functions
    // stored in it therefore capture no drawable and receive the holder as an argument.
    static const AttributesDescription description = []
    {
        AttributesDescription d("text-drawable");
        using T = TextDrawable;
        // The casts are unchecked, so this description must be used with holders that really are
        // TextDrawables.
        const auto self = [](AttributesHolder& h) -> T& { return static_cast<T&>(h); };
        const auto cself = [](const AttributesHolder& h) -> const T& { return static_cast<const T&>(h); };
        const auto add = [&](const char* name, AttributeValue def, auto get, auto set)
        {
            // get, set and the cast helpers are captured by value, because the stored functions
            // outlive this builder.
            d.AddAttribute(
                name, std::move(def),
                [cself, get](const AttributesHolder& h) { return AttributeValue(get(cself(h))); },
                [self, set](AttributesHolder& h, const AttributeValue& v) { set(self(h), v); });
        };
        // Several boolean attributes share one integer mode. Setting one to true replaces the mode
        // of its siblings, and setting it to false stores 0 whichever mode was on before.
        const auto modeFlag = [&](const char* name, auto getMode, auto setMode, int mode)
        {
            add(
                name, AttributeValue(false), [getMode, mode](const T& t) { return (t.*getMode)() == mode; },
                [setMode, mode](T& t, const AttributeValue& v) { (t.*setMode)(v.ToBool() ? mode : 0); });
        };
        add(
            "text", AttributeValue(std::string()), [](const T& t) { return t.GetText(); },
            [](T& t, const AttributeValue& v) { t.SetText(std::string(v.ToStringView())); });
        add(
            "text-ellipsize", AttributeValue(false), [](const T& t) { return t.GetEllipsize(); },
            [](T& t, const AttributeValue& v) { t.SetEllipsize(v.ToBool()); });
        // The attribute holds a font name, while the member holds a font object. AFont translates
        // in both directions.
        add(
            "text-font", AttributeValue(juce::Font::getDefaultSansSerifFontName().toStdString()),
            [](const T& t) { return AFont::GetInstance().GetFontName(t.GetFontObject()); },
            [](T& t, const AttributeValue& v)
            { t.SetFont(AFont::GetInstance().GetFont(std::string(v.ToStringView()))); });
        // In scaled pixels, as in GetFontSize: at scale 2 a value of 28 is stored as 14.
        add(
            "text-fontsize", AttributeValue(14.0),
            [](const T& t) { return static_cast<double>(t.GetFontSize()); },
            [](T& t, const AttributeValue& v) { t.SetFontSize(static_cast<float>(v)); });
        add(
            "text-color", AttributeValue(juce::Colour(0x00FFFFFFu)),
            [](const T& t) { return t.GetTextColour(); },
            [](T& t, const AttributeValue& v) { t.SetTextColour(v.ToColour()); });
        // Added directly, because add has no place for a parser. The parser lets a text such as
        // "tl" become flags, with the attribute's name used in its error messages.
        d.AddAttribute(
            "text-justify", AttributeValue(int32_t{36}),
            [cself](const AttributesHolder& h)
            { return AttributeValue(int32_t{cself(h).GetJustification()}); },
            [self](AttributesHolder& h, const AttributeValue& v)
            { self(h).SetJustification(static_cast<int>(v)); },
            [](const std::string& name, std::string_view text)
            { return AttributeValue(int32_t{GetJustificationFromAttribute(std::string(text), name)}); });
        // In radians, unlike the XML attribute of the same name, which is in degrees.
        add(
            "text-rotate", AttributeValue(0.0),
            [](const T& t) { return static_cast<double>(t.GetRotation()); },
            [](T& t, const AttributeValue& v) { t.SetRotation(static_cast<float>(v)); });
        // Holds the number 0 or 1, not the words "center" and "left" that the XML takes.
        add(
            "text-rotate-style", AttributeValue(int32_t{0}),
            [](const T& t) { return int32_t{t.GetRotationStyle()}; },
            [](T& t, const AttributeValue& v) { t.SetRotationStyle(static_cast<int>(v)); });
        modeFlag("text-multiline", &T::GetLayoutMode, &T::SetLayoutMode, kMultiLine);
        modeFlag("text-fitted", &T::GetLayoutMode, &T::SetLayoutMode, kFitted);
        add(
            "text-fitted-max-lines", AttributeValue(int32_t{1000}),
            [](const T& t) { return int32_t{t.GetFittedMaxLines()}; },
            [](T& t, const AttributeValue& v) { t.SetFittedMaxLines(static_cast<int>(v)); });
        add(
            "text-fitted-max-amount", AttributeValue(0.0),
            [](const T& t) { return static_cast<double>(t.GetFittedMinHorizontalScale()); },
            [](T& t, const AttributeValue& v) { t.SetFittedMinHorizontalScale(static_cast<float>(v)); });
        add(
            "text-auto-reduce-fontsize", AttributeValue(false),
            [](const T& t) { return t.GetAutoReduceFontSize(); },
            [](T& t, const AttributeValue& v) { t.SetAutoReduceFontSize(v.ToBool()); });
        modeFlag("text-uppercase", &T::GetCaseMode, &T::SetCaseMode, kUpperCase);
        modeFlag("text-lowercase", &T::GetCaseMode, &T::SetCaseMode, kLowerCase);
        modeFlag("text-titlecase", &T::GetCaseMode, &T::SetCaseMode, kTitleCase);
        add(
            "text-char-spacing", AttributeValue(0.0),
            [](const T& t) { return static_cast<double>(t.GetCharSpacing()); },
            [](T& t, const AttributeValue& v) { t.SetCharSpacing(static_cast<float>(v)); });
        add(
            "text-glow", AttributeValue(false), [](const T& t) { return t.GetGlow(); },
            [](T& t, const AttributeValue& v) { t.SetGlow(v.ToBool()); });
        add(
            "text-underline", AttributeValue(false), [](const T& t) { return t.GetUnderline(); },
            [](T& t, const AttributeValue& v) { t.SetUnderline(v.ToBool()); });
        add(
            "text-flip-horizontally", AttributeValue(false),
            [](const T& t) { return t.GetFlipHorizontally(); },
            [](T& t, const AttributeValue& v) { t.SetFlipHorizontally(v.ToBool()); });
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib

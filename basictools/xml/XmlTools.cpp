/*
 * Loads XML text into rapidxml trees, reads attribute values from them and builds new nodes.
 * LoadXmlFile reads the whole file, checks its nesting depth, parses it in place and finally
 * removes characters that could not be saved again; the depth check has to come first because the
 * parser recurses once per level. Parsed nodes point into the caller's text buffer, which must
 * outlive the document, while nodes created here copy their strings into the document's pool. An
 * unreadable or empty file is reported by an empty or false result, malformed XML or a missing
 * required attribute by a CException.
 */
#include "basictools/xml/XmlTools.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlDepthCheck.h"
#include "basictools/xml/XmlDocument.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Corvane
{

namespace
{

// Upper limit for the piece of source text quoted in a parse error message.
constexpr std::size_t kParseErrorSnippetLength = 100;

/// Copies a text into the document's pool with a terminating zero, as rapidxml's printer and
/// every reader of the tree expect zero-terminated names and values.
char* CopyToPool(XmlDom& document, std::string_view text)
{
    // With a null source rapidxml only reserves the space. The pool owns it, so the copy lives
    // until the document is cleared or destroyed and must not be freed by the caller.
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

/// Length of a character at `p` that no saved file can hold (a NUL, which would end the file at
/// its next read; the UTF-8 of a surrogate, which the printer refuses), 0 for any other.
std::size_t UnsavableCharacterLength(const unsigned char* p, const unsigned char* end) noexcept
{
    if (*p == 0)
        return 1;
    // Surrogates U+D800 to U+DFFF would be the bytes ED A0 80 to ED BF BF. ED 9F BF is the valid
    // U+D7FF and stays. The length test comes before p[1] is read, so a value ending in a lone ED
    // is not read past its end.
    if (*p == 0xED && end - p >= 3 && p[1] >= 0xA0 && p[1] <= 0xBF)
        return 3;
    return 0;
}

/// Removes the unsavable characters from a value in place (it keeps its terminating zero);
/// the count removed.
template <class Item>
std::size_t DropUnsavableCharacters(Item& item)
{
    // Reading and writing share one buffer. The write position never overtakes the read position,
    // so no unread byte is overwritten. For the three bytes a, NUL, b the result is "ab" with size
    // 2, the terminator at index 2 and a count of 1.
    auto* const begin = reinterpret_cast<unsigned char*>(item.value());
    const unsigned char* const end = begin + item.value_size();
    unsigned char* out = begin;
    std::size_t dropped = 0;
    for (const unsigned char* p = begin; p < end;)
    {
        if (const std::size_t length = UnsavableCharacterLength(p, end))
        {
            p += length;
            ++dropped;
            continue;
        }
        *out++ = *p++;
    }
    // After a removal the write position lies inside the old value, so there is room for the new
    // terminator. Without one, pointer, size and terminator are left alone.
    if (dropped != 0)
    {
        *out = 0;
        item.value(item.value(), static_cast<std::size_t>(out - begin));
    }
    return dropped;
}

/// A scan of markup that steps as rapidxml's parser steps, with a level count in place of its
/// recursion. It must never end a construct later than the parser does, or it could step over
/// elements the parser opens: quotes count only inside attribute values, an unknown "<!...>"
/// ends at the first '>', a DOCTYPE at the first '>' outside brackets, comments, CDATA and
/// instructions at their terminators. Where the parser would stop with an error the scan stops
/// too and leaves the report to it.
class XmlDepthScan
{
public:
    // The parser reads up to the first zero byte.
    XmlDepthScan(std::string_view text, int parseFlags) : mText(text.substr(0, text.find('\0'))), mFlags(parseFlags) {}

    /// The position of the element that opens level kMaxXmlDepth + 1, or npos.
    std::size_t FindTooDeep()
    {
        // A UTF-8 byte order mark is skipped as the parser does; otherwise the first character
        // would not be '<' and the scan would end at once.
        if (At(0) == '\xEF' && At(1) == '\xBB' && At(2) == '\xBF')
            mPos = 3;
        // Number of elements open at the current position; 0 means between top-level nodes.
        int depth = 0;
        while (true)
        {
            if (depth == 0)
            {
                SkipWhitespace();
                if (At(mPos) != '<')
                    return std::string_view::npos; // the end, or the parser's "expected <"
            }
            else
            {
                // Whitespace before text belongs to the text, so the position goes back to the
                // start of the contents and the text is read from there up to the next '<'. The
                // next round then handles that tag.
                const std::size_t contentsStart = mPos;
                SkipWhitespace();
                if (At(mPos) == '\0')
                    return std::string_view::npos;
                if (At(mPos) != '<')
                {
                    mPos = contentsStart;
                    while (At(mPos) != '<' && At(mPos) != '\0')
                        ++mPos;
                    continue;
                }
                // This branch is reached only with depth at least 1, so the count cannot become
                // negative. The end tag's name is not compared with the opening one, as
                // parse_default does not ask the parser to validate it either.
                if (At(mPos + 1) == '/')
                {
                    mPos += 2;
                    SkipWhile(IsNameChar);
                    SkipWhitespace();
                    if (At(mPos) != '>')
                        return std::string_view::npos;
                    ++mPos;
                    --depth;
                    continue;
                }
            }
            // Remembers the '<' itself, so that the error message quotes the element from its
            // beginning.
            const std::size_t start = mPos;
            ++mPos;
            switch (ScanNode())
            {
            case Node::kError:
                return std::string_view::npos;
            case Node::kOpened:
                // With 256 elements open, a further <a> raises the count to 257 and is reported. A
                // self-closed <a/> at the same place passes, since it has no contents for the
                // parser to descend into.
                if (++depth > kMaxXmlDepth)
                    return start;
                break;
            case Node::kClosed:
                break;
            }
        }
    }

private:
    // What ScanNode has stepped over: kOpened is a start tag whose contents follow, kClosed a
    // construct that is complete, such as a comment or a self-closed element.
    enum class Node
    {
        kError,
        kOpened,
        kClosed
    };

    static bool IsWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    // Zero is excluded here because At returns it at the end of the text, and SkipWhile relies on
    // that to stop.
    static bool IsNameChar(char c) { return c != '\0' && !IsWhitespace(c) && c != '/' && c != '>' && c != '?'; }
    static bool IsAttributeNameChar(char c)
    {
        return IsNameChar(c) && c != '<' && c != '=' && c != '!';
    }

    // Reading past the end gives zero, so lookahead needs no bounds checks. As the constructor
    // cuts the text at the first zero byte, a zero from here can only mean the end.
    char At(std::size_t i) const { return i < mText.size() ? mText[i] : '\0'; }
    void SkipWhitespace() { SkipWhile(IsWhitespace); }
    void SkipWhile(bool (*predicate)(char))
    {
        // The predicate must reject '\0', or the loop would not end.
        while (predicate(At(mPos)))
            ++mPos;
    }
    // The start is limited to the text size because substr throws when it lies beyond the end.
    bool Follows(std::string_view word) const { return mText.substr(std::min(mPos, mText.size()), word.size()) == word; }

    /// Steps past `terminator`; false at the end of the text, where the parser fails.
    bool SkipPast(std::string_view terminator)
    {
        const std::size_t found = mText.find(terminator, mPos);
        if (found == std::string_view::npos)
            return false;
        mPos = found + terminator.size();
        return true;
    }

    /// The node after a '<' that does not start "</".
    Node ScanNode()
    {
        if (At(mPos) == '?')
        {
            ++mPos;
            // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form, 'X'
            // (0x58) into 'x' (0x78), so the target matches in either case.
            const auto lower = [this](std::size_t i) { return static_cast<char>(At(mPos + i) | 0x20); };
            // Attributes of the declaration are scanned only when the flags make the parser read
            // them. Otherwise it is skipped like any other instruction, up to the first "?>", even
            // if that stands inside quotes.
            if (lower(0) == 'x' && lower(1) == 'm' && lower(2) == 'l' && IsWhitespace(At(mPos + 3)) &&
                (mFlags & rapidxml::parse_declaration_node) != 0)
            {
                mPos += 4;
                SkipWhitespace();
                if (!ScanAttributes() || !Follows("?>"))
                    return Node::kError;
                mPos += 2;
                return Node::kClosed;
            }
            return SkipPast("?>") ? Node::kClosed : Node::kError;
        }
        if (At(mPos) == '!')
        {
            if (Follows("!--"))
            {
                mPos += 3;
                return SkipPast("-->") ? Node::kClosed : Node::kError;
            }
            if (Follows("![CDATA["))
            {
                mPos += 8;
                return SkipPast("]]>") ? Node::kClosed : Node::kError;
            }
            // The keyword takes 8 characters including the '!', and the whitespace behind it makes
            // 9. Without that whitespace it counts as an unknown "<!...>".
            if (Follows("!DOCTYPE") && IsWhitespace(At(mPos + 8)))
            {
                mPos += 9;
                return ScanDoctype() ? Node::kClosed : Node::kError;
            }
            ++mPos;
            return SkipPast(">") ? Node::kClosed : Node::kError;
        }
        const std::size_t name = mPos;
        SkipWhile(IsNameChar);
        // An empty name, as in "<>" or "< a>", is an error for the parser too.
        if (mPos == name)
            return Node::kError;
        SkipWhitespace();
        if (!ScanAttributes())
            return Node::kError;
        if (At(mPos) == '>')
        {
            ++mPos;
            return Node::kOpened;
        }
        if (At(mPos) == '/' && At(mPos + 1) == '>')
        {
            mPos += 2;
            return Node::kClosed;
        }
        return Node::kError;
    }

    // Steps over name="value" pairs and stops at the first character that cannot start a name.
    // True says only that the pairs were well formed; the caller still has to check how the tag
    // ends. In <a b="1>2"/> the '>' in the value is passed over and the scan stops at the '/'.
    bool ScanAttributes()
    {
        while (IsAttributeNameChar(At(mPos)))
        {
            SkipWhile(IsAttributeNameChar);
            SkipWhitespace();
            if (At(mPos) != '=')
                return false;
            ++mPos;
            SkipWhitespace();
            const char quote = At(mPos);
            if (quote != '"' && quote != '\'')
                return false;
            ++mPos;
            while (At(mPos) != quote && At(mPos) != '\0')
                ++mPos;
            if (At(mPos) != quote)
                return false;
            ++mPos;
            SkipWhitespace();
        }
        return true;
    }

    /// A DOCTYPE ends at the first '>' outside brackets; brackets nest, and nothing else counts.
    bool ScanDoctype()
    {
        // In <!DOCTYPE a [<!ELEMENT b (c)>]> the first '>' lies inside the brackets and does not
        // count; the last one ends the DOCTYPE.
        while (At(mPos) != '>')
        {
            if (At(mPos) == '\0')
                return false;
            // The increment happens whether or not a bracket was found, so the inner loop begins
            // behind the '[' with one bracket already open.
            if (At(mPos++) != '[')
                continue;
            for (int brackets = 1; brackets > 0; ++mPos)
            {
                if (At(mPos) == '\0')
                    return false;
                if (At(mPos) == '[')
                    ++brackets;
                else if (At(mPos) == ']')
                    --brackets;
            }
        }
        ++mPos;
        return true;
    }

    // A view only: the scanned text must outlive the scan.
    std::string_view mText;
    int mFlags;
    std::size_t mPos = 0;
};

} // namespace

void CheckXmlDepth(std::string_view text, std::string_view name)
{
    CheckXmlDepth(text, name, rapidxml::parse_default);
}

// The flags should be those of the parse that follows, because they decide how the declaration is
// stepped over. Returns normally when the depth is within the limit or the scan stopped at a
// syntax error, which the parse then reports.
void CheckXmlDepth(std::string_view text, std::string_view name, int parseFlags)
{
    const std::size_t tooDeep = XmlDepthScan(text, parseFlags).FindTooDeep();
    if (tooDeep == std::string_view::npos)
        return;
    static_assert(kMaxXmlDepth == 256, "the message below names the limit");
    // parse_error takes a non-const pointer, but ThrowXmlParseError only reads through it.
    // Pointing into the text lets the message quote the offending element, in the same form as the
    // parser's own errors.
    const rapidxml::parse_error error("elements nested deeper than 256 levels", const_cast<char*>(text.data() + tooDeep));
    ThrowXmlParseError(error, text, name);
}

// In <a>x&#0;y</a> the text child holds three characters, x, NUL and y. The element is visited
// first and left alone, then the child is cleaned to "xy", and the element receives the same
// pointer with the new size 2. Without that step its size would still be 3.
void DropUnsavableXmlCharacters(XmlDom& document, std::string_view name)
{
    std::size_t dropped = 0;
    // Depth-first without recursion: the parse guard bounds the depth, not the width.
    XmlNode* node = document.first_node();
    while (node != nullptr)
    {
        // An element's value is its first text child's, in the same bytes: cleaned once, through
        // the child, and then taken from it.
        XmlNode* parent = node->parent();
        // The pointers are compared, not the characters: equal text in separate buffers is not
        // shared and has to be cleaned separately.
        const bool sharedWithParent = node->type() == rapidxml::node_data && parent != nullptr &&
                                      parent->type() == rapidxml::node_element && parent->value() == node->value();
        bool sharedWithChild = false;
        if (node->type() == rapidxml::node_element)
            for (const XmlNode* child = node->first_node(); child && !sharedWithChild; child = child->next_sibling())
                sharedWithChild = child->type() == rapidxml::node_data && child->value() == node->value();
        if (!sharedWithChild)
            dropped += DropUnsavableCharacters(*node);
        if (sharedWithParent)
            parent->value(node->value(), node->value_size());
        for (XmlAttribute* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
            dropped += DropUnsavableCharacters(*attribute);
        if (XmlNode* child = node->first_node())
        {
            node = child;
            continue;
        }
        // Climbs until a node with a next sibling is found. The parent of a top-level node is the
        // document itself, which becomes null here and so ends the walk.
        while (node != nullptr && node->next_sibling() == nullptr)
            node = node->parent() == &document ? nullptr : node->parent();
        if (node != nullptr)
            node = node->next_sibling();
    }
    if (dropped != 0)
        CLOG("description", CLog::kWarning, "Dropped ", dropped,
             " character(s) no file can hold (NUL, surrogates) from ", std::string(name));
}

std::string ReadStreamToString(std::istream& stream, std::string_view name)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    // tellg gives -1 on failure, and larger streams than INT32_MAX bytes are refused: 2147483647
    // bytes still pass, one more gives an empty string.
    if (!stream || end < 0 || end > INT32_MAX)
        return {};
    stream.seekg(0, std::ios::beg);
    if (!stream)
        return {};

    const auto size = static_cast<std::size_t>(end);
    std::string content(size, '\0');
    stream.read(content.data(), static_cast<std::streamsize>(size));
    // A short read is logged but not thrown. The string keeps its full size, with zeros where
    // nothing was read.
    if (static_cast<std::size_t>(stream.gcount()) < size)
    {
        if (stream.eof() && !stream.bad())
            LogError("description", "Unexpected end of file while reading: " + std::string(name));
        else
            LogError("description", "Error reading: " + std::string(name));
    }
    return content;
}

std::string ReadFileToString(const std::string& path)
{
    // A folder can be "opened" as a stream on Linux; reading it would give a buffer of zeros.
    std::error_code ignored;
    // The error_code overload does not throw for a path that cannot be examined; it gives false,
    // and opening the file then decides.
    if (std::filesystem::is_directory(path, ignored))
        return {};

    // Binary mode prevents line-end translation, so the size measured by seeking matches the
    // number of bytes read.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return {};
    return ReadStreamToString(file, path);
}

// A name that cannot be converted is logged and treated like an unreadable file, so callers need
// to handle only the empty result.
std::string ReadFileToString(const std::u16string& path)
{
    std::string narrow;
    try
    {
        narrow = WideToUtf8(path);
    }
    catch (const std::exception& error)
    {
        LogError("description", std::string("Unreadable file name (") + error.what() + "): not valid UTF-16");
        return {};
    }
    return ReadFileToString(narrow);
}

// `text` becomes the storage behind the tree: it must outlive the document and stay unmodified. It
// is assigned only after the depth check, so an unreadable, empty or too deeply nested file leaves
// it as it was.
bool LoadXmlFile(const std::string& path, XmlDom& document, std::string& text)
{
    std::string content = ReadFileToString(path);
    if (content.empty())
        return false;

    CheckXmlDepth(content, path);
    text = std::move(content);
    try
    {
        // rapidxml parses destructively, writing terminators and decoded references into the
        // buffer, and it relies on the zero that std::string keeps behind its last character.
        document.parse<rapidxml::parse_default>(text.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, text, path);
    }
    DropUnsavableXmlCharacters(document, path);
    return true;
}

// Null stands both for a file that could not be read and for one without a top-level "rootnode";
// malformed XML throws instead. Other top-level nodes are passed over.
XmlNode* LoadXmlRootNode(const std::string& path, XmlDom& document, std::string& text)
{
    if (!LoadXmlFile(path, document, text))
        return nullptr;
    for (XmlNode* node = document.first_node(); node; node = node->next_sibling())
        if (std::string_view(node->name(), node->name_size()) == "rootnode")
            return node;
    return nullptr;
}

std::unique_ptr<XmlDocument> ParseXmlString(std::string text, bool fullParse)
{
    return std::make_unique<XmlDocument>(std::move(text), fullParse, "<string>");
}

// Never returns normally, so callers need no code after it. `text` has to be the buffer the error
// points into, otherwise the location stays empty in the message.
void ThrowXmlParseError(const rapidxml::parse_error& error, std::string_view text, std::string_view name)
{
    std::string snippet;
    const char* where = error.where<char>();
    const char* textEnd = text.data() + text.size();
    // Guards the loop against a location outside the buffer. A location exactly at the end is
    // accepted and gives an empty snippet.
    if (where && where >= text.data() && where <= textEnd)
    {
        for (const char* p = where; p < textEnd && snippet.size() < kParseErrorSnippetLength; ++p)
        {
            // The parser leaves zeros in the text it has worked on, so one may follow the
            // location.
            if (*p == '\0' || *p == '\n')
                break;
            snippet.push_back(*p);
            // The first '>' is included and ends the snippet: a location at 1>text is quoted as
            // 1>.
            if (*p == '>')
                break;
        }
    }

    std::string message = "Failed to parse file: ";
    message.append(name);
    message += "\nwith message: \"";
    message += error.what();
    message += "\"\nat location: ";
    message += snippet;
    throw CException(message, kXmlToolsSource, __LINE__);
}

const char* GetAttributeNameFromId(int id)
{
    static constexpr const char* kNames[] = {"item", "path", "id", "name"};
    // Checked before indexing: valid ids are 0 to 3, and 2 gives "id". The returned pointer refers
    // to a literal and stays valid.
    if (id < 0 || id >= static_cast<int>(std::size(kNames)))
        throw CException("Attribute name not defined for id " + std::to_string(id), kXmlToolsSource,
                         __LINE__);
    return kNames[id];
}

// The comparison is exact, so "True", " 1" and an empty value throw rather than count as true or
// false.
bool StringToBool(std::string_view value, std::string_view nodeName, std::string_view attributeName)
{
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;

    std::string message = "Invalid argument for attribute ";
    message.append(attributeName);
    message += " in node ";
    message.append(nodeName);
    message += ": required one of 0, false, 1, true instead of : ";
    message.append(value);
    throw CException(message, kXmlToolsSource, __LINE__);
}

bool GetBoolAttribute(const XmlAttribute* attribute, std::string_view nodeName)
{
    // A missing attribute is an error here and does not mean false.
    if (!attribute)
        throw CException("Attribute empty for node " + std::string(nodeName), kXmlToolsSource, __LINE__);
    return StringToBool(std::string_view(attribute->value(), attribute->value_size()), nodeName,
                        std::string_view(attribute->name(), attribute->name_size()));
}

const XmlAttribute* FindXmlAttribute(const XmlNode* node, std::string_view name) noexcept
{
    if (node == nullptr)
        return nullptr;
    const XmlAttribute* attribute = node->first_attribute();
    // An empty name asks for the first attribute, whatever it is called, or null if there is none.
    if (name.empty())
        return attribute;
    for (; attribute != nullptr; attribute = attribute->next_attribute())
        if (XmlName(attribute) == name)
            return attribute;
    return nullptr;
}

// A null node is reported like a missing attribute, since the lookup gives null for both.
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage(name), kXmlToolsSource, __LINE__);
    return std::string(AttributeText(attribute));
}

// Reports the caller's file and line in the exception instead of this function's.
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name, const char* sourceFile, int line,
                                 std::string_view context)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage(name, context), sourceFile, line);
    return std::string(AttributeText(attribute));
}

// An empty optional means that the attribute or the node is missing, which callers can tell apart
// from an attribute with an empty value.
std::optional<std::string> GetOptionalAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(AttributeText(attribute));
}

// Context "Button" and attribute "id" give "Button: Attribute (id) required not defined"; an empty
// context drops the prefix with its colon.
std::string MissingAttributeMessage(std::string_view attribute, std::string_view context)
{
    std::string message;
    if (!context.empty())
    {
        message.append(context);
        message += ": ";
    }
    message += "Attribute (";
    message.append(attribute);
    message += ") required not defined";
    return message;
}

std::string MissingNodeMessage(std::string_view element)
{
    return "Node (" + std::string(element) + ") required not defined ";
}

// For "1.12.3" the dots are at 1 and 4, so the middle part has 4 - 1 - 1 = 2 characters and the
// results are 1, 12 and 3.
void ReadVersionAttribute(const XmlNode* node, int& major, int& minor, int& patch)
{
    const std::string version = GetRequiredAttribute(node, "version");
    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        throw CException("Version without . : " + version, kXmlToolsSource, __LINE__);
    const std::size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        throw CException("Version without 2 . : " + version, kXmlToolsSource, __LINE__);

    // std::stoi ignores what follows the leading digits, so "1.2.3b" gives patch 3. A part without
    // a number throws std::invalid_argument and one too large for int std::out_of_range, not
    // CException.
    major = std::stoi(version.substr(0, firstDot));
    minor = std::stoi(version.substr(firstDot + 1, secondDot - firstDot - 1));
    patch = std::stoi(version.substr(secondDot + 1));
}

// Meant for an empty document: the nodes are appended, and the declaration has to come before
// everything else. The result is the new "rootnode", to which callers add their content.
XmlNode* CreateXmlDeclaration(XmlDom* document)
{
    if (!document)
        return nullptr;
    XmlNode* declaration = document->allocate_node(rapidxml::node_declaration);
    document->append_node(declaration);
    AppendXmlAttribute(*document, declaration, "version", "1.0");
    AppendXmlAttribute(*document, declaration, "encoding", "utf-8");
    return CreateXmlNode(*document, "rootnode", document);
}

XmlNode* CreateXmlNode(XmlDom& document, std::string_view name, XmlNode* parent)
{
    XmlNode* node =
        document.allocate_node(rapidxml::node_element, CopyToPool(document, name), nullptr, name.size(), 0);
    // Without a parent the node stays detached, but the document's pool still owns it and it can
    // be appended later.
    if (parent)
        parent->append_node(node);
    return node;
}

// Name and value are copied, so the caller's strings may be temporary. An existing attribute of
// the same name is not looked for; the new one is added behind it.
void AppendXmlAttribute(XmlDom& document, XmlNode* node, std::string_view name, std::string_view value)
{
    if (!node)
        return;
    node->append_attribute(document.allocate_attribute(CopyToPool(document, name), CopyToPool(document, value),
                                                       name.size(), value.size()));
}

// The top copy takes `name`, which may differ from the source's, while the levels below keep their
// own names. All strings are copied into `document`, so the source may belong to another document
// and be destroyed afterwards.
XmlNode* CopyXmlNodeTree(XmlDom& document, std::string_view name, XmlNode* parent, const XmlNode* source)
{
    XmlNode* copy = CreateXmlNode(document, name, parent);
    if (!source)
        return copy;
    for (const XmlAttribute* attribute = source->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        AppendXmlAttribute(document, copy, std::string_view(attribute->name(), attribute->name_size()),
                           std::string_view(attribute->value(), attribute->value_size()));
    }
    // Text, CDATA and comment children have no name: copied as elements they would print as
    // "</>", which no parser reads back. Only elements are copied.
    for (const XmlNode* child = source->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            CopyXmlNodeTree(document, std::string_view(child->name(), child->name_size()), copy, child);
    return copy;
}

std::string WideToUtf8(std::u16string_view text)
{
    std::string result;
    // One byte per unit is exact for ASCII; other characters need more, and the string grows by
    // itself.
    result.reserve(text.size());
    try
    {
        utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    }
    catch (const utf8::exception& error)
    {
        // utfcpp's exception is turned into a standard one, so callers can handle it without
        // knowing that library.
        throw std::range_error(std::string("WideToUtf8: not valid UTF-16 (") + error.what() + ")");
    }
    return result;
}

} // namespace Corvane

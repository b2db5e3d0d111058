/*
 * Checks the XML layer from reading through attribute access, printing and saving to patching an
 * element inside an existing file. Most cases are tables walked in a loop, with SCOPED_TRACE
 * naming the row that failed. File cases work in a TempTree, whose entry count also reveals
 * leftover temporary files, and LogCapture shows what was logged. Nodes point into the text they
 * were parsed from, so a case keeps that text alive beside its dom. Reading and printing are tied
 * together by round trips: what the printer writes has to read back as the same values.
 */
#include "basictools/common/CException.h"
#include "basictools/xml/XMLReader.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTextPatch.h"
#include "basictools/xml/XmlTools.h"

#include "helpers/CExceptionCheck.h"
#include "helpers/LogCapture.h"
#include "HostileXml.h"
#include "SmallStackThread.h"
#include "helpers/TempTree.h"

#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <streambuf>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Corvane;

namespace
{

// Opens in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

/// The CException text is the message followed by "(file:line)".
/// A document built from scratch holding one element with one attribute of the given value.
struct OneAttributeDocument
{
    explicit OneAttributeDocument(const std::string& value)
    {
        // CreateXmlDeclaration adds the rootnode element as well and returns it, so item becomes a
        // child of rootnode.
        root = CreateXmlDeclaration(&dom);
        element = CreateXmlNode(dom, "item", root);
        AppendXmlAttribute(dom, element, "v", value);
    }
    // The dom's pool holds the nodes; root and element are valid as long as it lives.
    XmlDom dom;
    XmlNode* root = nullptr;
    XmlNode* element = nullptr;
};

/// `levels` nested elements, each opening tag carrying `attributes`, around a short text.
std::string NestedDocument(int levels, const std::string& attributes = {})
{
    std::string text = "<?xml version=\"1.0\"?><rootnode>";
    // The rootnode is the first level, so the loop starts at 1: levels = 256 writes 255 inner
    // elements.
    for (int i = 1; i < levels; ++i)
        text += "<n" + attributes + ">";
    text += "x";
    for (int i = 1; i < levels; ++i)
        text += "</n>";
    return text + "</rootnode>";
}

} // namespace

// ---- Reading -----------------------------------------------------------------------------------

TEST(XmlReadingTest, RootNodeIsFoundAmongTopLevelNodes)
{
    TempTree folder;
    LogCapture log(folder.Path("log.conf"), {"gui"});
    struct Case
    {
        const char* content;
        bool loaded;
        bool hasRoot;
    };
    // loaded and hasRoot differ where a text parses but has no element named exactly rootnode, as
    // with <other/> or the capital R in the last row. An empty file fails both.
    const Case cases[] = {
        {"", false, false},
        {"<other/>", true, false},
        {"<?xml version=\"1.0\"?><first/><rootnode a=\"1\"/>", true, true},
        {"\xEF\xBB\xBF<rootnode a=\"1\"/>", true, true}, // byte-order mark skipped
        {"<Rootnode/>", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        const std::string path = folder.Touch("f.xml", c.content);
        XmlDom dom;
        std::string text;
        EXPECT_EQ(LoadXmlFile(path, dom, text), c.loaded);
        // A fresh dom and text, so the root found below cannot come from the first load.
        XmlDom dom2;
        std::string text2;
        XmlNode* root = LoadXmlRootNode(path, dom2, text2);
        EXPECT_EQ(root != nullptr, c.hasRoot);
        if (root)
        {
            EXPECT_EQ(GetRequiredAttribute(root, "a"), "1");
        }

        // Cleared just before the reader is built, so messages from the two loads above or from
        // the previous row do not count.
        log.Clear();
        XMLReader reader(path);
        EXPECT_EQ(reader.mOpened, c.hasRoot);
        // Compares addresses: mRootNode must be the node inside the reader's own document. The
        // condition keeps mDocument from being used when the file was not opened, since it may be
        // null then.
        EXPECT_EQ(reader.mRootNode, reader.mOpened ? reader.mDocument->first_node("rootnode") : nullptr);
        EXPECT_EQ(log.Contains(" Error on opening XML file : " + path), !c.hasRoot);
    }
}

TEST(XmlReadingTest, MissingFileGivesNothing)
{
    TempTree folder;
    EXPECT_EQ(ReadFileToString(folder.Path("absent.xml")), "");
    EXPECT_EQ(ReadFileToString(folder.Path("")), ""); // a folder
    LogCapture log(folder.Path("log.conf"), {"gui"});
    // An absent file leaves mDocument null and has a message of its own, different from the one
    // for a file without a usable root.
    XMLReader reader(folder.Path("absent.xml"));
    EXPECT_FALSE(reader.mOpened);
    EXPECT_EQ(reader.mDocument, nullptr);
    EXPECT_TRUE(log.Contains(" File not found : " + folder.Path("absent.xml")));
}

namespace
{
/// A stream that reports `size` bytes but delivers only `delivered`, then ends or fails.
class ShortStreamBuffer : public std::streambuf
{
public:
    ShortStreamBuffer(std::streamoff size, std::string delivered, bool failAfter)
        : mSize(size), mData(std::move(delivered)), mFailAfter(failAfter)
    {
    }

protected:
    // Answers the usual way of finding a size, a seek to the end followed by asking for the
    // position, with mSize and not with the length of mData. A seek relative to the current
    // position, which is what tellg uses, leaves mPosition as it is.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        if (direction == std::ios_base::end)
            mPosition = mSize + offset;
        else if (direction == std::ios_base::beg)
            mPosition = offset;
        return pos_type(mPosition);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        mPosition = position;
        return position;
    }
    // The first call hands over all of mData at once; the stream comes back here when those bytes
    // are used up, and the second call then ends or fails.
    int_type underflow() override
    {
        if (mGiven)
        {
            // The istream's read catches this exception and sets badbit, so the reader sees a
            // failed stream where the other case gives it a plain end of file.
            if (mFailAfter)
                throw std::runtime_error("device gone");
            return traits_type::eof();
        }
        mGiven = true;
        setg(mData.data(), mData.data(), mData.data() + mData.size());
        return mData.empty() ? traits_type::eof() : traits_type::to_int_type(mData[0]);
    }

private:
    std::streamoff mSize;
    std::streamoff mPosition = 0;
    std::string mData;
    bool mFailAfter;
    bool mGiven = false;
};
} // namespace

TEST(XmlReadingTest, ShortReadsAreLoggedAndKeepTheFullSize)
{
    TempTree folder;
    LogCapture log(folder.Path("log.conf"), {"description"});
    struct Case
    {
        bool failAfter;
        const char* message;
    };
    for (const Case& c : {Case{false, "Unexpected end of file while reading: short.xml"},
                          Case{true, "Error reading: short.xml"}})
    {
        log.Clear();
        ShortStreamBuffer buffer(8, "<ab", c.failAfter);
        std::istream stream(&buffer);
        // 8 bytes were announced and 3 arrived, so the result keeps its length of 8 with five NULs
        // at the end. The expected string needs its length spelled out, as it would otherwise stop
        // after "<ab".
        EXPECT_EQ(ReadStreamToString(stream, "short.xml"), std::string("<ab\0\0\0\0\0", 8)) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_FALSE(log.Contains(c.failAfter ? "Unexpected end" : "Error reading")) << c.message;
    }
}

TEST(XmlReadingTest, AWidePathIsReadAndNamedAsUtf8)
{
    TempTree folder;
    const std::string path = folder.Path("caf\xC3\xA9.xml");
    std::ofstream(path, std::ios::binary) << "<rootnode/>";
    std::u16string wide;
    // The two bytes C3 A9 become the single unit 00E9. The wide overload has to turn it back into
    // the same bytes to find the file.
    utf8::utf8to16(path.begin(), path.end(), std::back_inserter(wide));
    EXPECT_EQ(ReadFileToString(wide), "<rootnode/>");
    EXPECT_EQ(ReadFileToString(wide + u"x"), "");

    LogCapture log(folder.Path("log.conf"), {"description"});
    // D800 must be followed by a low surrogate but meets a dot, so the path has no UTF-8 form. The
    // result is an empty text and a log entry, not an exception.
    EXPECT_EQ(ReadFileToString(std::u16string(u"/tmp/\xD800.xml")), "") << "a lone surrogate";
    EXPECT_TRUE(log.Contains("not valid UTF-16"));
}

TEST(XmlReadingTest, ReferencesAndEntitiesBecomeUtf8)
{
    // e9 in hex and 233 in decimal are the same code point, so both give C3 A9; 1F600 takes four
    // bytes.
    auto document = ParseXmlString("<rootnode v=\"&#xe9;&#233;&lt;&amp;&#x1F600;\"/>", false);
    EXPECT_EQ(GetRequiredAttribute(document->GetFirstNode(), "v"), "\xC3\xA9\xC3\xA9<&\xF0\x9F\x98\x80");
}

TEST(XmlReadingTest, NulAndSurrogatesAreDroppedFromEveryValue)
{
    // A NUL from "&#0;" would be printed at the next save and end the file at the read after; a
    // surrogate would make that save throw.
    TempTree folder;
    LogCapture log(folder.Path("log.conf"), {"description"});
    // Uses value_size, so a NUL left in the value would be compared too instead of ending the
    // string early.
    const auto value = [](const XmlNode* node) { return std::string(node->value(), node->value_size()); };
    struct Case
    {
        const char* reference;
        const char* what;
    };
    const Case cases[] = {
        {"&#0;", "NUL"}, {"&#x0;", "NUL in hex"}, {"&#x00000;", "NUL, zeros"},
        {"&#xD800;", "first surrogate"}, {"&#xDFFF;", "last surrogate"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string r = c.reference;
        // The reference stands in four places: inside an attribute, as a whole attribute value,
        // and in the text before and after <c/>. That is the 4 in the log message, and <c/> splits
        // the text into two data nodes.
        const std::string text = "<rootnode a=\"x" + r + "y\"><n b=\"" + r + "\">t" + r + "u<c/>v" + r + "</n></rootnode>";
        for (const bool full : {false, true})
        {
            auto document = ParseXmlString(text, full);
            const XmlNode* root = document->GetFirstNode();
            EXPECT_EQ(GetRequiredAttribute(root, "a"), "xy");
            const XmlNode* n = root->first_node("n");
            // An attribute that held nothing but the reference stays present with an empty value;
            // a missing one would throw here.
            EXPECT_EQ(GetRequiredAttribute(n, "b"), "");
            EXPECT_EQ(value(n), "tu") << "an element's value is its first text";
            EXPECT_EQ(value(n->first_node()), "tu");
            EXPECT_EQ(value(n->last_node()), "v");
            const auto clean = ParseXmlString("<rootnode a=\"xy\"><n b=\"\">tu<c/>v</n></rootnode>", full);
            // Printing both trees shows that the cleaned document equals one that never held the
            // references.
            EXPECT_EQ(XmlNodeToString(root), XmlNodeToString(clean->GetFirstNode()));
        }
        // Through a file read as well.
        const std::string path = folder.Touch("f.xml", text);
        XmlDom dom;
        // Holds the file's text for dom. The nodes point into it, so it has to live as long as
        // they are read.
        std::string kept;
        ASSERT_NE(LoadXmlRootNode(path, dom, kept), nullptr);
        EXPECT_EQ(GetRequiredAttribute(dom.first_node(), "a"), "xy");
        EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kWarning, "DropUnsavableXmlCharacters",
                                          "Dropped 4 character(s) no file can hold (NUL, surrogates) from " + path));
    }
    EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kWarning, "DropUnsavableXmlCharacters",
                                      "Dropped 4 character(s) no file can hold (NUL, surrogates) from <string>"));
}

TEST(XmlReadingTest, OtherControlsAndNoncharactersAreKept)
{
    TempTree folder;
    LogCapture log(folder.Path("log.conf"), {"description"});
    struct Case
    {
        std::string text, value;
    };
    const Case cases[] = {
        {"&#1;", "\x01"},           {"&#x1F;", "\x1F"},         {"&#11;", "\x0B"},
        {"&#x8;&#12;", "\x08\x0C"}, {"&#xFFFE;", "\xEF\xBF\xBE"}, {"&#xffff;", "\xEF\xBF\xBF"},
        {"\x01\x1F", "\x01\x1F"},   {"\xEF\xBF\xBE", "\xEF\xBF\xBE"},
        // Tab, line feed and carriage return, and the neighbours of the dropped ranges.
        {"&#9;&#10;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;",
         "\t\n\r \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80"},
    };
    for (const Case& c : cases)
    {
        // PrintToString escapes the control bytes, which would otherwise reach the test output
        // raw.
        SCOPED_TRACE(testing::PrintToString(c.text));
        for (const bool full : {false, true})
        {
            auto document = ParseXmlString("<rootnode a=\"x" + c.text + "\">t" + c.text + "</rootnode>", full);
            const XmlNode* root = document->GetFirstNode();
            EXPECT_EQ(GetRequiredAttribute(root, "a"), "x" + c.value);
            EXPECT_EQ(std::string(root->value(), root->value_size()), "t" + c.value);
        }
    }
    EXPECT_FALSE(log.Contains("Dropped"));
}

TEST(XmlReadingTest, FirstNodeSkipsTheDeclaration)
{
    const std::string text = "<?xml version=\"1.0\"?><!--c--><rootnode/>";
    auto plain = ParseXmlString(text, false);
    ASSERT_NE(plain->GetFirstNode(), nullptr);
    EXPECT_STREQ(plain->GetFirstNode()->name(), "rootnode");

    auto full = ParseXmlString(text, true);
    // The comment is a node in the full parse but not in the plain one, so the same text has a
    // different first node. Code that expects an element there has to check the type after a full
    // parse.
    ASSERT_NE(full->GetFirstNode(), nullptr);
    EXPECT_EQ(full->GetFirstNode()->type(), rapidxml::node_comment);

    // Only the full parse compares closing tags with their opening names.
    EXPECT_NO_THROW(ParseXmlString("<a></b>", false));
    EXPECT_THROW(ParseXmlString("<a></b>", true), CException);
    // An empty text is refused before parsing, naming the text.
    for (bool fullParse : {false, true})
    {
        try
        {
            // Built directly rather than through ParseXmlString so that a source name can be
            // given, which the message must repeat.
            XmlDocument document(std::string(), fullParse, "empty.xml");
            ADD_FAILURE() << "no exception for an empty text";
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_STREQ(error.what(), "XmlDocument: empty XML text for empty.xml");
        }
    }
}

TEST(XmlReadingTest, ParseErrorTextShowsWhereTheParserStopped)
{
    const std::string longTail(200, 'z');
    struct Case
    {
        std::string text;
        std::string message;
        std::string snippet;
    };
    // The snippet starts where the parser stopped and ends at a line feed or after 100 bytes.
    // "1\nc/>" therefore shows just the 1, the long row shows the equals sign and 99 of its 200
    // z's, and a text that ran out shows nothing.
    const std::vector<Case> cases = {
        {"<rootnode><item name=\"x\" <next/> </rootnode>", "expected >", "<next/>"},
        {"<a =" + longTail, "expected >", "=" + longTail.substr(0, 99)},
        {"<a b=1\nc/>", "expected ' or \"", "1"},
        {"<a>", "unexpected end of data", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectCException([&] { ParseXmlString(c.text, false); },
                         "Failed to parse file: <string>\nwith message: \"" + c.message +
                             "\"\nat location: " + c.snippet,
                         "basictools/xml_tools");
    }

    TempTree folder;
    // The same kind of error through a file: the message names the path where a parsed string has
    // <string>.
    const std::string path = folder.Touch("bad.xml", "<rootnode><x a=1/></rootnode>");
    ExpectCException([&] { XMLReader reader(path); },
                     "Failed to parse file: " + path +
                         "\nwith message: \"expected ' or \"\"\nat location: 1/>",
                     "basictools/xml_tools");
}

TEST(XmlReadingTest, NestingPastTheLimitIsRefusedBeforeParsing)
{
    // Markup that holds '<' or '>' without opening an element must not count as nesting.
    const std::string skipped = "<!-- <a><b><c> --><![CDATA[<d><e>]]><?pi <f>?>";
    // The quoted values hold <x> and />, which a scan that ignored quotes would take for another
    // element or for the end of the tag.
    const std::string heavy = " a=\"1\" b='<x>' c=\"/>\" d=\"" + std::string(40, 'v') + "\"";
    struct Case
    {
        const char* label;
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"at the limit", NestedDocument(kMaxXmlDepth), false},
        {"one past the limit", NestedDocument(kMaxXmlDepth + 1), true},
        {"60,000 levels", NestedDocument(60000), true},
        {"attribute-heavy at the limit", NestedDocument(kMaxXmlDepth, heavy), false},
        {"attribute-heavy past the limit", NestedDocument(kMaxXmlDepth + 1, heavy), true},
        {"many siblings, shallow", "<rootnode>" + std::string(20000, ' ') + [] {
             // 4,000 elements, yet never more than three levels deep counting the rootnode. A
             // check that counted opening tags without taking the closed ones off would refuse
             // this.
             std::string s;
             for (int i = 0; i < 2000; ++i)
                 s += "<a><b/></a>";
             return s;
         }() + "</rootnode>", false},
        {"comments, CDATA and instructions", "<rootnode>" + skipped + "<a/></rootnode>", false},
        {"unclosed elements only", std::string(kMaxXmlDepth + 1, ' ') + [] {
             // The <= opens one element more than the limit and closes none. The text must be
             // refused for its depth, not for its missing end tags.
             std::string s;
             for (int i = 0; i <= kMaxXmlDepth; ++i)
                 s += "<u>";
             return s;
         }(), true},
    };

    TempTree folder;
    // The parser recurses for nested elements, so a depth check that let too much through would
    // overflow this stack. The accepted rows also show that 256 levels fit into 256 KiB, which is
    // 1 KiB a level.
    test::RunOnSmallStack(256 * 1024, [&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.label);
            const std::string path = folder.Touch("deep.xml", c.text);
            if (!c.refused)
            {
                EXPECT_NO_THROW(ParseXmlString(c.text, false));
                EXPECT_NO_THROW(ParseXmlString(c.text, true));
                XMLReader reader(path);
                EXPECT_TRUE(reader.mOpened);
                continue;
            }
            const std::string message = "with message: \"elements nested deeper than 256 levels\"";
            for (const bool full : {false, true})
            {
                try
                {
                    ParseXmlString(c.text, full);
                    ADD_FAILURE() << "not refused";
                }
                catch (const CException& e)
                {
                    // Looks for the beginning of the message, because the location text and the
                    // source position follow it.
                    EXPECT_NE(std::string(e.what()).find("Failed to parse file: <string>\n" + message),
                              std::string::npos) << e.what();
                }
            }
            try
            {
                XMLReader reader(path);
                ADD_FAILURE() << "not refused";
            }
            catch (const CException& e)
            {
                EXPECT_NE(std::string(e.what()).find("Failed to parse file: " + path + "\n" + message),
                          std::string::npos) << e.what();
            }
            // A refused load must leave the caller's holder as it was, with no half-read document
            // in it.
            std::unique_ptr<XmlDocument> holder;
            EXPECT_THROW(LoadXmlDocument(path, holder), CException);
            EXPECT_EQ(holder, nullptr);
        }
    });
}

TEST(XmlReadingTest, NestingCheckReadsMarkupAsTheParserDoes)
{
    // Each opening is markup the parser reads differently from a plain "skip quoted text"
    // scan; 60,000 levels follow it, far past what a 256 KiB stack survives.
    TempTree folder;
    test::RunOnSmallStack(256 * 1024, [&] {
        for (const std::string& prefix : test::HostileXmlPrefixes())
        {
            SCOPED_TRACE(prefix);
            const std::string text = test::HostileXml(prefix);
            const std::string path = folder.Touch("hostile.xml", text);
            // Requires the depth message and not just any CException. A text refused for a syntax
            // error would mean that the parser had already gone into it.
            const auto expectRefused = [](const std::function<void()>& read) {
                try
                {
                    read();
                    ADD_FAILURE() << "not refused";
                }
                catch (const CException& e)
                {
                    EXPECT_NE(std::string(e.what()).find("elements nested deeper than 256 levels"), std::string::npos)
                        << e.what();
                }
            };
            expectRefused([&] { ParseXmlString(text, false); });
            expectRefused([&] { ParseXmlString(text, true); });
            expectRefused([&] {
                XmlDom dom;
                std::string held;
                LoadXmlRootNode(path, dom, held);
            });
            expectRefused([&] { XMLReader reader(path); });
        }
    });

    // The same constructs in documents the parser reads still open.
    for (const char* text : {"<rootnode\"><a/></rootnode\">", "<!DOCTYPE x [<!ENTITY y \"<a>\">]><r><!x \"><b c='\">'/></r>",
                             "<?xml version=\"1.0\" a=\"?>\"?><r/>"})
    {
        SCOPED_TRACE(text);
        // The full parse also compares closing names, so the quote in rootnode" has to be read as
        // part of the name in both tags.
        EXPECT_NO_THROW(ParseXmlString(text, true));
    }
}

// ---- Attributes --------------------------------------------------------------------------------

TEST(XmlAttributeTest, BooleansAcceptOnlyTheFourSpellings)
{
    EXPECT_FALSE(StringToBool("0", "n", "a"));
    EXPECT_FALSE(StringToBool("false", "n", "a"));
    EXPECT_TRUE(StringToBool("1", "n", "a"));
    EXPECT_TRUE(StringToBool("true", "n", "a"));
    // Neither case nor spaces are forgiven: TRUE and " 1" are refused just like an unknown word or
    // an empty value.
    for (const char* value : {"TRUE", "yes", " 1", ""})
    {
        SCOPED_TRACE(value);
        ExpectCException(
            [&] { StringToBool(value, "knob", "visible"); },
            std::string("Invalid argument for attribute visible in node knob: required one of 0, "
                        "false, 1, true instead of : ") +
                value,
            "basictools/xml_tools");
    }

    auto document = ParseXmlString("<knob visible=\"yes\" shown=\"true\"/>", false);
    const XmlNode* knob = document->GetFirstNode();
    EXPECT_TRUE(GetBoolAttribute(knob->first_attribute("shown"), "knob"));
    ExpectCException([&] { GetBoolAttribute(knob->first_attribute("visible"), "knob"); },
                     "Invalid argument for attribute visible in node knob: required one of 0, false, 1, true "
                     "instead of : yes",
                     "basictools/xml_tools");
    // first_attribute gives null for an absent name. The null pointer carries no attribute name,
    // so the message can name the node alone.
    ExpectCException([&] { GetBoolAttribute(knob->first_attribute("hidden"), "knob"); },
                     "Attribute empty for node knob", "basictools/xml_tools");
}

TEST(XmlAttributeTest, RequiredAttributesAndNameIds)
{
    auto document = ParseXmlString("<n first=\"1\" name=\"a\" name=\"b\"/>", false);
    const XmlNode* node = document->GetFirstNode();
    EXPECT_EQ(GetRequiredAttribute(node, "name"), "a");
    // An empty name matches the first attribute whatever it is called, here first with the value
    // 1.
    EXPECT_EQ(GetRequiredAttribute(node, ""), "1");
    ExpectCException([&] { GetRequiredAttribute(node, "Name"); }, "Attribute (Name) required not defined",
                     "basictools/xml_tools");
    // A null node is reported like a missing attribute, so a caller may pass the result of a
    // failed lookup straight on.
    ExpectCException([&] { GetRequiredAttribute(nullptr, "x"); }, "Attribute (x) required not defined",
                     "basictools/xml_tools");

    // The ids are positions in this order, 0 for item to 3 for name. The calls below take the
    // nearest values on either side, 4 and -1.
    const char* names[] = {"item", "path", "id", "name"};
    for (int id = 0; id < 4; ++id)
        EXPECT_STREQ(GetAttributeNameFromId(id), names[id]);
    ExpectCException([] { GetAttributeNameFromId(4); }, "Attribute name not defined for id 4",
                     "basictools/xml_tools");
    ExpectCException([] { GetAttributeNameFromId(-1); }, "Attribute name not defined for id -1",
                     "basictools/xml_tools");
}

TEST(XmlAttributeTest, LookupsTakeTheFirstExactNameAndReadersNameTheirSource)
{
    auto document = ParseXmlString("<n first=\"1\" name=\"a\" name=\"b\" empty=\"\"/>", false);
    const XmlNode* node = document->GetFirstNode();
    EXPECT_EQ(AttributeText(FindXmlAttribute(node, "name")), "a");
    EXPECT_EQ(XmlName(FindXmlAttribute(node, "")), "first");
    EXPECT_EQ(FindXmlAttribute(node, "Name"), nullptr);
    // A prefix of a name is not a match; the lengths have to agree as well.
    EXPECT_EQ(FindXmlAttribute(node, "nam"), nullptr);
    EXPECT_EQ(FindXmlAttribute(nullptr, "name"), nullptr);
    EXPECT_EQ(AttributeText(nullptr), "");

    EXPECT_EQ(GetOptionalAttribute(node, "name"), std::optional<std::string>("a"));
    // The optional keeps apart what AttributeText merges: an attribute present with no text gives
    // "", an absent one gives nullopt, while AttributeText returns "" for both.
    EXPECT_EQ(GetOptionalAttribute(node, "empty"), std::optional<std::string>(""));
    EXPECT_EQ(GetOptionalAttribute(node, "missing"), std::nullopt);

    // A reader with a location of its own: the same texts, its source and line.
    EXPECT_EQ(GetRequiredAttribute(node, "name", "reader", 7), "a");
    const std::pair<std::string, std::string> located[] = {
        {"", "Attribute (x) required not defined(reader:7)"},
        {"if", "if: Attribute (x) required not defined(reader:7)"},
    };
    for (const auto& [context, text] : located)
    {
        try
        {
            GetRequiredAttribute(node, "x", "reader", 7, context);
            ADD_FAILURE() << "no exception for " << text;
        }
        catch (const CException& e)
        {
            // Here the whole text can be compared, because the test itself supplied the source
            // name and line that end up in the brackets.
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
}

TEST(XmlAttributeTest, VersionNeedsTwoDots)
{
    struct Case
    {
        const char* xml;
        const char* error; // null: parses to the numbers below
        int major, minor, patch;
    };
    // Each part is read in the manner of std::stoi, with leading spaces and a sign accepted and
    // trailing text ignored. So " -1.+2.7x" gives -1, 2 and 7, and from the "3.4" behind the
    // second dot of the next longer version only 3 counts.
    const Case cases[] = {
        {"<n version=\"3.1.4\"/>", nullptr, 3, 1, 4},
        {"<n version=\"1.2.3.4\"/>", nullptr, 1, 2, 3},
        {"<n version=\" -1.+2.7x\"/>", nullptr, -1, 2, 7},
        {"<n version=\"3\"/>", "Version without . : 3", 0, 0, 0},
        {"<n version=\"3.1\"/>", "Version without 2 . : 3.1", 0, 0, 0},
        {"<n/>", "Attribute (version) required not defined", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        auto document = ParseXmlString(c.xml, false);
        // No row expects -9, so a number that was never written shows up.
        int major = -9, minor = -9, patch = -9;
        if (c.error)
        {
            ExpectCException([&] { ReadVersionAttribute(document->GetFirstNode(), major, minor, patch); },
                             c.error, "basictools/xml_tools");
            continue;
        }
        ReadVersionAttribute(document->GetFirstNode(), major, minor, patch);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(patch, c.patch);
    }
    auto document = ParseXmlString("<n version=\"a.1.2\"/>", false);
    int major, minor, patch;
    // A part without digits ends in std::invalid_argument, a different exception from the
    // CException for a missing dot.
    EXPECT_THROW(ReadVersionAttribute(document->GetFirstNode(), major, minor, patch), std::invalid_argument);
}

// ---- Building and printing ---------------------------------------------------------------------

TEST(XmlPrinterTest, LayoutOfBuiltDocument)
{
    XmlDom dom;
    EXPECT_EQ(CreateXmlDeclaration(nullptr), nullptr);
    XmlNode* root = CreateXmlDeclaration(&dom);
    XmlNode* group = CreateXmlNode(dom, "group", root);
    AppendXmlAttribute(dom, group, "name", "g");
    AppendXmlAttribute(dom, group, "id", "7");
    CreateXmlNode(dom, "empty", group);
    XmlNode* withText = CreateXmlNode(dom, "text", group);
    // rapidxml stores the pointer and does not copy the text. A literal lives long enough; other
    // strings need allocate_string or must outlive the dom.
    withText->value("a\nb");

    // Printing the document adds a line feed after that of the last element, hence the empty line
    // at the end. Printing a single element does not.
    EXPECT_EQ(XmlNodeToString(&dom), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<rootnode>\n"
                                     "\t<group name=\"g\" id=\"7\">\n"
                                     "\t\t<empty/>\n"
                                     "\t\t<text>a&#10;b</text>\n"
                                     "\t</group>\n"
                                     "</rootnode>\n"
                                     "\n");
    std::ostringstream flat;
    // Without indenting, tabs and line feeds between elements disappear. The line feed inside the
    // text is already written as &#10;, so the output is one line and loses nothing.
    PrintXmlNode(flat, group, kXmlPrintNoIndenting);
    EXPECT_EQ(flat.str(), "<group name=\"g\" id=\"7\"><empty/><text>a&#10;b</text></group>");
    EXPECT_EQ(XmlNodeToString(nullptr), "");
}

TEST(XmlPrinterTest, EscapingOfValues)
{
    struct Case
    {
        const char* value;
        const char* printed;
    };
    // Values go in double quotes, where an apostrophe can stay. One that holds a double quote is
    // put in single quotes instead, and then the apostrophe becomes &apos;. Code points beyond
    // ASCII become lower-case hex references, so C3 A9 prints as &#xe9;.
    const Case cases[] = {
        {"a\nb", "<item v=\"a&#10;b\"/>\n"},
        {"it's", "<item v=\"it's\"/>\n"},
        {"it's \"q\"", "<item v='it&apos;s \"q\"'/>\n"},
        {"<&>\t\r", "<item v=\"&lt;&amp;&gt;\t\r\"/>\n"},
        {"\xC3\xA9", "<item v=\"&#xe9;\"/>\n"},
        {"\xF0\x9F\x98\x80!", "<item v=\"&#x1f600;!\"/>\n"},
        {"\xE2\x82\xAC", "<item v=\"&#x20ac;\"/>\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        OneAttributeDocument document(c.value);
        EXPECT_EQ(XmlNodeToString(document.element), c.printed);
    }

    XmlDom dom;
    XmlNode* node = CreateXmlNode(dom, "t", nullptr);
    // Element text has no enclosing quotes to choose, so both kinds of quote are escaped here,
    // unlike in the attribute rows above.
    node->value("it's \"q\" \xC3\xA9");
    EXPECT_EQ(XmlNodeToString(node), "<t>it&apos;s &quot;q&quot; &#xe9;</t>\n");
}

TEST(XmlPrinterTest, PrintedTextIsAsciiAndReadsBackUnchanged)
{
    const std::string value = "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD\n<tag> & 'single' \"double\"\tend";
    OneAttributeDocument document(value);
    // allocate_string copies the text into the dom's pool, so the node does not point into value.
    document.element->value(document.dom.allocate_string(value.c_str()));
    const std::string printed = XmlNodeToString(&document.dom);
    // unsigned char matters: as signed values, bytes from 0x80 up would be negative and pass the
    // comparison.
    for (unsigned char c : printed)
        ASSERT_LT(c, 0x80) << printed;

    auto reread = ParseXmlString(printed, false);
    const XmlNode* item = reread->GetFirstNode()->first_node("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetRequiredAttribute(item, "v"), value);
    EXPECT_EQ(std::string(item->value(), item->value_size()), value);
}

TEST(XmlPrinterTest, InvalidUtf8Throws)
{
    struct Case
    {
        const char* value;
        const char* error;
    };
    // The first literal is split because a hex escape takes in all hex digits that follow, and the
    // a would become part of it. "ok\xC3" ends inside a two-byte sequence, and ED A0 80 spells the
    // surrogate D800.
    const Case cases[] = {
        {"\xE9"
         "a",
         "Invalid UTF-8"},
        {"\x80", "Invalid UTF-8"},
        {"\xC0\xAF", "Invalid UTF-8"}, // overlong
        {"ok\xC3", "Not enough space"},
        {"\xED\xA0\x80", "Invalid code point"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        OneAttributeDocument document(c.value);
        std::ostringstream stream;
        try
        {
            // The declaration and the rootnode come before the bad value in the document. The
            // stream must still be empty afterwards, so the text has to be complete before any of
            // it is written out.
            PrintXmlNode(stream, &document.dom, 0);
            ADD_FAILURE() << "no exception";
        }
        catch (const utf8::exception& e)
        {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(stream.str(), ""); // nothing half-printed
    }
}

TEST(XmlPrinterTest, NulThrowsAndOtherControlsPrintAsThemselves)
{
    // The length 3 keeps the NUL and the b; a string built from the bare literal would end after
    // the a.
    for (const std::string& value : {std::string("a\0b", 3), std::string(1, '\0')})
    {
        SCOPED_TRACE(testing::PrintToString(value));
        OneAttributeDocument document(value);
        std::ostringstream stream;
        EXPECT_THROW(PrintXmlNode(stream, &document.dom, 0), utf8::invalid_code_point);
        EXPECT_EQ(stream.str(), "");
    }
    struct Case
    {
        const char* value;
        const char* printed;
    };
    // Control bytes below 0x20 go out raw, apart from NUL, which throws, and the line feed, which
    // becomes a reference. FFFE and FFFF lie beyond ASCII and so are written as references.
    const Case cases[] = {
        {"\x01", "<item v=\"\x01\"/>\n"},
        {"x\x1F", "<item v=\"x\x1F\"/>\n"},
        {"\x0B\x0C", "<item v=\"\x0B\x0C\"/>\n"},
        {"\xEF\xBF\xBE", "<item v=\"&#xfffe;\"/>\n"},
        {"\xEF\xBF\xBF", "<item v=\"&#xffff;\"/>\n"},
        {"a\tb\rc", "<item v=\"a\tb\rc\"/>\n"}, // tab and carriage return as they are
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.value)));
        OneAttributeDocument document(c.value);
        EXPECT_EQ(XmlNodeToString(document.element), c.printed);
    }
    XmlDom dom;
    XmlNode* node = CreateXmlNode(dom, "t", nullptr);
    node->value("\x02\xEF\xBF\xBF");
    EXPECT_EQ(XmlNodeToString(node), "<t>\x02&#xffff;</t>\n");
}

TEST(XmlPrinterTest, CopyTreeKeepsNamesAndAttributesOnly)
{
    auto source = ParseXmlString("<s a=\"1\" b=\"2\"><c x=\"y\">text<d/></c><e/></s>", false);
    XmlDom dom;
    // The top element takes the new name while its descendants keep theirs. The word text inside c
    // is not copied, so c prints with <d/> alone. With a null parent the copy is not attached to
    // the document and is printed on its own.
    XmlNode* copy = CopyXmlNodeTree(dom, "copy", nullptr, source->GetFirstNode());
    EXPECT_EQ(XmlNodeToString(copy), "<copy a=\"1\" b=\"2\">\n"
                                     "\t<c x=\"y\">\n"
                                     "\t\t<d/>\n"
                                     "\t</c>\n"
                                     "\t<e/>\n"
                                     "</copy>\n");
}

// ---- Saving ------------------------------------------------------------------------------------

TEST(XmlSaveTest, WritesTheDocumentText)
{
    TempTree folder;
    XmlDom dom;
    CreateXmlDeclaration(&dom);
    const std::string path = folder.Path("out.xml");
    ASSERT_TRUE(SaveXmlFile(path, &dom));
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>\n\n");
    EXPECT_FALSE(SaveXmlFile(path, nullptr));
    EXPECT_FALSE(SaveXmlFile(folder.Path("no/such/folder/out.xml"), &dom));
    // Just out.xml remains: the two failed saves left neither a temporary file nor a new folder.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(XmlSaveTest, FailedSaveLeavesTheOldFileIntact)
{
    TempTree folder;
    const std::string old = "<?xml version=\"1.0\"?>\n<rootnode keep=\"me\"/>\n";
    const std::string path = folder.Touch("prefs.xml", old);
    ::chmod(path.c_str(), 0640);

    // E9 announces a three-byte sequence, but a space follows, so printing throws while the old
    // file is still whole.
    OneAttributeDocument broken("bad \xE9 byte");
    EXPECT_THROW(SaveXmlFile(path, &broken.dom), utf8::invalid_utf8);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.EntryCount(), 1u); // no temporary file left

    OneAttributeDocument good("fine");
    ASSERT_TRUE(SaveXmlFile(path, &good.dom));
    EXPECT_NE(ReadBytes(path).find("v=\"fine\""), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The permissions set above must survive the rewrite, also when a new file takes the place of
    // the old one. The mask removes the file type bits that st_mode carries as well.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(XmlSaveTest, ControlsAndNoncharactersSurviveSaveAndRead)
{
    TempTree folder;
    std::string controls;
    // Runs from 1 to 0x1F. NUL is left out because a value holding it cannot be printed.
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    const std::string value = controls + "\xEF\xBF\xBE\xEF\xBF\xBF end";
    OneAttributeDocument document(value);
    document.element->value(document.dom.allocate_string(value.c_str()));
    const std::string path = folder.Path("saved.xml");
    ASSERT_TRUE(SaveXmlFile(path, &document.dom));

    XmlDom dom;
    std::string text;
    const XmlNode* root = LoadXmlRootNode(path, dom, text);
    ASSERT_NE(root, nullptr);
    const XmlNode* item = root->first_node("item");
    ASSERT_NE(item, nullptr);
    // The value holds a tab, a line feed and a carriage return, so this also shows that the reader
    // does not turn them into spaces or normalise line ends.
    EXPECT_EQ(GetRequiredAttribute(item, "v"), value);
    EXPECT_EQ(std::string(item->value(), item->value_size()), value);

    // Printed again, the text is the same.
    EXPECT_EQ(XmlNodeToString(root), XmlNodeToString(document.root));
    // The control bytes stand in the file as raw bytes, not as references.
    EXPECT_NE(ReadBytes(path).find("\x01\x02\x03"), std::string::npos);
}

// ---- Text-level patching -----------------------------------------------------------------------

TEST(XmlTextPatchTest, AttributeValuesFromRawText)
{
    struct Case
    {
        const char* text;
        const char* name;
        bool stopAtColon;
        const char* value;
    };
    // One spelling of the assignment is searched through the whole text before the next is tried.
    // In the fourth row image="2" without spaces therefore beats the image= "1" that stands before
    // it. An absent or empty name gives an empty value.
    const Case cases[] = {
        {"<a image=\"skin:knob.png\"/>", "image", false, "skin:knob.png"},
        {"<a image=\"skin:knob.png\"/>", "image", true, "skin"},
        {"<a image = \"x\"/>", "image", true, "x"},
        {"<a image= \"1\" image=\"2\"/>", "image", false, "2"}, // earlier form wins anywhere in the text
        {"<a image=\"1\"/>", "size", false, ""},
        {"", "image", false, ""},
        {"<a image=\"1\"/>", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetAttributeValueFromText(c.text, c.name, c.stopAtColon), c.value);
    }
    // The offset is that of the name, not of the equals sign: '<', 'a' and the space come first,
    // so b is at 3.
    EXPECT_EQ(FindAttributeAssignment("<a b =\"1\"/>", "b"), 3u);
    EXPECT_EQ(FindAttributeAssignment("<a/>", "b"), std::string_view::npos);

    auto document = ParseXmlString("<r><predefined-style title=\"round\"/><knob predefined-style=\"flat\"/><x/></r>",
                                   false);
    const XmlNode* root = document->GetFirstNode();
    // A predefined-style element gives its own title, while another element gives its
    // predefined-style attribute. With neither, or with a null node, the name is empty.
    EXPECT_EQ(GetNodeStyleName(root->first_node("predefined-style")), "round");
    EXPECT_EQ(GetNodeStyleName(root->first_node("knob")), "flat");
    EXPECT_EQ(GetNodeStyleName(root->first_node("x")), "");
    EXPECT_EQ(GetNodeStyleName(nullptr), "");
}

TEST(XmlTextPatchTest, ReplaceNodeInFilePatchesOnlyThatElement)
{
    const std::string original = ReadBytes(TESSARO_TEST_DATA_DIR "/xml/widgets.xml");
    // ReadBytes returns an empty text for a file it cannot open; stopping here names that cause
    // before the replacements fail.
    ASSERT_FALSE(original.empty());
    // Each call patches a fresh copy and makes the same change to the original text, so a byte
    // altered anywhere else shows. oldText must match the data file including its tabs. The new
    // element is printed from indentation zero, which gives the panel's child one tab where the
    // old one had two.
    auto expectAfterReplace = [&](const std::string& replacement, const std::string& oldText,
                                  const std::string& newText) {
        TempTree folder;
        const std::string path = folder.Touch("widgets.xml", original);
        auto document = ParseXmlString(replacement, false);
        ASSERT_TRUE(ReplaceNodeInFile(path, document->GetFirstNode()));
        std::string expected = original;
        const std::size_t at = expected.find(oldText);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, oldText.size(), newText);
        EXPECT_EQ(ReadBytes(path), expected);
        EXPECT_EQ(folder.EntryCount(), 1u);
    };

    // A leaf: the element and its line feed.
    expectAfterReplace("<knob title=\"pan\" x=\"9\"/>", "<knob title=\"pan\" x=\"2\"/>\n",
                       "<knob title=\"pan\" x=\"9\"/>\n");
    // An element with children ends after the end tag that follows its last child.
    expectAfterReplace("<panel title=\"main\" w=\"5\"><knob title=\"pan\"/></panel>",
                       "<panel title=\"main\" w=\"100\">\n\t\t<knob title=\"gain\" x=\"1\"/>\n\t\t<knob "
                       "title=\"pan\" x=\"2\"/>\n\t</panel>\n",
                       "<panel title=\"main\" w=\"5\">\n\t<knob title=\"pan\"/>\n</panel>\n");
    // An empty element written with an end tag: its siblings stay.
    expectAfterReplace("<label title=\"caption\" text=\"Hi \xC3\xA9\"/>", "<label title=\"caption\"></label>\n",
                       "<label title=\"caption\" text=\"Hi &#xe9;\"/>\n");
}

TEST(XmlTextPatchTest, UnplaceableNodeLeavesTheFileUnchanged)
{
    const std::string original = ReadBytes(TESSARO_TEST_DATA_DIR "/xml/widgets.xml");
    TempTree folder;
    const std::string path = folder.Touch("widgets.xml", original);
    // The rows are a title the file does not hold, a node without a title, and a title that exists
    // on a node whose content is text. All three give false, not an exception.
    for (const char* xml : {"<knob title=\"unknown\"/>", "<knob x=\"1\"/>", "<panel title=\"main\">text</panel>"})
    {
        SCOPED_TRACE(xml);
        auto document = ParseXmlString(xml, false);
        EXPECT_FALSE(ReplaceNodeInFile(path, document->GetFirstNode()));
        EXPECT_EQ(ReadBytes(path), original);
    }

    XmlDom dom;
    XmlNode* knob = CreateXmlNode(dom, "knob", nullptr);
    AppendXmlAttribute(dom, knob, "title", "gain");
    // C3 starts a two-byte sequence that never ends. The title gain does exist in the file, so the
    // element can be placed and the failure comes from printing it.
    AppendXmlAttribute(dom, knob, "label", "\xC3");
    EXPECT_THROW(ReplaceNodeInFile(path, knob), utf8::not_enough_room);
    EXPECT_EQ(ReadBytes(path), original);
    // The knob still carries the bad label, yet the result is false and not an exception: the
    // missing file ends the call first. The entry count below shows that no file was created for
    // it.
    EXPECT_FALSE(ReplaceNodeInFile(folder.Path("absent.xml"), knob));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(XmlTextTest, WideToUtf8)
{
    // The accented letter is one UTF-16 unit and two UTF-8 bytes. 1F600 is a surrogate pair in
    // UTF-16, which has to be joined into one code point before it can become four bytes.
    EXPECT_EQ(WideToUtf8(u"caf\u00e9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // A lone high surrogate at the end, a lone low surrogate inside.
    for (const std::u16string& unpaired :
         {std::u16string(1, char16_t(0xD800)), std::u16string{u'a', char16_t(0xDC00), u'b'}})
        EXPECT_THROW(WideToUtf8(unpaired), std::range_error);
}

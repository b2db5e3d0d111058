// Reading the parameter part of a widget element: id resolution, the "multi-param" template,
// "multiple_params" lists with their title rules, the main parameter and the tooltip options.

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Fixture whose tests first adjust mShared (constants, styles, resolver, child walk) and then
// parse an XML snippet with Read. What they put into mShared stays for later reads in the same
// test, so the order of reads matters there. GoogleTest builds a fresh fixture for each test.
class ParameterAttributes : public ::testing::Test
{
protected:
    ParameterAttributes()
    {
        mShared.mParsedConstantReferences = true;
        // An unknown text gives -1 and the bool reference stays untouched, so falling back to a
        // number or throwing is the work of ResolveParamId, not of this resolver. The lambda
        // captures the fixture, which owns mShared and so outlives it.
        mShared.mParamIdResolver = [this](const std::string&, const std::string& text, bool&) {
            ++mResolverCalls;
            const auto it = mIds.find(text);
            return it == mIds.end() ? -1 : it->second;
        };
    }

    ParametersAttributes Read(const std::string& xml, const std::string& attribute = "param")
    {
        // mDocs owns the parsed document until the fixture is destroyed, so nodes reached through
        // it stay valid for later reads in the test.
        mDocs.push_back(std::make_unique<XmlFixture>(xml));
        return GetParametersAttributes(mDocs.back()->Root(), "K", mShared, attribute);
    }
    std::string ReadError(const std::string& xml)
    {
        return ErrorOf([&] { Read(xml); });
    }

    // Osc2 to Osc4 have consecutive ids for the index-range template. There is no name that looks
    // like a number, so a numeric text can get its id by the fallback alone.
    std::map<std::string, std::int32_t> mIds{{"Gain", 5}, {"Osc2", 102}, {"Osc3", 103}, {"Osc4", 104},
                                             {"A", 1},    {"B", 2},      {"C", 3}};
    // Lets a test prove that an input was refused before an id was looked up.
    int mResolverCalls = 0;
    SShared mShared;
    std::vector<std::unique_ptr<XmlFixture>> mDocs;
};

TEST_F(ParameterAttributes, UnknownTextsFallBackToNumbersUnlessStrict)
{
    const struct
    {
        // "Gain" is found by the resolver. The others are parsed as numbers: leading blanks and
        // trailing letters are tolerated, so "  -7px" gives -7, while a text without digits, an
        // empty one or one too large for 32 bits gives -1.
        const char* text;
        std::int32_t id;
    } cases[] = {{"Gain", 5}, {"12", 12}, {"  -7px", -7}, {"Level", -1}, {"", -1}, {"99999999999", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ResolveParamId("K", mShared, c.text, false), c.id) << c.text;

    // Strict mode removes the numeric fallback: "12", which gave 12 above, now throws, while a
    // name the resolver knows still works.
    mShared.mStrictParamIds = true;
    EXPECT_EQ(ResolveParamId("K", mShared, "Gain", false), 5);
    ExpectLocatedText(ErrorOf([&] { ResolveParamId("K", mShared, "12", false); }), "Param id not found 12",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    ExpectLocatedText(ReadError("<knob param='x'/>"), "Param id not found x",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    // A missing resolver is an error even for a known name and is reported with the component
    // name, rather than as an empty std::function being called.
    mShared.mParamIdResolver = nullptr;
    ExpectLocatedText(ErrorOf([&] { ResolveParamId("K", mShared, "Gain", false); }),
                      "No parameter id resolver for component K",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
}

TEST_F(ParameterAttributes, MainParameterNameIdAndInternalFlag)
{
    // The reference is replaced before the id lookup, so mName holds "Gain" and not "${WHICH}".
    // The same read shows that internal='2' counts as true.
    mShared.mStringConstants["WHICH"] = "Gain";
    const ParametersAttributes read = Read("<knob param='${WHICH}' internal='2'/>");
    EXPECT_EQ(read.mName, "Gain");
    EXPECT_EQ(read.mParamId, 5);
    EXPECT_TRUE(read.mInternal);
    // A main parameter alone does not enter the list; mParamIds is filled from multi-param or
    // multiple_params.
    EXPECT_TRUE(read.mParamIds.empty());

    EXPECT_EQ(Read("<knob other='B' param='A'/>", "other").mParamId, 2);
    EXPECT_EQ(Read("<knob other='B' param='A'/>", "").mParamId, 2) << "empty name: the first attribute";
    // An element without the attribute is accepted and gives -1, whereas a null node throws.
    EXPECT_EQ(Read("<knob/>").mParamId, -1);
    ExpectLocatedText(ErrorOf([&] { GetParamAttribute(nullptr, "K", nullptr, mShared); }),
                      "No parameter attribute for node K",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
}

TEST_F(ParameterAttributes, MultiParamTemplateRunsOverTheIndexRange)
{
    // The constant must exist as a string before the read, even if empty, because the template
    // loop overwrites it with each index. Erasing it further down makes the same markup throw.
    mShared.mStringConstants["PARAM_IDX"] = "";
    const ParametersAttributes read = Read("<knob multi-param='Osc${PARAM_IDX}' param-idx-min='2' param-idx-max='4'/>");
    // Both ends of the range are included: indices 2, 3 and 4 expand to Osc2, Osc3 and Osc4, which
    // resolve to 102, 103 and 104.
    EXPECT_EQ(read.mParamIds, (std::vector<std::int32_t>{102, 103, 104}));
    EXPECT_EQ(read.mParamNames, (std::vector<std::string>{"Osc2", "Osc3", "Osc4"}));
    EXPECT_EQ(read.mParamId, 102) << "without a main parameter the first listed one";
    // The loop leaves its last index and both bounds behind in the shared constants, where later
    // reads can see them.
    EXPECT_EQ(mShared.mStringConstants["PARAM_IDX"], "4");
    EXPECT_EQ(mShared.mDoubleConstants["PARAM_MIN"], 2.0);
    EXPECT_EQ(mShared.mDoubleConstants["PARAM_MAX"], 4.0);

    // A minimum above the maximum is an empty range, not an error: no ids are listed and the main
    // id stays -1.
    const ParametersAttributes none = Read("<knob multi-param='Osc${PARAM_IDX}' param-idx-min='4' param-idx-max='2'/>");
    EXPECT_TRUE(none.mParamIds.empty());
    EXPECT_EQ(none.mParamId, -1);

    ExpectLocatedText(ReadError("<knob multi-param='Osc${PARAM_IDX}' param-idx-min='2'/>"),
                      "Attribute (param-idx-max) required not defined",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    mShared.mStringConstants.erase("PARAM_IDX");
    ExpectLocatedText(ReadError("<knob multi-param='Osc${PARAM_IDX}' param-idx-min='2' param-idx-max='4'/>"),
                      "PARAM_IDX need to be defined as string when using multi-param",
                      "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
}

TEST_F(ParameterAttributes, MultiParamCountIsCappedBeforeAnyController)
{
    mShared.mStringConstants["PARAM_IDX"] = "";
    // The count is 2000000000 - (-2000000000) + 1 = 4000000001. That does not fit in 32 bits, so
    // it has to be computed in a wider type for the cap to see the real size.
    ExpectLocatedText(
        ReadError(
            "<knob multi-param='Osc${PARAM_IDX}' param-idx-min='-2000000000' param-idx-max='2000000000'/>"),
        "Component K : multi-param asks for 4000000001 parameters (max 4096)",
        "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    EXPECT_EQ(mResolverCalls, 0);
}

TEST_F(ParameterAttributes, MultipleParamsTitleRules)
{
    const ParametersAttributes titled =
        Read("<knob><multiple_params title='one' param='A'/><multiple_params title='two' param='B'/>"
             "<multiple_params param='C'/></knob>");
    // Three ids but two names: names are stored for titled entries alone. Since untitled entries
    // may come only at the end, the name at index i still belongs to the id at index i.
    EXPECT_EQ(titled.mParamIds, (std::vector<std::int32_t>{1, 2, 3})) << "untitled after titled is accepted";
    EXPECT_EQ(titled.mParamNames, (std::vector<std::string>{"one", "two"}));

    // Accepting a title here would put "t" at name index 0 while its id sits at index 1.
    ExpectLocatedText(
        ReadError("<knob><multiple_params param='A'/><multiple_params title='t' param='B'/></knob>"),
        "Component K : You cannot add multiple_params with a title after multiple_params without title.",
        "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    ExpectLocatedText(
        ReadError(
            "<knob><multiple_params title='t' param='A'/><multiple_params title='t' param='B'/></knob>"),
        "Component K : There are multiple_params nodes sharing the same title, this seems to be a typo.",
        "jucecorvanelib/src/DeclarativeUI/ParametersAttributes");
    // Compared as a whole, location suffix included, because this error is raised in XMLUtils and
    // not by the parameter code.
    EXPECT_EQ(ReadError("<knob><multiple_params title='t'/></knob>"),
              "Attribute (param) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)");
    EXPECT_TRUE(Read("<knob/>").mParamIds.empty());
}

TEST_F(ParameterAttributes, StyleEntriesComeFirstAndTheElementReplacesThem)
{
    mDocs.push_back(std::make_unique<XmlFixture>(
        "<styles><s><multiple_params title='t' param='A'/><multiple_params title='u' param='B'/></s></styles>"));
    // The style map holds a bare node pointer, which is why the styles document was put into mDocs
    // first.
    mShared.mPredefinedStyles["s"] = mDocs.back()->Child("s");
    const ParametersAttributes read =
        Read("<knob predefined-style='s'><params><multiple_params title='t' param='C'/></params>"
             "<multiple_params title='v' param='Gain'/></knob>");
    // The style gives t=1 and u=2. The element's "t" replaces the id in place, making it 3 for C,
    // and its new title "v" is appended with 5. The main id is taken after this merge, hence 3.
    // Entries inside a params child and direct ones are both read.
    EXPECT_EQ(read.mParamIds, (std::vector<std::int32_t>{3, 2, 5}));
    EXPECT_EQ(read.mParamNames, (std::vector<std::string>{"t", "u", "v"}));
    EXPECT_EQ(read.mParamId, 3);
}

TEST_F(ParameterAttributes, ChildrenGoThroughTheBuildersWalk)
{
    // A walk that repeats every "loop" child's children once per letter, as a loop would.
    std::vector<std::string> walked;
    // Captures the local vector by reference, so the walk must not run after this test body ends.
    mShared.mChildWalk = [&](const XmlNode* parent, const XmlNodeVisitor& visitor) {
        walked.emplace_back(parent->name());
        for (const XmlNode* child = parent->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (std::string_view(child->name()) != "loop")
            {
                visitor(child);
                continue;
            }
            for (const char* letter : {"A", "B"})
            {
                // Set before the children are visited, so the same node's '${L}' reads as A in the
                // first pass and as B in the second.
                mShared.mStringConstants["L"] = letter;
                for (const XmlNode* inner = child->first_node(); inner != nullptr; inner = inner->next_sibling())
                    visitor(inner);
            }
        }
    };
    const ParametersAttributes read =
        Read("<knob><loop><multiple_params title='${L}' param='${L}'/></loop><params><multiple_params "
             "param='C'/></params></knob>");
    EXPECT_EQ(read.mParamIds, (std::vector<std::int32_t>{1, 2, 3}));
    // The reader asks for a walk of the knob and of params but not of loop, which the walk unrolls
    // by itself. The ids follow the visiting order: A, B, then C.
    EXPECT_EQ(walked, (std::vector<std::string>{"knob", "params"}));
}

TEST_F(ParameterAttributes, TooltipOptionsFromElementOrStyle)
{
    const ParametersAttributes defaults = Read("<knob param='A'/>");
    EXPECT_TRUE(defaults.mTooltip);
    EXPECT_EQ(defaults.mTooltipPopup, 2);
    EXPECT_TRUE(defaults.mTooltipDescription);

    mDocs.push_back(std::make_unique<XmlFixture>("<styles><s param-tooltip-desc='false'/></styles>"));
    mShared.mPredefinedStyles["s"] = mDocs.back()->Child("s");
    mShared.mStringConstants["OFF"] = "0";
    const ParametersAttributes read =
        Read("<knob param='A' predefined-style='s' param-tooltip='${OFF}' param-tooltip-popup='1'/>");
    // '${OFF}' becomes "0" and then false. The description flag comes from the style, as the
    // element does not set it.
    EXPECT_FALSE(read.mTooltip);
    EXPECT_EQ(read.mTooltipPopup, 1);
    EXPECT_FALSE(read.mTooltipDescription);
    // An explicit 0 is kept and not mistaken for a missing attribute, which would give 2.
    EXPECT_EQ(Read("<knob param='A' param-tooltip-popup='0'/>").mTooltipPopup, 0);
}

TEST_F(ParameterAttributes, MoveLeavesTheSourceListsEmpty)
{
    // There is no object at this address; the pointer may be copied and compared but not
    // dereferenced.
    mShared.mParameterControllerGenerator = reinterpret_cast<IParameterControllerGenerator*>(0x10);
    ParametersAttributes source = Read("<knob><multiple_params title='t' param='A'/></knob>");
    EXPECT_EQ(source.mGenerator, mShared.mParameterControllerGenerator);
    ParametersAttributes target(std::move(source));
    EXPECT_EQ(target.mParamIds, (std::vector<std::int32_t>{1}));
    // The moved-from object is read on purpose: both the move constructor and the move assignment
    // must leave empty lists behind.
    EXPECT_TRUE(source.mParamIds.empty());
    EXPECT_TRUE(source.mParamNames.empty());
    ParametersAttributes assigned;
    assigned = std::move(target);
    EXPECT_EQ(assigned.mParamNames, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(target.mParamNames.empty());
}

} // namespace

// The instrument description as a whole: document, versions, constants, includes,
// processors, sections, tables, counts and the parse-once rule.

#include "helpers/DescriptionFixture.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlDocument.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/SectionParsingHelper.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
using namespace Corvane::WrapperLib::DescriptionTesting;

// The fixture's Description writes a document that already loads, with version 1.2.3 and the two
// VST3_Ctrl parameters in the host section. The strings passed in are added to its sections, so
// the expected counts and indices here have to include what the fixture declares.
TEST_F(DescriptionTest, MinimalDescriptionGetsReservedParametersAndVersion)
{
    const LoadResult result = Load(Description("<param name=\"Volume\"/>", "<param name=\"State\"/>", {},
                                               "instrument_version_generated=\"3.3.4.6366\""));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // The 3 is VST3_CtrlAllNotesOff, VST3_CtrlAllSoundsOff and Volume, in that order, which is why
    // Volume is expected at index 2. The two other terms cover what the loader adds by itself, and
    // kMidiCCHelpers applies because this load reads processors.
    EXPECT_EQ(result.mTable->GetNbVstParams(), 3 + kReservedHost + kMidiCCHelpers);
    EXPECT_EQ(result.mTable->GetNbInternalParams(), 1 + kReservedInternal);
    EXPECT_EQ(result.mTable->GetDescriptionVersion().mMajor, 1);
    EXPECT_EQ(result.mTable->GetDescriptionVersion().mMinor, 2);
    EXPECT_EQ(result.mTable->GetDescriptionVersion().mBugfix, 3);
    EXPECT_EQ(result.mTable->GetGeneratedVersion(), "3.3.4.6366");
    // Declared parameters come first, in document order, then the reserved ones.
    EXPECT_EQ(result.mTable->GetParamIdxFromName("Volume"), ParamId{2});
    // State is the first internal parameter. Internal ids are built with MakeParamId and its last
    // argument set to true, while host ids are compared with a plain ParamId index.
    EXPECT_EQ(result.mTable->GetParamIdxFromName("State"), MakeParamId(0, 0, true));
    EXPECT_TRUE(result.Has("VST_ProgramChange_0"));
    EXPECT_TRUE(result.Has(GetMIDICCHelperName(0, 1)));
    EXPECT_TRUE(result.Has("PolyLimiter"));
    // The controller parameters are bound to their controller number and leave the host.
    EXPECT_EQ(result.Param("VST3_CtrlAllNotesOff").mHostFlags, 0);
    // Controller 123 is All Notes Off in the MIDI standard, so the lookup has to lead to index 0,
    // where VST3_CtrlAllNotesOff sits.
    EXPECT_EQ(result.mTable->GetMidiControllerParam(123, 17), ParamId{0});
}

TEST_F(DescriptionTest, SectionCountsSizeTheTablesAndTheAutomatableRunIsListed)
{
    const std::string vst = "<param name=\"Volume\"/><param name=\"Meter\" ismetervalue=\"1\"/>";
    // Both modes must reserve exactly the final size, but the listing is expected in the log only
    // when processors are read.
    for (const bool readProcessors : {true, false})
    {
        // The capture is created inside the loop so that the listing logged in the first pass
        // can't be found again in the second, which expects none.
        LogCapture log(mTree.Path("log.conf"), {"parameters"});
        const std::string text = Description(vst, "<param name=\"State\"/>");
        // A load that doesn't read processors adds no processor record, so the name in the
        // document must already be in the process-wide table. WithProcessor puts such a shared
        // name into the text.
        const LoadResult result = Load(readProcessors ? text : WithProcessor(text, SharedProcessorName()), readProcessors);
        ASSERT_TRUE(result.Loaded()) << result.mError;
        // Room for what the read ends with, reserved parameters included.
        const InstrumentParamDesc::Reservation& room = result.mTable->GetReservation();
        EXPECT_EQ(room.mHost, result.mTable->GetNbVstParams()) << readProcessors;
        EXPECT_EQ(room.mInternal, result.mTable->GetNbInternalParams()) << readProcessors;
        // One name is reserved for each host and internal parameter together, so a change that
        // adds parameters outside the counted set breaks this equality.
        EXPECT_EQ(room.mNames, room.mHost + room.mInternal);
        // The listing stops before the first parameter the host cannot automate.
        EXPECT_EQ(log.Contains("VST Parameters:\n0: VST3_CtrlAllNotesOff\n1: VST3_CtrlAllSoundsOff\n2: Volume\n"),
                  readProcessors);
        // Meter would be entry 3. Its ismetervalue attribute makes it non-automatable, which ends
        // the listing after Volume.
        EXPECT_FALSE(log.Contains("3: Meter"));
    }
}

TEST_F(DescriptionTest, WithoutProcessorsThereAreNoHelpersAndNoProcessorRecords)
{
    const std::string text = WithProcessor(Description("<param name=\"Volume\"/>"), SharedProcessorName());
    // Taken after SharedProcessorName() has run, so whatever that call does to the table stays out
    // of the difference measured below.
    const size_t processorsBefore = ProcessorDescriptors::GetInstance().GetCount();
    const LoadResult result = Load(text, false);
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // Compared with a load that reads processors, the kMidiCCHelpers term is gone. The other
    // reserved host and internal parameters are still created.
    EXPECT_EQ(result.mTable->GetNbVstParams(), 3 + kReservedHost);
    EXPECT_EQ(result.mTable->GetNbInternalParams(), kReservedInternal);
    EXPECT_EQ(ProcessorDescriptors::GetInstance().GetCount(), processorsBefore);
    // Without a new record, the parameter's processor id still comes from a lookup by name in the
    // process-wide table.
    EXPECT_EQ(result.Param("Volume").mProcessorId,
              ProcessorDescriptors::GetInstance().Find(SharedProcessorName()).mId);
}

TEST_F(DescriptionTest, ProcessorRecords)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    const LoadResult single = Load(Description({}));
    ASSERT_TRUE(single.Loaded()) << single.mError;
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance().Find(single.mProcessor);
    // The only processor of a document becomes main without being marked so. The two-processor
    // case further down shows that this stops as soon as a second one is declared.
    EXPECT_TRUE(main.mIsMain);
    // The type is built from libpath64, a slash, libname and the .so suffix. The refused record
    // below follows the same pattern: libpath64 "y" and libname "b" give y/b.so.
    EXPECT_EQ(main.mType, "x64/engine.so");
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo,
                               "Processor : id=" + single.mProcessor + ", name=x64/engine.so"));

    // A record the table refuses (no instance name) is reported, and reading goes on.
    Load(Description({}, {}, "<processor instance=\"\" libname=\"b\" libpath=\"x\" libpath64=\"y\"/>"));
    // The message continues on a second log line, so the expected text spans the line break and
    // includes the prefix the log writes there.
    EXPECT_TRUE(log.HasMessage("description", CLog::kError,
                               "processor descriptor could not be added\n[LOG] ## instance_name = "));
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "Processor : id=, name=y/b.so"));

    // Two processors, none marked main: neither record is main, and parameters that name no
    // processor go to the first main processor of the process-wide table (here the one above).
    const std::string second = UniqueProcessorName();
    // This element is added at root level beside the processor that Description already declares,
    // which makes two in the document.
    const std::string two =
        "<processor instance=\"" + second + "\" libname=\"b\" libpath=\"x\" libpath64=\"y\"/>";
    const LoadResult twoProcessors =
        Load(Description("<param name=\"P\" processor_instance=\"" + second + "\"/>", {}, two));
    ASSERT_TRUE(twoProcessors.Loaded()) << twoProcessors.mError;
    EXPECT_FALSE(ProcessorDescriptors::GetInstance().Find(twoProcessors.mProcessor).mIsMain);
    EXPECT_FALSE(ProcessorDescriptors::GetInstance().Find(second).mIsMain);
    // An explicit processor_instance wins over the fallback: P is tied to the second processor
    // although that record isn't main.
    EXPECT_EQ(twoProcessors.Param("P").mProcessorId, ProcessorDescriptors::GetInstance().Find(second).mId);
    // The processor id is used directly as an index into the table. The fallback record is checked
    // by its mIsMain flag and not by name, because earlier tests in the same process may have left
    // other main records in front.
    const int32_t fallback = twoProcessors.Param("VST3_CtrlAllNotesOff").mProcessorId;
    EXPECT_TRUE(ProcessorDescriptors::GetInstance().GetByIndex(static_cast<size_t>(fallback)).mIsMain);
}

TEST_F(DescriptionTest, TwoProcessorsNoneMainAndNoMainRecordLeaveTheMainNameEmpty)
{
    // This must come before the load. Main records left by earlier tests would otherwise serve as
    // the fallback and the message would not be logged.
    ProcessorDescriptors::DestroyInstance(); // no main record anywhere in the process
    LogCapture log(mTree.Path("log.conf"), {"description"});
    const std::string second = UniqueProcessorName();
    // The result is ignored on purpose: what is checked is the log message, whatever state the
    // load ends in.
    Load(Description({}, {}, "<processor instance=\"" + second + "\" libname=\"b\" libpath=\"x\" libpath64=\"y\"/>"));
    EXPECT_TRUE(log.Contains("ProcessorDescriptors: main processor not found."));
}

TEST_F(DescriptionTest, ParseOnceKeepsTheFirstResult)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    const LoadResult first = Load(Description({}), true, "once.xml");
    ASSERT_TRUE(first.Loaded()) << first.mError;
    EXPECT_TRUE(log.Contains("Parsing processor contents file "));
    // Drops the message of the first parse. Without this the check for a missing message after the
    // second load would find the old one.
    log.Clear();

    // The new loader has its own instrument id, so the stored result is found through the file
    // path and not through the instrument.
    ContentLoader second(NextInstrumentId(), true, {});
    EXPECT_EQ(second.Load(first.mPath, nullptr), MultiThreadLoader::kLoaded);
    EXPECT_FALSE(log.Contains("Parsing processor contents file "));

    // The text is written by hand with a version of two parts, which fails while the version is
    // read. The log line has to name the file as well as the cause.
    const LoadResult broken = Load("<rootnode version=\"1.0\"/>", true, "broken.xml");
    EXPECT_EQ(broken.mState, MultiThreadLoader::kError);
    EXPECT_TRUE(log.Contains("[XML] Error on parse file " + broken.mPath + " : Version without 2 . : 1.0"));
    ContentLoader again(NextInstrumentId(), true, {});
    EXPECT_EQ(again.Load(broken.mPath, nullptr), MultiThreadLoader::kError);
}

TEST_F(DescriptionTest, VersionLimits)
{
    // Swaps the five characters of the fixture's version for another one. If Description stopped
    // writing 1.2.3, find would return npos and replace would throw std::out_of_range, so the two
    // must be changed together.
    const auto withVersion = [](const std::string& version)
    {
        std::string text = Description({});
        text.replace(text.find("1.2.3"), 5, version);
        return text;
    };
    // 127 is the highest value accepted in each of the three parts. The cases below go one step
    // over it in one part at a time and leave the others valid, so that each message can be tied
    // to its part.
    EXPECT_TRUE(Load(withVersion("127.127.127")).Loaded());
    const struct
    {
        const char* version;
        const char* message;
    } cases[] = {
        {"128.0.0", "Version major should be inferior to 127"},
        {"1.128.0", "Version minor should be inferior to 127"},
        {"1.0.128", "Version bugfix should be inferior to 127"},
        {"-1.0.0", "Version major should not be negative"},
    };
    for (const auto& c : cases)
    {
        const LoadResult result = Load(withVersion(c.version));
        SCOPED_TRACE(c.version);
        ExpectLocatedText(result.mError, c.message, "Corvane::WrapperLib::ContentLoader::ReadContent");
    }
    // A version with too few dots is refused by the version reader in xml_tools, before the range
    // checks in ReadContent. One dot and no dot give different messages.
    ExpectLocatedText(Load(withVersion("1.2")).mError, "Version without 2 . : 1.2", "basictools/xml_tools");
    ExpectLocatedText(Load(withVersion("12")).mError, "Version without . : 12", "basictools/xml_tools");
}

TEST_F(DescriptionTest, DocumentErrors)
{
    // An empty document is reported as a missing rootnode, just like one with a foreign root
    // element, and not as a parse failure.
    EXPECT_TRUE(IsLoaderError(Load("").mError, "Node (rootnode) required not defined "));
    EXPECT_TRUE(IsLoaderError(Load("<other/>").mError, "Node (rootnode) required not defined "));
    // The vst element is never closed. rfind with position 0 tests for a prefix, since the rest of
    // the message is the parser's own description.
    EXPECT_EQ(Load("<rootnode version=\"1.0.0\"><vst></rootnode>").mError.rfind("Failed to parse file: ", 0),
              0u);

    // Load is never called on this loader, so it has no file name yet. ReadContent must report
    // that through its state and message and must not throw.
    ContentLoader unnamed(NextInstrumentId(), true, {});
    EXPECT_EQ(unnamed.ReadContent({}), MultiThreadLoader::kError);
    EXPECT_EQ(unnamed.GetErrorMessage(), "File not initialized");
}

/// One description that must fail with one message of the loader.
struct ErrorCase
{
    // The label is more than a name for failure output: the loop also picks the document change
    // and the kind of comparison from it, so renaming a case can change how it is checked.
    const char* label;
    // The vst, internal and root strings are handed to Description as its host section, internal
    // section and extra root content. Most cases fill one of them, so the rest of the document
    // stays valid.
    std::string vst;
    std::string internal;
    std::string root;
    // Depending on the case this is the whole error, the text before a source location, or just a
    // marker that selects a check in the loop.
    std::string message;
};

TEST_F(DescriptionTest, StructureErrorsGiveTheirMessages)
{
    // Constants are read in document order, so B can't use an A declared after it. A repeated
    // double with ignore-if-exists="true" is still an error, while the value "1" is honoured in
    // ConstantsDriveExpressions. In the nested block case each count of 9000 is below the limit of
    // 10000, but 9000 times 9000 gives 81000000 elements, above the total limit of 10000000. In
    // "0;1" the 0 is read and the conversion fails on ";1".
    const ErrorCase cases[] = {
        {"constants child",
         {},
         {},
         "<constants><comment name=\"x\"/></constants>",
         "[Param XML] Couldn't parse constants node."},
        {"constant order",
         {},
         {},
         "<constants><double name=\"B\" value=\"A*3\"/><double name=\"A\" value=\"2\"/></constants>",
         "Unknown constant: A"},
        {"duplicate double",
         {},
         {},
         "<constants><double name=\"A\" value=\"1\"/><double name=\"A\" value=\"2\" "
         "ignore-if-exists=\"true\"/>"
         "</constants>",
         "Arithmetic constant \"A\" already exists !"},
        {"digit name",
         {},
         {},
         "<constants><double name=\"1A\" value=\"1\"/></constants>",
         "Constants can't begin with a '-' or a number: 1A"},
        {"empty name",
         {},
         {},
         "<constants><string name=\"\" value=\"1\"/></constants>",
         "Constants can't begin with a '-' or a number: "},
        {"reserved character",
         {},
         {},
         "<constants><double name=\"A-B\" value=\"1\"/></constants>",
         "Invalid arithmetic constant name \"A-B\": contains reserved characters ( ()*/\\%+-<>=!&|)"},
        {"blank in name",
         {},
         {},
         "<constants><double name=\"A B\" value=\"1\"/></constants>",
         "Invalid arithmetic constant name \"A B\": contains reserved characters ( ()*/\\%+-<>=!&|)"},
        {"string conflict",
         {},
         {},
         "<constants><string name=\"COLOR\" value=\"1\"/><string name=\"COLOR_DARK\" "
         "value=\"2\"/></constants>",
         "Conflict in constant names (one is a substring of the other): COLOR_DARK vs COLOR "},
        {"double without value",
         {},
         {},
         "<constants><double name=\"A\"/></constants>",
         "Attribute (value) required not defined"},
        {"missing include",
         {},
         {},
         "<constants><xmlfile filename=\"nothere.xml\"/></constants>",
         "xml file '"},
        {"no vst", {}, {}, "", ""},
        {"two vst", {}, {}, "<vst/>", "Only one vst node is allowed"},
        {"two internal", {}, {}, "<internal/>", "Only one internal node is allowed"},
        {"unknown section child", "<foo/>", {}, {}, "Node not enabled foo under parent vst"},
        {"duplicated item list",
         {},
         {},
         "<item_list name=\"L\"><item text=\"a\"/></item_list><item_list name=\"L\"><item "
         "text=\"b\"/></item_list>",
         "Duplicated Item List name L"},
        {"mapping-table text",
         {},
         {},
         "<mapping-table name=\"T\" values=\"0;1\"/>",
         "mapping-table 'T': Can't convert value to float: ;1"},
        {"mapping-table without values",
         {},
         {},
         "<mapping-table name=\"T\"/>",
         "Attribute (values) required not defined"},
        {"nbblock negative",
         "<block name=\"Osc\" nbblock=\"-1\"><param name=\"C\"/></block>",
         {},
         {},
         "Bad nbblock in block Osc: -1"},
        {"nbblock absurd",
         "<block name=\"Osc\" nbblock=\"1000000000\"><param name=\"C\"/></block>",
         {},
         {},
         "Bad nbblock in block Osc: 1000000000 (at most 10000 instances)"},
        {"nested block explosion",
         "<block name=\"A\" nbblock=\"9000\"><block name=\"B\" nbblock=\"9000\"><param "
         "name=\"C\"/></block></block>",
         {},
         {},
         "Block A expands to too many elements (at most 10000000)"},
        {"if without constant",
         "<if><param name=\"C\"/></if>",
         {},
         {},
         "if: Attribute (constant) required not defined(wrapperlib/src/CorvaneProcessor/ContentLoader:223)"},
        {"if not boolean",
         "<if constant=\"2\"><param name=\"C\"/></if>",
         {},
         {},
         "<if>: constant must evaluate to 0 or 1.(wrapperlib/src/CorvaneProcessor/ContentLoader:229)"},
        // Counted as 1 and as 0 (the counting truncates), refused when read.
        {"if between 1 and 2",
         "<if constant=\"1.5\"><param name=\"C\"/></if>",
         {},
         {},
         "<if>: constant must evaluate to 0 or 1.(wrapperlib/src/CorvaneProcessor/ContentLoader:229)"},
        {"if between 0 and 1",
         "<if constant=\"0.7\"><param name=\"C\"/></if>",
         {},
         {},
         "<if>: constant must evaluate to 0 or 1.(wrapperlib/src/CorvaneProcessor/ContentLoader:229)"},
        {"automatable order",
         "<param name=\"A\" automatable=\"0\"/><param name=\"B\"/>",
         {},
         {},
         "Parameter B can't be automatable because the previous parameter  is non "
         "automatable.(wrapperlib/src/CorvaneProcessor/ContentLoader:315)"},
        {"duplicate parameter",
         "<param name=\"A\"/><param name=\"A\"/>",
         {},
         {},
         "A: duplicate parameter name."},
    };
    for (const ErrorCase& c : cases)
    {
        std::string text = Description(c.vst, c.internal, c.root);
        // Description writes a vst section itself, so an empty string can't express its absence.
        // Renaming the opening and closing tags keeps the XML well formed and leaves the loader
        // without the section it needs.
        if (std::string(c.label) == "no vst")
        {
            text.replace(text.find("<vst>"), 5, "<vsx>");
            text.replace(text.find("</vst>"), 6, "</vsx>");
        }
        const LoadResult result = Load(text);
        EXPECT_EQ(result.mState, MultiThreadLoader::kError) << c.label;
        const std::string expected =
            std::string(c.label) == "no vst" ? "Node (vst) required not defined " : c.message;
        // Errors come from several places: the expression reader, the parameter table and the
        // loader itself. Each adds its location in its own way, so the comparison depends on the
        // source of the message.
        if (expected == "Unknown constant: A")
        {
            // The expression reader's own error, with the expression and a caret under the name.
            ExpectLocatedText(result.mError, expected + " in expression:\nA*3\n^\n", "ArithmeticExpression.h");
        }
        else if (expected == "A: duplicate parameter name.")
        {
            ExpectLocatedInFile(result.mError, expected, "InstrumentParamDesc.cpp"); // the table's own error
        }
        else if (std::string(c.label).rfind("if ", 0) == 0 || std::string(c.label) == "automatable order")
        {
            // The expected text of these cases already ends with the source location, so the
            // strings are compared whole. Moving the checks within the loader means adjusting the
            // table too.
            EXPECT_EQ(result.mError, expected) << c.label;
        }
        else if (expected == "xml file '")
        {
            // The table holds just the start of this message. The check looks for the end of it,
            // so the test doesn't depend on the directory shown before the file name.
            EXPECT_NE(result.mError.find("nothere.xml' not found."), std::string::npos) << result.mError;
        }
        else
        {
            EXPECT_TRUE(IsLoaderError(result.mError, expected)) << c.label;
        }
    }
}

TEST_F(DescriptionTest, ProcessorErrors)
{
    // Written out whole because the processor element that Description supplies is complete, and
    // here libpath has to be missing while libname and libpath64 are present.
    const std::string withoutLibpath =
        "<rootnode version=\"1.0.0\"><processor instance=\"@PROC@\" libname=\"e\" libpath64=\"x64\"/>"
        "<vst/><internal/></rootnode>";
    EXPECT_TRUE(IsLoaderError(Load(withoutLibpath).mError, "Attribute (libpath) required not defined"));

    const LoadResult first = Load(Description({}));
    ASSERT_TRUE(first.Loaded()) << first.mError;
    // The second document reuses the name registered by the first load. Duplicates are therefore
    // detected across the process-wide table and not just within one document, which is why other
    // tests need unique names.
    const std::string again = WithProcessor(Description({}), first.mProcessor);
    EXPECT_TRUE(IsLoaderError(Load(again).mError, "Duplicate processor name " + first.mProcessor));

    EXPECT_TRUE(IsLoaderError(Load(Description("<param name=\"P\" processor_instance=\"nowhere\"/>")).mError,
                              "Processor name not defined nowhere"));
}

TEST_F(DescriptionTest, MandatoryParametersAreChecked)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    // This document is written by hand because Description declares both VST3_Ctrl parameters.
    // Here VST3_CtrlAllNotesOff is left out, and the reserved parameters added by the loader don't
    // make up for it.
    const std::string text = "<rootnode version=\"1.0.0\"><processor instance=\"@PROC@\" libname=\"e\" "
                             "libpath=\"x\" libpath64=\"x64\"/>"
                             "<vst><param name=\"VST3_CtrlAllSoundsOff\"/></vst><internal/></rootnode>";
    const LoadResult result = Load(text);
    EXPECT_EQ(result.mState, MultiThreadLoader::kError);
    // This error carries no source location, so it is compared directly and not through
    // IsLoaderError.
    EXPECT_EQ(result.mError, "CheckCorvaneMandatoryParameterDescriptors failed");
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "[XML] Check Internal Params Mandatory."));
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice,
                               "[XML] CheckCorvaneMandatoryParameterDescriptors failed, exit." + result.mPath));
    // The tables were filled before the check.
    EXPECT_TRUE(result.Has("VST3_CtrlAllSoundsOff"));
}

TEST_F(DescriptionTest, MappingTables)
{
    // The values may be separated by commas or blanks and may carry an f suffix. The parameter
    // refers to the table by name from the host section while the table itself is declared at root
    // level.
    const LoadResult result = Load(Description("<param name=\"P\" mapping-table=\"T\"/>", {},
                                               "<mapping-table name=\"T\" values=\"0, 0.25f, 1\"/>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const MappingTools::IPotardMappingCustom* table = result.mTable->FindMappingTable("T");
    ASSERT_NE(table, nullptr);
    EXPECT_FLOAT_EQ(table->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(table->GetMax(), 1.0f);
    // The three points are spread evenly over the normalized range: 0 maps to 0, 0.5 to 0.25 and 1
    // to 1. An input of 0.25 lies halfway through the first segment, and halfway between 0 and
    // 0.25 is 0.125.
    EXPECT_FLOAT_EQ(result.Param("P").mMapping.NormalizedToValue(0.25f), 0.125f);

    EXPECT_EQ(Load(Description({}, {}, "<mapping-table name=\"T\" values=\"1, 0.5\"/>")).mError,
              "TablePotardMapping: table is not striclty increasing.");
    // The two tables hold different values, so it is the repeated name that is refused and not
    // equal content.
    const std::string twice =
        "<mapping-table name=\"T\" values=\"0 1\"/><mapping-table name=\"T\" values=\"0 2\"/>";
    ExpectLocatedText(Load(Description({}, {}, twice)).mError, "Custom mapping 'T' already defined",
                      "wrapperlib/src/Params/ParameterDescriptors");
}

TEST_F(DescriptionTest, ConstantsDriveExpressions)
{
    // A is 2 and B becomes 2*3 = 6. The later A with value 5 is skipped because of
    // ignore-if-exists, so both expressions below still see 2.
    const std::string constants =
        "<constants><double name=\"A\" value=\"2\"/><double name=\"B\" value=\"A*3\"/>"
        "<double name=\"A\" value=\"5\" ignore-if-exists=\"1\"/><string name=\"ON\" "
        "value=\"1\"/></constants>";
    const LoadResult result = Load(Description("<param name=\"P\" defaultvalnormeval=\"B/12 + A - 2\"/>"
                                               "<if constant=\"ON\"><param name=\"Q\"/></if>"
                                               "<if constant=\"B == 6 and A == 5\"><param name=\"R\"/></if>",
                                               {}, constants));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // 6/12 + 2 - 2 gives 0.5. Had the second A replaced the first, the result would be 3.5.
    EXPECT_FLOAT_EQ(result.Param("P").mDefaultValue.GetFloat(), 0.5f);
    EXPECT_TRUE(result.Has("Q"));
    // B == 6 holds but A == 5 does not, so the block is left out. This also confirms that the
    // first value of A was kept.
    EXPECT_FALSE(result.Has("R"));
}

TEST(ContentLoaderConstants, TextConstantsAndConflicts)
{
    std::unique_ptr<XmlDocument> document =
        ParseXmlString("<root><constants><string name=\"A\" value=\"x\"/><string name=\"B\" value=\"A-A\"/>"
                       "<string name=\"B\" value=\"again\" ignore-if-exists=\"1\"/></constants></root>",
                       false);
    ContentLoaderContext context;
    ASSERT_TRUE(ContentLoader::ParseConstants(document->GetFirstNode(), context));
    // Text constants are replaced inside the text of later ones and not calculated: both A in
    // "A-A" become x. The repeated B with ignore-if-exists leaves this value alone.
    EXPECT_EQ(context.mTextConstants.at("B"), "x-x");

    // The name AB contains the existing constant A, which would make replacement in text
    // ambiguous. The function returns a pointer to the name already stored, or null when nothing
    // overlaps, as for C.
    const std::string* conflicting = FindOverlappingConstantName(context.mTextConstants, "AB");
    ASSERT_NE(conflicting, nullptr);
    EXPECT_EQ(*conflicting, "A");
    EXPECT_EQ(FindOverlappingConstantName(context.mTextConstants, "C"), nullptr);

    // A root without constants reads fine.
    std::unique_ptr<XmlDocument> empty = ParseXmlString("<root/>", false);
    EXPECT_TRUE(ContentLoader::ParseConstants(empty->GetFirstNode(), context));
}

TEST(ContentLoaderConstants, AnUnsupportedKindIsLoggedAndEndsTheReading)
{
    // This test has no fixture and so no temporary directory, hence the capture that takes
    // channels without a configuration path.
    LogCapture log({"gui"});
    std::unique_ptr<XmlDocument> document =
        ParseXmlString("<root><constants><double name=\"A\" value=\"1\"/><int name=\"N\" value=\"2\"/>"
                       "<double name=\"B\" value=\"3\"/></constants></root>",
                       false);
    ContentLoaderContext context;
    // An unknown kind is signalled by the return value and not by an exception. The loader turns
    // that into its "Couldn't parse constants node" error, which the "constants child" case
    // checks.
    EXPECT_FALSE(ContentLoader::ParseConstants(document->GetFirstNode(), context));
    // Constants read before the unsupported child stay in the context, so a caller that gets false
    // holds a partly filled one.
    EXPECT_EQ(context.mNumericConstants.count("A"), 1u);
    EXPECT_EQ(context.mNumericConstants.count("B"), 0u) << "later children are not read";
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ParseConstants",
                                      "[XML] Constants Node not supported in param xml: int title = N"));
    EXPECT_TRUE(log.Contains("ContentLoader.cpp:"));
}

TEST_F(DescriptionTest, IncludesResolveNextToTheIncludingFileAndParseOnce)
{
    // more/deeper.xml is named relative to sub, the directory of this file, and not relative to
    // the main description.
    Write("sub/consts.xml", "<rootnode><constants><double name=\"FROM_SUB\" value=\"0.25\"/>"
                            "<xmlfile filename=\"more/deeper.xml\"/></constants></rootnode>");
    Write("sub/more/deeper.xml",
          "<rootnode><constants><double name=\"DEEP\" value=\"0.5\"/></constants></rootnode>");
    // A parameter file may bring its own constants and item lists. Included uses DEEP, which this
    // file doesn't define, so it depends on consts.xml having been read by the including
    // description.
    Write("sub/params.xml",
          "<rootnode><constants><double name=\"PARAMS_CONST\" value=\"1\"/></constants>"
          "<item_list name=\"IncludedList\"><item text=\"x\"/><item text=\"y\"/></item_list>"
          "<param name=\"Included\" defaultvalnormeval=\"DEEP\"><item_list name=\"IncludedList\"/></param>"
          "</rootnode>");
    const std::string root =
        "<constants><xmlfile filename=\"sub/consts.xml\"/><xmlfile filename=\"sub/consts.xml\"/>"
        "</constants>";
    // The second include of consts.xml would redefine FROM_SUB: it must be the same parsed file
    // (no parse error) and fail only on the duplicate.
    const LoadResult twice = Load(Description({}, {}, root));
    EXPECT_TRUE(IsLoaderError(twice.mError, "Arithmetic constant \"FROM_SUB\" already exists !"));

    const LoadResult result =
        Load(Description("<param name=\"P\" defaultvalnormeval=\"FROM_SUB + PARAMS_CONST - 1\"/>"
                         "<xmlfile_parameters filename=\"sub/params.xml\"/>",
                         {}, "<constants><xmlfile filename=\"sub/consts.xml\"/></constants>"));
    ASSERT_TRUE(result.Loaded()) << result.mError;
    // 0.25 + 1 - 1 gives 0.25. P stands before the include that defines PARAMS_CONST, so the
    // constants of parameter files must be gathered before any parameter is evaluated.
    EXPECT_FLOAT_EQ(result.Param("P").mDefaultValue.GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(result.Param("Included").mDefaultValue.GetFloat(), 0.5f);
    // The item_list inside the parameter has no items of its own. It is resolved by name to
    // IncludedList, which supplies x and y.
    EXPECT_EQ(result.Param("Included").GetItemList().texts.size(), 2u);

    // Parameter files included in both sections read their constants twice.
    const LoadResult bothSections = Load(Description("<xmlfile_parameters filename=\"sub/params.xml\"/>",
                                                     "<xmlfile_parameters filename=\"sub/params.xml\"/>"));
    // DEEP is not defined in this description, yet the duplicate constant is what gets reported.
    // That again shows constants being read ahead of the parameters.
    EXPECT_TRUE(IsLoaderError(bothSections.mError, "Arithmetic constant \"PARAMS_CONST\" already exists !"));
}

TEST_F(DescriptionTest, IncludeLoopsAreRefused)
{
    // The file names itself, the shortest possible loop. Constants and parameter includes are
    // tested separately because they use different elements, xmlfile and xmlfile_parameters.
    Write("loop.xml", "<rootnode><constants><xmlfile filename=\"loop.xml\"/></constants></rootnode>");
    const LoadResult constantsLoop =
        Load(Description({}, {}, "<constants><xmlfile filename=\"loop.xml\"/></constants>"));
    EXPECT_TRUE(
        IsLoaderError(constantsLoop.mError, "xml file '" + mTree.Path("loop.xml") + "' includes itself."));

    Write("self.xml", "<rootnode><xmlfile_parameters filename=\"self.xml\"/></rootnode>");
    const LoadResult paramsLoop = Load(Description("<xmlfile_parameters filename=\"self.xml\"/>"));
    EXPECT_TRUE(
        IsLoaderError(paramsLoop.mError, "xml file '" + mTree.Path("self.xml") + "' includes itself."));

    // An empty included file is a parse failure, whereas an empty main document is reported as a
    // missing rootnode. A file holding just a comment does parse and fails on its missing root
    // element, hence the different message.
    Write("empty.xml", "");
    EXPECT_TRUE(IsLoaderError(Load(Description("<xmlfile_parameters filename=\"empty.xml\"/>")).mError,
                              "Failed to parse xml file '" + mTree.Path("empty.xml") + "'"));
    Write("rootless.xml", "<!-- no element -->\n");
    EXPECT_TRUE(IsLoaderError(
        Load(Description({}, {}, "<constants><xmlfile filename=\"rootless.xml\"/></constants>")).mError,
        "xml file '" + mTree.Path("rootless.xml") + "' has no root node."));
}

TEST_F(DescriptionTest, RootFlags)
{
    const LoadResult strict = Load(Description(
        "<param name=\"Default\"/><param name=\"Assignable\" midiassignable=\"1\"/>",
        "<param name=\"Internal\" midiassignable=\"1\"/>", {},
        "midi-assignable-by-default=\"0\" allow-assignable-internal-param=\"true\" sonarium_params=\"0\""));
    ASSERT_TRUE(strict.Loaded()) << strict.mError;
    // With the default switched off, a parameter becomes assignable by asking for it with
    // midiassignable. The internal one additionally relies on allow-assignable-internal-param.
    EXPECT_FALSE(strict.Param("Default").HasFlag(kFlagMidiAssignable));
    EXPECT_TRUE(strict.Param("Assignable").HasFlag(kFlagMidiAssignable));
    EXPECT_TRUE(strict.Param("Internal").HasFlag(kFlagMidiAssignable));
    // The keyboard shows the moves of host parameters only, whatever "midiassignable" says.
    EXPECT_TRUE(strict.Param("Default").mShownOnKeyboard);
    EXPECT_FALSE(strict.Param("Internal").mShownOnKeyboard);
    // Without the preset-library parameters the 40 mapped parameters are not created.
    EXPECT_FALSE(strict.Has("__Mapped__0"));
    // The 1 is the declared parameter Internal. kReservedInternal includes the 40 mapped
    // parameters, so they are taken off again here.
    EXPECT_EQ(strict.mTable->GetNbInternalParams(), 1 + kReservedInternal - 40);

    // Root flags accept the four spellings listed in the message, and any other value makes the
    // load fail rather than fall back to a default. The prefix test ignores the location that may
    // follow.
    const LoadResult bad = Load(Description({}, {}, {}, "sonarium_params=\"yes\""));
    EXPECT_EQ(bad.mError.rfind(
                  "Invalid argument for attribute sonarium_params in node rootnode: required one of 0, "
                  "false, 1, true instead of : yes",
                  0),
              0u)
        << bad.mError;
}

TEST_F(DescriptionTest, DeepNestingIsRefused)
{
    std::string open;
    std::string close;
    // 70 levels are clearly above the limit of 64, and the opening and closing strings grow
    // together so the XML stays well formed. A block sits between the if elements, so they don't
    // have to be direct children of each other to count as nested.
    for (int level = 0; level < 70; ++level)
    {
        open += "<if constant=\"1\"><block name=\"B\">";
        close += "</block></if>";
    }
    const LoadResult result = Load(Description(open + "<param name=\"X\"/>" + close));
    EXPECT_TRUE(IsLoaderError(result.mError, "<if> is nested too deeply (at most 64 levels)"));

    std::string items = "<item text=\"a\"/>";
    // Each pass wraps the previous text once more, which leaves a single item under 70 if
    // elements. Items inside a parameter have their own depth check, whose message starts with the
    // parameter name.
    for (int level = 0; level < 70; ++level)
        items = "<if constant=\"1\">" + items + "</if>";
    EXPECT_TRUE(IsLoaderError(
        Load(Description("<param name=\"P\"><item text=\"first\"/>" + items + "</param>")).mError,
        "P: <if> nested too deeply (at most 64 levels)"));
}

TEST(ContentLoaderCounting, IfValuesAreTruncatedWhenCounted)
{
    // Reading takes the value as it is (see the error table); counting truncates it first.
    const struct
    {
        const char* constant;
        uint64_t params;
    } cases[] = {{"1", 2}, {"1.5", 2}, {"0", 0}, {"0.7", 0}, {"-0.5", 0}};
    // Two parameters sit inside the if, so a count of 2 means the condition was taken as 1 and a
    // count of 0 means it was taken as 0. For example 1.5 becomes 1, while 0.7 and -0.5 both
    // become 0.
    for (const auto& c : cases)
    {
        const std::unique_ptr<XmlDocument> document = ParseXmlString(
            std::string("<vst><if constant=\"") + c.constant + "\"><param name=\"A\"/><param name=\"B\"/></if></vst>",
            false);
        // CountParameters is called directly, outside a full load, with a new table, helper and
        // context for each value so that no case can affect the next.
        InstrumentParamDesc table;
        SectionParsingHelper helper(table, true, false, false, false);
        ContentLoaderContext context(&table);
        EXPECT_EQ(ContentLoader::CountParameters(document->GetFirstNode(), helper, context), c.params) << c.constant;
    }

    // Truncation leaves 2 and -1, which are neither 0 nor 1, so counting refuses them with the
    // same message as reading does.
    for (const char* constant : {"2.5", "-1"})
    {
        const std::unique_ptr<XmlDocument> document =
            ParseXmlString(std::string("<vst><if constant=\"") + constant + "\"><param name=\"A\"/></if></vst>", false);
        InstrumentParamDesc table;
        SectionParsingHelper helper(table, true, false, false, false);
        ContentLoaderContext context(&table);
        ExpectCException([&] { ContentLoader::CountParameters(document->GetFirstNode(), helper, context); },
                         "<if>: constant must evaluate to 0 or 1.", "wrapperlib/src/CorvaneProcessor/ContentLoader",
                         229);
    }
}

TEST_F(DescriptionTest, SectionCountsAreCheckedBeforeReading)
{
    // The counting pass sees the bad block in the internal section before any host
    // parameter is read.
    const LoadResult result = Load(Description(
        "<param name=\"First\"/>", "<block name=\"B\" nbblock=\"-2\"><param name=\"X\"/></block>"));
    EXPECT_TRUE(IsLoaderError(result.mError, "Bad nbblock in block B: -2"));
    // The host section is valid and comes first, so a missing First proves that both sections are
    // counted before either is read. A failed mandatory check, by contrast, leaves a filled table
    // behind.
    EXPECT_FALSE(result.Has("First"));
}

} // namespace

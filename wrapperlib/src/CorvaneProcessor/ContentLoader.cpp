#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/xml/XmlConstants.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/TextConversion.h"

#include <chrono>
#include <sstream>
#include <system_error>

namespace Corvane::WrapperLib
{

namespace
{
/// Where the version checks say they come from.
constexpr const char* kReadContentSource = "Corvane::WrapperLib::ContentLoader::ReadContent";
/// Where a second table of one name says it comes from: the descriptor tables.
constexpr const char* kDescriptorsSource = "wrapperlib/src/Params/ParameterDescriptors";
/// The maximum of each version number (kept in a byte of the descriptor table).
constexpr int kMaxVersionPart = 127;

/// Logs its name and the elapsed time when the scope ends.
class ScopedTiming
{
public:
    ScopedTiming(std::string name, std::string category, int level)
        : mName(std::move(name)), mCategory(std::move(category)), mLevel(level),
          mStart(std::chrono::steady_clock::now())
    {
    }
    ~ScopedTiming()
    {
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mStart).count();
        CLog::GetInstance().Log(mCategory, mLevel, mName, ": ", elapsedMs, "ms");
    }
    ScopedTiming(const ScopedTiming&) = delete;
    ScopedTiming& operator=(const ScopedTiming&) = delete;

private:
    std::string mName;
    std::string mCategory;
    int mLevel;
    std::chrono::steady_clock::time_point mStart;
};

/// The path after its last '\' or '/'.
std::string BaseFileName(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void CheckVersionPart(int value, const char* part)
{
    if (value > kMaxVersionPart)
        throw CException(std::string("Version ") + part + " should be inferior to 127", kReadContentSource,
                         __LINE__);
    // Stored in a byte: a negative number would come back as a large one.
    if (value < 0)
        throw CException(std::string("Version ") + part + " should not be negative", kReadContentSource,
                         __LINE__);
}


/// The characters an arithmetic constant name may not hold, as the error lists them.
constexpr const char* kReservedConstantCharacters = " ()*/\\%+-<>=!&|";

bool IsValidArithmeticConstantName(const std::string& name) noexcept
{
    const ConstantNameToken token = ParseConstantName(name.data(), name.size());
    return token.mConsumed == name.size() && token.mName == name && name.find("${") == std::string::npos;
}

bool IsMappingTableSeparator(char c) noexcept
{
    return c == 'f' || c == ',' || c == ' ' || c == '\t';
}

/// Counts of one element: its parameter elements and the elements a full expansion visits.
struct ElementCount
{
    uint64_t mParams = 0;
    uint64_t mVisited = 0;
};

void AddVisited(ElementCount& count, uint64_t visited, const std::string& what)
{
    count.mVisited += visited;
    if (count.mVisited > kMaxExpandedElements)
        THROW_DESCRIPTION_ERROR(what + " expands to too many elements (at most " +
                                std::to_string(kMaxExpandedElements) + ")");
}

ElementCount CountElement(const XmlNode* element, SectionParsingHelper& helper, ContentLoaderContext& context,
                          int depth = 0)
{
    ElementCount total;
    const std::string elementText = "<" + std::string(XmlName(element)) + ">";
    // Blocks, conditions and includes are read recursively: bound the depth before reading.
    if (depth > kMaxNestingDepth)
        THROW_DESCRIPTION_ERROR(elementText + " is nested too deeply (at most " +
                                std::to_string(kMaxNestingDepth) + " levels)");

    for (const XmlNode* include = FindChildElement(element, "xmlfile_parameters"); include;
         include = FindNextSiblingElement(include, "xmlfile_parameters"))
    {
        std::filesystem::path resolved;
        const XmlDocument& document = ContentLoader::LoadIncludedXmlFile(include, context, resolved);
        ScopedIncludedFile scope(context, resolved);
        ContentLoader::ParseConstants(document.GetFirstNode(), context);
        const ElementCount included = CountElement(document.GetFirstNode(), helper, context, depth + 1);
        total.mParams += included.mParams;
        AddVisited(total, included.mVisited + 1, elementText);
    }

    for (const XmlNode* block = FindChildElement(element, "block"); block;
         block = FindNextSiblingElement(block, "block"))
    {
        int64_t instances = 1;
        if (const XmlAttribute* nbblock = FindXmlAttribute(block, "nbblock"))
            instances = TruncateToInt64(EvaluateExpression(AttributeText(nbblock), context));
        const std::string name = OptionalAttribute(block, "name");
        if (instances < 0)
            THROW_DESCRIPTION_ERROR("Bad nbblock in block " + name + ": " + std::to_string(instances));
        if (instances > kMaxBlockInstances)
            THROW_DESCRIPTION_ERROR("Bad nbblock in block " + name + ": " + std::to_string(instances) +
                                    " (at most " + std::to_string(kMaxBlockInstances) + " instances)");
        const ElementCount inside = CountElement(block, helper, context, depth + 1);
        const uint64_t n = static_cast<uint64_t>(instances);
        const uint64_t visited = n * (inside.mVisited + 1);
        if (visited > kMaxExpandedElements)
            THROW_DESCRIPTION_ERROR("Block " + name + " expands to too many elements (at most " +
                                    std::to_string(kMaxExpandedElements) + ")");
        total.mParams += n * inside.mParams;
        AddVisited(total, visited, elementText);
    }

    for (const XmlNode* param = FindChildElement(element, "param"); param;
         param = FindNextSiblingElement(param, "param"))
    {
        ++total.mParams;
        AddVisited(total, 1, elementText);
    }

    for (const XmlNode* condition = FindChildElement(element, "if"); condition;
         condition = FindNextSiblingElement(condition, "if"))
    {
        if (!IsIfConditionMet(condition, context, IfConditionValue::kTruncated))
            continue;
        const ElementCount inside = CountElement(condition, helper, context, depth + 1);
        total.mParams += inside.mParams;
        AddVisited(total, inside.mVisited + 1, elementText);
    }

    helper.mElementCounts[element] = total.mParams;
    return total;
}

/// The only element of that name below the root; missing or doubled throws.
const XmlNode* FindSection(const XmlNode* root, std::string_view name)
{
    const XmlNode* section = FindChildElement(root, name);
    if (!section)
        THROW_DESCRIPTION_ERROR(MissingNodeMessage(name));
    if (FindNextSiblingElement(section, name))
        THROW_DESCRIPTION_ERROR("Only one " + std::string(name) + " node is allowed");
    return section;
}

void CheckSectionSize(uint64_t count, std::string_view section)
{
    if (count > kMaxSectionParameters)
        THROW_DESCRIPTION_ERROR("Too many parameters in section " + std::string(section) + ": " +
                                std::to_string(count) + " (at most " + std::to_string(kMaxSectionParameters) +
                                ")");
}
} // namespace

ContentLoader::ContentLoader(int32_t instrumentId, bool readProcessors,
                             std::vector<std::string> controllerTypeNames)
    : mInstrumentId(instrumentId), mReadProcessors(readProcessors),
      mControllerTypeNames(std::move(controllerTypeNames)), mContext(nullptr, this)
{
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    if (tables.Contains(static_cast<uint32_t>(mInstrumentId)))
        mContext.mDescriptorTable = &tables.Get(static_cast<uint32_t>(mInstrumentId));
}

ContentLoader::~ContentLoader() = default;

int ContentLoader::Read(void* context)
{
    const std::string* loadArgument = static_cast<const std::string*>(context);
    return ReadContent(loadArgument ? *loadArgument : std::string());
}

int ContentLoader::ReadContent(const std::string& loadArgument)
{
    mLoadArgument = loadArgument;
    mErrorMessage.clear();
    mContext.mCurrentFile = std::filesystem::path(mPath);
    ScopedTiming timing("Read Parameter XML " + BaseFileName(mPath), "timing", CLog::kInfo);

    CLog& log = CLog::GetInstance();
    try
    {
        InstrumentParamDescArray::GetInstance().AddInstrument(static_cast<uint32_t>(mInstrumentId));
        if (mPath.empty())
        {
            log.Log("description", CLog::kNotice, "[XML] File not initialized, unlock and exit.");
            mErrorMessage = "File not initialized";
            return kError;
        }
        log.Log("description", CLog::kNotice, "Parsing processor contents file ", mPath);

        try
        {
            ReadDocument();
        }
        catch (...)
        {
            mDocument.reset();
            mRoot = nullptr;
            throw;
        }
        mDocument.reset();
        mRoot = nullptr;

        log.Log("description", CLog::kInfo, "[XML] Check Internal Params Mandatory.");
        InstrumentParamDesc& table =
            InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(mInstrumentId));
        if (!CheckCorvaneMandatoryParameterDescriptors(table, mReadProcessors))
        {
            log.Log("description", CLog::kNotice,
                    "[XML] CheckCorvaneMandatoryParameterDescriptors failed, exit.", mPath);
            mErrorMessage = "CheckCorvaneMandatoryParameterDescriptors failed";
            return kError;
        }
        mContext.mIncludeCache.clear();
        return kLoaded;
    }
    catch (const std::exception& error)
    {
        mErrorMessage = error.what();
        log.Log("description", CLog::kError, "[XML] Error on parse file ", mPath, " : ", mErrorMessage);
    }
    catch (...)
    {
        mErrorMessage = "unknown error";
        log.Log("description", CLog::kError, "[XML] Error on parse file ", mPath);
    }
    return kError;
}

void ContentLoader::ReadDocument()
{
    // The main file belongs to the include chain too: an include of it is a loop.
    std::error_code ignored;
    mContext.mOpenIncludes.assign(1, std::filesystem::weakly_canonical(mContext.mCurrentFile, ignored));

    std::string text = ReadFileToString(mPath);
    if (text.empty())
        THROW_DESCRIPTION_ERROR(MissingNodeMessage("rootnode"));
    mDocument = std::make_unique<XmlDocument>(std::move(text), false, mPath);
    for (const XmlNode* node = mDocument->GetDocument().first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml::node_element && XmlName(node) == "rootnode")
        {
            mRoot = node;
            break;
        }
    if (!mRoot)
        THROW_DESCRIPTION_ERROR(MissingNodeMessage("rootnode"));

    InstrumentParamDesc& table =
        InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(mInstrumentId));
    int major = 0;
    int minor = 0;
    int bugfix = 0;
    ReadVersionAttribute(mRoot, major, minor, bugfix);
    CheckVersionPart(major, "major");
    CheckVersionPart(minor, "minor");
    CheckVersionPart(bugfix, "bugfix");
    table.SetDescriptionVersion(
        {static_cast<uint8_t>(major), static_cast<uint8_t>(minor), static_cast<uint8_t>(bugfix)});
    table.SetGeneratedVersion(OptionalAttribute(mRoot, "instrument_version_generated"));

    if (const XmlAttribute* attribute = FindXmlAttribute(mRoot, "sonarium_params"))
        mSonariumParams = GetBoolAttribute(attribute, "rootnode");
    if (const XmlAttribute* attribute = FindXmlAttribute(mRoot, "allow-assignable-internal-param"))
        mAssignableInternalParams = GetBoolAttribute(attribute, "rootnode");
    if (const XmlAttribute* attribute = FindXmlAttribute(mRoot, "midi-assignable-by-default"))
        mMidiAssignableByDefault = GetBoolAttribute(attribute, "rootnode");

    const XmlNode* firstProcessor = FindChildElement(mRoot, "processor");
    const XmlNode* onlyProcessor = nullptr;
    if (firstProcessor && !FindNextSiblingElement(firstProcessor, "processor"))
        onlyProcessor = firstProcessor;
    if (mReadProcessors)
        for (const XmlNode* processor = firstProcessor; processor;
             processor = FindNextSiblingElement(processor, "processor"))
            ReadProcessorNode(processor, processor == onlyProcessor);
    DetermineMainProcessorName(onlyProcessor);

    mContext.mNumericConstants.clear();
    if (!ParseConstants(mRoot, mContext))
        THROW_DESCRIPTION_ERROR("[Param XML] Couldn't parse constants node.");
    OnConstantsRead(mContext.mNumericConstants);

    mContext.mDescriptorTable = &table;
    ReadItemLists(mRoot, mContext, true);
    ReadMappingTables(mRoot, mContext);
    OnTablesRead(mContext);
    ReadParameterSections();
}

void ContentLoader::DetermineMainProcessorName(const XmlNode* onlyProcessor)
{
    if (onlyProcessor)
    {
        mMainProcessorName = OptionalAttribute(onlyProcessor, "instance");
        return;
    }
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    for (size_t i = 0; i < processors.GetCount(); ++i)
        if (processors.GetByIndex(i).mIsMain)
        {
            mMainProcessorName = processors.GetByIndex(i).mName;
            return;
        }
    CLog::GetInstance().Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
    mMainProcessorName.clear();
}

// ---- Hooks --------------------------------------------------------------------------------------

MappingTools::PotardMapper ContentLoader::CreateMapperFromTag(const std::string& tag)
{
    return MappingTools::PotardMapper(MappingTools::ParsePotardMappingTag(tag), 0.0f, 1.0f);
}

void ContentLoader::OnTablesRead(ContentLoaderContext&) {}

void ContentLoader::OnConstantsRead(ConstantsTable&) {}

std::unique_ptr<SectionParsingHelper>
ContentLoader::CreateParametersParsingHelper(InstrumentParamDesc& table, bool vstSection, bool readProcessors,
                                             bool assignableInternalParams, bool midiAssignableByDefault)
{
    return std::make_unique<SectionParsingHelper>(table, vstSection, readProcessors, assignableInternalParams,
                                                  midiAssignableByDefault);
}

// ---- Constants and includes ---------------------------------------------------------------------

namespace
{
/// The constants of an instrument description: "double" evaluated at once over the constants
/// so far, "string" expanded over the text constants so far, includes relative to the file
/// being read (each parsed once per read).
class DescriptionConstantsReader final : public IConstantsReader
{
public:
    explicit DescriptionConstantsReader(ContentLoaderContext& context) : mContext(context) {}

    std::string RequireAttribute(const XmlNode* entry, std::string_view name) override
    {
        return WrapperLib::RequiredAttribute(entry, name);
    }

    void RejectName(const std::string& name) override
    {
        THROW_DESCRIPTION_ERROR("Constants can't begin with a '-' or a number: " + name);
    }

    void RejectKind(std::string_view kind, const std::string& name) override
    {
        // Located as the loader's constants reading, wherever the walk runs.
        if (CLog::GetInstance().IsEnabled("gui", CLog::kError))
            CLog::GetInstance().Log("gui", CLog::kError, "ContentLoader.cpp:", __LINE__,
                                    " [ParseConstants] [XML] Constants Node not supported in param xml: ", kind,
                                    " title = ", name);
    }

    void Include(const XmlNode* entry) override
    {
        std::filesystem::path resolved;
        const XmlDocument& document = ContentLoader::LoadIncludedXmlFile(entry, mContext, resolved);
        ScopedIncludedFile scope(mContext, resolved);
        ReadConstantsElement(document.GetFirstNode(), *this);
    }

    void AddDouble(const XmlNode* entry, const std::string& name, bool ignoreIfExists) override
    {
        if (ignoreIfExists && mContext.mNumericConstants.count(name) != 0)
            return;
        const double number = EvaluateExpression(WrapperLib::RequiredAttribute(entry, "value"), mContext);
        if (!IsValidArithmeticConstantName(name))
            THROW_DESCRIPTION_ERROR("Invalid arithmetic constant name \"" + name +
                                    "\": contains reserved characters (" + kReservedConstantCharacters + ")");
        if (!mContext.mNumericConstants.emplace(name, number).second)
            THROW_DESCRIPTION_ERROR("Arithmetic constant \"" + name + "\" already exists !");
    }

    void AddString(const XmlNode* entry, const std::string& name, bool ignoreIfExists) override
    {
        if (ignoreIfExists && mContext.mTextConstants.count(name) != 0)
            return;
        const std::string value = WrapperLib::RequiredAttribute(entry, "value");
        std::string resolved = ReplaceConstantNames(value, mContext.mTextConstants);
        // Equal names conflict too: this reader has no duplicate error of its own.
        if (const std::string* conflicting = FindOverlappingConstantName(mContext.mTextConstants, name))
            THROW_DESCRIPTION_ERROR("Conflict in constant names (one is a substring of the other): " + name +
                                    " vs " + *conflicting + " ");
        mContext.mTextConstants.emplace(name, std::move(resolved));
    }

private:
    ContentLoaderContext& mContext;
};
} // namespace

bool ContentLoader::ParseConstants(const XmlNode* element, ContentLoaderContext& context)
{
    DescriptionConstantsReader reader(context);
    return ReadConstantsElement(element, reader);
}

const XmlDocument& ContentLoader::LoadIncludedXmlFile(const XmlNode* element, ContentLoaderContext& context,
                                                      std::filesystem::path& resolvedPath)
{
    const std::string filename = RequiredAttribute(element, "filename");
    const std::filesystem::path path = context.mCurrentFile.parent_path() / std::filesystem::path(filename);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        THROW_DESCRIPTION_ERROR("xml file '" + path.generic_string() + "' not found.");
    resolvedPath = std::filesystem::canonical(path, error);
    if (error)
        THROW_DESCRIPTION_ERROR("xml file '" + path.generic_string() + "' not found.");

    std::unique_ptr<XmlDocument>& cached = context.mIncludeCache[resolvedPath];
    if (!cached)
    {
        std::string text = ReadFileToString(resolvedPath.string());
        if (text.empty())
            THROW_DESCRIPTION_ERROR("Failed to parse xml file '" + resolvedPath.generic_string() + "'");
        cached = std::make_unique<XmlDocument>(std::move(text), false, resolvedPath.string());
    }
    if (!cached->GetFirstNode())
        THROW_DESCRIPTION_ERROR("xml file '" + resolvedPath.generic_string() + "' has no root node.");
    return *cached;
}

// ---- Structure ----------------------------------------------------------------------------------

void ContentLoader::ReadProcessorNode(const XmlNode* element, bool onlyProcessor)
{
    const std::string instance = RequiredAttribute(element, "instance");
    const std::string libraryName = RequiredAttribute(element, "libname");
    RequiredAttribute(element, "libpath"); // required, although its value is not used
    const std::string libraryFolder = RequiredAttribute(element, "libpath64");
    // The library sits in the "libpath64" folder; this system's shared libraries end in ".so".
    const std::string libraryPath = libraryFolder + GetPathSeparator() + libraryName + ".so";

    bool isMain = onlyProcessor;
    if (const XmlAttribute* attribute = FindXmlAttribute(element, "is_main"))
        isMain = GetBoolAttribute(attribute, instance);

    ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    for (size_t i = 0; i < processors.GetCount(); ++i)
        if (processors.GetByIndex(i).mName == instance)
            THROW_DESCRIPTION_ERROR("Duplicate processor name " + instance);
    if (!processors.Add(libraryPath, instance, isMain))
        CLog::GetInstance().Log("description", CLog::kError, "processor descriptor could not be added", "\n",
                                "[LOG] ## ", "instance_name", " = ", instance);
    CLog::GetInstance().Log("description", CLog::kInfo, "Processor : id=", instance, ", name=", libraryPath);
}

void ContentLoader::ReadParameterSections()
{
    const XmlNode* vst = FindSection(mRoot, "vst");
    const XmlNode* internal = FindSection(mRoot, "internal");
    InstrumentParamDesc& table = *mContext.mDescriptorTable;

    std::unique_ptr<SectionParsingHelper> helper = CreateParametersParsingHelper(
        table, true, mReadProcessors, mAssignableInternalParams, mMidiAssignableByDefault);
    helper->SetMainProcessorName(mMainProcessorName);
    helper->SetHostType(mHostType);

    // The counting pass checks every block and condition, and reads the constants of every
    // included parameter file, before the first parameter is read.
    const uint64_t hostCount = CountParameters(vst, *helper, mContext);
    CheckSectionSize(hostCount, "vst");
    const uint64_t internalCount = CountParameters(internal, *helper, mContext);
    CheckSectionSize(internalCount, "internal");
    // The reserved parameters added after the sections: 94 host ones (plus the 2080 MIDI CC
    // helpers when processors are read) and 63 internal ones.
    const size_t reservedHost = mReadProcessors ? 2174 : 94;
    InstrumentParamDesc::Reservation reservation;
    reservation.mHost = static_cast<size_t>(hostCount) + reservedHost;
    reservation.mInternal = static_cast<size_t>(internalCount) + 63;
    reservation.mNames = reservation.mHost + reservation.mInternal;
    table.Reserve(reservation);

    ReadAndInsertParamsTags(vst, mContext, *helper, BlockContext(), mLoadArgument);

    CLog& log = CLog::GetInstance();
    if (mReadProcessors && log.IsEnabled("parameters", CLog::kInfo))
    {
        std::ostringstream listing;
        listing << "VST Parameters:\n";
        size_t index = 0;
        for (const ParamDescriptor& descriptor : table.GetVstParamDescriptors())
        {
            if ((descriptor.mHostFlags & HostFlags::kAutomatable) == 0)
                break;
            listing << index++ << ": " << descriptor.mName << "\n";
        }
        log.Log("parameters", CLog::kInfo, listing.str());
    }

    for (const Vst3ControllerParam& controller : kVst3ControllerParams)
        table.AddMidiControllerParam(std::string(controller.mName), controller.mController);

    ReservedParameterOptions options;
    options.mDescriptionPath = mPath;
    options.mSonariumParams = mSonariumParams;
    options.mControllerTypeNames = mControllerTypeNames;
    log.Log("description", CLog::kInfo, "[XML] Init Vst Reserved parameters.");
    InitVstReservedParameters(*helper, mReadProcessors, options);
    log.Log("description", CLog::kInfo, "[XML] Init Vst Reserved parameters done.");

    helper->SetVstSection(false);
    ReadAndInsertParamsTags(internal, mContext, *helper, BlockContext(), mLoadArgument);
    InitInternalReservedParameters(*helper, options);
}

uint64_t ContentLoader::CountParameters(const XmlNode* element, SectionParsingHelper& helper,
                                        ContentLoaderContext& context)
{
    return CountElement(element, helper, context).mParams;
}

void ContentLoader::ReadItemLists(const XmlNode* element, ContentLoaderContext& context, bool clear)
{
    if (clear)
        context.mItemLists.clear();
    for (const XmlNode* list = FindChildElement(element, "item_list"); list;
         list = FindNextSiblingElement(list, "item_list"))
    {
        const std::string name = RequiredAttribute(list, "name");
        if (context.FindItemList(name))
            THROW_DESCRIPTION_ERROR("Duplicated Item List name " + name);
        const ItemList& items = ReadUnversionnedItemList(list, name, context, false);
        context.mItemLists.emplace(name, &items);
    }
}

void ContentLoader::ReadMappingTables(const XmlNode* element, ContentLoaderContext& context)
{
    for (const XmlNode* node = FindChildElement(element, "mapping-table"); node;
         node = FindNextSiblingElement(node, "mapping-table"))
    {
        const std::string name = RequiredAttribute(node, "name");
        const std::string values = RequiredAttribute(node, "values");

        std::vector<float> numbers;
        size_t pos = 0;
        while (true)
        {
            while (pos < values.size() && IsMappingTableSeparator(values[pos]))
                ++pos;
            if (pos >= values.size())
                break;
            size_t consumed = 0;
            const double number = ParseLeadingNumber(std::string_view(values).substr(pos), &consumed);
            if (consumed == 0)
                THROW_DESCRIPTION_ERROR("mapping-table '" + name +
                                        "': Can't convert value to float: " + values.substr(pos));
            numbers.push_back(static_cast<float>(number));
            pos += consumed;
        }

        if (!context.mDescriptorTable)
            continue;
        auto table = std::make_unique<MappingTools::TablePotardMapping>(std::move(numbers));
        if (!context.mDescriptorTable->AddMappingTable(name, std::move(table)))
            throw CException("Custom mapping '" + name + "' already defined", kDescriptorsSource, __LINE__);
        context.mMappingTableNames.push_back(name);
    }
}

} // namespace Corvane::WrapperLib

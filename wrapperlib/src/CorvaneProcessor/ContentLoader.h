#pragma once

#include "basictools/library/MultiThreadLoader.h"
#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/xml/XmlDocument.h"
#include "wrapperlib/src/CorvaneProcessor/BlockContext.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/SectionParsingHelper.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::WrapperLib
{

/// The section switches a parameter element is read with.
struct ParameterReadSettings
{
    bool mVstSection = true;                ///< host-visible ("vst") or internal parameter
    std::string mMainProcessorName;         ///< receives parameters that name no processor
    bool mAssignableInternalParams = false; ///< "allow-assignable-internal-param"
    bool mMidiAssignableByDefault = true;   ///< "midi-assignable-by-default"
    int32_t mHostType = 0;                  ///< host application code (38: Studio One)
};

/// Reads the instrument description (the module's base name + ".xml") once per process into
/// the process-wide descriptor tables: the instrument's InstrumentParamDesc (host-visible and
/// internal parameters, item lists, custom mapping tables, version) and the processor records
/// of ProcessorDescriptors, then appends the reserved parameters and checks the mandatory ones.
///
/// The controller creates one loader per instrument and calls MultiThreadLoader::Load (path,
/// &loadArgument) with a std::string load argument (or null): the first instance of the
/// process reads, later ones get the stored result and find the tables filled. A failed read
/// is logged as "[XML] Error on parse file <path> : <message>" and gives kError; descriptors
/// created before the error stay in the tables.
///
/// Every malformed element throws a CException located in
/// "ContentLoader"; the static readers below are the loader's
/// building blocks, also used by the parameter actions that read mappings the same way.
class ContentLoader : public MultiThreadLoader
{
public:
    /// instrumentId: key of the instrument's table in InstrumentParamDescArray.
    /// readProcessors: false for a description that only adds parameters (no "processor"
    /// records, no MIDI CC helpers, no processor-related mandatory checks).
    /// controllerTypeNames: item texts of the reserved "MIDI Controller" parameter.
    ContentLoader(int32_t instrumentId, bool readProcessors, std::vector<std::string> controllerTypeNames);
    ~ContentLoader() override;

    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    /// Reads the description named by the loader's path. Returns kLoaded (1) when it was read
    /// and passed the mandatory-parameter check, kError (2) otherwise. Never throws.
    virtual int ReadContent(const std::string& loadArgument);

    /// A mapper from a mapping tag: the tag's mapping over 0..1, automatic precisions, not
    /// flipped. A derived loader may supply other mappings.
    virtual MappingTools::PotardMapper CreateMapperFromTag(const std::string& tag);

    /// Hook after the item lists and mapping tables were read; does nothing.
    virtual void OnTablesRead(ContentLoaderContext& context);

    /// Hook after the root's constants were read; does nothing.
    virtual void OnConstantsRead(ConstantsTable& numericConstants);

    /// The parsing helper of one parameter-sections read, owned by the caller.
    virtual std::unique_ptr<SectionParsingHelper>
    CreateParametersParsingHelper(InstrumentParamDesc& table, bool vstSection, bool readProcessors,
                                  bool assignableInternalParams, bool midiAssignableByDefault);

    // ---- Constants and includes ---------------------------------------------------------------

    /// Reads the first "constants" child of `element` ("double", "string" and "xmlfile"
    /// children, in document order). False when that child holds another element (logged,
    /// reading stops there); true otherwise, also without a "constants" child. Malformed
    /// constants throw.
    static bool ParseConstants(const XmlNode* element, ContentLoaderContext& context);

    /// Loads the file named by the element's "filename" attribute, relative to the folder of
    /// the context's current file, and returns its parsed document (GetFirstNode() is its root
    /// element). A file included several times in one read is parsed once. `resolvedPath`
    /// receives the canonical path.
    static const XmlDocument& LoadIncludedXmlFile(const XmlNode* element, ContentLoaderContext& context,
                                                  std::filesystem::path& resolvedPath);

    // ---- Structure ----------------------------------------------------------------------------

    /// Reads one "processor" element into ProcessorDescriptors.
    void ReadProcessorNode(const XmlNode* element, bool onlyProcessor);

    /// Reads the "vst" and "internal" sections of the root with their reserved parameters.
    void ReadParameterSections();

    /// Number of parameter elements below `element` (blocks multiplied, active "if" elements
    /// and included files counted); reads the constants of included parameter files and
    /// records each element's count in the helper.
    static uint64_t CountParameters(const XmlNode* element, SectionParsingHelper& helper,
                                    ContentLoaderContext& context);

    /// Registers the element's "item_list" children by name (clearing the registry first when
    /// asked).
    static void ReadItemLists(const XmlNode* element, ContentLoaderContext& context, bool clear);

    /// Reads the element's "mapping-table" children into the instrument's custom mapping tables
    /// (an unbound context only checks them).
    static void ReadMappingTables(const XmlNode* element, ContentLoaderContext& context);

    /// The item list of a top-level "item_list" element (values not required) or of a "param"
    /// element (values required unless it is not transmitted): a registered list when it is
    /// the only child, a generated run when a generated item is, else a new list of the table.
    static const ItemList& ReadUnversionnedItemList(const XmlNode* element, const std::string& contextName,
                                                    ContentLoaderContext& context, bool valuesRequired);

    // ---- Parameters ---------------------------------------------------------------------------

    /// Fills `descriptor` from one "param" element, or throws.
    static void ReadParameterNode(ParamDescriptor& descriptor, const XmlNode* element,
                                  ContentLoaderContext& context, const ParameterReadSettings& settings,
                                  const BlockContext& blockContext, const std::string& loadArgument);

    /// Walks the children of a section, a block or an included parameter file: parameters,
    /// blocks (expanded once per instance), "if" elements and "xmlfile_parameters" includes.
    static void ReadAndInsertParamsTags(const XmlNode* element, ContentLoaderContext& context,
                                        SectionParsingHelper& helper, const BlockContext& blockContext,
                                        const std::string& loadArgument);

    /// Inserts a finished descriptor into the helper's section of the table (an empty display
    /// name becomes the name; automatable host parameters must come first). Returns its id.
    static ParamId AddParameterDescriptor(SectionParsingHelper& helper, ParamDescriptor descriptor);

    // ---- State --------------------------------------------------------------------------------

    int32_t GetInstrumentId() const noexcept { return mInstrumentId; }
    bool ReadsProcessors() const noexcept { return mReadProcessors; }
    const std::string& GetMainProcessorName() const noexcept { return mMainProcessorName; }
    bool HasPresetLibraryParams() const noexcept { return mSonariumParams; }
    bool AllowsAssignableInternalParams() const noexcept { return mAssignableInternalParams; }
    bool IsMidiAssignableByDefault() const noexcept { return mMidiAssignableByDefault; }
    const std::vector<std::string>& GetControllerTypeNames() const noexcept { return mControllerTypeNames; }
    ContentLoaderContext& GetContext() noexcept { return mContext; }
    const ContentLoaderContext& GetContext() const noexcept { return mContext; }

    /// The text of the error that ended the last failed read of this loader (empty otherwise).
    const std::string& GetErrorMessage() const noexcept { return mErrorMessage; }

    /// The host application code of the host-type detection; decides what "automatable"="0"
    /// means for a host parameter. Unknown (0) until the controller sets it.
    void SetHostType(int32_t hostType) noexcept { mHostType = hostType; }

protected:
    /// MultiThreadLoader's read: the context is a const std::string* load argument, or null.
    int Read(void* context) override;

    /// The "rootnode" element while a read runs, else null.
    const XmlNode* GetRoot() const noexcept { return mRoot; }

private:
    void ReadDocument();
    void DetermineMainProcessorName(const XmlNode* onlyProcessor);

    int32_t mInstrumentId;
    bool mReadProcessors;
    std::vector<std::string> mControllerTypeNames;
    ContentLoaderContext mContext;
    std::unique_ptr<XmlDocument> mDocument;
    const XmlNode* mRoot = nullptr;
    std::string mLoadArgument;
    std::string mMainProcessorName;
    bool mSonariumParams = true;
    bool mAssignableInternalParams = false;
    bool mMidiAssignableByDefault = true;
    int32_t mHostType = 0;
    std::string mErrorMessage;
};

} // namespace Corvane::WrapperLib
